// The configuration program's main window. For now only its frame: the start-up values and settings file
// at load, the minimum size, and the settings file written at unload; pages, commands and the link come
// with the window itself.
#pragma once

#include <QMainWindow>

namespace config {

struct ConfigContext;

class frmMain : public QMainWindow
{
    Q_OBJECT
public:
    // The window's least size while the user drags its border (twips).
    static constexpr int kMinWidthTwips = 11640;
    static constexpr int kMinHeightTwips = 8250;

    // Load: hooks the minimum size, sets the start-up values, reads the settings file and takes the
    // window state and size it gives.
    explicit frmMain(ConfigContext& app, QWidget* parent = nullptr);

protected:
    // Unload: unhooks and writes the settings file with the window's state and size.
    void closeEvent(QCloseEvent* event) override;

private:
    ConfigContext& m_app;
};

} // namespace config

// The start-up splash: refuses a second copy, shows the product for a moment, reads the command-line
// switches and then hands over to the main window.
#pragma once

#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <functional>

class QFrame;
class QLabel;

namespace platform {
class DetectorPicture;
class SingleInstance;
}

class frmOpen : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kTickMs = 500;
    static constexpr int kTicks = 5;

    explicit frmOpen(QWidget* parent = nullptr);

    // The command line's switches.
    struct Switches
    {
        bool DebugMode = false;   // "-DEBUG"
        bool ModelSwitch = false; // "-Nivora"
    };

    // Load: false (after the "It has already started." box) when another copy runs; nothing else is done
    // then. Otherwise sets the captions, lays out, centres, shows the splash with the hourglass and reads
    // the switches (CommandSwitches). arguments are the command line without the program name.
    bool Load(platform::SingleInstance& instance, const QStringList& arguments);
    const Switches& CommandSwitches() const { return m_switches; }
    // Activation: lets events run for five ticks, runs showMain (the main window's whole start-up),
    // closes the splash and gives the pointer back.
    void Activate(const std::function<void()>& showMain);

    // Refusal of a second copy: true when this copy may run; otherwise the box 99 has been shown.
    static bool CheckSingleInstance(platform::SingleInstance& instance);
    // "-DEBUG" and "-Nivora" anywhere in the upper-cased command line (plain substring tests).
    static Switches ReadSwitches(const QStringList& arguments);
    // Captions chosen by the language code of the string table in use (text 101).
    static QString PartNumberCaption(const QString& language);
    static QString CompanyCaption(const QString& language);

    void LayoutSplash();
    int TickCount() const { return m_ticks; }
    const QTimer& TickTimer() const { return tmrTimer; }

protected:
    // The same splash under another program's title.
    frmOpen(const QString& title, QWidget* parent);
    // The captions of the right-hand column, then the layout, centred on the screen.
    void ShowCaptions(const QString& partNumber, const QString& company);
    // The "Pause!!" box of a double-click on the frame; the splash goes on when it is closed.
    virtual void Pause();

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Tick();

    QFrame* fraOpen = nullptr;
    QLabel* lblTitle = nullptr;
    QLabel* lblTM = nullptr;
    QLabel* lblBorder[2] = {nullptr, nullptr};
    platform::DetectorPicture* imgLumvex = nullptr;
    QLabel* lblPCs = nullptr;
    QLabel* lblVersion = nullptr;
    QLabel* lblCompany = nullptr;
    QLabel* lblCopyright = nullptr;
    QTimer tmrTimer;
    int m_ticks = 0;
    bool m_cursorSet = false;
    Switches m_switches;
};

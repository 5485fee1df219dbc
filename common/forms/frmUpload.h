// The progress window of the main window's long operations: an animation, a line saying what runs and,
// for the operations that can be stopped, a Cancel button.
#pragma once

#include "common/OperationState.h"

#include <QString>
#include <QTimer>
#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;
struct Settings;

namespace platform {
class FileMoveAnimation;
}

class frmUpload : public QWidget
{
    Q_OBJECT
public:
    // What Cancel does to the link control: stop it, and write a line to its serial log.
    struct LinkHooks
    {
        std::function<void()> Cancel;
        std::function<void(const QString&)> AddLog;
    };

    // Loads the window: caption, text and button follow the operation; the font is the settings' display font.
    frmUpload(OperationState state, const Settings& settings, QWidget* parent = nullptr);

    bool Canceled() const { return m_canceled; }
    void setCanceled(bool canceled) { m_canceled = canceled; }
    void setLinkHooks(LinkHooks hooks) { m_link = std::move(hooks); }

    // The text line, which callers may replace ("One more time !").
    QString UploadText() const;
    void setUploadText(const QString& text);
    bool CancelShown() const;
    bool AnimationPlaying() const;

    // Caption number and Cancel button of an operation state.
    static int CaptionNumberOf(OperationState state);
    static bool CancelShownFor(OperationState state);

    // Press of Cancel (also by Escape while the button is shown).
    void Cancel();
    void Resize();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    platform::FileMoveAnimation* amnUpload = nullptr;
    QLabel* lblUpload = nullptr;
    QPushButton* cmdUpload = nullptr;
    QTimer tmrInter;
    LinkHooks m_link;
    bool m_canceled = false;
    bool m_cancelShown = false;
};

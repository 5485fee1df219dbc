// The progress window of a calibration: its caption and line, an animation, and no way for the user to
// close it. Whoever runs the calibration shows it, and finishes it when the calibration has ended.
#pragma once

#include <QDialog>

class QLabel;

namespace platform {
class FileMoveAnimation;
}

namespace config {

class frmUploadCalib : public QDialog
{
    Q_OBJECT
public:
    // Load: text is the caption and the line; centred on the screen, modal, the animation running.
    frmUploadCalib(const QString& text, const QFont& displayFont, QWidget* parent = nullptr);

    QString UploadText() const;
    // The calibration ended: the window closes.
    void Finish();

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void LayOut();

    bool m_done = false;

    platform::FileMoveAnimation* amnUpload = nullptr;
    QLabel* lblUpload = nullptr;
};

} // namespace config

// The progress window of a calibration: it runs the zero or span calibration of the operation state once,
// right after it has opened, records the outcome in the calibration window and closes itself.
#pragma once

#include <QDialog>
#include <QTimer>

class QLabel;
class QPushButton;
class uclNvif;

namespace platform {
class FileMoveAnimation;
}

namespace config {

struct ConfigContext;
class frmCalibration;

class frmUploadCalib : public QDialog
{
    Q_OBJECT
public:
    frmUploadCalib(ConfigContext& app, uclNvif& link, frmCalibration& calibration, QWidget* parent = nullptr);

    QString UploadText() const;

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void LayOut();
    void Run();

    ConfigContext& m_app;
    uclNvif& m_link;
    frmCalibration& m_calibration;
    QTimer tmrInter;
    bool m_done = false;

    platform::FileMoveAnimation* amnUpload = nullptr;
    QLabel* lblUpload = nullptr;
    QPushButton* cmdUpload = nullptr;
};

} // namespace config

// The progress window of a calibration: it runs the zero or span calibration of the session's operation once,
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
class ConfigSession;
class frmCalibration;

class frmUploadCalib : public QDialog
{
    Q_OBJECT
public:
    frmUploadCalib(ConfigContext& app, ConfigSession& session, uclNvif& link, frmCalibration& calibration,
                   QWidget* parent = nullptr);

    QString UploadText() const;

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void LayOut();
    void Run();

    ConfigContext& m_app;
    ConfigSession& m_session;
    uclNvif& m_link;
    frmCalibration& m_calibration;
    QTimer tmrInter;
    bool m_done = false;

    platform::FileMoveAnimation* amnUpload = nullptr;
    QLabel* lblUpload = nullptr;
    QPushButton* cmdUpload = nullptr;
};

} // namespace config

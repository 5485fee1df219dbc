// The password dialog that guards deletions, with its three-step change of the password.
#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;
class LoggerSession;
struct Settings;

class frmPassword : public QDialog
{
    Q_OBJECT
public:
    // The step that the next press of the second button performs.
    enum class ChangeStep { ChangePassword, CurrentPassword, NewPassword, ConfirmNewPassword };

    // Reads settings.LoginPassword; opens the session's password gate on a right password (never closes it) and
    // replaces settings.LoginPassword after a confirmed change.
    frmPassword(Settings& settings, LoggerSession& session, QWidget* parent = nullptr);

    ChangeStep Step() const { return m_step; }
    // Continue (cmdPass(0)) and the second button (cmdPass(1)).
    void Continue();
    void ChangePassword();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void SetStep(ChangeStep step);
    void Prompt(int textNumber);
    void Relayout();

    Settings& m_app;
    LoggerSession& m_session;
    QLabel* lblPass = nullptr;
    QLineEdit* txtPass = nullptr;
    QPushButton* cmdPass[2] = {nullptr, nullptr};
    ChangeStep m_step = ChangeStep::ChangePassword;
    QString m_firstEntry;
};

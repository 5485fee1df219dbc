// The access gate: only the access code lets the user on to the main window; closing it before asks
// whether to end the program.
#pragma once

#include <QDialog>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace config {

struct ConfigContext;
class ConfigSession;

class frmPassword : public QDialog
{
    Q_OBJECT
public:
    // showMain runs once the code matches (the session's password gate is then open), before the gate
    // unloads.
    frmPassword(ConfigContext& app, ConfigSession& session, std::function<void()> showMain,
                QWidget* parent = nullptr);

    // OK: the typed text against the access code, both upper-cased.
    void Ok();

    // Esc and every other way of closing go through closeEvent, so they all ask the same question.
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    ConfigContext& m_app;
    ConfigSession& m_session;
    std::function<void()> m_showMain;
    QLabel* lblPass = nullptr;
    QLineEdit* txtPass = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
};

} // namespace config

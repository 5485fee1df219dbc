// The configuration program's start-up procedure.
#include "config/windows/Main.h"

#include "config/core/ConfigContext.h"
#include "config/core/ConfigSession.h"
#include "config/core/modMain.h"
#include "config/core/SettingsFile.h"
#include "config/windows/frmOpen.h"
#include "config/windows/frmPassword.h"
#include "platform/widgets/MessageBoxes.h"
#include "platform/widgets/SingleInstance.h"

#include <QApplication>

#include <utility>

namespace config {

// Takes the program from launch to the password gate in a fixed order. The instance lock comes
// first, so a second copy leaves app and session untouched. The gate is created last, after the
// access code has been stored and the session's gate closed. Callers must not delete the returned
// window.
frmPassword* Main(ConfigContext& app, ConfigSession& session, platform::SingleInstance& instance, std::function<void()> showMain)
{
    if (!instance.TryLock()) {
        platform::MessageBoxes::Show(modMain::GetMessage(99), modMain::AppTitle(), platform::MsgIcon::Critical,
                                     platform::MsgButtons::Ok);
        return nullptr;
    }
    app.DisplayFont.Size = 9.0f;

    QApplication::setOverrideCursor(Qt::WaitCursor);
    {
        // The block destroys the splash before the cursor is restored.
        frmOpen splash;
        splash.ShowModal();
    }
    QApplication::restoreOverrideCursor();

    app.LoginPassword = modMain::ReadLoginPassword(app.AppFolder);
    session.ClosePasswordGate();

    auto* gate = new frmPassword(app, session, std::move(showMain));
    gate->setAttribute(Qt::WA_DeleteOnClose);
    gate->show();
    return gate;
}

} // namespace config

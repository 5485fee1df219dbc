// The configuration program's main window (frame only).
#include "config/frmMain.h"

#include "config/ConfigContext.h"
#include "config/SettingsFile.h"
#include "config/modMain.h"
#include "config/modMainForms.h"
#include "platform/widgets/Twips.h"

#include <QCloseEvent>
#include <QDir>

namespace config {

frmMain::frmMain(ConfigContext& app, QWidget* parent) : QMainWindow(parent), m_app(app)
{
    setObjectName(QStringLiteral("frmMain"));
    modMain::HookWindow(this, platform::TwipsToPixelsX(kMinWidthTwips), platform::TwipsToPixelsY(kMinHeightTwips));
    // The defaults must be set before the file is read: settings without a line in the file keep
    // them, and filling the gas table later would clear names the file had given.
    modMain::SetStartUpValues(app);
    modMain::ReadSettingsFile(app.AppFolder, app);
    setWindowTitle(modMain::AppTitle());
    // The size is set before maximising, so the window has its saved normal size to return to.
    resize(platform::TwipsToPixelsX(app.MainWindowWidth), platform::TwipsToPixelsY(app.MainWindowHeight));
    if (app.MainWindowState == 2)
        setWindowState(Qt::WindowMaximized);
}

void frmMain::closeEvent(QCloseEvent* event)
{
    modMain::UnhookWindow();
    // The size of the normal window, also while it is maximised.
    const QRect normal = normalGeometry().isValid() ? normalGeometry() : geometry();
    // The constructor acts on 2 only, so a window closed while minimised opens at normal size.
    m_app.MainWindowState = isMaximized() ? 2 : isMinimized() ? 1 : 0;
    m_app.MainWindowWidth = static_cast<float>(platform::PixelsToTwipsX(normal.width()));
    m_app.MainWindowHeight = static_cast<float>(platform::PixelsToTwipsY(normal.height()));
    // The write comes after state and size are stored in m_app, as it saves them from there.
    modMain::WriteSettingsFile(m_app.AppFolder, m_app);
    event->accept();
}

} // namespace config

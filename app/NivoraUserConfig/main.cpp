// The configuration program: one copy at a time, the splash, the access gate, then the main window.
#include "config/core/ConfigContext.h"
#include "config/core/ConfigSession.h"
#include "config/core/StringTable.h"
#include "config/windows/frmMain.h"
#include "config/windows/Main.h"
#include "platform/QtTranslations.h"
#include "platform/widgets/SingleInstance.h"

#include <QApplication>
#include <QDir>

#include <memory>

// Sets up the application, then hands one context and one session to config::Main with a callback
// that builds the main window from them; the event loop starts only if that call returns true.
int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("NivoraUserConfig"));
    config::UseStringTables();
    platform::InstallQtTranslations();

    config::ConfigContext context;
    // The working directory at launch, which can differ from the folder holding the executable.
    context.AppFolder = QDir::currentPath();
    config::ConfigSession session;
    platform::SingleInstance instance(QStringLiteral("NivoraUserConfig"));
    // Declared after context and session so that the window is destroyed before them; null until
    // the callback runs.
    std::unique_ptr<config::frmMain> mainWindow;
    // A false result ends the program with exit code 0, before the event loop.
    if (!config::Main(context, session, instance, [&] {
            mainWindow = std::make_unique<config::frmMain>(context, session);
            mainWindow->show();
        }))
        return 0;
    return QApplication::exec();
}

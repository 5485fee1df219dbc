// The logger program: one copy at a time, the splash, then the main window.
#include "common/AppContext.h"
#include "common/forms/frmOpen.h"
#include "logger/core/LoggerSession.h"
#include "logger/core/modMain.h"
#include "logger/mainwindow/frmMain.h"
#include "platform/QtTranslations.h"
#include "platform/widgets/SingleInstance.h"

#include <QApplication>

#include <memory>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Nivora"));
    modMain::UseLoggerStringTable();
    platform::InstallQtTranslations();

    platform::SingleInstance instance(QStringLiteral("Nivora"));
    frmOpen splash;
    if (!splash.Load(instance, QApplication::arguments().mid(1)))
        return 0;

    AppContext context;
    LoggerSession session;
    session.DebugMode = splash.CommandSwitches().DebugMode;
    session.ModelSwitch = splash.CommandSwitches().ModelSwitch;
    std::unique_ptr<frmMain> mainWindow;
    bool started = false;
    splash.Activate([&mainWindow, &started, &context, &session] {
        mainWindow = std::make_unique<frmMain>(context, session);
        // A data location that cannot be used, or a database held by another run, ends the program here.
        started = mainWindow->Form_Load();
        if (started)
            mainWindow->show();
    });
    if (!started)
        return 1;
    return QApplication::exec();
}

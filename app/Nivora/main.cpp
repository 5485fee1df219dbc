// The logger program: one copy at a time, the splash, then the main window.
#include "logger/core/AppContext.h"
#include "logger/core/frmOpen.h"
#include "logger/mainwindow/frmMain.h"
#include "platform/widgets/SingleInstance.h"

#include <QApplication>

#include <memory>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Nivora"));

    platform::SingleInstance instance(QStringLiteral("Nivora"));
    frmOpen splash;
    if (!splash.Load(instance, QApplication::arguments().mid(1), App()))
        return 0;

    std::unique_ptr<frmMain> mainWindow;
    splash.Activate([&mainWindow] {
        mainWindow = std::make_unique<frmMain>();
        mainWindow->show();
    });
    return QApplication::exec();
}

// The logger's main window.
#include "logger/mainwindow/frmMain.h"

#include "logger/core/modMain.h"

frmMain::frmMain(QWidget* parent) : QMainWindow(parent)
{
    setWindowTitle(modMain::GetMessage(5001));
    resize(800, 600);
}

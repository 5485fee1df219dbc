// Calibration History page: the latest calibration and the latest bump test of every detector.
#include "logger/mainwindow/frmMain.h"

#include "logger/mainwindow/frmMainWidgets.h"
#include "platform/widgets/Grid.h"

#include <QPushButton>

using namespace frmMainWidgets;

void frmMain::BuildHistoryPage()
{
    QGroupBox* page = fraMenu[PageHistory];

    fraMenu41 = MakeFrame(page, "fraMenu41");
    fraMenu42 = MakeFrame(page, "fraMenu42");
    for (int k = 0; k < 3; ++k) {
        optHistory[size_t(k)] = MakeOption(fraMenu41, Indexed("optHistory", k).constData());
        optBumpHistory[size_t(k)] = MakeOption(fraMenu42, Indexed("optBumpHistory", k).constData());
    }
    vfgHistory = new platform::Grid(fraMenu41);
    vfgHistory->setObjectName(QStringLiteral("vfgHistory"));
    vfgBumpHistory = new platform::Grid(fraMenu42);
    vfgBumpHistory->setObjectName(QStringLiteral("vfgBumpHistory"));
    cmdLastCal = MakeButton(fraMenu41, "cmdLastCal");
    cmdLastBump = MakeButton(fraMenu42, "cmdLastBump");
    connect(cmdLastCal, &QPushButton::clicked, this, &frmMain::cmdLastCal_Click);
    connect(cmdLastBump, &QPushButton::clicked, this, &frmMain::cmdLastBump_Click);
}

// Both lists are filled from the database by the history views; until then they stay empty.
void frmMain::ShowCalHistory()
{
    Form_Resize();
}

void frmMain::ShowBumpHistory()
{
    Form_Resize();
}

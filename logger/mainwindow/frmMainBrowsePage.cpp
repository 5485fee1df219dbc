// Log Browse page: one stored log as table or graph, with its summary and export commands.
#include "logger/mainwindow/frmMain.h"

#include "logger/mainwindow/frmMainWidgets.h"
#include "platform/widgets/Grid.h"

#include <QComboBox>

using namespace frmMainWidgets;

void frmMain::BuildBrowsePage()
{
    QGroupBox* page = fraMenu[PageBrowse];

    for (int k = 0; k < 2; ++k) {
        optBrowse[size_t(k)] = MakeOption(page, Indexed("optBrowse", k).constData());
        Place(optBrowse[size_t(k)], 120 + 975 * k, 240, 855, 252);
    }
    optBrowse[0]->setChecked(true);
    chkEvent = MakeCheck(page, "chkEvent");
    Place(chkEvent, 2070, 240, 1215, 252);
    chkOutline = MakeCheck(page, "chkOutline");
    Place(chkOutline, 3405, 240, 1455, 252);
    vfgSummary = new platform::Grid(page);
    vfgSummary->setObjectName(QStringLiteral("vfgSummary"));
    vfgSummary->hide();
    vfgBrowse = new platform::Grid(page);
    vfgBrowse->setObjectName(QStringLiteral("vfgBrowse"));

    const int widths[7] = {1815, 1875, 1995, 2415, 2415, 1515, 1092};
    for (int k = 0; k < 7; ++k) {
        chkBrowse[size_t(k)] = MakeCheck(page, Indexed("chkBrowse", k).constData());
        Place(chkBrowse[size_t(k)], 120, 0, widths[k], 252);
        chkBrowse[size_t(k)]->hide();
    }
    chkBrowse[4]->setText(QStringLiteral("Temp"));
    lblTitle[1] = MakeLabel(page, "lblTitle(1)");
    lblTitle[1]->hide();
    cmbBrowse = new QComboBox(page);
    cmbBrowse->setObjectName(QStringLiteral("cmbBrowse"));
    Place(cmbBrowse, 0, 0, 1452, 345);
    cmbBrowse->hide();
    for (int k = 0; k < 5; ++k)
        cmdBrowse[size_t(k)] = MakeButton(page, Indexed("cmdBrowse", k).constData());
    cmdBrowse[1]->hide();
}

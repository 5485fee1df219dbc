// Data page: the tree of stored logs, the list and detail grid of the chosen node.
#include "logger/mainwindow/frmMain.h"

#include "logger/mainwindow/frmMainWidgets.h"
#include "platform/widgets/Grid.h"

#include <QTreeWidget>

using namespace frmMainWidgets;

void frmMain::BuildDataPage()
{
    QGroupBox* page = fraMenu[PageData];

    tvwLog = new QTreeWidget(page);
    tvwLog->setObjectName(QStringLiteral("tvwLog"));
    tvwLog->setHeaderHidden(true);
    fraLog = MakeFrame(page, "fraLog");
    fraLogCenter = MakePanel(fraLog, "fraLogCenter");
    Place(fraLogCenter, 0, 0, 2655, 975);
    for (int k = 0; k < 3; ++k) {
        chkLog[size_t(k)] = MakeCheck(fraLogCenter, Indexed("chkLog", k).constData());
        Place(chkLog[size_t(k)], 0, 300 * k, 2655, 255);
    }
    lvwLog = new QTreeWidget(page);
    lvwLog->setObjectName(QStringLiteral("lvwLog"));
    lvwLog->setRootIsDecorated(false);
    lvwLog->setHeaderHidden(true); // until the page gives it its columns
    vfgLog = new platform::Grid(page);
    vfgLog->setObjectName(QStringLiteral("vfgLog"));
    vfgLog->setFixedRows(1);
    cmdDetail = MakeButton(page, "cmdDetail");
    cmdLogInst = MakeButton(page, "cmdLogInst");
    cmdLogInst->hide();
}

void frmMain::BuildLogTree()
{
    // The tree is built from the database by the data page; until then there is nothing to rebuild.
    m_logTreeStale = false;
}

void frmMain::RefreshLogPage() {}

// Instruments page: the current (or a stored) detector's identity, latest calibration, latest bump test
// and alarm points.
#include "logger/mainwindow/frmMain.h"

#include "logger/mainwindow/frmMainWidgets.h"
#include "platform/widgets/Grid.h"

using namespace frmMainWidgets;

// Builds the identity box, with five captions above their value boxes, and three grids beside and
// below it, all under the existing fraMenu[PageInstruments]. The labels are stored in lblInst by
// their own index, not by row, so code that fills them must use the value indexes.
void frmMain::BuildInstrumentsPage()
{
    QGroupBox* page = fraMenu[PageInstruments];

    fraInst = MakeFrame(page, "fraInst");
    Place(fraInst, 120, 240, 2715, 3615);
    fraInstCeneter = MakePanel(fraInst, "fraInstCeneter");
    Place(fraInstCeneter, (2715 - 2415) / 2, (3615 - 3015) / 2, 2415, 3015);
    // Caption above value, five times: serial number, station ID, user ID, ROM number, SUM.
    const int captions[5] = {0, 1, 2, 6, 8};
    // Read in step with captions: row 3 pairs caption 6 with value 7. Together the two tables fill
    // lblInst 0 to 9 once each.
    const int values[5] = {3, 4, 5, 7, 9};
    for (int k = 0; k < 5; ++k) {
        QLabel* caption = MakeLabel(fraInstCeneter, Indexed("lblInst", captions[k]).constData());
        caption->setWordWrap(true);
        Place(caption, 0, 60 + 600 * k, 2415, 225);
        lblInst[size_t(captions[k])] = caption;
        QLabel* value = MakeValueBox(fraInstCeneter, Indexed("lblInst", values[k]).constData());
        // Rows repeat every 600; the last value box spans 2700 to 2955, inside the panel's 3015.
        Place(value, 0, 300 + 600 * k, 2415, 255);
        lblInst[size_t(values[k])] = value;
    }

    vfgInst = new platform::Grid(page);
    vfgInst->setObjectName(QStringLiteral("vfgInst"));
    Place(vfgInst, 3000, 420, 4935, 1455);
    vfgBump = new platform::Grid(page);
    vfgBump->setObjectName(QStringLiteral("vfgBump"));
    Place(vfgBump, 3000, 1920, 4935, 855);
    vfgInstSensor = new platform::Grid(page);
    vfgInstSensor->setObjectName(QStringLiteral("vfgInstSensor"));
    Place(vfgInstSensor, 120, 2880, 6972, 2292);
}

void frmMain::ShowInstrumentStatus() {}

void frmMain::ShowInstrumentInfo(clsInstrument&) {}

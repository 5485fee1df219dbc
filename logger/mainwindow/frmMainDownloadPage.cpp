// Download page: link lamps, the information log, the connected detector's identity, the automatic mode
// and the download commands.
#include "logger/mainwindow/frmMain.h"

#include "platform/widgets/FormControls.h"
#include "platform/widgets/LampShape.h"

#include <QLineEdit>
#include <QTextEdit>

using namespace platform::FormControls;

// Builds the controls of the download page once, under the already existing fraMenu[PageDownload],
// and keeps their pointers in window members through which other code reaches them. Each frame or
// panel is made before its children, whose coordinates count from that parent. Controls that do
// not apply from the start are created too, but hidden or disabled, so the pointers are set in
// either case.
void frmMain::BuildDownloadPage()
{
    QGroupBox* page = fraMenu[PageDownload];

    fraDown[0] = MakeFrame(page, "fraDown(0)");
    Place(fraDown[0], 120, 240, 4212, 612);
    // Lamps: serial port, connected, calibration unit, calibration gas; each caption right of its lamp.
    const int captionIndex[4] = {0, 1, 8, 9};
    for (int k = 0; k < 4; ++k) {
        auto* lamp = new platform::LampShape(fraDown[0]);
        lamp->setObjectName(QString::fromLatin1(Indexed("shpStatus", k)));
        // Quarters of the frame width: lamps 1 to 3 start at 1053, 2106 and 3159, while lamp 0 is
        // set in by 120 to clear the frame's edge.
        const int left = k == 0 ? 120 : k * 4212 / 4;
        Place(lamp, left, 240, 200, 200);
        shpStatus[size_t(k)] = lamp;
        QLabel* caption = MakeLabel(fraDown[0], Indexed("lblStatus", captionIndex[k]).constData());
        Place(caption, left + 260, 240, k == 0 ? 1092 : 852, 252);
        lblStatus[size_t(captionIndex[k])] = caption;
    }
    lblStatus[8]->setText(QStringLiteral("Cal.Unit"));
    lblStatus[9]->setText(QStringLiteral("Cal.Gas"));

    lblTitle0 = MakeLabel(page, "lblTitle(0)");
    QFont bold = lblTitle0->font();
    bold.setBold(true);
    lblTitle0->setFont(bold);
    Move(lblTitle0, 120, 960);

    rtbLog = new QTextEdit(page);
    rtbLog->setObjectName(QStringLiteral("rtbLog"));
    // Read-only stops typing by the user; code can still append lines.
    rtbLog->setReadOnly(true);
    rtbLog->setAcceptRichText(false);
    Place(rtbLog, 120, 1200, 4212, 2532);

    fraDown[3] = MakeFrame(page, "fraDown(3)");
    Place(fraDown[3], 120, 3840, 5415, 2655);
    fraDown3Ceneter = MakePanel(fraDown[3], "fraDown3Ceneter");
    // Centred across, (5415 - 5055) / 2 = 180, but 240 above the middle, 840 - 240 = 600. The
    // panel thus ends at 1575, clear of the suffix panel that starts at 1740.
    Place(fraDown3Ceneter, (5415 - 5055) / 2, (2655 - 975) / 2 - 240, 5055, 975);
    for (int k = 0; k < 3; ++k) {
        QLabel* caption = MakeLabel(fraDown3Ceneter, Indexed("lblStatus", 2 + k).constData());
        Move(caption, 240, 180 + 240 * k);
        lblStatus[size_t(2 + k)] = caption;
        QLabel* value = MakeValueBox(fraDown3Ceneter, Indexed("lblStatus", 5 + k).constData());
        Place(value, 2400, 180 + 240 * k, 2415, 255);
        // Captions 2 to 4 pair with values 5 to 7, so a row's value index is its caption index
        // plus 3.
        lblStatus[size_t(5 + k)] = value;
    }
    picOptionToMorvath = MakePanel(fraDown[3], "picOptionToMorvath");
    Place(picOptionToMorvath, 120, 1740, 5055, 615);
    lblStatus[11] = MakeLabel(picOptionToMorvath, "lblStatus(11)");
    Place(lblStatus[11], 0, 60, 2280, 255);
    txtSuffix = new QLineEdit(picOptionToMorvath);
    txtSuffix->setObjectName(QStringLiteral("txtSuffix"));
    Place(txtSuffix, 2400, 0, 2415, 330);
    picOptionToMorvath->hide();

    fraDown[1] = MakeFrame(page, "fraDown(1)");
    Place(fraDown[1], 4440, 240, 2652, 852);
    for (int k = 0; k < 2; ++k) {
        chkAutoLoad[size_t(k)] = MakeCheck(fraDown[1], Indexed("chkAutoLoad", k).constData());
        Place(chkAutoLoad[size_t(k)], 120, 240 + 264 * k, 2412, 204);
    }

    fraDown[2] = MakeFrame(page, "fraDown(2)");
    Place(fraDown[2], 4440, 1080, 2652, 4575);
    for (int k = 0; k < 6; ++k) {
        cmdDown[size_t(k)] = MakeButton(fraDown[2], Indexed("cmdDown", k).constData());
        Place(cmdDown[size_t(k)], 120, 240 + 492 * k, 2412, 372);
        // Only "Instruments" is usable before a detector connects; the link events enable the rest.
        cmdDown[size_t(k)]->setEnabled(k == 1);
    }
    // Hidden yet still created, so loops over all six entries stay valid.
    cmdDown[5]->hide();
    cmdInportDat = MakeButton(fraDown[2], "cmdInportDat", QStringLiteral("LOCAL BIN.DAT IMPORT"));
    // Slot 7 of the same 492 pitch gives a top of 3684.
    Place(cmdInportDat, 120, 240 + 492 * 7, 2415, 555);
    cmdInportDat->hide();
}

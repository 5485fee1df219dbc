// Option page: display font and graph colours, the detector's identity, interval and alarm points, and
// the calibration table.
#include "logger/mainwindow/frmMain.h"

#include "logger/mainwindow/frmMainWidgets.h"
#include "platform/widgets/Grid.h"

#include <QComboBox>
#include <QLineEdit>

using namespace frmMainWidgets;

// Every control hangs from the page or one of its frames, so a frame must exist before its
// children, and hiding a frame hides them too. Coordinates are twips relative to the parent.
void frmMain::BuildOptionPage()
{
    QGroupBox* page = fraMenu[PageOption];

    fraOption[0] = MakeFrame(page, "fraOption(0)");
    fraOptionCenter0 = MakePanel(fraOption[0], "fraOptionCenter0");
    Place(fraOptionCenter0, 0, 0, 2055, 3135);
    // Five buttons sit 360 twips apart; the gaps of 780 and 480 after them set the last two off
    // from the rest.
    const int tops[7] = {0, 360, 720, 1080, 1440, 2220, 2700};
    for (int k = 0; k < 7; ++k) {
        cmdOptionDisp[size_t(k)] = MakeButton(fraOptionCenter0, Indexed("cmdOptionDisp", k).constData());
        Place(cmdOptionDisp[size_t(k)], 0, tops[k], 2052, 252);
    }
    cmdOptionDisp[0]->setText(QStringLiteral("Font"));
    cmdOptionDisp[5]->setText(QStringLiteral("Factory Setting"));
    cmdOptionDisp[6]->setText(QStringLiteral("FRAM DUMP"));
    // Both buttons are still created and placed, so every index of the array holds a real button
    // even while these two stay out of sight.
    cmdOptionDisp[5]->hide();
    cmdOptionDisp[6]->hide();

    fraOption[1] = MakeFrame(page, "fraOption(1)");
    fraOptionCenter1 = MakePanel(fraOption[1], "fraOptionCenter1");
    Place(fraOptionCenter1, 0, 0, 5895, 2595);
    // Captions, but 5 and 6: the PC's and the detector's clocks.
    for (int k = 0; k < 9; ++k) {
        const QByteArray name = Indexed("lblOption", k);
        lblOption[size_t(k)] = k == 5 || k == 6 ? MakeValueBox(fraOptionCenter1, name.constData(), Qt::AlignCenter)
                                                : MakeLabel(fraOptionCenter1, name.constData());
    }
    // The same 360-twip step places the three text boxes below, so caption k and txtOption k share
    // a top: 0, 360 and 720.
    for (int k = 0; k < 3; ++k)
        Place(lblOption[size_t(k)], 0, 360 * k, 2655, 255);
    Place(lblOption[7], 0, 1080, 2670, 225);
    // This caption belongs to cmbIntermittence beside it, and both are hidden; showing one means
    // showing the other.
    Place(lblOption[8], 0, 1500, 2595, 255);
    lblOption[8]->hide();
    Place(lblOption[3], 0, 1920, 1695, 255);
    Place(lblOption[4], 0, 2280, 1695, 255);
    for (int k = 0; k < 3; ++k) {
        txtOption[size_t(k)] = new QLineEdit(fraOptionCenter1);
        txtOption[size_t(k)]->setObjectName(QString::fromLatin1(Indexed("txtOption", k)));
        Place(txtOption[size_t(k)], 2280, 360 * k, 3495, 330);
    }
    cmbInterval = new QComboBox(fraOptionCenter1);
    cmbInterval->setObjectName(QStringLiteral("cmbInterval"));
    // The steps are uneven, so an entry's index cannot be turned into its value by arithmetic:
    // index 3 is 60, not 40.
    cmbInterval->addItems({QStringLiteral("10"), QStringLiteral("20"), QStringLiteral("30"), QStringLiteral("60"),
                           QStringLiteral("180"), QStringLiteral("300"), QStringLiteral("600")});
    Place(cmbInterval, 2280, 1080, 1455, 345);
    cmbIntermittence = new QComboBox(fraOptionCenter1);
    cmbIntermittence->setObjectName(QStringLiteral("cmbIntermittence"));
    cmbIntermittence->addItems({QStringLiteral("30"), QStringLiteral("60"), QStringLiteral("120"),
                                QStringLiteral("180"), QStringLiteral("240"), QStringLiteral("300")});
    Place(cmbIntermittence, 2280, 1455, 1455, 345);
    cmbIntermittence->hide();
    Place(lblOption[5], 2280, 1920, 2535, 255);
    Place(lblOption[6], 2280, 2280, 2535, 255);

    for (int k = 0; k < 4; ++k) {
        // These buttons are children of the page, not of an option frame, so hiding a frame leaves
        // them alone. All four start at the same origin and lie on top of one another until they
        // are placed again.
        cmdOption[size_t(k)] = MakeButton(page, Indexed("cmdOption", k).constData());
        Place(cmdOption[size_t(k)], 0, 0, 1200, 372);
    }
    cmdOption[3]->hide();

    fraOption[2] = MakeFrame(page, "fraOption(2)");
    vfgCal = new platform::Grid(fraOption[2]);
    vfgCal->setObjectName(QStringLiteral("vfgCal"));
    for (int k = 0; k < 3; ++k)
        cmdCal[size_t(k)] = MakeButton(fraOption[2], Indexed("cmdCal", k).constData());
    fraOption[2]->hide();

    vfgOption = new platform::Grid(page);
    vfgOption->setObjectName(QStringLiteral("vfgOption"));
}

void frmMain::ShowSettings() {}

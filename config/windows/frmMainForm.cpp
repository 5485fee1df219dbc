// The designed main window: its frames, buttons, fields, lamps, log and grid, before any caption or rule.
#include "config/windows/frmMain.h"

#include "common/forms/IdentityBox.h"
#include "config/core/SettingsPage.h"
#include "platform/widgets/Grid.h"
#include "platform/widgets/InfoLog.h"
#include "platform/widgets/LampShape.h"
#include "platform/widgets/Twips.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

namespace config {

namespace {

// Designed sizes (twips) that the layout reads or keeps.
constexpr int kInCommandWidth[3] = {2055, 1935, 1935};
// Side of a status lamp, given to both width and height in BuildForm. LayOut only moves the lamps,
// so this size stays.
constexpr int kLampSize = 200;

// The parent owns the label. Unlike Button, this adds nothing to a layout: the caller does that,
// or LayOut positions the label itself. The text stays empty until LoadCaptions sets it.
QLabel* Label(QWidget* parent, const QString& name)
{
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    return label;
}

} // namespace

// Adds the button to the parent's layout if it has one, so in a command column the order of the
// calls is the order from top to bottom. A parent without its layout yet would leave the button
// unplaced.
QPushButton* frmMain::Button(QWidget* parent, const QString& name)
{
    auto* button = new QPushButton(parent);
    button->setObjectName(name);
    // A lower bound only, so a larger font can still make the button taller. At 15 twips to the
    // pixel (96 dpi), 390 twips are 26 pixels.
    button->setMinimumHeight(platform::TwipsToPixelsY(390));
    if (parent->layout())
        parent->layout()->addWidget(button);
    return button;
}

// The first loop must finish before any button is made, because Button looks for the column layout
// created there. Elements 0 and 3 of cmdDown get no button and stay null, so code that walks the
// array has to pick its indices, as EnableCommands does with 1, 5, 2 and 4.
void frmMain::BuildCommandFrames(QWidget* central)
{
    for (size_t n = 0; n < fraCommand.size(); ++n) {
        fraCommand[n] = new QGroupBox(central);
        fraCommand[n]->setObjectName(QStringLiteral("fraCommand(%1)").arg(n));
        fraInCommand[n] = new QWidget(fraCommand[n]);
        fraInCommand[n]->setObjectName(QStringLiteral("fraInCommand(%1)").arg(n));
        // The designed width is a starting value: LayOut widens the column when a button or label
        // needs more room in the display font.
        fraInCommand[n]->setFixedWidth(platform::TwipsToPixelsX(kInCommandWidth[n]));
        auto* column = new QVBoxLayout(fraInCommand[n]);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(platform::TwipsToPixelsY(90));
    }

    // Read commands.
    for (const int i : {1, 5, 2})
        cmdDown[size_t(i)] = Button(fraInCommand[0], QStringLiteral("cmdDown(%1)").arg(i));
    cmdFRAMDump = Button(fraInCommand[0], QStringLiteral("cmdFRAMDump"));
    lblSuffix = Label(fraInCommand[0], QStringLiteral("lblSuffix"));
    // The column width is fixed, so a long caption has to break into lines instead of being cut
    // off.
    lblSuffix->setWordWrap(true);
    fraInCommand[0]->layout()->addWidget(lblSuffix);
    txtSuffix = new QLineEdit(fraInCommand[0]);
    txtSuffix->setObjectName(QStringLiteral("txtSuffix"));
    fraInCommand[0]->layout()->addWidget(txtSuffix);

    // Write commands.
    for (size_t i = 0; i < cmdOption.size(); ++i)
        cmdOption[i] = Button(fraInCommand[1], QStringLiteral("cmdOption(%1)").arg(i));

    // Setting commands.
    cmdDown[4] = Button(fraInCommand[2], QStringLiteral("cmdDown(4)"));
    cmdImportSetting = Button(fraInCommand[2], QStringLiteral("cmdImportSetting"));
    cmdExportSetting = Button(fraInCommand[2], QStringLiteral("cmdExportSetting"));
    cmdFactorySetting = Button(fraInCommand[2], QStringLiteral("cmdFactorySetting"));
    cmdExit = Button(fraInCommand[2], QStringLiteral("cmdExit"));
    cmdCompareMaster = Button(fraInCommand[2], QStringLiteral("cmdCompareMaster"));
    // EnableCommands does not touch this button, so it stays disabled through those calls until
    // something else enables it.
    cmdCompareMaster->setEnabled(false);
    for (size_t n = 0; n < fraInCommand.size(); ++n)
        static_cast<QVBoxLayout*>(fraInCommand[n]->layout())->addStretch(1);
}

// Needs fraStatus to exist, as it becomes the parent. The fields stand in four columns of two
// pairs each, a caption above its field: rows 0 and 1 hold the inputs, rows 2 and 3 the labels
// that only show values.
void frmMain::BuildIdentityFields()
{
    fraIdentity = new QWidget(fraStatus);
    fraIdentity->setObjectName(QStringLiteral("fraIdentity"));
    auto* fields = new QGridLayout(fraIdentity);
    fields->setContentsMargins(0, 0, 0, 0);
    fields->setHorizontalSpacing(platform::TwipsToPixelsX(240));
    fields->setVerticalSpacing(platform::TwipsToPixelsY(30));
    for (size_t i = 0; i < lblOption.size(); ++i)
        lblOption[i] = Label(fraIdentity, QStringLiteral("lblOption(%1)").arg(i));
    for (size_t i = 0; i < lblInst.size(); ++i)
        lblInst[i] = Label(fraIdentity, QStringLiteral("lblInst(%1)").arg(i));
    // These labels hold values under their captions; the sunken panel sets them apart from the
    // plain caption labels.
    for (const int i : {5, 6})
        lblOption[size_t(i)]->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    for (const int i : {7, 9})
        lblInst[size_t(i)]->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    // Labels the window does not show.
    for (const int i : {0, 1, 2, 3, 4, 5})
        lblInst[size_t(i)]->hide();
    for (size_t i = 0; i < txtOption.size(); ++i) {
        txtOption[i] = new QLineEdit(fraIdentity);
        txtOption[i]->setObjectName(QStringLiteral("txtOption(%1)").arg(i));
        // Leaving a box stores its text; what is typed or pasted passes the identity filter first.
        txtOption[i]->installEventFilter(this);
        // The handler runs long after the loop has ended, so it captures its own copy of the
        // index, not the loop variable.
        const int index = static_cast<int>(i);
        ::modMain::UseIdentityFilter(txtOption[i], index, [this, index](const QString& text) { SayIdRefused(index, text); });
    }
    cmbInterval = new QComboBox(fraIdentity);
    cmbInterval->setObjectName(QStringLiteral("cmbInterval"));
    cmbInterval->addItems({QStringLiteral("10"), QStringLiteral("20"), QStringLiteral("30"), QStringLiteral("60"),
                           QStringLiteral("180"), QStringLiteral("300"), QStringLiteral("600")});
    fields->addWidget(lblOption[0], 0, 0);
    fields->addWidget(txtOption[0], 1, 0);
    fields->addWidget(lblOption[1], 0, 1);
    fields->addWidget(txtOption[1], 1, 1);
    fields->addWidget(lblOption[2], 0, 2);
    fields->addWidget(txtOption[2], 1, 2);
    fields->addWidget(lblOption[7], 0, 3);
    fields->addWidget(cmbInterval, 1, 3);
    // Captions in row 2, values in row 3: lblOption(5), for example, stands directly below
    // lblOption(3).
    fields->addWidget(lblOption[3], 2, 0);
    fields->addWidget(lblOption[5], 3, 0);
    fields->addWidget(lblOption[4], 2, 1);
    fields->addWidget(lblOption[6], 3, 1);
    fields->addWidget(lblInst[6], 2, 2);
    fields->addWidget(lblInst[7], 3, 2);
    fields->addWidget(lblInst[8], 2, 3);
    fields->addWidget(lblInst[9], 3, 3);
    for (int c = 0; c < 4; ++c)
        fields->setColumnStretch(c, 1);
    // Row 4 holds no widget. It takes the spare height when LayOut stretches fraIdentity down to
    // the grid, which keeps the four real rows together at the top.
    fields->setRowStretch(4, 1);
}

// Has to run before LoadCaptions and LayOut, which use these pointers unchecked. Every widget has
// a Qt parent that deletes it, so the members only refer to them.
void frmMain::BuildForm()
{
    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("central"));
    setCentralWidget(central);

    fraTransStatus = new QGroupBox(central);
    fraTransStatus->setObjectName(QStringLiteral("fraTransStatus"));
    // Lamp and label belong together by index; LayOut shifts both by the same amount when the
    // frame is narrow.
    for (size_t i = 0; i < shpStatus.size(); ++i) {
        shpStatus[i] = new platform::LampShape(fraTransStatus);
        shpStatus[i]->setObjectName(QStringLiteral("shpStatus(%1)").arg(i));
        shpStatus[i]->setFixedSize(platform::TwipsToPixelsX(kLampSize), platform::TwipsToPixelsY(kLampSize));
        lblStatus[i] = Label(fraTransStatus, QStringLiteral("lblStatus(%1)").arg(i));
    }
    lblTitle = Label(central, QStringLiteral("lblTitle"));
    rtbLog = platform::InfoLog::Make(central, QStringLiteral("rtbLog"));

    BuildCommandFrames(central);

    // Settings page: the fields above the grid stand in a grid of their own.
    fraStatus = new QGroupBox(central);
    fraStatus->setObjectName(QStringLiteral("fraStatus"));
    BuildIdentityFields();

    // A child of fraStatus, not of fraIdentity: LayOut gives the two separate rectangles, the
    // fields ending above the grid.
    vfgOption = new platform::Grid(fraStatus);
    vfgOption->setObjectName(QStringLiteral("vfgOption"));
    SetUpGrid();
}

void frmMain::SetLamp(platform::LampShape* lamp, const LampColours& colours)
{
    lamp->setColors(colours.Fill, colours.Border);
}

} // namespace config

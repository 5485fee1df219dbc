// Printer list dialog: one drop-down of the printers, OK and Cancel.
#include "logger/print/frmSetPrinter.h"

#include "common/forms/frmHelpers.h"
#include "platform/widgets/PrinterList.h"
#include "platform/widgets/Twips.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

#include <algorithm>

namespace {

// Design layout, twips.
constexpr int kClientWidth = 4200;
// Used below the buttons only: at the design heights the client area is 480 + 372 + 120 = 972
// twips high.
constexpr int kMargin = 120;
constexpr int kLabelLeft = 0, kLabelWidth = 972;
constexpr int kListLeft = 1080, kListWidth = 3012, kListHeight = 276;
constexpr int kTop = 120;
// These are least values; the constructor raises the top and the height when the font needs more
// room.
constexpr int kButtonsTop = 480, kButtonWidth = 1452, kButtonHeight = 372;
constexpr int kOkLeft = 360, kCancelLeft = 1920;

void Place(QWidget* w, int left, int top, int width, int height)
{
    w->setGeometry(platform::TwipsToPixelsX(left), platform::TwipsToPixelsY(top), platform::TwipsToPixelsX(width),
                   platform::TwipsToPixelsY(height));
}

} // namespace

// The font must be applied before the size hints are read, because the heights of the list and the
// buttons are derived from them.
frmSetPrinter::frmSetPrinter(platform::PrinterList& printers, const QFont& displayFont, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint)
{
    setWindowTitle(QStringLiteral("Printer List"));
    m_lblTitle = new QLabel(QStringLiteral("Printer"), this);
    m_lblTitle->setObjectName(QStringLiteral("lblTitle"));
    // The label stands left of the list it names.
    m_lblTitle->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_cmbList = new QComboBox(this);
    m_cmbList->setObjectName(QStringLiteral("cmbList"));
    m_cmbList->setEditable(false);
    m_cmdOk = new QPushButton(QStringLiteral("OK"), this);
    m_cmdOk->setObjectName(QStringLiteral("cmdOk"));
    // Enter presses OK. Cancel has its auto-default switched off, so it does not take over that
    // role when it gets the focus.
    m_cmdOk->setDefault(true);
    m_cmdCan = new QPushButton(QStringLiteral("Cancel"), this);
    m_cmdCan->setObjectName(QStringLiteral("cmdCan"));
    m_cmdCan->setAutoDefault(false);
    connect(m_cmdOk, &QPushButton::clicked, this, &frmSetPrinter::accept);
    connect(m_cmdCan, &QPushButton::clicked, this, &frmSetPrinter::reject);

    // Load.
    modMain::ApplyDisplayFont(this, displayFont);
    m_cmbList->clear();
    int remembered = -1;
    const QString current = printers.CurrentDeviceName();
    // Entries are added in the printer list's order, so an entry's index is also the printer's
    // index, and SelNo can be used on the list directly.
    for (int i = 0; i < printers.Count(); ++i) {
        const QString name = printers.DeviceName(i);
        m_cmbList->addItem(name);
        // The last printer of that name wins.
        if (name == current)
            remembered = i;
    }
    // The explicit -1 matters: a QComboBox selects its first entry when it is filled, which would
    // pass for a choice when no printer has the current name.
    m_cmbList->setCurrentIndex(remembered >= 0 && remembered < printers.Count() ? remembered : -1);

    // The design heights are those of the original font; a larger display font gets the room it needs.
    const int listHeight = std::max(kListHeight, platform::PixelsToTwipsY(m_cmbList->sizeHint().height()));
    const int buttonHeight = std::max(kButtonHeight, platform::PixelsToTwipsY(m_cmdOk->sizeHint().height()));
    // 84 is the design gap between list and buttons, 480 - 120 - 276. A list 400 twips high moves
    // the buttons to 120 + 400 + 84 = 604.
    const int buttonsTop = std::max(kButtonsTop, kTop + listHeight + 84);
    Place(m_lblTitle, kLabelLeft, kTop, kLabelWidth, listHeight);
    Place(m_cmbList, kListLeft, kTop, kListWidth, listHeight);
    Place(m_cmdOk, kOkLeft, buttonsTop, kButtonWidth, buttonHeight);
    Place(m_cmdCan, kCancelLeft, buttonsTop, kButtonWidth, buttonHeight);
    setFixedSize(platform::TwipsToPixelsX(kClientWidth), platform::TwipsToPixelsY(buttonsTop + buttonHeight + kMargin));
}

// The index is stored before the base class ends the dialog, so it is there for whoever reacts to
// the acceptance. OK with nothing selected stores -1, the same as Cancel.
void frmSetPrinter::accept()
{
    m_selNo = static_cast<qint16>(m_cmbList->currentIndex());
    QDialog::accept();
}

// Overwrites any index stored by an earlier OK, so a cancelled dialog never reports an old choice.
void frmSetPrinter::reject()
{
    m_selNo = -1;
    QDialog::reject();
}

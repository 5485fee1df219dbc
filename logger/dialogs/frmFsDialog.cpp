// Factory-settings dialog.
#include "logger/dialogs/frmFsDialog.h"

#include "common/SettingRules.h"
#include "common/forms/frmHelpers.h"
#include "instrument/clsToken.h"
#include "logger/core/modMain.h"
#include "platform/widgets/FormControls.h"
#include "platform/widgets/Grid.h"
#include "platform/widgets/Twips.h"

#include <QApplication>
#include <QLocale>
#include <QPushButton>

#include <cmath>
#include <optional>

namespace {

// Rows of the grid.
enum Row
{
    RowDummySerial = 1,
    RowAlarmMode,
    RowLogOverWrite,
    RowCalLimit,
    RowDispCalLimit,
    RowCalCheck,
    RowSpecType,
    RowAlarmO2,
    RowLcdBackLight,
    RowAutoZero,
    RowDemandZero,
    RowUserPassword
};

constexpr int CalLimitMax = 365;   // days
constexpr int BackLightMax = 60;   // seconds

const QString OffOn = QStringLiteral("Off|On");

// A value as the dialog writes it into a cell, rounded to whole (halves to even); none for anything else.
// What the user types is read by SettingRules::EditWhole.
std::optional<long> WholeNumber(const QString& text)
{
    bool ok = false;
    const double value = QLocale::c().toDouble(text.trimmed(), &ok);
    if (!ok || !std::isfinite(value) || std::fabs(value) > 1e9)
        return std::nullopt;
    return std::lrint(std::nearbyint(value));
}

using platform::FormControls::PlaceTwips;

} // namespace

frmFsDialog::frmFsDialog(const QFont& displayFont, QWidget* parent)
    : frmFsDialogBase(clsInstrument::Variant::Logger,
                      Qt::Tool | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint,
                      parent)
{
    setWindowTitle(QStringLiteral("Nivora Factory Setting"));
    cmdOK->setText(QStringLiteral("OK"));
    cmdCancel->setText(QStringLiteral("Cancel"));
    // Designed size and places; the window keeps its size. The window system's caption bar and border come
    // around this size, so nothing of the designed controls is cut off by them.
    setFixedSize(platform::TwipsToPixelsX(kWidthTwips), platform::TwipsToPixelsY(kHeightTwips));
    PlaceTwips(vfgDatas, 0, 0, 5535, 5115);
    PlaceTwips(cmdOK, 856, 5400, 1572, 492);
    PlaceTwips(cmdCancel, 3136, 5400, 1572, 492);

    // Load.
    modMain::ApplyDisplayFont(this, displayFont);
}

frmFsDialog::~frmFsDialog() = default;

void frmFsDialog::FillGrid()
{
    using modMain::GetMessage;
    const auto number = [](int v) { return QString::number(v); };
    vfgDatas->hide();
    vfgDatas->setRedraw(false);
    vfgDatas->Clear();
    vfgDatas->setCols(kCols);
    vfgDatas->setRows(kRows);
    vfgDatas->setFixedRows(1);
    vfgDatas->setFixedCols(1);

    const clsInstrument& e = Edit();
    AddGridRow(RowDummySerial, GetMessage(8003), e.DummySerial(), RowKind::Text);
    AddGridRow(RowAlarmMode, GetMessage(8004), number(e.AlarmMode()), RowKind::List,
               GetMessage(8005) + QLatin1Char('|') + GetMessage(8006));
    AddGridRow(RowLogOverWrite, GetMessage(8009), number(e.LogOverWrite()), RowKind::List, OffOn);
    AddGridRow(RowCalLimit, GetMessage(8007), number(e.CalLimit()), RowKind::Text);
    AddGridRow(RowDispCalLimit, GetMessage(8010), number(e.DispCalLimit()), RowKind::Check);
    // The doubled bar gives the drop-down an empty entry between the second and third choice.
    AddGridRow(RowCalCheck, GetMessage(8011), number(e.CalCheck()), RowKind::List,
               GetMessage(8012) + QLatin1Char('|') + GetMessage(8013) + QStringLiteral("||") + GetMessage(8014));
    AddGridRow(RowSpecType, GetMessage(8015), e.SpecType(), RowKind::List,
               GetMessage(8016) + QLatin1Char('|') + GetMessage(8017));
    AddGridRow(RowAlarmO2, GetMessage(8022), number(e.AlarmO2()), RowKind::List, QStringLiteral("H-L|L-LL"));
    AddGridRow(RowLcdBackLight, GetMessage(8023), number(e.LcdBackLight()), RowKind::Text);
    AddGridRow(RowAutoZero, GetMessage(8019), number(e.AutoZero()), RowKind::List, OffOn);
    AddGridRow(RowDemandZero, GetMessage(8020), number(e.DemandZero()), RowKind::List, OffOn);
    AddGridRow(RowUserPassword, GetMessage(8021), number(e.UserPassword()), RowKind::List, OffOn);

    // The value column takes the rest of the grid less the frame.
    SetColumnWidths(vfgDatas->WidthTwips(), platform::PixelsToTwipsX(4));
    vfgDatas->setRedraw(true);
    vfgDatas->Refresh();
    vfgDatas->show();
}

void frmFsDialog::AddGridRow(int row, const QString& caption, const QString& value, RowKind kind,
                             const QString& list)
{
    if (row < 1 || row >= vfgDatas->Rows())
        return;
    vfgDatas->setRow(row);
    vfgDatas->setTextMatrix(row, 0, caption);
    vfgDatas->setComboList(QString());
    switch (kind) {
    case RowKind::Text:
        vfgDatas->setTextMatrix(row, kValueCol, value);
        break;
    case RowKind::Check: {
        const auto whole = WholeNumber(value);
        vfgDatas->setCellChecked(row, kValueCol,
                                 whole && *whole != 0 ? platform::GridCheck::Checked : platform::GridCheck::Unchecked);
        break;
    }
    case RowKind::List: {
        vfgDatas->setTextMatrix(row, kListCol, list);
        clsToken token;
        token.ClearComments();
        token.ClearDelimiters();
        token.ClearStrings();
        token.AddDelimiters(QStringLiteral("|"));
        token.setSource(list);
        // An index outside the list (or a value that is no number) shows an empty cell.
        const auto index = WholeNumber(value);
        const bool inList = index && *index >= 0 && *index < token.TokenCount();
        vfgDatas->setTextMatrix(row, kValueCol, inList ? token.Tokens(int(*index)) : QString());
        break;
    }
    }
}

int frmFsDialog::GridValue(int row) const
{
    using modMain::GetMessage;
    const QString text = vfgDatas->TextMatrix(row, kValueCol).trimmed();
    const auto is = [&text](const QString& choice) { return text.compare(choice, Qt::CaseInsensitive) == 0; };
    switch (row) {
    case RowAlarmMode: return is(GetMessage(8005)) ? 0 : 1;
    case RowLogOverWrite:
    case RowAutoZero:
    case RowDemandZero:
    case RowUserPassword: return is(QStringLiteral("Off")) ? 0 : 1;
    case RowCalCheck: return is(GetMessage(8012)) ? 0 : is(GetMessage(8013)) ? 1 : 2;
    case RowSpecType: return is(GetMessage(8016)) ? 0 : 1;
    case RowAlarmO2: return is(QStringLiteral("H-L")) ? 0 : 1;
    default: return -1;
    }
}

bool frmFsDialog::IsChoiceOf(int row, const QString& text) const
{
    const QStringList choices = vfgDatas->TextMatrix(row, kListCol).split(QLatin1Char('|'));
    for (const QString& choice : choices) {
        if (choice.trimmed().compare(text.trimmed(), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

void frmFsDialog::ReadGrid()
{
    clsInstrument& e = Edit();
    const QString serial = vfgDatas->TextMatrix(RowDummySerial, kValueCol);
    if (serial != e.DummySerial())
        e.setDummySerial(serial);

    // A list row is read back only when the user committed one of its choices: an untouched row whose
    // value lies outside its list (shown as an empty cell) keeps its value and raises no flag.
    const auto listRow = [this](int row, qint16 current, auto set) {
        if (!Edited(row) || !IsChoiceOf(row, vfgDatas->TextMatrix(row, kValueCol)))
            return;
        const qint16 value = qint16(GridValue(row));
        if (value != current)
            set(value);
    };
    listRow(RowAlarmMode, e.AlarmMode(), [&e](qint16 v) { e.setAlarmMode(v); });
    listRow(RowLogOverWrite, e.LogOverWrite(), [&e](qint16 v) { e.setLogOverWrite(v); });
    listRow(RowCalCheck, e.CalCheck(), [&e](qint16 v) { e.setCalCheck(v); });
    listRow(RowAlarmO2, e.AlarmO2(), [&e](qint16 v) { e.setAlarmO2(v); });
    listRow(RowAutoZero, e.AutoZero(), [&e](qint16 v) { e.setAutoZero(v); });
    listRow(RowDemandZero, e.DemandZero(), [&e](qint16 v) { e.setDemandZero(v); });
    listRow(RowUserPassword, e.UserPassword(), [&e](qint16 v) { e.setUserPassword(v); });

    const auto numberRow = [this](int row, qint16 current, auto set) {
        const auto value = WholeNumber(vfgDatas->TextMatrix(row, kValueCol));
        if (value && *value != current)
            set(qint16(*value));
    };
    numberRow(RowCalLimit, e.CalLimit(), [&e](qint16 v) { e.setCalLimit(v); });
    numberRow(RowLcdBackLight, e.LcdBackLight(), [&e](qint16 v) { e.setLcdBackLight(v); });

    // On is -1 as the detector's reply stores it; any other non-zero value counts as on too, so a box
    // unticked always switches it off.
    const platform::GridCheck check = vfgDatas->CellChecked(RowDispCalLimit, kValueCol);
    if (check == platform::GridCheck::Checked && e.DispCalLimit() == 0)
        e.setDispCalLimit(-1);
    else if (check == platform::GridCheck::Unchecked && e.DispCalLimit() != 0)
        e.setDispCalLimit(0);

    if (Edited(RowSpecType) && IsChoiceOf(RowSpecType, vfgDatas->TextMatrix(RowSpecType, kValueCol))) {
        const auto current = WholeNumber(e.SpecType());
        const int value = GridValue(RowSpecType);
        if (!current || *current != value)
            e.setSpecType(QString::number(value));
    }
}

void frmFsDialog::OnBeforeEdit(int row, int col, bool&)
{
    // A list row edits through its drop-down; the manufacture number is limited to the field's width.
    const QString list = vfgDatas->TextMatrix(row, kListCol);
    vfgDatas->setComboList(list);
    vfgDatas->setEditMaxLength(row == RowDummySerial && col == kValueCol ? kSerialMaxLength : 0);
}

void frmFsDialog::OnKeyPressEdit(int row, int col, int& key)
{
    if (row != RowDummySerial || col != kValueCol)
        return;
    // The stored length does not lock the cell: a blank number is stored as 20 dashes and must stay
    // editable; the field's width is held by the editor's limit and the validation instead.
    if (!modMain::IsInputKey(key)) {
        key = 0;
        QApplication::beep();
    }
}

void frmFsDialog::OnValidateValue(int row, const QString& text, bool& cancel)
{
    if (row == RowCalLimit || row == RowLcdBackLight) {
        const std::optional<int> value = TakeWhole(row, text, row == RowCalLimit ? CalLimitMax : BackLightMax);
        cancel = !value;
        if (value && row == RowCalLimit) {
            // Retyping the same limit still sends it.
            Edit().setChange_CalLimit(true);
            if (*value == 0)
                vfgDatas->setCellChecked(RowDispCalLimit, kValueCol, platform::GridCheck::Unchecked);
        }
    } else if (row == RowDummySerial) {
        // Pasted text passes no key filter: the same characters and width as typing allows.
        bool allowed = text.size() <= kSerialMaxLength;
        for (const QChar c : text)
            allowed = allowed && c.unicode() != 8 && modMain::IsInputKey(c.unicode());
        cancel = !allowed;
    }
}

std::optional<int> frmFsDialog::TakeWhole(int row, const QString& text, int high)
{
    const SettingRules::WholeEdit edit = SettingRules::EditWhole(vfgDatas->TextMatrix(row, 0), text, 0, high);
    if (!edit.Accepted) {
        vfgDatas->setEditRefusal(edit.Why);
        return std::nullopt;
    }
    // The cell holds the number as read ("180,0" is 180).
    vfgDatas->setEditText(QString::number(edit.Value));
    return edit.Value;
}

// The function-settings dialog's rows and rules.
#include "config/core/FunctionSettings.h"

#include "common/SettingRules.h"
#include "config/core/modMain.h"
#include "instrument/clsInstrument.h"
#include "instrument/SettingItems.h"

#include <QStringList>

namespace config::FunctionSettings {

namespace {

// Off stands at position 0 and On at 1, the values these rows store. The words are the same in
// each interface language, and GridValue compares with "OFF", so a change of wording here needs
// one there.
const QString kOffOn = QStringLiteral("Off|On");

// One line per row: the caption's text number, the kind that decides how the row is shown, checked
// and stored, and whether it is a bump setting. The row numbers are shared by the switches below
// and by kReadOrder, so a row that moves must move in all of them. Caption 0 marks a number that
// is no row; ShownText and Store test for it before anything else.
Row Table(int row)
{
    switch (row) {
    case 1: return {8004, Kind::List, false};
    case 2: return {8009, Kind::List, false};
    case 3: return {8007, Kind::Number, false};
    case 4: return {8010, Kind::List, false};
    case 5: return {8011, Kind::List, false};
    case 6: return {8022, Kind::List, false};
    case 7: return {8023, Kind::Number, false};
    case 8: return {8019, Kind::List, false};
    case 9: return {8020, Kind::List, false};
    case 10: return {8021, Kind::List, false};
    case 11: return {8024, Kind::Password, false};
    case 12: return {8083, Kind::List, true};
    case 13: return {8081, Kind::List, true};
    case 14: return {8080, Kind::Number, true};
    case 15: return {8082, Kind::List, true};
    case 16: return {8029, Kind::List, true};
    case 17: return {8030, Kind::List, true};
    case 18: return {8032, Kind::List, true};
    case 19: return {8031, Kind::List, true};
    default: return {0, Kind::List, false};
    }
}

// The order fixes the stored values: 8012 is 0, 8013 is 1 and 8014 is 2, as GridValue reads them
// back.
QString CheckList()
{
    return modMain::GetMessage(8012) + QLatin1Char('|') + modMain::GetMessage(8013) + QLatin1Char('|') +
           modMain::GetMessage(8014);
}

// The value each row holds.
qint16 Stored(int row, const clsInstrument& i)
{
    // Row 11 has no case because its value is a text, not a number: ShownText and Store deal with
    // the password before they come here. Row 10 is the separate Off/On setting.
    switch (row) {
    case 1: return i.AlarmMode();
    case 2: return i.LogOverWrite();
    case 3: return i.CalLimit();
    case 4: return i.DispCalLimit();
    case 5: return i.CalCheck();
    case 6: return i.AlarmO2();
    case 7: return i.LcdBackLight();
    case 8: return i.AutoZero();
    case 9: return i.DemandZero();
    case 10: return i.UserPassword();
    case 12: return i.BumpFunction();
    case 13: return i.DispBumpLimit();
    case 14: return i.BumpLimit();
    case 15: return i.BumpCheck();
    case 16: return i.BumpTime();
    case 17: return i.BumpThreshold();
    case 18: return i.BumpFailCalTime();
    case 19: return i.BumpFailAfter();
    default: return 0;
    }
}

// The counterpart of Stored: each row must name the same item in both, or Store would compare one
// setting and write another.
void Set(int row, qint16 v, clsInstrument& i)
{
    switch (row) {
    case 1: i.setAlarmMode(v); break;
    case 2: i.setLogOverWrite(v); break;
    case 3: i.setCalLimit(v); break;
    case 4: i.setDispCalLimit(v); break;
    case 5: i.setCalCheck(v); break;
    case 6: i.setAlarmO2(v); break;
    case 7: i.setLcdBackLight(v); break;
    case 8: i.setAutoZero(v); break;
    case 9: i.setDemandZero(v); break;
    case 10: i.setUserPassword(v); break;
    case 12: i.setBumpFunction(v); break;
    case 13: i.setDispBumpLimit(v); break;
    case 14: i.setBumpLimit(v); break;
    case 15: i.setBumpCheck(v); break;
    case 16: i.setBumpTime(v); break;
    case 17: i.setBumpThreshold(v); break;
    case 18: i.setBumpFailCalTime(v); break;
    case 19: i.setBumpFailAfter(v); break;
    default: break;
    }
}

// The item a number row holds; nullptr for the other rows.
const char* NumberItem(int row)
{
    switch (row) {
    case 3: return "CalLimit";
    case 7: return "LcdBackLight";
    case 14: return "BumpLimit";
    default: return nullptr;
    }
}

// The position of a value in a list of whole numbers; 0 for any other.
int IndexOf(const QString& text, std::initializer_list<int> values)
{
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    int index = 0;
    for (const int value : values) {
        // Without ok, a text that is no number would count as 0 and match a list that holds 0.
        if (ok && v == value)
            return index;
        ++index;
    }
    return 0;
}

} // namespace

Row RowOf(int row)
{
    return Table(row);
}

QString Caption(int row)
{
    const int number = Table(row).Caption;
    return number ? modMain::GetMessage(number) : QString();
}

QString List(int row)
{
    switch (row) {
    case 1: return modMain::GetMessage(8005) + QLatin1Char('|') + modMain::GetMessage(8006);
    case 2: case 4: case 8: case 9: case 10: case 12: case 13: case 19: return kOffOn;
    case 5: case 15: return CheckList();
    case 6: return QStringLiteral("H-L|L-LL");
    case 16: return QStringLiteral("30|45|60|90");
    case 17: return QStringLiteral("10|20|30|40|50");
    case 18: return QStringLiteral("90|120");
    default: return {};
    }
}

QString ShownText(int row, const clsInstrument& instrument)
{
    const Row r = Table(row);
    if (r.Caption == 0)
        return {};
    // One star per character tells the password's length but not its digits.
    if (r.RowKind == Kind::Password)
        return QString(instrument.UserPassword2().size(), QLatin1Char('*'));
    const qint16 value = Stored(row, instrument);
    if (r.RowKind == Kind::Number)
        return QString::number(value);
    // The stored value is a position in the list, not the number shown: in row 16 a stored 2 shows
    // "60", and a stored 4 lies past the end and shows nothing.
    const QStringList items = List(row).split(QLatin1Char('|'), Qt::SkipEmptyParts);
    return value >= 0 && value < items.size() ? items[value] : QString();
}

bool IsDigitCell(int row, const QString& text)
{
    // Up to four characters, not exactly four, since a password being typed is shorter at first;
    // CommitText judges the finished one.
    if (row == kPasswordRow)
        return text.size() <= 4 && modMain::IsDigits(text);
    return true;
}

Commit CommitText(int row, const QString& text)
{
    // Number rows come before the test for an empty text, so EditWhole judges that too and
    // supplies the reason. The accepted text is rebuilt from the parsed value, not kept as typed.
    if (const char* item = NumberItem(row)) {
        const SettingItems::Range& range = SettingItems::ValueNamed(item).Accepts;
        const SettingRules::WholeEdit edit = SettingRules::EditWhole(Caption(row), text, range.Low, range.High);
        return {edit.Accepted, edit.Accepted ? QString::number(edit.Value) : QString(), edit.Why};
    }
    // A text of spaces alone counts as empty; it is refused with no reason given.
    if (text.trimmed().isEmpty())
        return {};
    if (row == kPasswordRow)
        return {SettingRules::PasswordForm(text), text, {}};
    return {true, text, {}};
}

bool Accepts(int row, const QString& text)
{
    return CommitText(row, text).Accepted;
}

int GridValue(int row, const QString& text)
{
    // Case and outer spaces don't matter: " off " reads as Off. The translated texts below are put
    // in capitals too, so both sides compare alike.
    const QString t = text.trimmed().toUpper();
    switch (row) {
    // Any text other than the first choice reads as 1; no text is refused here.
    case 1: return t == modMain::GetMessage(8005).toUpper() ? 0 : 1;
    case 2: case 4: case 8: case 9: case 10: case 12: case 13: case 19: return t == QLatin1String("OFF") ? 0 : 1;
    case 5: case 15:
        if (t == modMain::GetMessage(8012).toUpper())
            return 0;
        return t == modMain::GetMessage(8013).toUpper() ? 1 : 2;
    case 6: return t == QLatin1String("H-L") ? 0 : 1;
    // The position is stored, not the number: "60" gives 2, which ShownText turns back into "60".
    case 16: return IndexOf(t, {30, 45, 60, 90});
    case 17: return IndexOf(t, {10, 20, 30, 40, 50});
    case 18: return IndexOf(t, {90, 120});
    default: return -1;
    }
}

void Store(int row, const QString& text, clsInstrument& instrument)
{
    const Row r = Table(row);
    if (r.Caption == 0)
        return;
    if (r.RowKind == Kind::Password) {
        // Compared and stored untrimmed. An unchanged password skips the setter, so its item isn't
        // flagged as changed.
        if (text != instrument.UserPassword2())
            instrument.setUserPassword2(text);
        return;
    }
    // The range isn't checked here: CommitText does that, and toInt gives 0 for a text that is no
    // whole number.
    const int value = r.RowKind == Kind::Number ? text.trimmed().toInt() : GridValue(row, text);
    if (value != Stored(row, instrument))
        Set(row, static_cast<qint16>(value), instrument);
}

void CopyInstrument(clsInstrument& d, const clsInstrument& s, CopyMode mode)
{
    SettingItems::CopyInstrument(d, s, mode == CopyMode::ChangedItems, clsInstrument::Variant::Config);
}

} // namespace config::FunctionSettings

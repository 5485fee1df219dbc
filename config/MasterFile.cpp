// Master settings files: lines from the link's write rows, and the reader.
#include "config/MasterFile.h"
#include "messages/Messages.h"

#include "instrument/clsInstrument.h"
#include "instrument/clsToken.h"
#include "instrument/modGasCommon.h"
#include "instrument/modGasCommonConfig.h"
#include "link/modSettingsWrite.h"
#include "platform/SafeFile.h"

#include <QFile>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <optional>

namespace config::MasterFile {

namespace {

using modSettingsWrite::WriteItem;

// The file's order; the last five only while the detector has bump tests.
constexpr WriteItem kLines[] = {
    WriteItem::UserID,       WriteItem::StationID,    WriteItem::GasInfo,   WriteItem::AlarmMode,
    WriteItem::DispCalLimit, WriteItem::CalCheck,     WriteItem::LogOverWrite, WriteItem::LcdBackLight,
    WriteItem::AlarmO2,      WriteItem::Warning,      WriteItem::Alarm,     WriteItem::Stel,
    WriteItem::Twa,          WriteItem::AutoCalib,    WriteItem::CalLimit,  WriteItem::Intervals,
    WriteItem::SpecType,     WriteItem::AutoZero,     WriteItem::DemandZero, WriteItem::UserPasswordText,
};
constexpr WriteItem kBumpLines[] = {WriteItem::BumpFunction, WriteItem::DispBumpLimit, WriteItem::BumpLimit,
                                    WriteItem::BumpCheck, WriteItem::BumpSettings};

// A conversion that failed, with what the reader says about it.
struct Refused
{
    QString Reason;
};

// The system's reading of a whole number: a decimal number, rounded, that fits 16 bits.
qint16 Integer(const QString& text)
{
    double value = 0;
    if (!modGasCommon::ParseDecimal(text, value))
        throw Refused{::modMain::GetMessage(30381, {text})};
    // Rounding comes before the range check and the cast: 32767.4 becomes 32767 and is taken,
    // 32767.5 becomes 32768 and is refused. With the default rounding mode a half goes to the even
    // neighbour, so 12.5 gives 12 and 13.5 gives 14.
    const double whole = std::nearbyint(value);
    if (whole < std::numeric_limits<qint16>::min() || whole > std::numeric_limits<qint16>::max())
        throw Refused{::modMain::GetMessage(30382, {text})};
    return static_cast<qint16>(whole);
}

// Hexadecimal digits read as a 16-bit integer, FFFF as -1.
qint16 Hex(const QString& text)
{
    bool ok = false;
    const QString digits = text.trimmed();
    const uint value = digits.toUInt(&ok, 16);
    // A plus sign would pass toUInt, so signs are refused here by hand; so is a value beyond 16
    // bits, such as 10000, which is 65536.
    if (!ok || digits.isEmpty() || digits.startsWith(QLatin1Char('+')) || digits.startsWith(QLatin1Char('-')) ||
        value > 0xFFFF)
        throw Refused{::modMain::GetMessage(30383, {text})};
    // The step through quint16 keeps the bit pattern: 005A gives 90, 8000 gives -32768.
    return static_cast<qint16>(static_cast<quint16>(value));
}

// How one kind of line is applied. Apply indexes the fields without a check of its own, so it may
// run only on a list of at least Fields entries; a number it cannot convert comes back as a thrown
// Refused.
struct Kind
{
    const char* Head;
    int Fields; // fields the line needs, head and "W" included
    std::function<void(clsInstrument&, const QStringList&)> Apply;
};

// A master file is a few hundred bytes; anything far larger is no master file.
constexpr qint64 kMaxFileBytes = 64 * 1024;

// The item each head sets, in the file's order.
struct Head
{
    const char* Text;
    SettingItem Item;
};
// The index of an entry does double duty: it is the slot in the reader's present array and, plus
// one, the position reported for a missing line. The order therefore has to match kLines followed
// by kBumpLines, and the entries the reader insists on have to stay in front.
constexpr Head kHeads[] = {
    {"XZ", SettingItem::UserID},       {"XS", SettingItem::StationID},    {"GJ", SettingItem::GasInfo},
    {"AP", SettingItem::AlarmMode},    {"SD", SettingItem::DispCalLimit}, {"SM", SettingItem::CalCheck},
    {"XW", SettingItem::LogOverWrite}, {"XT", SettingItem::LcdBackLight}, {"AT", SettingItem::AlarmO2},
    {"A1", SettingItem::Warning},      {"A2", SettingItem::Alarm},        {"AS", SettingItem::Stel},
    {"AW", SettingItem::Twa},          {"SA", SettingItem::AutoCalib},    {"SC", SettingItem::CalLimit},
    {"XP", SettingItem::Intervals},    {"UJ", SettingItem::SpecType},     {"SJ", SettingItem::AutoZero},
    {"SG", SettingItem::DemandZero},   {"MP", SettingItem::UserPasswordText},
    {"BV", SettingItem::BumpFunction}, {"BJ", SettingItem::DispBumpLimit}, {"BK", SettingItem::BumpLimit},
    {"BL", SettingItem::BumpCheck},    {"BU", SettingItem::BumpSettings},
};
constexpr int kRequiredHeads = 20; // the bump-test lines after them come as a group or not at all

// Our own writer leaves these lines short of a field when their text is empty (an empty SpecType, an empty
// password): such a line is there, and sets nothing.
bool MayBeShort(const QString& head)
{
    return head == QLatin1String("UJ") || head == QLatin1String("MP");
}

// The table is built on the first call and shared after that. Fields 0 and 1 are the head and the
// "W", so values start at f[2]; a line with four gas values needs 2 + 4 = 6 fields. Each head in
// kHeads needs a row here, because KindOf has no answer for a head without one.
const std::vector<Kind>& Kinds()
{
    using I = clsInstrument;
    static const std::vector<Kind> kinds = {
        {"XZ", 3, [](I& i, const QStringList& f) { i.setUserID(f[2].trimmed()); }},
        {"XS", 3, [](I& i, const QStringList& f) { i.setStationID(f[2].trimmed()); }},
        {"GJ", 6,
         [](I& i, const QStringList& f) {
             for (int g = 0; g < clsInstrument::kGasCount; ++g) {
                 if (!modGasCommon::SetGasInfo(f[2 + g], i, g))
                     throw Refused{::modMain::GetMessage(30384, {f[2 + g]})};
             }
         }},
        {"AP", 3, [](I& i, const QStringList& f) { i.setAlarmMode(Integer(f[2])); }},
        {"SD", 3, [](I& i, const QStringList& f) { i.setDispCalLimit(Integer(f[2])); }},
        {"SM", 3, [](I& i, const QStringList& f) { i.setCalCheck(Integer(f[2])); }},
        {"XW", 3, [](I& i, const QStringList& f) { i.setLogOverWrite(Integer(f[2])); }},
        {"XT", 3, [](I& i, const QStringList& f) { i.setLcdBackLight(Hex(f[2])); }},
        {"AT", 3, [](I& i, const QStringList& f) { i.setAlarmO2(Integer(f[2])); }},
        {"A1", 6, [](I& i, const QStringList& f) { for (int g = 0; g < 4; ++g) i.setWarning(g, modGasCommon::Config::TextToValue(f[2 + g])); }},
        {"A2", 6, [](I& i, const QStringList& f) { for (int g = 0; g < 4; ++g) i.setAlarm(g, modGasCommon::Config::TextToValue(f[2 + g])); }},
        {"AS", 6, [](I& i, const QStringList& f) { for (int g = 0; g < 4; ++g) i.setStel(g, modGasCommon::Config::TextToValue(f[2 + g])); }},
        {"AW", 6, [](I& i, const QStringList& f) { for (int g = 0; g < 4; ++g) i.setTwa(g, modGasCommon::Config::TextToValue(f[2 + g])); }},
        {"SA", 6, [](I& i, const QStringList& f) { for (int g = 0; g < 4; ++g) i.setAutoCalib(g, modGasCommon::Config::TextToValue(f[2 + g])); }},
        {"SC", 3, [](I& i, const QStringList& f) { i.setCalLimit(Hex(f[2])); }},
        {"XP", 3, [](I& i, const QStringList& f) { i.setIntervals(Hex(f[2])); }},
        {"UJ", 3, [](I& i, const QStringList& f) { i.setSpecType(f[2]); }},
        {"SJ", 3, [](I& i, const QStringList& f) { i.setAutoZero(Integer(f[2])); }},
        {"SG", 3, [](I& i, const QStringList& f) { i.setDemandZero(Integer(f[2])); }},
        {"MP", 4,
         [](I& i, const QStringList& f) {
             i.setUserPassword(Integer(f[2]));
             i.setUserPassword2(f[3]);
         }},
        {"BV", 3, [](I& i, const QStringList& f) { i.setBumpFunction(Integer(f[2])); }},
        {"BJ", 3, [](I& i, const QStringList& f) { i.setDispBumpLimit(Integer(f[2])); }},
        {"BK", 3, [](I& i, const QStringList& f) { i.setBumpLimit(Hex(f[2])); }},
        {"BL", 3, [](I& i, const QStringList& f) { i.setBumpCheck(Integer(f[2])); }},
        {"BU", 6,
         [](I& i, const QStringList& f) {
             // Values in the write's order: time, threshold, fail calibration time, fail after.
             const qint16 time = Integer(f[2]);
             const qint16 threshold = Integer(f[3]);
             const qint16 failCalTime = Integer(f[4]);
             const qint16 failAfter = Integer(f[5]);
             // The setters run only once all four numbers have been converted, so a bad fourth
             // value does not leave the first three set.
             i.setBumpTime(time);
             i.setBumpThreshold(threshold);
             i.setBumpFailCalTime(failCalTime);
             i.setBumpFailAfter(failAfter);
         }},
    };
    return kinds;
}

// Looks the row up by its exact, upper-case head. The caller has to have found the head in kHeads
// first: for any other text the loop runs out and the behaviour is undefined.
const Kind& KindOf(const QString& head)
{
    for (const Kind& kind : Kinds()) {
        if (head == QLatin1String(kind.Head))
            return kind;
    }
    Q_UNREACHABLE();
}

} // namespace

// Gets its text from modSettingsWrite::AddRow, item by item in the order of the two tables above,
// and adds the comma that ReadSettingFile looks for. The loops go on after an item that does not
// fit, so the caller gets the reasons of all of them at once.
QStringList Lines(const clsInstrument& instrument, bool bumpSupported, QStringList* problems)
{
    // Every line, whatever the flags: the rows are built from a copy with all of them raised.
    clsInstrument all = instrument;
    all.SetChangeFlags(true);
    // Anything but zero counts as on, so a switch held as -1 goes out as 1. Only the copy is
    // changed.
    all.setBumpFunction(instrument.BumpFunction() != 0 ? 1 : 0);
    all.setDispBumpLimit(instrument.DispBumpLimit() != 0 ? 1 : 0);

    std::vector<modSettingsWrite::WriteRow> rows;
    QStringList reasons;
    for (const WriteItem item : kLines)
        modSettingsWrite::AddRow(rows, item, all, bumpSupported, reasons);
    if (bumpSupported) {
        for (const WriteItem item : kBumpLines)
            modSettingsWrite::AddRow(rows, item, all, true, reasons);
    }
    if (problems)
        *problems = reasons;
    // One value that does not fit drops all lines: a file with a gap would be refused by
    // ReadSettingFile.
    if (!reasons.isEmpty())
        return {};
    QStringList lines;
    for (const modSettingsWrite::WriteRow& row : rows)
        lines << QString::fromLatin1(row.Text) + QLatin1Char(',');
    return lines;
}

bool WriteSettingFile(const clsInstrument& instrument, const QString& path, bool bumpSupported, QString* error)
{
    QStringList problems;
    const QStringList lines = Lines(instrument, bumpSupported, &problems);
    if (lines.isEmpty()) {
        if (error)
            *error = problems.join(QLatin1Char(' '));
        return false;
    }
    QByteArray text;
    for (const QString& line : lines)
        text += line.toLatin1() + "\r\n";
    QString why;
    if (!platform::SafeFile::WriteWhole(path, text, why)) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(path, why);
        return false;
    }
    return true;
}

// Works in three stages: each line is parsed and applied to a copy of the instrument, then the
// heads seen are checked for gaps, and last the copy replaces the instrument and held gets its
// list. Each failure returns before that last stage, so neither is changed by a refused file.
bool ReadSettingFile(clsInstrument& instrument, const QString& path, QString* error, std::vector<SettingItem>* held)
{
    const auto refuse = [error](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return refuse(QStringLiteral("%1: %2").arg(path, file.errorString()));
    if (file.size() > kMaxFileBytes)
        return refuse(::modMain::GetMessage(30702, {path}));
    const QList<QByteArray> lines = file.read(kMaxFileBytes + 1).split('\n');
    clsInstrument read = instrument;
    std::vector<SettingItem> set;
    std::array<bool, std::size(kHeads)> present{};
    int number = 0;
    for (QByteArray bytes : lines) {
        // Counted before anything is skipped, so the number in a message matches the line in a
        // text editor.
        ++number;
        // Splitting at LF leaves the CR of a CR LF ending in place; with it there, the comma test
        // below would refuse each known line of such a file.
        if (bytes.endsWith('\r'))
            bytes.chop(1);
        if (bytes.isEmpty())
            continue;
        // A new tokenizer for every line: a field a line does not reach is empty, never an earlier line's.
        clsToken token(clsToken::kConfigStoreSize);
        token.AddDelimiters(QStringLiteral(","));
        token.AddComments(QStringLiteral(";"));
        if (!token.setSource(QString::fromLatin1(bytes)))
            return refuse(::modMain::GetMessage(30380, {path, number, token.StoreSize()}));
        QStringList fields;
        for (int i = 0; i < token.TokenCount(); ++i)
            fields << token.Tokens(i);
        if (fields.isEmpty())
            continue;
        const QString head = fields[0].toUpper();
        const auto known = std::find_if(std::begin(kHeads), std::end(kHeads),
                                        [&head](const Head& h) { return head == QLatin1String(h.Text); });
        // An unknown head is passed over before the comma and field checks, so the rest of such a
        // line does not matter.
        if (known == std::end(kHeads))
            continue;
        // Every line of the file ends with a comma: one without it was cut short.
        const bool shortOfFields = fields.size() < KindOf(head).Fields;
        // A cut can leave a line that still looks complete: "AP,W,12," cut to "AP,W,1" has its
        // three fields but would set 1. The missing comma gives it away. With the comma there, too
        // few fields are accepted for UJ and MP alone.
        if (!bytes.endsWith(',') || (shortOfFields && !MayBeShort(head)))
            return refuse(::modMain::GetMessage(30385, {path, number, ::modMain::GetMessage(30700)}));
        // Marked before the short line is skipped: an empty SpecType still counts among the
        // required lines.
        present[size_t(known - std::begin(kHeads))] = true;
        // Skipped before Apply, which would index past the list. The item keeps the instrument's
        // value and stays out of set.
        if (shortOfFields)
            continue;
        try {
            // What Apply throws gets its path and line number here. The copy may be half changed
            // by then and is dropped with the return.
            KindOf(head).Apply(read, fields);
        } catch (const Refused& refused) {
            return refuse(::modMain::GetMessage(30385, {path, number, refused.Reason}));
        }
        // A head may come twice: the later line's values overwrite the earlier ones, and the item
        // is listed once.
        if (std::find(set.begin(), set.end(), known->Item) == set.end())
            set.push_back(known->Item);
    }
    // Whole or refused: the twenty lines, and the bump-test lines all or none.
    const bool anyBump = std::any_of(present.begin() + kRequiredHeads, present.end(), [](bool p) { return p; });
    for (size_t i = 0; i < present.size(); ++i) {
        if (present[i] || (i >= size_t(kRequiredHeads) && !anyBump))
            continue;
        // The first gap in table order is named: without AP, index 3, the message says 4; with BV
        // there but BJ missing, it says 22.
        return refuse(::modMain::GetMessage(30701, {path, int(i) + 1, QLatin1String(kHeads[i].Text)}));
    }
    instrument = read;
    if (held)
        *held = std::move(set);
    return true;
}

} // namespace config::MasterFile

// Master settings files: the write frames of the entries a file keeps, and the reader.
#include "config/core/MasterFile.h"
#include "instrument/NoValue.h"
#include "messages/Messages.h"

#include "instrument/clsInstrument.h"
#include "instrument/clsToken.h"
#include "instrument/modGasCommon.h"
#include "common/SettingRules.h"
#include "link/modSettingsWrite.h"
#include "platform/SafeFile.h"

#include <QFile>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace config::MasterFile {

namespace {

using SettingItems::Entry;
using SettingItems::Format;

// The file's lines in order: the entries kept there; the bump-test ones, last, only while the detector has
// bump tests.
std::vector<const Entry*> FileLines()
{
    std::vector<const Entry*> lines;
    for (const Entry& e : SettingItems::Table()) {
        if (e.MasterLine > 0)
            lines.push_back(&e);
    }
    std::sort(lines.begin(), lines.end(), [](const Entry* a, const Entry* b) { return a->MasterLine < b->MasterLine; });
    return lines;
}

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
    if (!ok || digits.isEmpty() || digits.startsWith(QLatin1Char('+')) || digits.startsWith(QLatin1Char('-')) ||
        value > 0xFFFF)
        throw Refused{::modMain::GetMessage(30383, {text})};
    return static_cast<qint16>(static_cast<quint16>(value));
}

// An alarm point or concentration: "*****" is the format's own "none"; anything else is a number of 0 or
// more. A text that is neither is refused, never taken as "none".
float Point(const QString& text)
{
    const QString t = text.trimmed();
    if (t == QLatin1String("*****"))
        return kNoValue;
    double value = 0;
    if (!modGasCommon::ParseDecimal(t, value) || value < 0 || value > std::numeric_limits<float>::max())
        throw Refused{::modMain::GetMessage(30750, {text})};
    return static_cast<float>(value);
}

// A master file is a few hundred bytes; anything far larger is no master file.
constexpr qint64 kMaxFileBytes = 64 * 1024;

Format FileFormat(const SettingItems::Value& v)
{
    return v.File != Format::None ? v.File : v.Wire;
}

// The fields a line of the entry holds, head and "W" included; the four gases take one each.
int FieldCount(const Entry& e)
{
    if (e.Definitions)
        return 2 + clsInstrument::kGasCount;
    int count = 2;
    for (const SettingItems::Value* v : e.Fields())
        count += FileFormat(*v) == Format::Point ? clsInstrument::kGasCount : 1;
    return count;
}

// Our own writer leaves a line short of a field when its last text is empty (an empty SpecType, an empty
// password): such a line is there, and sets nothing.
bool MayBeShort(const Entry& e)
{
    const std::vector<const SettingItems::Value*> fields = e.Fields();
    return !fields.empty() && FileFormat(*fields.back()) == Format::AsIs;
}

// A gas value's text as the file holds it, for the scale and step its number alone may not tell.
struct PointText
{
    SettingItem Item;
    int Gas;
    QString Text;
};

// Sets the entry's values from the line's fields (the first value after the head and "W" is field 2).
void Apply(const Entry& e, clsInstrument& in, const QStringList& f, std::vector<PointText>& points)
{
    int next = 2;
    if (e.Definitions) {
        for (int g = 0; g < clsInstrument::kGasCount; ++g, ++next) {
            if (!modGasCommon::SetGasInfo(f[next], in, g))
                throw Refused{::modMain::GetMessage(30384, {f[next]})};
        }
        return;
    }
    for (const SettingItems::Value* v : e.Fields()) {
        switch (FileFormat(*v)) {
        case Format::None: break;
        case Format::Text16:
        case Format::Text20: v->SetText(in, f[next++].trimmed()); break;
        case Format::AsIs: v->SetText(in, f[next++]); break;
        case Format::Decimal:
        case Format::Switch: v->SetInt(in, Integer(f[next++])); break;
        case Format::Hex4: v->SetInt(in, Hex(f[next++])); break;
        case Format::Point:
            for (int g = 0; g < clsInstrument::kGasCount; ++g, ++next) {
                v->SetNumber(in, g, Point(f[next]));
                points.push_back({e.Item, g, f[next]});
            }
            break;
        }
    }
}

} // namespace

QStringList Lines(const clsInstrument& instrument, bool bumpSupported, QStringList* problems)
{
    QStringList reasons;
    QStringList lines;
    for (const Entry* e : FileLines()) {
        if (e->Bump && !bumpSupported)
            continue;
        if (const std::optional<QByteArray> text = modSettingsWrite::Frame(*e, instrument, true, reasons))
            lines << QString::fromLatin1(*text) + QLatin1Char(',');
    }
    if (problems)
        *problems = reasons;
    if (!reasons.isEmpty())
        return {};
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

namespace {

// What a file's lines set, as they are read.
struct FileRead
{
    clsInstrument Read;
    std::vector<SettingItem> Set;
    std::vector<std::pair<SettingItem, int>> LineOf; // the file line that set each item, the last one
    std::vector<PointText> Points;

    // The line that set an item, 0 where none did.
    int Line(SettingItem item) const
    {
        const auto at = std::find_if(LineOf.begin(), LineOf.end(), [item](const auto& l) { return l.first == item; });
        return at != LineOf.end() ? at->second : 0;
    }
};

// Reads the file's lines into `r`, whole or refused: the refusal's text, or none.
std::optional<QString> ReadLines(const QList<QByteArray>& lines, const QString& path, FileRead& r)
{
    const std::vector<const Entry*> entries = FileLines();
    std::vector<bool> present(entries.size());
    std::vector<int> firstLine(entries.size()); // the line of each kind in the file, 0 before it
    int number = 0;
    for (QByteArray bytes : lines) {
        ++number;
        // CR LF, and the CR CR LF a text transfer can make of it.
        while (bytes.endsWith('\r'))
            bytes.chop(1);
        if (bytes.isEmpty())
            continue;
        // A new tokenizer for every line: a field a line does not reach is empty, never an earlier line's.
        clsToken token(clsToken::kConfigStoreSize);
        token.AddDelimiters(QStringLiteral(","));
        token.AddComments(QStringLiteral(";"));
        if (!token.setSource(QString::fromLatin1(bytes)))
            return ::modMain::GetMessage(30380, {path, number, token.StoreSize()});
        QStringList fields;
        for (int i = 0; i < token.TokenCount(); ++i)
            fields << token.Tokens(i);
        if (fields.isEmpty())
            continue;
        const QString head = fields[0].toUpper();
        const auto known = std::find_if(entries.begin(), entries.end(),
                                        [&head](const Entry* e) { return head == QLatin1String(e->Command); });
        if (known == entries.end())
            continue;
        const Entry& kind = **known;
        const auto refuseLine = [&](const QString& why) { return ::modMain::GetMessage(30385, {path, number, why}); };
        // A line twice leaves open which of them the user meant: refused, naming the second.
        int& first = firstLine[size_t(known - entries.begin())];
        if (first != 0)
            return refuseLine(::modMain::GetMessage(30704, {first, QLatin1String(kind.Command)}));
        first = number;
        // Every line's data ends with a comma: one without it was cut short. A line short of its last text
        // says so with an empty field (",,"), as the writer leaves it. A ";" ends the data: what follows it
        // is a comment.
        const qsizetype comment = bytes.indexOf(';');
        const QByteArray data = comment < 0 ? bytes : bytes.first(comment);
        const bool shortOfFields = fields.size() < FieldCount(kind);
        if (shortOfFields && kind.Item == SettingItem::UserPasswordText && fields.size() > 2) {
            // A password switched on needs the password itself.
            try {
                if (Integer(fields[2]) != 0)
                    return refuseLine(::modMain::GetMessage(30752));
            } catch (const Refused& refused) {
                return refuseLine(refused.Reason);
            }
        }
        if (!data.endsWith(',') || (shortOfFields && (!MayBeShort(kind) || !data.endsWith(",,"))))
            return refuseLine(::modMain::GetMessage(30700));
        present[size_t(known - entries.begin())] = true;
        if (shortOfFields)
            continue;
        try {
            Apply(kind, r.Read, fields, r.Points);
        } catch (const Refused& refused) {
            return refuseLine(refused.Reason);
        }
        if (std::find(r.Set.begin(), r.Set.end(), kind.Item) == r.Set.end())
            r.Set.push_back(kind.Item);
        std::erase_if(r.LineOf, [&kind](const auto& l) { return l.first == kind.Item; });
        r.LineOf.emplace_back(kind.Item, number);
    }
    // Whole or refused: every line, but the bump-test lines all or none.
    bool anyBump = false;
    for (size_t i = 0; i < entries.size(); ++i)
        anyBump = anyBump || (entries[i]->Bump && present[i]);
    for (size_t i = 0; i < entries.size(); ++i) {
        if (present[i] || (entries[i]->Bump && !anyBump))
            continue;
        return ::modMain::GetMessage(30701, {path, entries[i]->MasterLine, QLatin1String(entries[i]->Command)});
    }
    return std::nullopt;
}

// The values read pass the checks of values typed on the page, and the gases stay kinds their channels
// carry: the refusal's text, naming the line, or none.
std::optional<QString> CheckValues(const FileRead& r, const QString& path, const GasKinds* kinds)
{
    if (const std::optional<SettingRules::Fault> fault = SettingRules::Check(r.Read, r.Set)) {
        // A value checked against another names the later of their lines. Out of order, the warning is
        // the point named: it is the one that must stand short of its alarm.
        using SettingRules::Failure;
        std::vector<SettingItem> items{fault->Item};
        if (fault->Why == Failure::AboveScale)
            items.push_back(SettingItem::GasInfo);
        if (fault->Why == Failure::AlarmOrder)
            items = {SettingItem::Warning};
        if (fault->Why == Failure::AutoCal)
            items.insert(items.end(), {SettingItem::Warning, SettingItem::GasInfo});
        int line = 0;
        for (const SettingItem item : items)
            line = std::max(line, r.Line(item));
        return ::modMain::GetMessage(30385, {path, line, SettingRules::FaultText(*fault)});
    }
    // A value is written as the file writes it or not at all, also where a single does not hold its number.
    for (const PointText& p : r.Points) {
        if (!r.Read.GasEnabled(p.Gas))
            continue;
        if (const std::optional<SettingRules::Fault> fault = SettingRules::CheckGasText(r.Read, p.Item, p.Gas, p.Text))
            return ::modMain::GetMessage(30385, {path, r.Line(p.Item), SettingRules::FaultText(*fault)});
    }
    if (kinds) {
        if (const int g = SettingRules::FirstGasNotOffered(r.Read, kinds->Table, kinds->Connected); g >= 0) {
            return ::modMain::GetMessage(30385, {path, r.Line(SettingItem::GasInfo),
                                                 SettingRules::NotOfferedText(r.Read, kinds->Table, kinds->Connected, g)});
        }
    }
    return std::nullopt;
}

} // namespace

bool ReadSettingFile(clsInstrument& instrument, const QString& path, QString* error, std::vector<SettingItem>* held,
                     const GasKinds* kinds)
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
    QByteArray whole = file.read(kMaxFileBytes + 1);
    // An editor may have put a UTF-8 byte-order mark in front; it is no part of the first line.
    if (whole.startsWith("\xEF\xBB\xBF"))
        whole.remove(0, 3);
    FileRead r{instrument, {}, {}, {}};
    if (const std::optional<QString> refused = ReadLines(whole.split('\n'), path, r))
        return refuse(*refused);
    if (const std::optional<QString> refused = CheckValues(r, path, kinds))
        return refuse(*refused);
    instrument = r.Read;
    if (held)
        *held = std::move(r.Set);
    return true;
}

} // namespace config::MasterFile

// Reply checking and the field layouts of every reply. Each layout converts all of its fields first and
// stores only when every field converted, so a bad field never leaves a half-stored reply behind.
#include "link/clsReplyParser.h"

#include "instrument/NoValue.h"
#include "instrument/SettingItems.h"
#include "instrument/clsInstrument.h"
#include "instrument/clsToken.h"
#include "instrument/modGasCommon.h"
#include "link/modLinkFrame.h"
#include "link/uclNvif.h"
#include "messages/Messages.h"

#include <QDateTime>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <optional>

namespace {

using L = ReplyLayout;

const QString kFormatError = QStringLiteral("<<< Format error >>>");
const QString kResponseError = QStringLiteral("<<< Response error >>>");
constexpr int kGasCount = clsInstrument::kGasCount;

// The first data character of a reply by which the detector says no: SUB or NAK.
bool IsRefusal(char indicator)
{
    return indicator == modLinkFrame::SUB || indicator == modLinkFrame::NAK;
}

// --- Field encodings ---

// Digits with an optional sign, decimal point and exponent; blanks around allowed.
bool ReadDecimal(const QString& text, double& value)
{
    return modGasCommon::ParseDecimal(text, value);
}

// A decimal number rounded to the nearest whole number (a half to the even one); false when it does
// not fit the integer type.
template <typename Int>
bool ReadWhole(const QString& text, Int& value)
{
    double d = 0.0;
    if (!ReadDecimal(text, d))
        return false;
    const double whole = std::nearbyint(d);
    if (whole < static_cast<double>(std::numeric_limits<Int>::min())
        || whole > static_cast<double>(std::numeric_limits<Int>::max()))
        return false;
    value = static_cast<Int>(whole);
    return true;
}

bool IsHexText(const QString& text)
{
    if (text.isEmpty())
        return false;
    for (QChar c : text) {
        if (!((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F') || (c >= u'a' && c <= u'f')))
            return false;
    }
    return true;
}

// Hexadecimal digits as a signed 16-bit number: FFFF is -1, 8000 is -32768. More than four significant
// digits do not fit.
bool ReadHex16(const QString& text, qint16& value)
{
    if (!IsHexText(text))
        return false;
    qsizetype first = 0;
    while (first < text.size() && text.at(first) == u'0')
        ++first;
    if (text.size() - first > 4)
        return false;
    value = static_cast<qint16>(static_cast<quint16>(text.mid(first).toUInt(nullptr, 16)));
    return true;
}

// A reading held in single precision.
bool ReadSingle(const QString& text, float& value)
{
    double d = 0.0;
    if (!ReadDecimal(text, d) || std::fabs(d) > std::numeric_limits<float>::max())
        return false;
    value = static_cast<float>(d);
    return true;
}

// "*****" (no value, -101) or a number.
bool ReadValueText(const QString& text, float& value)
{
    float number = 0.0f;
    if (text != kNoValueFrameText && !ReadSingle(text, number))
        return false;
    value = modGasCommon::TextToValue(text);
    return true;
}

bool IsDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// The reply's first field as written, trimmed; an empty one stays empty rather than give way to the next.
QString FirstField(const clsReplyParser::Reply& reply)
{
    const QByteArray kept = modLinkFrame::StripControls(reply.Frame);
    const QByteArray fields = kept.size() > 6 ? kept.mid(4, kept.size() - 6).mid(5) : QByteArray();
    const qsizetype comma = fields.indexOf(',');
    return QString::fromLatin1(comma < 0 ? fields : fields.first(comma)).trimmed();
}

// A calibration's results: one digit per gas, gas 1 first.
bool IsGasResults(const QString& text)
{
    return text.size() == kGasCount && std::all_of(text.begin(), text.end(), IsDigit);
}

// Two characters at pos that are both digits.
bool ReadPair(const QString& text, qsizetype pos, int& value)
{
    if (pos + 2 > text.size() || !IsDigit(text.at(pos)) || !IsDigit(text.at(pos + 1)))
        return false;
    value = text.mid(pos, 2).toInt();
    return true;
}

// --- Items of the instrument, by layout ---

// The values a reply gives alone come from the table of settable items, read as the table says.
using SettingItems::ReadAs;

// The item whose value a layout stores or echoes; none for a layout the table does not read.
std::optional<SettingItem> ItemOf(ReplyLayout layout)
{
    switch (layout) {
    case L::SerialNo: return SettingItem::SerialNo;
    case L::DummySerial: return SettingItem::DummySerial;
    case L::StationID: return SettingItem::StationID;
    case L::UserID: return SettingItem::UserID;
    case L::Warning: return SettingItem::Warning;
    case L::Alarm: return SettingItem::Alarm;
    case L::Stel: return SettingItem::Stel;
    case L::Twa: return SettingItem::Twa;
    case L::AutoCalib: return SettingItem::AutoCalib;
    case L::AlarmMode: return SettingItem::AlarmMode;
    case L::AlarmO2: return SettingItem::AlarmO2;
    case L::CalCheck: return SettingItem::CalCheck;
    case L::LogOverWrite: return SettingItem::LogOverWrite;
    case L::CalLimit: return SettingItem::CalLimit;
    case L::Intervals: return SettingItem::Intervals;
    case L::LcdBackLight: return SettingItem::LcdBackLight;
    case L::DispCalLimit: return SettingItem::DispCalLimit;
    case L::AutoZero: return SettingItem::AutoZero;
    case L::DemandZero: return SettingItem::DemandZero;
    case L::UserPassword: return SettingItem::UserPassword;
    case L::BumpFunction: return SettingItem::BumpFunction;
    case L::BumpCheck: return SettingItem::BumpCheck;
    case L::BumpLimit: return SettingItem::BumpLimit;
    case L::DispBumpLimit: return SettingItem::DispBumpLimit;
    default: return std::nullopt;
    }
}

// A value a reply gives alone.
struct ReadItem
{
    const SettingItems::Value* Of;
    bool Bump; // a bump-test option: a field that does not fit is good and stores nothing
};

// The value a layout reads, when the table reads it in one of the ways `fits` takes.
std::optional<ReadItem> FindRead(ReplyLayout layout, bool (*fits)(ReadAs))
{
    const std::optional<SettingItem> item = ItemOf(layout);
    if (!item)
        return std::nullopt;
    const SettingItems::Entry& entry = SettingItems::Of(*item);
    const SettingItems::Value& value = entry.Parts().front();
    if (!fits(value.Read))
        return std::nullopt;
    return ReadItem{&value, entry.Bump};
}

// The options: single whole numbers.
std::optional<ReadItem> FindOption(ReplyLayout layout)
{
    return FindRead(layout, [](ReadAs how) {
        return how != ReadAs::None && how != ReadAs::Text && how != ReadAs::GasValues;
    });
}

// The identity texts.
std::optional<ReadItem> FindIdentity(ReplyLayout layout)
{
    return FindRead(layout, [](ReadAs how) { return how == ReadAs::Text; });
}

// Four value texts, one per gas.
std::optional<ReadItem> FindGasValue(ReplyLayout layout)
{
    return FindRead(layout, [](ReadAs how) { return how == ReadAs::GasValues; });
}

bool ReadOption(ReadAs how, const QString& field, qint16& value)
{
    double number = 0.0;
    switch (how) {
    case ReadAs::None:
    case ReadAs::Text:
    case ReadAs::GasValues: return false;
    case ReadAs::Decimal: return ReadWhole(field, value);
    case ReadAs::Hex: return ReadHex16(field, value);
    case ReadAs::CalLimitSwitch:
        if (!ReadDecimal(field, number))
            return false;
        value = field == QLatin1String("1") ? -1 : 0;
        return true;
    case ReadAs::Switch:
        if (!ReadDecimal(field, number))
            return false;
        value = field.startsWith(u'1') ? 1 : 0;
        return true;
    }
    return false;
}

bool NeedsInstrument(const LinkCommandEntry& entry)
{
    switch (entry.Rule) {
    case ReplyRule::TextEcho:
    case ReplyRule::NumberEcho:
    case ReplyRule::SwitchEcho:
    case ReplyRule::ExactEcho: return true;
    default: return entry.Kind == ReplyKind::Read;
    }
}

// --- Layouts ---

bool StoreOption(clsInstrument& inst, const ReadItem& item, const QString& field)
{
    qint16 value = 0;
    if (!ReadOption(item.Of->Read, field, value))
        return item.Bump; // a detector without bump tests answers these without a number
    item.Of->SetInt(inst, value);
    item.Of->SetFlag(inst, false);
    if (item.Bump)
        inst.setBumpSupported(true);
    return true;
}

bool StoreGasValues(clsInstrument& inst, const SettingItems::Value& item, const clsReplyParser::Reply& reply)
{
    if (reply.Count() != kGasCount)
        return false;
    std::array<float, kGasCount> values{};
    for (int g = 0; g < kGasCount; ++g) {
        if (!ReadValueText(reply.Field(g), values[static_cast<size_t>(g)]))
            return false;
    }
    for (int g = 0; g < kGasCount; ++g) {
        item.SetNumber(inst, g, values[static_cast<size_t>(g)]);
        item.SetFlag(inst, false, g);
    }
    return true;
}

bool StoreGasInfo(uclNvif& link, clsInstrument& inst, const clsReplyParser::Reply& reply)
{
    if (reply.Count() != kGasCount) {
        link.SetSerialLog(kFormatError);
        return false;
    }
    // Try all four on a scratch model first: a field that does not convert leaves every gas as it was.
    clsInstrument scratch;
    for (int g = 0; g < kGasCount; ++g) {
        if (reply.Field(g).size() != 18 || !modGasCommon::SetGasInfo(reply.Field(g), scratch, g))
            return false;
    }
    for (int g = 0; g < kGasCount; ++g) {
        modGasCommon::SetGasInfo(reply.Field(g), inst, g);
        inst.setChange_GasEnable(g, false);
    }
    return true;
}

bool StoreAnalogValues(uclNvif& link, clsInstrument& inst, const clsReplyParser::Reply& reply)
{
    constexpr int kChannels = 8;
    if (reply.Count() != kChannels) {
        link.SetSerialLog(kResponseError);
        return false;
    }
    // A channel that is not hexadecimal keeps its value; one of more than four digits spoils the reply.
    std::array<qint16, kChannels> values{};
    std::array<bool, kChannels> read{};
    for (int i = 0; i < kChannels; ++i) {
        const QString field = reply.Field(i);
        if (!IsHexText(field))
            continue;
        if (!ReadHex16(field, values[static_cast<size_t>(i)]))
            return false;
        read[static_cast<size_t>(i)] = true;
    }
    for (int i = 0; i < kChannels; ++i) {
        if (read[static_cast<size_t>(i)])
            inst.setAnalogValue(i, values[static_cast<size_t>(i)]);
    }
    return true;
}

bool StoreBumpSettings(clsInstrument& inst, const clsReplyParser::Reply& reply)
{
    // Another count: a detector without these settings; nothing to store.
    if (reply.Count() != 4)
        return true;
    struct Setting
    {
        void (clsInstrument::*Set)(qint16);
        void (clsInstrument::*SetFlag)(bool);
        qint16 Max;
    };
    static constexpr Setting kSettings[] = {
        {&clsInstrument::setBumpTime, &clsInstrument::setChange_BumpTime, 3},
        {&clsInstrument::setBumpThreshold, &clsInstrument::setChange_BumpThreshold, 4},
        {&clsInstrument::setBumpFailCalTime, &clsInstrument::setChange_BumpFailCalTime, 1},
        {&clsInstrument::setBumpFailAfter, &clsInstrument::setChange_BumpFailAfter, 1},
    };
    std::array<qint16, 4> values{};
    for (int i = 0; i < 4; ++i) {
        if (!ReadWhole(reply.Field(i), values[static_cast<size_t>(i)]))
            return false;
    }
    for (int i = 0; i < 4; ++i) {
        const Setting& s = kSettings[i];
        const qint16 v = values[static_cast<size_t>(i)];
        // A value outside its range leaves the setting as it was.
        if (v >= 0 && v <= s.Max) {
            (inst.*s.Set)(v);
            (inst.*s.SetFlag)(false);
        }
    }
    inst.setBumpSupported(true);
    return true;
}

// Zero and over-range switches: one digit per gas in a four-character field.
bool StoreSwitches(uclNvif& link, clsInstrument& inst, ReplyLayout layout, const QString& field)
{
    if (field.size() != kGasCount) {
        link.SetSerialLog(kFormatError);
        return false;
    }
    for (QChar c : field) {
        if (!IsDigit(c))
            return false;
    }
    for (int g = 0; g < kGasCount; ++g) {
        const qint16 on = field.at(g) == u'1' ? 1 : 0;
        if (layout == L::Zero) {
            inst.setZero(g, on);
            inst.setChange_Zero(g, false);
        } else {
            inst.setOverScale(g, on);
            inst.setChange_OverScale(g, false);
        }
    }
    return true;
}

// One gas of the latest calibration or bump test: date YYMMDD, time hhnnss, two readings of 5 characters.
struct LatestField
{
    bool Present = false;
    bool HasDate = false;
    OleDate Date;
    float First = kNoValue;
    float Second = kNoValue;
};

LatestField ReadLatestField(const QString& field, bool bump)
{
    LatestField out;
    if (field.size() != 22)
        return out;
    out.Present = true;
    int yy = 0, mm = 0, dd = 0, hh = 0, nn = 0, ss = 0;
    if (ReadPair(field, 0, yy) && ReadPair(field, 2, mm) && ReadPair(field, 4, dd)) {
        // Calendar arithmetic: month 0 is December before, day 0 the last day of the month before.
        const QDate date = QDate(2000 + yy, 1, 1).addMonths(mm - 1).addDays(dd - 1);
        QDateTime when(date, QTime(0, 0), Qt::UTC);
        // Hours, minutes and seconds carry into the next unit likewise.
        if (ReadPair(field, 6, hh) && ReadPair(field, 8, nn) && ReadPair(field, 10, ss))
            when = when.addSecs(hh * 3600 + nn * 60 + ss);
        out.HasDate = true;
        out.Date = OleDate::fromDateTime(when);
    }
    // A dash (calibration) or FAIL (bump test) anywhere in a reading means no value.
    const auto reading = [bump](const QString& piece) -> float {
        float v = kNoValue;
        if (piece.contains(bump ? QStringLiteral("FAIL") : QStringLiteral("-")) || !ReadSingle(piece, v))
            return kNoValue;
        return v;
    };
    out.First = reading(field.mid(12, 5));
    out.Second = reading(field.mid(17, 5));
    return out;
}

bool StoreLatest(clsInstrument& inst, bool bump, const clsReplyParser::Reply& reply)
{
    if (reply.Count() != kGasCount)
        return bump;
    if (!bump && reply.Field(3).size() != 22)
        return false;
    std::array<LatestField, kGasCount> fields;
    for (int g = 0; g < kGasCount; ++g)
        fields[static_cast<size_t>(g)] = ReadLatestField(reply.Field(g), bump);
    for (int g = 0; g < kGasCount; ++g) {
        const LatestField& f = fields[static_cast<size_t>(g)];
        // A field of another length leaves its gas as it was.
        if (!f.Present)
            continue;
        // Without a date the stored date stays as it was: a time alone is never added to it.
        if (bump) {
            if (f.HasDate)
                inst.setBumpDates(g, f.Date);
            inst.setBumpResult(g, f.First);
            inst.setBumpConcentration(g, f.Second);
            inst.setBumpSupported(true);
        } else {
            if (f.HasDate)
                inst.setCalibDate(g, f.Date);
            inst.setCalibBefore(g, f.First);
            inst.setCalibAfter(g, f.Second);
        }
    }
    return true;
}

} // namespace

clsReplyParser::clsReplyParser()
    : m_now([] { return OleDate::now(); })
{
}

void clsReplyParser::setClock(std::function<OleDate()> now)
{
    if (now)
        m_now = std::move(now);
}

bool clsReplyParser::ParseReply(uclNvif& link, QByteArray& frame)
{
    // Shortest reply: STX, station, head and comma, ETX, checksum, terminator.
    if (frame.size() < 15) {
        link.SetSerialLog(kFormatError);
        return false;
    }
    Reply reply;
    reply.Indicator = frame.at(10);
    frame.replace(modLinkFrame::CR, ',');
    reply.Frame = frame;

    // Controls dropped (the indicator with them), then the station text in front and the checksum behind.
    const QByteArray kept = modLinkFrame::StripControls(frame);
    const QByteArray body = kept.size() > 6 ? kept.mid(4, kept.size() - 6) : QByteArray();
    reply.Head = body.left(4);

    clsToken token(kMaxFields);
    token.AddDelimiters(QString(QChar(modLinkFrame::CR)));
    token.AddDelimiters(QStringLiteral(","));
    // More fields than the tokenizer holds: bad without a log line.
    if (!token.setSource(QString::fromLatin1(body.mid(5))))
        return false;
    for (int i = 0; i < token.TokenCount(); ++i)
        reply.Fields.append(token.Tokens(i));

    const LinkCommandEntry* entry = m_table.Find(reply.Head);
    if (!entry)
        return false;
    // Nothing to store into or compare with: bad rather than a guess.
    if (NeedsInstrument(*entry) && !link.CurrentInstrument())
        return false;

    switch (entry->Rule) {
    case ReplyRule::Always:
        // A write the detector answers with SUB or NAK was refused, whatever the table otherwise accepts.
        if (entry->Kind == ReplyKind::Write && IsRefusal(reply.Indicator)) {
            link.SetSerialLog(kResponseError);
            return false;
        }
        return true;
    case ReplyRule::Connect: return CheckConnect(link, reply);
    case ReplyRule::Layout: return ApplyLayout(link, *entry, reply);
    case ReplyRule::Ack:
        if (reply.Indicator == modLinkFrame::ACK)
            return true;
        link.SetSerialLog(kResponseError);
        return false;
    case ReplyRule::TextEcho:
    case ReplyRule::NumberEcho:
    case ReplyRule::SwitchEcho:
    case ReplyRule::ExactEcho: return CheckEcho(*link.CurrentInstrument(), *entry, reply);
    case ReplyRule::FrameEcho:
        if (reply.Frame == link.LastFrame())
            return true;
        link.SetSerialLog(kResponseError);
        return false;
    case ReplyRule::FourValues: {
        if (reply.Count() != kGasCount)
            return false;
        float value = 0.0f;
        for (const QString& field : reply.Fields) {
            if (!ReadValueText(field, value))
                return false;
        }
        return true;
    }
    case ReplyRule::FourChars:
        if (reply.Field(0).size() == 4)
            return true;
        link.SetSerialLog(kResponseError);
        return false;
    case ReplyRule::FourFields:
        if (reply.Count() == 4)
            return true;
        link.SetSerialLog(kFormatError);
        return false;
    }
    return false;
}

bool clsReplyParser::CheckConnect(uclNvif& link, const Reply& reply) const
{
    if (!reply.Frame.contains("Nivora"))
        return false;
    if (link.LinkMode() == uclNvif::ModeCommand)
        return true;
    link.setLinkMode(uclNvif::ModeCommand);
    emit link.OnConnect();
    link.SetSerialLog(modMain::GetMessage(5514));
    return true;
}

bool clsReplyParser::CheckEcho(const clsInstrument& inst, const LinkCommandEntry& entry, const Reply& reply) const
{
    const QString field = reply.Field(0);
    switch (entry.Rule) {
    case ReplyRule::TextEcho:
        if (const std::optional<ReadItem> item = FindIdentity(entry.Layout))
            return field.trimmed() == item->Of->Text(inst).trimmed();
        return false;
    case ReplyRule::NumberEcho:
        if (const std::optional<ReadItem> item = FindOption(entry.Layout)) {
            qint16 value = 0;
            return ReadOption(item->Of->Read, field, value) && value == item->Of->Int(inst);
        }
        return false;
    case ReplyRule::SwitchEcho:
        if (const std::optional<ReadItem> item = FindOption(entry.Layout)) {
            double number = 0.0;
            const QString expected = item->Of->Int(inst) != 0 ? QStringLiteral("1") : QStringLiteral("0");
            return ReadDecimal(field, number) && field.trimmed() == expected;
        }
        return false;
    case ReplyRule::ExactEcho:
        return entry.Layout == L::SpecType && field == inst.SpecType();
    default: return false;
    }
}

bool clsReplyParser::ApplyLayout(uclNvif& link, const LinkCommandEntry& entry, const Reply& reply)
{
    const QString field0 = reply.Field(0);

    // Layouts that fill the link's own result fields, a log collection or the listing.
    switch (entry.Layout) {
    case L::ZeroResult: {
        const QString result = field0.trimmed();
        // NAK: the detector refused the query; no result stands, whatever follows it.
        if (reply.Indicator == modLinkFrame::NAK) {
            m_zeroResult.clear();
            link.SetSerialLog(kResponseError);
            return false;
        }
        if (result.size() == 4) {
            m_zeroResult = result;
            return true;
        }
        // SUB: the detector is still calibrating.
        if (reply.Indicator == modLinkFrame::SUB) {
            m_zeroResult.clear();
            return true;
        }
        link.SetSerialLog(kResponseError);
        return false;
    }
    case L::SpanResult: {
        const QString result = field0.trimmed();
        // A span start whose reply carries the results stands only with the four results the detector
        // computed, one digit per gas in the reply's first field: SUB, NAK, an empty, short or long field, or
        // one of other characters is a span not done, and no gas has a verdict.
        const bool results = IsGasResults(FirstField(reply));
        if (entry.Kind == ReplyKind::Write)
            m_spanAckOnly = reply.Indicator == modLinkFrame::ACK && !results;
        if (entry.Kind == ReplyKind::Write && (IsRefusal(reply.Indicator) || !results)) {
            m_spanResult.clear();
            link.SetSerialLog(kResponseError);
            return false;
        }
        m_spanResult = result.size() == 4 ? result : QString();
        return true;
    }
    case L::CompletionAck: m_completionAck = reply.Indicator == modLinkFrame::ACK; return true;
    case L::IntervalLog:
    case L::AlarmTrendLog:
    case L::HistoryLog:
    case L::AlarmEventLog:
    case L::TroubleEventLog:
    case L::PowerEventLog: return RouteLogLines(entry, reply);
    case L::ListingLines: return HandListingLines(reply);
    default: break;
    }

    // Every other layout stores into the current instrument.
    clsInstrument* inst = link.CurrentInstrument();
    if (!inst)
        return false;
    return StoreInInstrument(link, *inst, entry, reply);
}

bool clsReplyParser::StoreInInstrument(uclNvif& link, clsInstrument& inst, const LinkCommandEntry& entry,
                                       const Reply& reply)
{
    const QString field0 = reply.Field(0);
    switch (entry.Layout) {
    case L::RomNumber: {
        qint32 value = 0;
        if (!ReadWhole(field0, value))
            return false;
        inst.setRomNumber(value);
        return true;
    }
    case L::Sum:
        // Kept as the text received.
        if (!IsHexText(field0))
            return false;
        inst.setSUM(field0);
        return true;
    case L::SerialNo:
    case L::DummySerial:
    case L::StationID:
    case L::UserID:
        if (const std::optional<ReadItem> item = FindIdentity(entry.Layout)) {
            item->Of->SetText(inst, field0.trimmed());
            item->Of->SetFlag(inst, false);
            return true;
        }
        return false;
    case L::Clock: return StoreClock(link, inst, field0);
    case L::AnalogValues: return StoreAnalogValues(link, inst, reply);
    case L::GasInfo: return StoreGasInfo(link, inst, reply);
    case L::Warning:
    case L::Alarm:
    case L::Stel:
    case L::Twa:
    case L::AutoCalib:
        if (const std::optional<ReadItem> item = FindGasValue(entry.Layout))
            return StoreGasValues(inst, *item->Of, reply);
        return false;
    case L::SpecType:
        if (field0 != QLatin1String("0") && field0 != QLatin1String("1"))
            return false;
        inst.setSpecType(field0);
        inst.setChange_SpecType(false);
        return true;
    case L::BumpSettings: return StoreBumpSettings(inst, reply);
    case L::Zero:
    case L::OverScale: return StoreSwitches(link, inst, entry.Layout, field0);
    case L::LatestCalib: return StoreLatest(inst, false, reply);
    case L::LatestBump: return StoreLatest(inst, true, reply);
    case L::LiveReadings: return StoreLiveReadings(link, inst, reply);
    default: break;
    }
    if (const std::optional<ReadItem> item = FindOption(entry.Layout))
        return StoreOption(inst, *item, field0);
    // A layout nobody handles.
    return false;
}

bool clsReplyParser::StoreClock(uclNvif& link, clsInstrument& inst, const QString& field)
{
    // YYMMDDhhnnss; out-of-range parts make the clock invalid (no carrying here).
    if (field.size() != 12)
        return false;
    std::array<int, 6> p{};
    bool digits = true;
    for (int i = 0; i < 6; ++i)
        digits = digits && ReadPair(field, 2 * i, p[static_cast<size_t>(i)]);
    const QDate date(2000 + p[0], p[1], p[2]);
    const QTime time(p[3], p[4], p[5]);
    if (!digits || !date.isValid() || !time.isValid()) {
        inst.setFailLine(QStringLiteral("HC,R"));
        ++m_improperClocks;
        link.SetSerialLog(QStringLiteral("<<< improper date at HC >>> ") + field);
        return false;
    }
    const OleDate clock = OleDate::fromParts(date.year(), date.month(), date.day(), p[3], p[4], p[5]);
    inst.setSysDate(clock);
    // PC clock minus detector clock, in days.
    inst.setSysDateOffset(OleDate(m_now().value() - clock.value()));
    return true;
}

bool clsReplyParser::StoreLiveReadings(uclNvif& link, clsInstrument& inst, const Reply& reply) const
{
    if (reply.Count() != kGasCount) {
        link.SetSerialLog(kFormatError);
        return false;
    }
    // "*****" is a reading without a value (-101), never the previous reading.
    std::array<float, kGasCount> values{};
    for (int i = 0; i < kGasCount; ++i) {
        if (!ReadValueText(reply.Field(i), values[static_cast<size_t>(i)]))
            return false;
    }
    for (int i = 0; i < kGasCount; ++i)
        inst.setLimitValue(i, values[static_cast<size_t>(i)]);
    emit link.Densty(values[0], values[1], values[2], values[3]);
    return true;
}

bool clsReplyParser::RouteLogLines(const LinkCommandEntry& entry, const Reply& reply)
{
    std::function<bool(const QString&, bool&)> setDatas;
    const auto lines = [](clsLogLines* c) -> std::function<bool(const QString&, bool&)> {
        if (!c)
            return {};
        return [c](const QString& line, bool& checkOnly) { return c->SetDatas(line, checkOnly); };
    };
    switch (entry.Layout) {
    case L::IntervalLog: setDatas = lines(m_collections.Intervals); break;
    case L::AlarmTrendLog: setDatas = lines(m_collections.Alarms); break;
    case L::AlarmEventLog: setDatas = lines(m_collections.AlarmEvents); break;
    case L::TroubleEventLog: setDatas = lines(m_collections.TroubleEvents); break;
    case L::PowerEventLog: setDatas = lines(m_collections.PowerEvents); break;
    case L::HistoryLog:
        if (clsHistoryLines* c = m_collections.Historys) {
            setDatas = [this, c](const QString& line, bool& checkOnly) {
                return c->SetDatas(m_historyGasNo, line, checkOnly);
            };
        }
        break;
    default: return false;
    }
    // No collection to take the lines: nothing is handed over.
    if (!setDatas)
        return true;

    // Every line is checked before any is stored.
    for (const QString& line : reply.Fields) {
        bool checkOnly = true;
        if (!setDatas(line, checkOnly))
            return false;
    }
    // A line refused now is reported, and the lines after it are still stored.
    bool good = true;
    for (const QString& line : reply.Fields) {
        bool checkOnly = false;
        good = setDatas(line, checkOnly) && good;
    }
    return good;
}

bool clsReplyParser::HandListingLines(const Reply& reply) const
{
    // Field 1 is the page (1 for the first 128 bytes of the area), field 3 the bytes as hexadecimal digits.
    qint32 page = 0;
    QString data = reply.Field(3);
    if (!m_listing || !ReadWhole(reply.Field(1), page) || data.isEmpty())
        return true;
    // Pages count from 1: a page of 0 or less would place its lines before the area.
    if (page < 1)
        return false;
    constexpr int kLineDigits = 32;
    for (qint64 k = 0; !data.isEmpty(); ++k) {
        const qint64 address = (static_cast<qint64>(page) - 1) * 128 + 16 * k;
        if (address < std::numeric_limits<qint32>::min() || address > std::numeric_limits<qint32>::max())
            return false;
        // 32 digits (16 bytes) a line; a short last piece is padded with "F".
        const QString line = data.left(kLineDigits).leftJustified(kLineDigits, u'F');
        m_listing->AddListingLine(static_cast<qint32>(address), line);
        data.remove(0, kLineDigits);
    }
    return true;
}

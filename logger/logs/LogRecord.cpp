// Header and gas-list fields of the log records, their tagged get/let, and the family base.
#include "logger/logs/LogRecord.h"

#include "common/AppContext.h"
#include "instrument/modGasCommon.h"
#include "logger/core/modMain.h"

#include <QDateTime>

#include <cmath>
#include <limits>

namespace TaggedValue {

// The common gate for the numeric setters. An empty variant, a date or another unlisted type is
// refused, not turned into 0.
bool ToNumber(const QVariant& v, double& out)
{
    switch (v.typeId()) {
    case QMetaType::Bool:
        // A truth value is a number: True -1, False 0.
        out = v.toBool() ? -1.0 : 0.0;
        return true;
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Float:
    case QMetaType::Double:
        out = v.toDouble();
        // out is already overwritten when an infinity or NaN is refused, so callers pass a local
        // and copy it only on success.
        return std::isfinite(out);
    case QMetaType::QString:
        return modGasCommon::ParseDecimal(v.toString(), out);
    default:
        return false;
    }
}

// Accepts the two Qt date types and OleDate itself. A text is refused even if it looks like a
// date; out changes only on success.
bool ToDate(const QVariant& v, OleDate& out)
{
    if (v.typeId() == QMetaType::QDateTime) {
        const QDateTime dt = v.toDateTime();
        if (!dt.isValid())
            return false;
        // The date and time shown are relabelled as UTC, not converted: 14:30 in a local zone
        // stays 14:30, with no shift by the zone or by summer time.
        out = OleDate::fromDateTime(QDateTime(dt.date(), dt.time(), Qt::UTC));
        return true;
    }
    if (v.typeId() == QMetaType::QDate) {
        const QDate d = v.toDate();
        if (!d.isValid())
            return false;
        out = OleDate::fromParts(d.year(), d.month(), d.day());
        return true;
    }
    if (v.metaType() == QMetaType::fromType<OleDate>()) {
        out = v.value<OleDate>();
        return true;
    }
    return false;
}

bool ToWhole(double d, double lo, double hi, qint64& out)
{
    if (!std::isfinite(d))
        return false;
    const double r = std::nearbyint(d); // the default rounding sends a half to the even neighbour
    // The limits are inclusive and tested after rounding. With the 16-bit limits 32767.4 rounds to
    // 32767 and passes, while 32767.5 rounds to 32768 and is refused.
    if (r < lo || r > hi)
        return false;
    out = static_cast<qint64>(r);
    return true;
}

} // namespace TaggedValue

namespace {

using namespace TaggedValue;

// Kept as doubles because ToWhole compares doubles; every 16-bit and 32-bit integer is exact in
// that type.
constexpr double kInt16Min = std::numeric_limits<qint16>::min();
constexpr double kInt16Max = std::numeric_limits<qint16>::max();
constexpr double kInt32Min = std::numeric_limits<qint32>::min();
constexpr double kInt32Max = std::numeric_limits<qint32>::max();

bool SetFloat(float& field, const QVariant& v)
{
    double d = 0;
    if (!ToNumber(v, d))
        return false;
    const auto f = static_cast<float>(d);
    // A finite double can still be too large for a 4-byte float, so the narrowed value is tested
    // again before the field changes.
    if (!std::isfinite(f))
        return false;
    field = f;
    return true;
}

// lo and hi must lie within the range of T, since the final cast is not checked again. On failure
// the field keeps its old value.
template <typename T>
bool SetWhole(T& field, const QVariant& v, double lo, double hi)
{
    double d = 0;
    qint64 w = 0;
    if (!ToNumber(v, d) || !ToWhole(d, lo, hi, w))
        return false;
    field = static_cast<T>(w);
    return true;
}

bool SetDate(OleDate& field, const QVariant& v)
{
    OleDate d;
    if (!ToDate(v, d))
        return false;
    field = d;
    return true;
}

// The words True and False are taken in any letter case and with blanks around them. Other values
// go through ToNumber, where anything but 0 is true, so -1 and 2 both set the field.
bool SetTruth(bool& field, const QVariant& v)
{
    if (v.typeId() == QMetaType::QString) {
        const QString t = v.toString().trimmed();
        if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) {
            field = true;
            return true;
        }
        if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) {
            field = false;
            return true;
        }
    }
    double d = 0;
    if (!ToNumber(v, d))
        return false;
    field = d != 0.0;
    return true;
}

} // namespace

QVariant GasListRecord::Info(int kind) const
{
    switch (kind) {
    case GasListKind::Name: return Name;
    case GasListKind::Full: return Full;
    case GasListKind::Desit: return Desit;
    // Wrapped explicitly so that the variant keeps the 16-bit type; passed directly, the value
    // would be widened to int.
    case GasListKind::Point: return QVariant::fromValue<qint16>(Point);
    case GasListKind::Unit: return Unit;
    case GasListKind::Max: return Max;
    case GasListKind::Min: return Min;
    case GasListKind::Avr: return Avr;
    case GasListKind::MaxDate: return OfDate(MaxDate);
    case GasListKind::MinDate: return OfDate(MinDate);
    case GasListKind::Enable: return Enable;
    case GasListKind::Warning: return Warning;
    case GasListKind::Alarm: return Alarm;
    case GasListKind::Stel: return Stel;
    case GasListKind::Twa: return Twa;
    case GasListKind::Ratio: return Ratio;
    default: return Null();
    }
}

// Returns False for an unknown kind or a value that does not convert, and the field then keeps its
// value. Name and Unit accept anything, because toString gives an empty text for what it cannot
// convert.
bool GasListRecord::setInfo(int kind, const QVariant& v)
{
    switch (kind) {
    case GasListKind::Name: Name = v.toString(); return true;
    case GasListKind::Full: return SetFloat(Full, v);
    case GasListKind::Desit: return SetFloat(Desit, v);
    case GasListKind::Point: return SetWhole(Point, v, kInt16Min, kInt16Max);
    case GasListKind::Unit: Unit = v.toString(); return true;
    case GasListKind::Max: return SetFloat(Max, v);
    case GasListKind::Min: return SetFloat(Min, v);
    case GasListKind::Avr: return SetFloat(Avr, v);
    case GasListKind::MaxDate: return SetDate(MaxDate, v);
    case GasListKind::MinDate: return SetDate(MinDate, v);
    case GasListKind::Enable: return SetTruth(Enable, v);
    case GasListKind::Warning: return SetFloat(Warning, v);
    case GasListKind::Alarm: return SetFloat(Alarm, v);
    case GasListKind::Stel: return SetFloat(Stel, v);
    case GasListKind::Twa: return SetFloat(Twa, v);
    case GasListKind::Ratio: return SetFloat(Ratio, v);
    default: return false;
    }
}

void LogHeader::Clear()
{
    // Assigning a fresh header resets every field, so the log number is saved first and put back.
    // The identities then get the form BlankToDashes gives a blank one, not the empty text.
    const qint32 keptLogNo = LogNo;
    *this = LogHeader();
    LogNo = keptLogNo;
    UserID = modMain::BlankToDashes(QString(), modMain::kUserId);
    StationID = modMain::BlankToDashes(QString(), modMain::kStationId);
    SerialNo = modMain::BlankToDashes(QString(), modMain::kSerialNo);
}

QVariant LogHeader::Info(int kind) const
{
    namespace K = LogHeadKind;
    switch (kind) {
    case K::Names: return this->Names;
    case K::LogNo: return this->LogNo;
    case K::Dates: return OfDate(this->Dates);
    case K::Last: return OfDate(this->Last);
    // The identities are normalised on reading as well as in setInfo, because the fields can also
    // be assigned directly.
    case K::UserID: return modMain::BlankToDashes(this->UserID, modMain::kUserId);
    case K::StationID: return modMain::BlankToDashes(this->StationID, modMain::kStationId);
    case K::SerialNo: return modMain::BlankToDashes(this->SerialNo, modMain::kSerialNo);
    case K::FolderID: return this->FolderID;
    case K::Interval: return this->Interval;
    case K::Sampling: return QVariant::fromValue<qint16>(this->Sampling);
    case K::Dcount: return this->Dcount;
    case K::LunchBreak: return QVariant::fromValue<qint16>(this->LunchBreak);
    default:
        // The range kinds must be consecutive from LEL_lo to vol_hi, as the distance from LEL_lo
        // is the index into Ranges. Their order must also match the range columns of the Log_Head
        // row.
        if (kind >= K::LEL_lo && kind <= K::vol_hi)
            return Ranges[static_cast<size_t>(kind - K::LEL_lo)];
        return Null();
    }
}

bool LogHeader::setInfo(int kind, const QVariant& v)
{
    namespace K = LogHeadKind;
    switch (kind) {
    case K::Names: this->Names = v.toString(); return true;
    // Held to 16 bits, unlike Interval and Dcount: 40000 is refused and the former number stays.
    case K::LogNo: return SetWhole(this->LogNo, v, kInt16Min, kInt16Max);
    case K::Dates: return SetDate(this->Dates, v);
    case K::Last: return false; // only the parsers and the reload set it
    case K::UserID: this->UserID = modMain::BlankToDashes(v.toString(), modMain::kUserId); return true;
    case K::StationID: this->StationID = modMain::BlankToDashes(v.toString(), modMain::kStationId); return true;
    case K::SerialNo: this->SerialNo = modMain::BlankToDashes(v.toString(), modMain::kSerialNo); return true;
    case K::FolderID: this->FolderID = v.toString(); return true;
    case K::Interval: return SetWhole(this->Interval, v, kInt32Min, kInt32Max);
    case K::Sampling: return SetWhole(this->Sampling, v, kInt16Min, kInt16Max);
    case K::Dcount: return SetWhole(this->Dcount, v, kInt32Min, kInt32Max);
    case K::LunchBreak: return SetWhole(this->LunchBreak, v, kInt16Min, kInt16Max);
    default:
        if (kind >= K::LEL_lo && kind <= K::vol_hi) {
            // Through a 4-byte real, as the detector's ranges are kept.
            float f = 0;
            // The detour through a float loses digits of large whole numbers: 16777217 becomes
            // 16777216 before it is stored. SetWhole then rounds any fraction and checks the
            // 32-bit limits.
            if (!SetFloat(f, v))
                return false;
            return SetWhole(Ranges[static_cast<size_t>(kind - K::LEL_lo)], QVariant(static_cast<double>(f)),
                            kInt32Min, kInt32Max);
        }
        return false;
    }
}

LogRecord::LogRecord(const AppContext& ctx) : m_ctx(ctx)
{
}

void LogRecord::ClearFamily()
{
    m_Key.clear();
    m_SeqNo = 0;
    m_Error = false;
    // Taken anew from the context, so a path set on this record alone is lost with each clearing.
    m_DatabasePath = m_ctx.DatabasePath;
    m_LastError.clear();
}

// Keeps the reason in the record and returns False, so a method can end with it in one statement.
// The text stays until the next failure or ClearFamily.
bool LogRecord::Fail(const QString& reason)
{
    m_LastError = reason;
    return false;
}

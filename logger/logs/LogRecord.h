// The record family of stored logs: header and gas-list fields, their tagged get/let, and the common base.
#pragma once

#include "instrument/GasListInfo.h"
#include "instrument/NoValue.h"
#include "instrument/OleDate.h"

#include <QString>
#include <QVariant>

#include <array>

class clsInstrument;

namespace platform {
class DbRun;
}
struct AppContext;

// Kinds of GasBaseInfo(kind): the header of a log record.
namespace LogHeadKind {
enum : int {
    Names = 0,      // text
    LogNo = 1,      // 32-bit (let: a 16-bit number)
    Dates = 2,      // date
    Last = 3,       // date; the let never changes it
    UserID = 4,     // text through BlankToDashes
    StationID = 5,
    SerialNo = 6,
    FolderID = 7,   // text "mm/yy"
    Interval = 8,   // 32-bit, seconds
    Sampling = 9,   // 16-bit
    Dcount = 10,    // 32-bit
    LunchBreak = 11, // 16-bit
    LEL_lo = 12,    // 12 to 17: the six ranges, 32-bit
    LEL_hi = 13,
    ppm_lo = 14,
    ppm_hi = 15,
    vol_lo = 16,
    vol_hi = 17,
};
constexpr int kRangeCount = 6;
} // namespace LogHeadKind

// Tagged values of the getters: an invalid QVariant is "empty" (a row or gas outside what is in use), a
// valid null one "null" (a kind that does not exist). Dates travel as QDateTime (Qt::UTC as a neutral holder).
namespace TaggedValue {
inline QVariant Empty() { return QVariant(); }
inline QVariant Null() { return QVariant::fromValue(nullptr); }
inline bool IsEmpty(const QVariant& v) { return !v.isValid(); }
inline bool IsNull(const QVariant& v) { return v.isValid() && v.isNull(); }
inline QVariant OfDate(OleDate d) { return QVariant(d.toDateTime()); }

// A number the lets accept: numeric types and texts holding a decimal number. False for anything else.
bool ToNumber(const QVariant& v, double& out);
// A date the lets accept: QDateTime, QDate or OleDate values. False for anything else.
bool ToDate(const QVariant& v, OleDate& out);
// The whole number nearest to d, a half going to the even neighbour, when it lies in [lo, hi].
bool ToWhole(double d, double lo, double hi, qint64& out);
} // namespace TaggedValue

// One gas of a log: definition from the header and summary from the trailer.
struct GasListRecord
{
    QString Name;
    float Full = kNoValue;
    float Desit = kNoValue;
    qint16 Point = kNoValue; // decimals; raw values are divided by 10 to this power
    QString Unit;
    float Max = kNoValue;
    float Min = kNoValue;
    float Avr = kNoValue;
    OleDate MaxDate = OleDate::noDate();
    OleDate MinDate = OleDate::noDate();
    bool Enable = false;
    float Warning = kNoValue;
    float Alarm = kNoValue;
    float Stel = kNoValue;
    float Twa = kNoValue;
    float Ratio = kNoValue;

    // Back to the defaults above.
    void Clear() { *this = GasListRecord(); }
    // The field of a GasListKind; null for any other kind.
    QVariant Info(int kind) const;
    // Stores value in the field of kind. False (field unchanged) when the kind does not exist or the
    // value does not fit it: no number where a number is asked, no date where a date is asked.
    bool setInfo(int kind, const QVariant& value);
};

// The header of a log as the memory image, the reply lines and Log_Head carry it.
struct LogHeader
{
    QString Names;
    qint32 LogNo = 0;
    OleDate Dates = OleDate::noDate();
    OleDate Last = OleDate::noDate();
    QString UserID;    // held through BlankToDashes
    QString StationID;
    QString SerialNo;
    QString FolderID;
    qint32 Interval = 0;
    qint16 Sampling = 0;
    qint32 Dcount = 0;
    qint16 LunchBreak = 0;
    std::array<qint32, LogHeadKind::kRangeCount> Ranges{}; // LEL_lo, LEL_hi, ppm_lo, ppm_hi, vol_lo, vol_hi

    // The cleared header: empty texts, dashed identities, no-date dates, zero numbers. LogNo is kept.
    void Clear();
    // The field of a LogHeadKind; null for any other kind. Identities come back through BlankToDashes.
    QVariant Info(int kind) const;
    // Stores value in the field of kind (identities through BlankToDashes). False (field unchanged) for
    // an unknown kind, Last, a value of the wrong kind, or a LogNo outside -32768 to 32767.
    bool setInfo(int kind, const QVariant& value);
};

// What every log record offers: identity in its collection, its Log_Head SeqNo, the detector, the
// unusable flag, header and gas-list access by kind, store and reload. Paths come from the context the
// record was made with; ClearDatas copies its DatabasePath.
class LogRecord : public GasListInfoSource
{
public:
    ~LogRecord() override = default;
    LogRecord(const LogRecord&) = delete;
    LogRecord& operator=(const LogRecord&) = delete;

    virtual void ClearDatas() = 0;

    virtual QVariant GasBaseInfo(int kind) const = 0;
    virtual bool setGasBaseInfo(int kind, const QVariant& value) = 0;
    virtual bool setGasListInfo(int gas, int kind, const QVariant& value) = 0;

    // Stores the log. False when a store was needed and failed (the reason in LastError; nothing of the
    // log stays stored); a log already stored or marked Error stores nothing and gives True.
    virtual bool Update() = 0;
    // Reads the stored log SeqNo back. False when the reload failed partway (the reason in LastError);
    // a missing database file reads nothing and gives True.
    virtual bool ReLoad() = 0;

    QString Key() const { return m_Key; }
    void setKey(const QString& v) { m_Key = v; }
    qint64 SeqNo() const { return m_SeqNo; }
    void setSeqNo(qint64 v) { m_SeqNo = v; }
    clsInstrument* Instrument() const { return m_Instrument; }
    void setInstrument(clsInstrument* v) { m_Instrument = v; }
    // The run of the command the record's reads and stores are part of; none: each stands alone.
    platform::DbRun* StoreRun() const { return m_StoreRun; }
    void setStoreRun(platform::DbRun* v) { m_StoreRun = v; }
    bool Error() const { return m_Error; }
    void setError(bool v) { m_Error = v; }
    // The record's own copy of the database path, taken by ClearDatas.
    QString DatabasePath() const { return m_DatabasePath; }
    // Why the last store, reload or image read of this record failed, in one sentence.
    QString LastError() const { return m_LastError; }

    const AppContext& Context() const { return m_ctx; }

protected:
    explicit LogRecord(const AppContext& ctx);

    // The family's part of ClearDatas: Key, SeqNo, Error and the database path.
    void ClearFamily();
    bool Fail(const QString& reason);

    const AppContext& m_ctx;
    QString m_Key;
    qint64 m_SeqNo = 0;
    clsInstrument* m_Instrument = nullptr;
    platform::DbRun* m_StoreRun = nullptr;
    bool m_Error = false;
    QString m_DatabasePath;
    QString m_LastError;
};

// Stored latest calibrations and bump tests: reading, deleting, and the cells of the history lists.
#include "logger/pagelogic/HistoryLists.h"
#include "instrument/NoValue.h"
#include "messages/Messages.h"

#include "instrument/modGasCommon.h"
#include "logger/core/DueRules.h"
#include "logger/core/modMain.h"
#include "platform/Db.h"

#include <QStringList>

#include <cmath>

namespace HistoryLists {

namespace {

// The limit is a complete column name; the date and value names are endings that ReadLatestRows
// puts after "Gas" and the gas number.
struct TableColumns
{
    const char* limit;
    const char* date;
    std::array<const char*, 3> values; // nullptr: not read
};

const TableColumns& ColumnsOf(Kind kind)
{
    static const TableColumns calibration{"CalLimit", "CalDate", {"Before", "After", "AutoCal"}};
    static const TableColumns bump{"BumpLimit", "BumpDate", {"Result", "Concentration", nullptr}};
    return kind == Kind::Calibration ? calibration : bump;
}

// Returns false so that callers can report and leave in one statement; reason may be null.
bool Fail(QString* reason, const QString& text)
{
    if (reason)
        *reason = text;
    return false;
}

// Returns -1 as soon as a character is not an ASCII digit, a result no run of digits can give.
int Digits(const QChar* s, int count)
{
    int v = 0;
    for (int i = 0; i < count; ++i) {
        const char16_t c = s[i].unicode();
        if (c < u'0' || c > u'9')
            return -1;
        v = v * 10 + (c - u'0');
    }
    return v;
}

// "YYYY-MM-DD HH:MM:SS" as the database holds dates; anything else, or no value, is no date. Read by
// hand: a list of thousands of detectors reads five dates a row.
OleDate DateOf(const QVariant& v)
{
    if (v.isNull())
        return OleDate::noDate();
    const QString text = v.toString().trimmed();
    // The length and the five separators are checked first, so the fixed offsets read below are
    // all inside the text.
    if (text.size() != 19 || text[4] != u'-' || text[7] != u'-' || text[10] != u' ' || text[13] != u':' ||
        text[16] != u':')
        return OleDate::noDate();
    const QChar* s = text.constData();
    const QDate date(Digits(s, 4), Digits(s + 5, 2), Digits(s + 8, 2));
    const int h = Digits(s + 11, 2);
    const int m = Digits(s + 14, 2);
    const int sec = Digits(s + 17, 2);
    if (!date.isValid() || !QTime::isValid(h, m, sec))
        return OleDate::noDate();
    // Built as UTC so that no daylight-saving rule of the PC can shift or reject the stored clock
    // time.
    return OleDate::fromDateTime(QDateTime(date, QTime(h, m, sec), Qt::UTC));
}

// Null and text that is not a number both become kNoValue.
float RealOf(const QVariant& v)
{
    bool ok = false;
    const double d = v.toDouble(&ok);
    return v.isNull() || !ok ? kNoValue : static_cast<float>(d);
}

int IntOf(const QVariant& v)
{
    bool ok = false;
    const double d = v.toDouble(&ok);
    // The range test is written as a negation so that NaN, for which every comparison is false, is
    // refused too. It must precede the cast, which is undefined for values an int cannot hold.
    if (v.isNull() || !ok || !(d >= -2147483648.0 && d <= 2147483647.0))
        return kNoValue;
    return static_cast<int>(std::nearbyint(d));
}

// A number too large for 16 bits, such as 40000, becomes kNoValue instead of wrapping to another
// value.
qint16 Int16Of(const QVariant& v)
{
    const int i = IntOf(v);
    return i < -32768 || i > 32767 ? qint16(kNoValue) : static_cast<qint16>(i);
}

QString Identity(const QVariant& v, qint32 kind)
{
    return modMain::BlankToDashes(v.isNull() ? QString() : v.toString(), kind);
}

} // namespace

// A table name cannot be a bound parameter, so it is put into the SQL text; only these two
// literals can come from here.
const char* TableName(Kind kind)
{
    return kind == Kind::Calibration ? "cLatestHist" : "cLatestBumpHist";
}

// Must agree with MakeGasRow: four identity cells, the gas name, the readings and the due text, so
// 4 + 1 + 3 + 1 = 9 for calibrations and 8 with two readings.
int FullColumns(Kind kind)
{
    return kind == Kind::Calibration ? 9 : 8;
}

// The due text is the last cell, so its zero-based column is 8 or 7.
int DueColumn(Kind kind)
{
    return FullColumns(kind) - 1;
}

// Has to match the number of value names ColumnsOf gives for the kind.
int Readings(Kind kind)
{
    return kind == Kind::Calibration ? 3 : 2;
}

// Empties rows, then fills it with the newest record first. When reading breaks off part way, rows
// keeps what was read so far, so the result must be checked before using it.
bool ReadLatestRows(const QString& databasePath, Kind kind, std::vector<LatestRow>& rows, QString* reason)
{
    rows.clear();
    const QString table = QString::fromLatin1(TableName(kind));
    platform::Db db(databasePath);
    if (!db.isOpen())
        return Fail(reason, db.lastError());
    platform::DbQuery q = db.newQuery();
    if (!db.exec(q, QStringLiteral("Select * From %1 Order By WriteDates DESC;").arg(table)))
        return Fail(reason, db.lastError());

    // Column places once; a column the table lacks is a damaged file, not an empty value.
    const platform::DbRow record = q.record();
    QStringList missing;
    // Notes a missing column and goes on, so that one message can name them all.
    const auto place = [&record, &missing](const QString& name) {
        const int i = record.indexOf(name);
        if (i < 0)
            missing << name;
        return i;
    };
    const TableColumns& names = ColumnsOf(kind);
    const int serial = place(QStringLiteral("SerialNo"));
    const int user = place(QStringLiteral("UserID"));
    const int station = place(QStringLiteral("StationID"));
    const int written = place(QStringLiteral("WriteDates"));
    const int limit = place(QString::fromLatin1(names.limit));
    struct GasColumns
    {
        int name, enable, date, point;
        // -1 marks a value this kind does not have; the row loop skips it.
        std::array<int, 3> values{-1, -1, -1};
    };
    std::array<GasColumns, kGases> gas{};
    for (int g = 0; g < kGases; ++g) {
        // Gas index 0 with "CalDate" gives "Gas1CalDate".
        const auto column = [g](const char* what) { return QStringLiteral("Gas%1%2").arg(g + 1).arg(QLatin1String(what)); };
        GasColumns& c = gas[size_t(g)];
        c.name = place(column("Name"));
        c.enable = place(column("Enable"));
        c.date = place(column(names.date));
        c.point = place(column("Point"));
        for (size_t k = 0; k < names.values.size(); ++k) {
            // Without this test the third value, which bump tests lack, would be looked up through
            // a null name.
            if (names.values[k])
                c.values[k] = place(column(names.values[k]));
        }
    }
    if (!missing.isEmpty())
        return Fail(reason, ::modMain::GetMessage(30356, {table, missing.join(QStringLiteral(", "))}));

    while (q.next()) {
        LatestRow row;
        row.SerialNo = Identity(q.value(serial), modMain::kSerialNo);
        row.UserID = Identity(q.value(user), modMain::kUserId);
        row.StationID = Identity(q.value(station), modMain::kStationId);
        row.WriteDates = DateOf(q.value(written));
        row.Limit = IntOf(q.value(limit));
        for (int g = 0; g < kGases; ++g) {
            const GasColumns& c = gas[size_t(g)];
            GasEntry& e = row.Gas[size_t(g)];
            const QVariant name = q.value(c.name);
            e.Name = name.isNull() ? QString() : name.toString();
            const QVariant enable = q.value(c.enable);
            // A null flag counts as disabled.
            e.Enable = !enable.isNull() && enable.toBool();
            e.Date = DateOf(q.value(c.date));
            e.Point = Int16Of(q.value(c.point));
            for (size_t k = 0; k < c.values.size(); ++k) {
                if (c.values[k] >= 0)
                    e.Values[k] = RealOf(q.value(c.values[k]));
            }
        }
        rows.push_back(std::move(row));
    }
    // next() returns false both at the end and on an error, so a broken read would otherwise pass
    // for a shorter list.
    if (q.failed())
        return Fail(reason, ::modMain::GetMessage(30355, {table, db.lastEngineText()}));
    return true;
}

// Removes the rows of one detector and user from the table of the given kind. Finding no such row
// still counts as success.
bool DeleteLatestRows(const QString& databasePath, Kind kind, const QString& serialNo, const QString& userId,
                      QString* reason)
{
    platform::Db db(databasePath);
    if (!db.isOpen())
        return Fail(reason, db.lastError());
    const QString sql = QStringLiteral("DELETE FROM %1 WHERE SerialNo = ? AND UserID = ?").arg(QLatin1String(TableName(kind)));
    // The identities are bound as parameters, so quotes in them cannot disturb the statement.
    if (!db.exec(sql, {serialNo, userId}))
        return Fail(reason, db.lastError());
    return true;
}

qint32 DueRules::Colour(OleDate date, int limitDays, bool enabled) const
{
    // Now is optional; when it is empty the system clock is used.
    return modMain::GetDueColor(date, limitDays, enabled, SoonDays, Now ? Now() : OleDate::now());
}

QString DueRules::Text(OleDate date, int limitDays) const
{
    return modMain::GetDueText(date, limitDays, Now ? Now() : OleDate::now());
}

QStringList HeaderFields(Kind kind, int mode, const LatestRow* newest)
{
    if (mode == ModeFull)
        return modMain::GetMessage(kind == Kind::Calibration ? 5662 : 5687).split(QLatin1Char('|'));
    QVariantList names;
    // The short list has one column per gas, headed with the names of the newest row only; without
    // a row the message gets no names.
    if (newest) {
        for (const GasEntry& g : newest->Gas)
            names << g.Name;
    }
    return modMain::GetMessage(5661, names).split(QLatin1Char('|'));
}

// Builds one line per detector, with a date for each gas and the last download date at the end.
ListRow MakeListRow(const LatestRow& row, int position, const DueRules& rules)
{
    ListRow r;
    r.Texts.reserve(kListColumns);
    r.Texts << position << row.SerialNo << row.UserID << row.StationID;
    for (int g = 0; g < kGases; ++g) {
        const GasEntry& e = row.Gas[size_t(g)];
        if (!e.Enable) {
            // A disabled gas still fills its cell, or the following columns would shift left.
            r.Texts << kNoValueShownText;
            continue;
        }
        r.Texts << modMain::FormatLogDate(e.Date);
        const qint32 colour = rules.Colour(e.Date, row.Limit, e.Enable);
        r.Colours[size_t(g)] = colour;
        // Counts gases only; the colour of an old download set below does not raise this flag.
        r.AnyGasColoured = r.AnyGasColoured || colour > 0;
    }
    r.Texts << modMain::FormatLogDate(row.WriteDates);
    // Colours begins at the first gas column, so a column number is reduced by kFirstGasColumn to
    // get its slot.
    if (rules.Colour(row.WriteDates, kDownloadLimitDays, true) > 0)
        r.Colours[kLastDownloadColumn - kFirstGasColumn] = kOldDownloadColour;
    return r;
}

// Builds the line of a single gas for the full list, where each detector takes one line per gas.
GasRow MakeGasRow(const LatestRow& row, int position, int gas, Kind kind, const DueRules& rules)
{
    GasRow r;
    const GasEntry& e = row.Gas[size_t(gas)];
    r.Texts.reserve(FullColumns(kind));
    // Only the first gas carries the identity; the others get four empty cells so that their
    // columns still line up.
    if (gas == 0)
        r.Texts << position << row.SerialNo << row.UserID << row.StationID;
    else
        r.Texts << QString() << QString() << QString() << QString();
    r.Texts << e.Name;
    const int readings = Readings(kind);
    if (!e.Enable) {
        // Runs once more than there are readings to fill the due column too: four cells for a
        // calibration, three for a bump test.
        for (int k = 0; k <= readings; ++k)
            r.Texts << kNoValueShownText;
        return r;
    }
    for (int k = 0; k < readings; ++k)
        r.Texts << modGasCommon::FormatGasValue(e.Values[size_t(k)], e.Point);
    r.Texts << rules.Text(e.Date, row.Limit);
    r.DueColour = rules.Colour(e.Date, row.Limit, e.Enable);
    return r;
}

} // namespace HistoryLists

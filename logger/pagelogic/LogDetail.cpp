// The detail grid's frame, the folder form, and the event, sensor-history and history displays.
#include "logger/pagelogic/LogDetail.h"
#include "messages/Messages.h"

#include "instrument/NoValue.h"
#include "instrument/modGasCommon.h"
#include "logger/core/DueRules.h"
#include "logger/core/modMain.h"
#include "logger/logs/DetailRows.h"
#include "logger/pagelogic/LogDetailRows.h"
#include "logger/pagelogic/LogTypeLetter.h"
#include "platform/Db.h"


namespace LogDetail {

namespace detail {

// Turns a list item's key into a filled DetailSheet. BuildLogDetail takes the type letter and log
// number from the key, lays the two-row frame, then gives the folder form or opens one connection
// and hands it to a display. The event and history displays look the log up with ReadHead, count
// the detail rows whose RelNo matches it and fetch just the newest few. Stored values go through
// StoredRow, which gives Null cells fixed substitutes. A display that returns false may have half
// filled its sheet, so that sheet is replaced by a bare frame carrying the error.
QString StoredRow::Text(const QString& column) const
{
    // A column read by its stored bytes comes as their strict text.
    return platform::StoredText(m_record.value(column));
}

// A Null becomes NoData, a value callers can still recognise after narrowing it to float. Where a
// Null must look different from -101, the caller tests IsNull first.
double StoredRow::Number(const QString& column) const
{
    const QVariant v = m_record.value(column);
    return v.isNull() ? double(modGasCommon::NoData) : v.toDouble();
}

// A stored 0 shows as "0"; the dashes stand for a Null alone.
QString StoredRow::WholeText(const QString& column) const
{
    const QVariant v = m_record.value(column);
    return v.isNull() ? kNoValueShownText : QString::number(v.toLongLong());
}

OleDate StoredRow::Date(const QString& column) const
{
    const QVariant v = m_record.value(column);
    // Starts false so that a Null, which skips the parsing, ends as the no-date value just like
    // text that cannot be parsed.
    bool ok = false;
    const OleDate date = v.isNull() ? OleDate() : OleDate::fromIsoText(v.toString(), &ok);
    return ok ? date : OleDate::noDate();
}

// Gives 0 for a Null, not the -101 of Number, because the result is used as a count of decimals
// when values are formatted.
int StoredRow::Point(const QString& column) const
{
    const QVariant v = m_record.value(column);
    return v.isNull() ? 0 : v.toInt();
}

// Any number other than 0 counts as on, so -1 is on as well as 1.
bool StoredRow::Flag(const QString& column) const
{
    const QVariant v = m_record.value(column);
    return !v.isNull() && v.toLongLong() != 0;
}

QString GasColumn(int gas, const char* part)
{
    return QStringLiteral("Gas") + QString::number(gas) + QLatin1String(part);
}

QString GeneralDate(OleDate date)
{
    return modMain::GeneralDateText(date.toDateTime());
}

// Has three outcomes: true with head set, true with head empty when no such log is stored, and
// false with *error. The column list is pasted into the SQL text, so it must come from the code's
// own names; the log number is bound.
bool ReadHead(platform::Db& db, qint64 seqNo, const QString& columns, std::optional<StoredRow>& head, QString* error)
{
    // Cleared first, so a row left from an earlier call cannot pass for this log's.
    head.reset();
    platform::DbQuery q = db.newQuery();
    if (!db.exec(q, QStringLiteral("SELECT %1 FROM Log_Head WHERE SeqNo = ?").arg(columns), {seqNo})) {
        *error = db.lastError();
        return false;
    }
    if (q.next())
        head.emplace(q.record());
    // next() returns false both at the end of the rows and on an error; this check keeps a failed
    // read from looking like a log that does not exist.
    if (q.failed()) {
        *error = db.lastError();
        return false;
    }
    return true;
}

} // namespace detail

using namespace detail;

namespace {

// Records an event display shows whole; above it, the newest few and a count row.
constexpr int kEventsShownWhole = 10;
// Two fewer than the whole limit: the records fill rows 1 to 8, row 9 stays unfilled, and the
// count goes to row 10.
constexpr int kEventsShownNewest = 8;
constexpr int kEventCountRow = 10;
// Records a history display shows; above it, a count row.
constexpr int kHistoriesShown = 2;
// A record fills four rows, one per gas, and leaves two unfilled below them as a gap.
constexpr int kHistoryRowsPerRecord = 6;
// The first row after two full blocks: 2 * 6 + 1 = 13.
constexpr int kHistoryCountRow = 13;
constexpr int kGases = 4;

// The frame every call starts from: the Property/Value header over one empty row.
void Frame(DetailSheet& sheet)
{
    sheet.setRows(2);
    sheet.setCols(2);
    sheet.setText(0, 0, modMain::GetMessage(5105));
    sheet.setText(0, 1, modMain::GetMessage(5106));
}

// Fixed texts under a Property/Value header; nothing is read from the database, so it cannot fail.
void Folder(DetailSheet& sheet)
{
    sheet.setCols(2);
    sheet.setRows(2);
    sheet.FillRow(0, 0, false, {modMain::GetMessage(5604), modMain::GetMessage(5605)});
    sheet.FillRow(1, 0, false, {modMain::GetMessage(5622), modMain::GetMessage(5623)});
    sheet.DetailEnabled = false;
    sheet.setColAlignment(-1, kLeft);
    sheet.setCellAlignment(0, 0, 0, sheet.Cols() - 1, kCentre);
}

// The row count of a log's records, and the newest `limit` of them, newest first.
bool ReadRecords(platform::Db& db, const QString& table, const QString& columns, qint64 relNo, int limit, qint64& count,
                 platform::DbQuery& rows, QString* error)
{
    bool ok = false;
    count = db.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE RelNo = ?").arg(table), {relNo}, &ok).toLongLong();
    // With a count of 0 the second query is not run, so callers must look at count before they
    // step through rows.
    if (ok && count > 0) {
        // kNewestFirst sits between WHERE and LIMIT, where SQL takes the ordering; without it the
        // limit would keep arbitrary records instead of the newest.
        ok = db.exec(
            rows, QStringLiteral("SELECT %1 FROM %2 WHERE RelNo = ? %3 LIMIT ?").arg(columns, table, QLatin1String(kNewestFirst)),
            {relNo, limit});
    }
    if (!ok)
        *error = db.lastError();
    return ok;
}

// What the four event-like displays differ in.
struct EventLayout
{
    QChar letter;
    const char* table;
    // Must name each column that EventCells reads for this letter, and headers must have one entry
    // per cell it returns, since the number of headers sets the grid's width.
    const char* columns;
    QStringList headers;
};

const EventLayout& EventLayoutOf(QChar letter)
{
    // Static, so the reference handed out stays valid after the call.
    static const EventLayout kLayouts[] = {
        {u'V', "Alarm_Event", "Dates, GasName, Alarm_Type", {"DateTime", "Gas", "Event"}},
        {u'W', "Trouble_Event", "Dates, GasName, Alarm_Type", {"DateTime", "Gas/Body", "Event"}},
        {u'P', "Power_Event", "Dates, Power_Type", {"DateTime", "Power"}},
        {u'Q', "SensorHistory", "Dates, SensorNo, GasName, FullScale", {"DateTime", "SensorNO", "Gas", "FullScale"}},
    };
    for (const EventLayout& l : kLayouts) {
        if (l.letter == letter)
            return l;
    }
    // A letter outside the table gets the alarm layout, which fits the default branch of
    // EventCells.
    return kLayouts[0];
}

// Returns the cells in the order of the layout's headers.
QStringList EventCells(QChar letter, const StoredRow& r)
{
    const QString date = GeneralDate(r.Date(QStringLiteral("Dates")));
    switch (letter.unicode()) {
    case u'P':
        // A Null Power_Type reads as a flag that is off and so shows "OFF".
        return {date, r.Flag(QStringLiteral("Power_Type")) ? QStringLiteral("ON") : QStringLiteral("OFF")};
    case u'Q': {
        // Written as the print writes it: the digits of the stored single, the system's decimal separator.
        const QString fullScale = r.IsNull(QStringLiteral("FullScale"))
                                      ? kNoValueShownText
                                      : modGasCommon::FormatNumber(r.Number(QStringLiteral("FullScale")), QString());
        return {date, r.Text(QStringLiteral("SensorNo")), r.Text(QStringLiteral("GasName")), fullScale};
    }
    default:
        return {date, r.Text(QStringLiteral("GasName")),
                modGasCommon::StatusShortText(qint32(r.Number(QStringLiteral("Alarm_Type"))))};
    }
}

// A missing number, a missing log and a log without records all give true with the header over one
// empty row; false means the database failed.
bool ShowEvents(DetailSheet& sheet, QChar letter, std::optional<qint64> seqNo, platform::Db& db, QString* error)
{
    const EventLayout& layout = EventLayoutOf(letter);
    sheet.setCols(int(layout.headers.size()));
    sheet.setRows(2);
    sheet.MergeRestrictRows = true;
    sheet.FillRow(0, 0, false, layout.headers);

    std::optional<StoredRow> head;
    // SeqNo alone is asked for, because the head row serves here just to prove that the log
    // exists.
    if (seqNo && !ReadHead(db, *seqNo, QStringLiteral("SeqNo"), head, error))
        return false;
    // Without a head row there is no log: no detail row belongs to it.
    if (head) {
        const qint64 relNo = qint64(head->Number(QStringLiteral("SeqNo")));
        qint64 count = 0;
        platform::DbQuery rows = db.newQuery();
        const int shown = kEventsShownWhole + 1;
        if (!ReadRecords(db, QString::fromLatin1(layout.table), QString::fromLatin1(layout.columns), relNo, shown,
                         count, rows, error))
            return false;
        if (count > 0) {
            // With 10 records the sheet has 11 rows and shows them all. With 25 it also has 11
            // rows: the header, the newest 8, an unfilled row and the count row.
            const bool whole = count <= kEventsShownWhole;
            sheet.setRows(whole ? int(count) + 1 : kEventCountRow + 1);
            const int records = whole ? int(count) : kEventsShownNewest;
            // The index is tested before next(), so no row is fetched beyond those shown. If fewer
            // rows arrive than were counted, the loop just ends, and the failed() check below
            // tells an error from a shorter result.
            for (int i = 0; i < records && rows.next(); ++i)
                sheet.FillRow(i + 1, 0, false, EventCells(letter, StoredRow(rows.record())));
            if (rows.failed()) {
                *error = db.lastError();
                return false;
            }
            if (!whole) {
                const QString n = QString::number(count);
                // Alarm and trouble events have three columns, so "Total" and the number get a
                // cell each. The power display has two, so the text is joined there, as in "Total
                // 25 Datas".
                if (letter == u'V' || letter == u'W')
                    sheet.FillRow(kEventCountRow, 0, false,
                                  {QStringLiteral("..."), QStringLiteral("Total"), n + QStringLiteral(" Datas")});
                else
                    sheet.FillRow(kEventCountRow, 0, false,
                                  {QStringLiteral("..."), QStringLiteral("Total ") + n + QStringLiteral(" Datas")});
            }
        }
    }

    sheet.setColAlignment(-1, kLeft);
    // Column 3 is the full scale, the last column of the sensor history.
    if (letter == u'Q')
        sheet.setColAlignment(3, kCentre);
    sheet.setCellAlignment(0, 0, 0, sheet.Cols() - 1, kCentre);
    // Runs once the final row count is set, so the count row is covered too.
    for (int r = 0; r < sheet.Rows(); ++r)
        sheet.setMergeRow(r, false);
    return true;
}

// Gives SeqNo, then Gas1Name, Gas1Unit, Gas1Full, Gas1Point and so on to gas 4: 17 columns.
QString HeadGasColumns()
{
    QStringList columns{QStringLiteral("SeqNo")};
    for (int g = 1; g <= kGases; ++g) {
        for (const char* part : {"Name", "Unit", "Full", "Point"})
            columns << GasColumn(g, part);
    }
    return columns.join(QStringLiteral(", "));
}

// Gives the date with two columns per gas, 9 in all, or 13 with the Judge columns, which are read
// for a bump test alone.
QString HistoryColumns(bool bump)
{
    QStringList columns{QStringLiteral("Dates")};
    for (int g = 1; g <= kGases; ++g) {
        columns << GasColumn(g, "Before") << GasColumn(g, "After");
        if (bump)
            columns << GasColumn(g, "Judge");
    }
    return columns.join(QStringLiteral(", "));
}

// Stored 2 is a pass and 1 a fail. Any other number, a Null, or a test without a Before reading
// shows dashes, even when a judgement is stored.
QString Judgement(float before, const QVariant& judge)
{
    // Exact comparison works here because both sides are the same NoData value narrowed to float.
    if (before == float(modGasCommon::NoData) || judge.isNull())
        return kNoValueShownText;
    switch (judge.toInt()) {
    case 2:
        return QStringLiteral("PASS");
    case 1:
        return QStringLiteral("FAIL");
    default:
        return kNoValueShownText;
    }
}

// Follows the same path and the same true/false rule as ShowEvents, but spreads each record over
// one row per gas.
bool ShowHistory(DetailSheet& sheet, bool bump, std::optional<qint64> seqNo, platform::Db& db, QString* error)
{
    sheet.setCols(bump ? 5 : 4);
    sheet.setRows(2);
    sheet.MergeRestrictRows = true;
    if (bump)
        sheet.FillRow(0, 0, false,
                      {QStringLiteral("DateTime"), QStringLiteral("Gas"), QStringLiteral("Test Result"),
                       QStringLiteral("Concentration"), QStringLiteral("Judge")});
    else
        sheet.FillRow(
            0, 0, false,
            {QStringLiteral("DateTime"), QStringLiteral("Gas"), QStringLiteral("Before"), QStringLiteral("After")});

    std::optional<StoredRow> head;
    if (seqNo && !ReadHead(db, *seqNo, HeadGasColumns(), head, error))
        return false;
    if (head) {
        // Captions and decimals belong to the log, not to a record, so they are built once from
        // the head row and used for each record shown.
        QString captions[kGases];
        int decimals[kGases];
        for (int g = 1; g <= kGases; ++g) {
            const int point = head->Point(GasColumn(g, "Point"));
            // The full scale with the gas's decimals, as the Log Browse table and paper write it.
            captions[g - 1] =
                modGasCommon::GasCaptionOf(head->Text(GasColumn(g, "Name")), head->Text(GasColumn(g, "Unit")),
                                           float(head->Number(GasColumn(g, "Full"))), point);
            decimals[g - 1] = point;
        }
        const qint64 relNo = qint64(head->Number(QStringLiteral("SeqNo")));
        qint64 count = 0;
        platform::DbQuery rows = db.newQuery();
        if (!ReadRecords(db, QString::fromLatin1(bump ? "Bump" : "cHistory"), HistoryColumns(bump), relNo,
                         kHistoriesShown, count, rows, error))
            return false;
        if (count > 0) {
            const int records = count > kHistoriesShown ? kHistoriesShown : int(count);
            // One record gives 7 rows and two give 13; five records give 14, the last holding the
            // count.
            sheet.setRows(count > kHistoriesShown ? kHistoryCountRow + 1 : kHistoryRowsPerRecord * records + 1);
            const QString tail = bump ? QStringLiteral(" ") : QString();
            for (int k = 0; k < records && rows.next(); ++k) {
                const StoredRow r(rows.record());
                for (int g = 1; g <= kGases; ++g) {
                    // The first record fills rows 1 to 4 and the second rows 7 to 10.
                    const int row = kHistoryRowsPerRecord * k + g;
                    QStringList cells{g == 1 ? GeneralDate(r.Date(QStringLiteral("Dates"))) : QString(),
                                      captions[g - 1]};
                    // This text must match what GasCaptionOf returns for a gas without name and
                    // unit; if its wording changes, such a gas would be formatted as readings
                    // instead.
                    if (captions[g - 1] == QStringLiteral("----(---)")) {
                        sheet.FillRow(row, 0, true, cells << kNoValueShownText);
                        continue;
                    }
                    const float before = float(r.Number(GasColumn(g, "Before")));
                    const float after = float(r.Number(GasColumn(g, "After")));
                    cells << modGasCommon::FormatGasValue(before, decimals[g - 1]) + tail
                          << modGasCommon::FormatGasValue(after, decimals[g - 1]) + tail;
                    // Judge is passed as the raw value, not through Number, so that Judgement can
                    // see a Null.
                    if (bump)
                        cells << Judgement(before, rows.record().value(GasColumn(g, "Judge")));
                    sheet.FillRow(row, 0, false, cells);
                }
            }
            if (rows.failed()) {
                *error = db.lastError();
                return false;
            }
            if (count > kHistoriesShown)
                sheet.FillRow(
                    kHistoryCountRow, 0, false,
                    {QStringLiteral("..."), QStringLiteral("Total"), QString::number(count), QStringLiteral("Datas")});
        }
    }

    sheet.setColAlignment(-1, kCentre);
    sheet.setColAlignment(0, kLeft);
    sheet.setColAlignment(1, kLeft);
    sheet.setCellAlignment(0, 0, 0, sheet.Cols() - 1, kCentre);
    for (int r = 0; r < sheet.Rows(); ++r)
        sheet.setMergeRow(r, false);
    return true;
}

// The key's number as a log number; nothing when it is not a whole number.
std::optional<qint64> LogNumber(const QString& numberText)
{
    bool ok = false;
    // An empty text, other characters or a number too large for 64 bits clears ok.
    const qint64 n = numberText.toLongLong(&ok);
    return ok ? std::optional<qint64>(n) : std::nullopt;
}

} // namespace

DetailSheet BuildLogDetail(const QString& key, const LogDetailContext& context)
{
    DetailSheet sheet;
    const QChar letter = LogTypeLetter::LetterOf(key);
    const LogTypeLetter::Kind* item = letter.isNull() ? nullptr : LogTypeLetter::ByItemLetter(letter);
    const std::optional<qint64> seqNo = LogNumber(modMain::DropLastTwo(key));
    // Set before the database is touched, so a display that fails can still hand the selection on.
    // Folder keys select nothing.
    if (item && seqNo)
        sheet.Selects = DetailSheet::Selection{item->LogType, *seqNo};
    // Laid before any decision, so each early return below already has a header.
    Frame(sheet);

    if (!letter.isNull() && (LogTypeLetter::IsGroupingLetter(letter) || LogTypeLetter::ByFolderLetter(letter))) {
        Folder(sheet);
        return sheet;
    }
    // An unknown letter is not an error: the bare frame goes back with Error empty.
    if (!item)
        return sheet;

    QString error;
    bool ok = false;
    {
        // The block ends the connection's life before a result is chosen; error and ok are
        // declared outside it because they are needed afterwards.
        platform::Db db(context.DatabasePath);
        if (!db.isOpen()) {
            error = db.lastError();
        } else {
            // seqNo may still be empty here; the displays then run no query and show their headers
            // without an error.
            switch (item->ItemLetter.unicode()) {
            case u'G':
            case u'K':
                ok = ShowTrend(sheet, item->ItemLetter == u'K', seqNo, db, context.DataFolder, &error);
                break;
            case u'H':
            case u'b':
                ok = ShowHistory(sheet, item->ItemLetter == u'b', seqNo, db, &error);
                break;
            default:
                ok = ShowEvents(sheet, item->ItemLetter, seqNo, db, &error);
                break;
            }
        }
    }
    if (ok)
        return sheet;
    // Half a display would mislead: the frame alone, with the reason.
    DetailSheet failed;
    Frame(failed);
    failed.Selects = sheet.Selects;
    // Alarm readings taken before a later query failed are still valid, so they are kept.
    failed.AlarmPoints = sheet.AlarmPoints;
    // A failure without a reason gets a general message, so that it does not look like a success.
    failed.Error = error.isEmpty() ? ::modMain::GetMessage(30340) : error;
    return failed;
}

} // namespace LogDetail

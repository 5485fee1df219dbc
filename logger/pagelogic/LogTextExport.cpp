// The text export of a stored log, from its loaded record or, for event logs, from the database.
#include "logger/pagelogic/LogTextExport.h"
#include "instrument/NoValue.h"
#include "messages/Messages.h"

#include "instrument/OleDate.h"
#include "instrument/modGasCommon.h"
#include "logger/core/modMain.h"
#include "logger/logs/DetailRows.h"
#include "logger/logs/clsAlarm.h"
#include "logger/logs/clsHistory.h"
#include "logger/logs/clsInterval.h"
#include "platform/Db.h"

#include <QIODevice>
#include <QStringList>

#include <utility>

namespace LogTextExport {

namespace {

using modMain::GetMessage;

// Turns one stored log into delimited text. MakeLogText picks a layout by LogType, and the layout
// function adds its head, captions and data rows to a Lines object, which joins the fields and
// holds the pending text. Trends and histories come from records already loaded by the caller,
// while Events opens the database itself and reads a head row, then its detail rows. Only the
// interval layout can stream to a device, flushing as it goes; otherwise the text stays in Lines
// until TakeText hands it over. MakeExportText reuses the alarm layout for the detail window.
const QString kStars = QStringLiteral("*****");
const QString kLineEnd = QStringLiteral("\r\n");

QString Date(OleDate d)
{
    return ExportDate(d.value());
}

// "MM/dd HH:mm:ss" of a maximum or minimum, with the dashes of no extreme and the stars of no date.
QString ExtremeDate(float value, OleDate date)
{
    // The marker is compared exactly, which works because -118 has an exact float form. It is
    // tested before the date, so a missing extreme shows dashes even when its date is missing too.
    if (value == -118.0f)
        return kNoValueShownText;
    // Both the day and the time must match the empty date: the same day with 5 seconds on the
    // clock is still printed as a date.
    if (date.dayNumber() == OleDate::noDate().dayNumber() && date.secondOfDay() == 0)
        return kStars;
    return date.toDateTime().toString(QStringLiteral("MM/dd HH:mm:ss"));
}

QString Reading(float value, int decimals)
{
    return modGasCommon::FormatGasValuePlain(value, decimals);
}

// FormatOverValue of the reading text, decided on the number the text shows rather than by reading the
// text back: "-----" without a full scale, "OVER" outside 0 to the full scale, words unchanged.
QString Bounded(float value, const GasListRecord& gas)
{
    // The missing full scale is tested first, so even a good reading shows dashes when there is
    // nothing to measure it against.
    if (gas.Full == kNoValue)
        return kNoValueShownText;
    const QString text = Reading(value, gas.Point);
    if (!modGasCommon::ShowsNumber(value))
        return text;
    // Rounding comes before the range test so that text and verdict agree. With a full scale of
    // 100 and no decimals, 100.4 shows as 100 and stays, while 100.6 shows as 101 and becomes
    // "OVER"; -0.4 rounds to zero and is not below the range.
    const float shown = static_cast<float>(modGasCommon::RoundAsShown(value, gas.Point));
    return shown < 0.0f || shown > gas.Full ? QStringLiteral("OVER") : text;
}

// Collects lines into the whole text or writes them into a device; a failed write stops every later one.
class Lines
{
public:
    // The device is borrowed and must outlive this object. A null device means the lines are
    // collected for TakeText.
    Lines(const QString& separator, QIODevice* file) : m_separator(separator), m_file(file) {}

    // A list holding one empty string has nothing to join and gives a blank line, which the
    // layouts use as a spacer.
    void Add(const QStringList& fields) { m_pending += fields.join(m_separator) + kLineEnd; }
    // The lines added so far go out as one write.
    void Flush()
    {
        // Without a device the pending text must stay untouched, because TakeText returns it
        // later.
        if (!m_file || m_pending.isEmpty() || !m_ok)
            return;
        // A write puts the text and one CR LF: the pending text's last line end is that CR LF.
        const QByteArray bytes = m_pending.toUtf8();
        // A short write counts as a failure as well. The comparison uses the UTF-8 byte count,
        // which is larger than the character count once a caption holds non-ASCII letters.
        if (m_file->write(bytes) != bytes.size()) {
            m_ok = false;
            m_error = m_file->errorString();
        }
        m_pending.clear();
    }
    // A long log goes out in blocks: a write per line costs more than making the line.
    void FlushFull()
    {
        // The size is tested after whole lines were added, so a block never ends inside a line:
        // 32,760 pending characters plus a line of 60 go out as 32,820.
        if (m_pending.size() >= kBlockChars)
            Flush();
    }
    bool Ok() const { return m_ok; }
    QString Error() const { return m_error; }
    QString TakeText() { return std::exchange(m_pending, QString()); }

private:
    // 32,768, counted in UTF-16 units of the pending text and not in bytes written.
    static constexpr qsizetype kBlockChars = 1 << 15;
    QString m_separator;
    QIODevice* m_file;
    QString m_pending;
    bool m_ok = true;
    QString m_error;
};

// Exported readings are never converted, so neither are their captions.
QStringList GasCaptions(const LogRecord& log)
{
    QStringList captions;
    for (int g = 0; g < 4; ++g)
        captions << modGasCommon::GasCaptionPlain(log, g, nullptr);
    return captions;
}

// STEL and TWA of a trend's gas: stars for gases 1 and 2, dashes for a disabled gas or a stored -121.
QStringList ShortTermFields(const GasListRecord& gas, int g)
{
    // g counts from 0, so this covers 0 and 1. It precedes the Enable test, so a disabled gas 1 or
    // 2 still gets stars here, not dashes.
    if (g < 2)
        return {kStars, kStars};
    auto field = [&](float v) { return !gas.Enable || v == -121.0f ? kNoValueShownText : Reading(v, gas.Point); };
    return {field(gas.Stel), field(gas.Twa)};
}

// Lines 2 and 3 of a trend: the property caption and the log's name.
void TrendHead(Lines& out, const LogRecord& log)
{
    out.Add({GetMessage(5604), GetMessage(5605)});
    out.Add({GetMessage(5606), log.GasBaseInfo(LogHeadKind::Names).toString()});
}

// Shared by the trend and history layouts. Events writes the same three captions itself, since it
// has query columns and no loaded record.
void Identities(Lines& out, const LogRecord& log)
{
    out.Add({GetMessage(5608), log.GasBaseInfo(LogHeadKind::SerialNo).toString()});
    out.Add({GetMessage(5609), log.GasBaseInfo(LogHeadKind::StationID).toString()});
    out.Add({GetMessage(5610), log.GasBaseInfo(LogHeadKind::UserID).toString()});
}

// The columns must stay in step with the data rows of both trends: number, date, then four gases.
QStringList DataHeader(const LogRecord& log)
{
    return QStringList{GetMessage(5620), GetMessage(5621)} + GasCaptions(log);
}

// The log is not const because reading it in merged order moves its cursors.
void Interval(Lines& out, clsInterval& log, const Options& options)
{
    const LogHeader& head = log.Header();
    out.Add({QStringLiteral("Nivora Data Sample (Interval Trend)")});
    TrendHead(out, log);
    QString period = Date(head.Dates) + GetMessage(5676);
    // A log without an end date keeps its period open: the start and the joining text, with
    // nothing after them.
    if (!(head.Last == OleDate::noDate()))
        period += Date(head.Last);
    out.Add({GetMessage(5607), period});
    Identities(out, log);
    // Samples and events are added together because they share one numbering below.
    out.Add({GetMessage(5611), QString::number(log.DataCount() + log.EventCount())});
    out.Add({GetMessage(5612), QString::number(head.Interval)});
    // Ten captions for ten fields per gas: the gas caption, seven values and the two short-term
    // fields. A column added here needs one in both branches of the loop below.
    out.Add({GetMessage(5750), GetMessage(5613), GetMessage(5614), GetMessage(5663), GetMessage(5615), GetMessage(5664),
             GetMessage(5642), GetMessage(5643), GetMessage(5644), GetMessage(5645)});
    for (int g = 0; g < 4; ++g) {
        const GasListRecord& gas = log.Gas(g);
        QStringList fields{modGasCommon::GasCaptionPlain(log, g, nullptr)};
        if (gas.Enable) {
            // Measured values go through Bounded and may read "OVER"; the warning and alarm
            // settings are printed as they are.
            fields << Bounded(gas.Avr, gas) << Bounded(gas.Max, gas) << ExtremeDate(gas.Max, gas.MaxDate)
                   << Bounded(gas.Min, gas) << ExtremeDate(gas.Min, gas.MinDate) << Reading(gas.Warning, gas.Point)
                   << Reading(gas.Alarm, gas.Point);
        } else {
            // Seven dashes stand for the seven values of an enabled gas, which keeps STEL and TWA
            // under their captions.
            for (int k = 0; k < 7; ++k)
                fields << kNoValueShownText;
        }
        out.Add(fields + ShortTermFields(gas, g));
    }
    out.Add({QString()});
    out.Add(DataHeader(log));
    // Sends the head as one write before the first sample; it does nothing when the text is being
    // collected.
    out.Flush();

    // Samples and events in time order, one numbering.
    qint32 number = 0;
    // Restarts the merge, so that a second export of the same record begins at its first row
    // again.
    log.setGetOrder(0);
    for (;;) {
        // An empty std::function throws when called, hence the test. The hook also runs before the
        // pass that finds the end: three rows give four calls.
        if (options.BeforeLine)
            options.BeforeLine();
        // The sign tells the kind and the size gives a 1-based index: 3 is ValueRow(2), -3 is
        // EventRow(2), and 0 ends the merge.
        const qint32 n = log.getOrder();
        if (n == 0)
            break;
        QStringList fields{QString::number(++number)};
        if (n > 0) {
            const IntervalValueRow& row = *log.ValueRow(n - 1);
            fields << Date(row.DateTimes);
            for (int g = 0; g < 4; ++g)
                fields << Bounded(row.GasValue[size_t(g)], log.Gas(g));
        } else {
            const IntervalEventRow& row = *log.EventRow(-n - 1);
            fields << Date(row.DateTimes);
            // Event readings skip the full-scale test, so a value above the range prints as its
            // number and not as "OVER".
            for (int g = 0; g < 4; ++g)
                fields << Reading(row.GasEvent[size_t(g)], log.Gas(g).Point);
        }
        out.Add(fields);
        out.FlushFull();
        // After a failed write nothing more can reach the device, so the rest of the log is not
        // formatted.
        if (!out.Ok())
            return;
    }
    // Writes the last block, which is usually below the size FlushFull waits for.
    out.Flush();
}

void Alarm(Lines& out, const clsAlarm& log, bool detailWindow)
{
    // Sampling only matters for the detail window; MakeLogText passes false and so gets the alarm
    // title and the gas lines whatever the record holds.
    const bool intervalSampling = detailWindow && log.Header().Sampling == 2;
    out.Add({intervalSampling ? QStringLiteral("Nivora Data Sample (Interval Trend)")
                              : QStringLiteral("Nivora Data Sample (Alarm Trend)")});
    TrendHead(out, log);
    out.Add({GetMessage(5616), Date(log.Header().Dates)});
    Identities(out, log);
    out.Add({GetMessage(5611), QString::number(log.DataCount())});
    out.Add({GetMessage(5612), QString::number(log.Header().Interval)});
    // Five captions, matching the gas caption, two settings and two short-term fields. This line
    // is written in both forms, while the gas lines depend on the sampling.
    out.Add({GetMessage(5750), GetMessage(5642), GetMessage(5643), GetMessage(5644), GetMessage(5645)});
    if (!intervalSampling) {
        for (int g = 0; g < 4; ++g) {
            const GasListRecord& gas = log.Gas(g);
            QStringList fields{modGasCommon::GasCaptionPlain(log, g, nullptr)};
            if (gas.Enable)
                fields << Reading(gas.Warning, gas.Point) << Reading(gas.Alarm, gas.Point);
            else
                fields << kNoValueShownText << kNoValueShownText;
            out.Add(fields + ShortTermFields(gas, g));
        }
    }
    out.Add({QString()});
    out.Add(DataHeader(log));
    for (int i = 0; i < log.DataCount(); ++i) {
        const AlarmSampleRow& row = *log.Row(i);
        QStringList fields{QString::number(i + 1), Date(row.DateTimes)};
        for (int g = 0; g < 4; ++g)
            fields << Bounded(row.Value[size_t(g)], log.Gas(g));
        out.Add(fields);
    }
}

void HistoryHead(Lines& out, const clsHistory& log, const QString& title)
{
    out.Add({title});
    Identities(out, log);
    out.Add({GetMessage(5668), Date(log.Header().Dates)});
    out.Add({QString()});
    // The empty third caption stands above the row labels that the calibration and bump layouts
    // put before the gas values.
    out.Add(QStringList{GetMessage(5620), GetMessage(5621), QString()} + GasCaptions(log));
}

void Calibration(Lines& out, const clsHistory& log)
{
    HistoryHead(out, log, QStringLiteral("Nivora Data Sample (Cal. History)"));
    const QStringList labels = HistoryRowLabels(HistoryKind::Calibration);
    for (int i = 0; i < log.DataCount(); ++i) {
        QStringList before{QString::number(i + 1), Date(log.Dates(i)), labels[0]};
        // Each calibration takes two lines; the second leaves number and date empty so that its
        // label and values line up with the first.
        QStringList after{QString(), QString(), labels[1]};
        for (int g = 0; g < 4; ++g) {
            // Calibration readings are printed without the full-scale test, unlike those of the
            // bump test.
            before << Reading(log.Before(g, i), log.Gas(g).Point);
            after << Reading(log.After(g, i), log.Gas(g).Point);
        }
        out.Add(before);
        out.Add(after);
    }
}

void Bump(Lines& out, const clsHistory& log)
{
    HistoryHead(out, log, QStringLiteral("Nivora Data Sample (Bump Test)"));
    const QStringList labels = HistoryRowLabels(HistoryKind::BumpTest);
    for (int i = 0; i < log.DataCount(); ++i) {
        QStringList result{QString::number(i + 1), Date(log.Dates(i)), labels[0]};
        QStringList concentration{QString(), QString(), labels[1]};
        QStringList judge{QString(), QString(), labels[2]};
        for (int g = 0; g < 4; ++g) {
            result << Bounded(log.Before(g, i), log.Gas(g));
            concentration << Bounded(log.After(g, i), log.Gas(g));
            const float j = log.Judge(g, i);
            // The verdict is stored as a float code: 2 is a pass, 1 a fail, and any other value
            // shows dashes.
            judge << (j == 2.0f ? QStringLiteral("PASS") : j == 1.0f ? QStringLiteral("FAIL") : kNoValueShownText);
        }
        out.Add(result);
        out.Add(concentration);
        out.Add(judge);
    }
}

// A stored ISO date as export text; an unreadable one stays as stored.
QString StoredDate(const QVariant& value)
{
    bool ok = false;
    const OleDate d = OleDate::fromIsoText(value.toString(), &ok);
    return ok ? Date(d) : value.toString();
}

bool Events(Lines& out, const Source& source, QString& error)
{
    // The labels must match the columns in number and order, because the row loop reads as many
    // values as there are labels.
    struct Layout
    {
        const char* title;
        const char* table;
        QStringList labels;
        const char* columns;
    };
    Layout layout;
    switch (source.LogType) {
    case 5:
        layout = {"Alarm Events", "Alarm_Event", {QStringLiteral("Gas"), QStringLiteral("Event")}, "GasName, Alarm_Type"};
        break;
    case 6:
        layout = {"Trouble Events", "Trouble_Event", {QStringLiteral("Gas/Body"), QStringLiteral("Event")},
                  "GasName, Alarm_Type"};
        break;
    case 7: layout = {"Power Events", "Power_Event", {QStringLiteral("Power")}, "Power_Type"}; break;
    // MakeLogText sends only kinds 5 to 8 here, so this case serves kind 8.
    default:
        layout = {"Sensor History", "SensorHistory",
                  {QStringLiteral("SensorNO"), QStringLiteral("Gas"), QStringLiteral("FullScale")},
                  "SensorNo, GasName, FullScale"};
        break;
    }

    platform::Db db(source.DatabasePath);
    if (!db.isOpen()) {
        error = db.lastError();
        return false;
    }
    platform::DbQuery head = db.newQuery();
    if (!db.exec(head, QStringLiteral("SELECT SeqNo, SerialNo, StationID, UserID, Dates FROM Log_Head WHERE SeqNo = ?"),
                 {source.SeqNo})) {
        error = db.lastError();
        return false;
    }
    // next() is false both on an error and when no row exists; failed() tells them apart, and a
    // missing log gets its own message.
    if (!head.next()) {
        error = head.failed() ? db.lastError() : ::modMain::GetMessage(30357);
        return false;
    }
    const qint64 key = head.value(0).toLongLong();
    out.Add({QStringLiteral("Nivora Data Sample (%1)").arg(QLatin1String(layout.title))});
    out.Add({GetMessage(5608), head.value(1).toString()});
    out.Add({GetMessage(5609), head.value(2).toString()});
    out.Add({GetMessage(5610), head.value(3).toString()});
    out.Add({GetMessage(5668), StoredDate(head.value(4))});
    out.Add({QString()});
    out.Add(QStringList{GetMessage(5620), GetMessage(5621)} + layout.labels);
    head.finish();

    platform::DbQuery rows = db.newQuery();
    // Table and column names cannot be bound as parameters, so they are put into the text, and
    // they come only from the fixed layouts above. The key is bound.
    if (!db.exec(rows,
                 QStringLiteral("SELECT Dates, %1 FROM %2 WHERE RelNo = ? %3")
                     .arg(QLatin1String(layout.columns), QLatin1String(layout.table), QLatin1String(kNewestFirst)),
                 {key})) {
        error = db.lastError();
        return false;
    }
    qint32 number = 0;
    while (rows.next()) {
        QStringList fields{QString::number(++number), StoredDate(rows.value(0))};
        // Starts at 1 because column 0 is the date, already added.
        for (int c = 1; c <= int(layout.labels.size()); ++c) {
            const QVariant v = rows.value(c);
            // Null is handled first: toInt() would turn it into 0, and a power event would then
            // read "OFF". For kinds 5 and 6 only the second column is a status code to translate.
            if (v.isNull())
                fields << QString();
            else if (source.LogType == 5 || source.LogType == 6)
                fields << (c == 2 ? modGasCommon::StatusShortText(v.toInt()) : v.toString());
            else if (source.LogType == 7)
                fields << (v.toInt() != 0 ? QStringLiteral("ON") : QStringLiteral("OFF"));
            else
                fields << v.toString();
        }
        out.Add(fields);
    }
    // The loop also ends on a read error, so without this test a cut-off list would pass for a
    // complete one.
    if (rows.failed()) {
        error = db.lastError();
        return false;
    }
    return true;
}

} // namespace

QString ExportDate(double oleDate)
{
    return OleDate(oleDate).toText(u'/');
}

Result MakeLogText(const Source& source, const Options& options)
{
    Result result;
    // A device given for any other kind is ignored, and the text is returned instead.
    const bool toFile = source.LogType == 1 && options.File;
    Lines out(options.Separator, toFile ? options.File : nullptr);
    switch (source.LogType) {
    case 1:
        // A missing record is not an error: the result stays Ok with an empty text.
        if (source.Interval)
            Interval(out, *source.Interval, options);
        break;
    case 2:
        if (source.Alarm)
            Alarm(out, *source.Alarm, false);
        break;
    case 3:
        if (source.History)
            Calibration(out, *source.History);
        break;
    case 10:
        if (source.History)
            Bump(out, *source.History);
        break;
    case 5:
    case 6:
    case 7:
    case 8:
        result.Ok = Events(out, source, result.Error);
        break;
    default:
        break;
    }
    if (toFile) {
        result.Ok = out.Ok();
        result.Error = out.Error();
        return result;
    }
    // When Events fails, this still holds the lines added before the failure, so callers must
    // check Ok before using the text.
    result.Text = out.TakeText();
    return result;
}

QString MakeExportText(const clsAlarm& log, const QString& separator)
{
    Lines out(separator, nullptr);
    Alarm(out, log, true);
    return out.TakeText();
}

} // namespace LogTextExport

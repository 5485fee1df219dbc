// Event and sensor-history reports: the log's identity from Log_Head, then its stored rows, newest first.
#include "logger/print/frmPrint.h"
#include "messages/Messages.h"

#include "common/AppContext.h"
#include "instrument/modGasCommon.h"
#include "logger/core/DueRules.h"
#include "logger/core/modMain.h"
#include "logger/logs/DetailRows.h"
#include "logger/print/PrintTarget.h"
#include "platform/Db.h"

#include <QVariant>

#include <vector>

namespace {

// Turns one log's stored events or sensor rows into a printed table. The request's kind selects a
// table; the log's identity and all its rows are read into text first and then laid out with
// PrintRow, Rule and BreakPage. These work from column edges and alignment codes held in the form,
// so the codes have to be set before the row they are meant for. The edges here are fractions of
// the printable width.
constexpr float kEventEdges[] = {0.0f, 0.1f, 0.4f, 0.55f, 0.7f, 0.85f};

// Columns read per kind, after Dates; the cell texts follow from them.
struct EventTable
{
    qint32 kind;
    const char* table;
    // Goes into the SELECT behind Dates, so the first name here is result value 1, the second
    // value 2.
    const char* columns;
};

// KindCells reads these columns by position and KindHeader names them in the same order. A change
// to a column list has to be made in all three places.
constexpr EventTable kEventTables[] = {
    {PrintKind::AlarmEvents, "Alarm_Event", "GasName, Alarm_Type"},
    {PrintKind::TroubleEvents, "Trouble_Event", "GasName, Alarm_Type"},
    {PrintKind::PowerEvents, "Power_Event", "Power_Type"},
    {PrintKind::SensorHistory, "SensorHistory", "SensorNo, GasName, FullScale"},
};

// Gives a pointer into the constant table, or null for a kind that has no event table.
const EventTable* TableOf(qint32 kind)
{
    for (const EventTable& t : kEventTables) {
        if (t.kind == kind)
            return &t;
    }
    return nullptr;
}

// A stored value as text: a NULL prints as nothing.
QString Text(const QVariant& v)
{
    return v.isNull() ? QString() : v.toString();
}

// A stored date in the general date form; a text that is no date prints as it stands.
QString DateText(const QVariant& v)
{
    if (v.isNull())
        return QString();
    bool ok = false;
    const OleDate date = OleDate::fromIsoText(v.toString(), &ok);
    // Text that does not parse is kept, so an odd stored date still shows up on paper.
    return ok ? modMain::GeneralDateText(date.toDateTime()) : v.toString();
}

// The cells after "No" and "Date/Time" of one stored row of the kind.
QStringList KindCells(qint32 kind, const platform::DbQuery& q)
{
    switch (kind) {
    case PrintKind::AlarmEvents:
    case PrintKind::TroubleEvents: {
        // The NULL test comes before toInt(), which would turn a NULL into 0 and print the status
        // text of code 0.
        const QVariant code = q.value(2);
        return {Text(q.value(1)), code.isNull() ? QString() : modGasCommon::StatusShortText(code.toInt())};
    }
    case PrintKind::PowerEvents: {
        const QVariant on = q.value(1);
        // A NULL stays blank instead of reading as OFF; 0 is OFF and any other number is ON.
        return {on.isNull() ? QString() : (on.toInt() != 0 ? QStringLiteral("ON") : QStringLiteral("OFF"))};
    }
    default: {
        const QVariant full = q.value(3);
        // A plain number, with the system's decimal separator as every printed number has.
        return {Text(q.value(1)), Text(q.value(2)),
                full.isNull() ? QString() : modGasCommon::FormatNumber(full.toDouble(), QString())};
    }
    }
}

QStringList KindHeader(qint32 kind)
{
    QStringList cells{modMain::GetMessage(5620), modMain::GetMessage(5621)};
    switch (kind) {
    case PrintKind::AlarmEvents:
        return cells << QStringLiteral("Gas") << QStringLiteral("Event");
    case PrintKind::TroubleEvents:
        return cells << QStringLiteral("Gas/Body") << QStringLiteral("Event");
    case PrintKind::PowerEvents:
        return cells << QStringLiteral("Power");
    default:
        return cells << QStringLiteral("SensorNO") << QStringLiteral("Gas") << QStringLiteral("FullScale");
    }
}

} // namespace

// A kind without a table ends after two blank rows, a log without rows after its identity block.
// Database errors and a missing log leave by PrintFailure.
void frmPrint::PrintEventReport(PrintTarget& target)
{
    const float width = static_cast<float>(target.ScaleWidth());
    for (int i = 0; i < 6; ++i)
        setColumnLeft(i, kEventEdges[i] * width);
    // Closes the last column: PrintRow needs the edge of column i + 1 to centre or right-align
    // column i. At a width of 10000, column 4 runs from 7000 to 8500.
    setColumnLeft(6, width);
    setColumnAligns(3);
    target.setForeColor(0);
    PrintRow(target, {QString()});
    PrintRow(target, {QString()});
    const qint32 kind = DataType();
    const EventTable* table = TableOf(kind);
    if (!table)
        return;

    // Everything is read before anything more is printed; the connection closes at once.
    QStringList identity;
    std::vector<QStringList> rows;
    {
        platform::Db db(m_ctx.DatabasePath);
        if (!db.isOpen())
            throw PrintFailure{db.lastError()};
        platform::DbQuery head = db.newQuery();
        if (!db.exec(head,
                     QStringLiteral("SELECT SeqNo, SerialNo, StationID, UserID, Dates FROM Log_Head WHERE SeqNo = ?"),
                     {SeqNo()}))
            throw PrintFailure{db.lastError()};
        if (!head.next()) {
            // next() is false both at the end of the rows and on a read error. Without this test
            // an error would be reported as a log that does not exist.
            if (head.failed())
                throw PrintFailure{db.lastError()};
            throw PrintFailure{::modMain::GetMessage(30363, {SeqNo()}), frmPrint::kDataNotFoundText};
        }
        const qint64 relNo = head.value(0).toLongLong();
        identity = {Text(head.value(1)), Text(head.value(2)), Text(head.value(3)), DateText(head.value(4))};
        head.finish();

        platform::DbQuery detail = db.newQuery();
        // Rows of one moment come newest-stored first, as the dates alone cannot order them.
        const QString sql = QStringLiteral("SELECT Dates, %1 FROM %2 WHERE RelNo = ? %3")
                                .arg(QString::fromLatin1(table->columns), QString::fromLatin1(table->table),
                                     QLatin1String(kNewestFirst));
        if (!db.exec(detail, sql, {relNo}))
            throw PrintFailure{db.lastError()};
        while (detail.next()) {
            // The number cell stays empty here and is filled in when the row is printed.
            QStringList cells{QString(), DateText(detail.value(0))};
            cells << KindCells(kind, detail);
            rows.push_back(cells);
        }
        // The loop also ends on a read error; unchecked, a cut-off list would print as if it were
        // complete.
        if (detail.failed())
            throw PrintFailure{db.lastError()};
    }

    // Identity block.
    setColumnAligns(1, 0, 2);
    PrintRow(target, {modMain::GetMessage(5604), QString(), modMain::GetMessage(5605)});
    setColumnAligns(0, 0, 2);
    Rule(target, 1);
    PrintRow(target, {QString()});
    // Same order as identity: serial number, station, user, date.
    const int labels[] = {5608, 5609, 5610, 5668};
    for (int i = 0; i < 4; ++i)
        PrintRow(target, {modMain::GetMessage(labels[i]), QString(), identity.at(i)});
    PrintRow(target, {QString()});
    PrintRow(target, {QString()});
    if (rows.empty())
        return;

    // Prints the column heads centred, then leaves the codes set for the data rows, so it has to
    // run before the first row and again on each new page.
    const auto header = [&] {
        if (kind == PrintKind::PowerEvents) {
            setColumnAligns(1, 0, 2);
        } else {
            setColumnAligns(1);
        }
        PrintRow(target, KindHeader(kind));
        if (kind == PrintKind::PowerEvents) {
            setColumnAlign(0, 1);
            setColumnAligns(0, 1, 2);
        } else {
            setColumnAligns(0);
            // Comes after the call for all columns, which would otherwise set the number column
            // back to left.
            setColumnAlign(0, 1);
            if (kind == PrintKind::SensorHistory)
                setColumnAlign(4, 1);
        }
        Rule(target, 1);
    };
    header();
    const int count = static_cast<int>(rows.size());
    for (int i = 0; i < count; ++i) {
        QStringList& cells = rows[static_cast<size_t>(i)];
        // Counts on across pages; the newest row is number 1.
        cells[0] = QString::number(i + 1);
        PrintRow(target, cells);
        // BreakPage prints only the page title on a new page, so the column heads are repeated
        // here.
        if (BreakPage(target, i == count - 1))
            header();
    }
}

// The text export of a stored log: one layout per log kind, lines ending in CR LF, fields joined by the
// caller's separator without quoting. Dates, decimal points and the layout are the same in every locale;
// only the labels follow the interface language.
#pragma once

#include <QString>

#include <functional>

class QIODevice;
class clsAlarm;
class clsHistory;
class clsInterval;

namespace LogTextExport {

// The log to write: its kind and key, the loaded records of the kinds that have one, and the database
// that event logs and sensor histories are read from.
struct Source
{
    qint32 LogType = 0;
    qint64 SeqNo = 0;
    QString DatabasePath;
    clsInterval* Interval = nullptr; // kind 1; its merge cursors are restarted and advanced
    const clsAlarm* Alarm = nullptr; // kind 2
    const clsHistory* History = nullptr; // kinds 3 and 10
};

struct Options
{
    QString Separator = QStringLiteral(",");
    // Kind 1 only: the lines go into this device as they are built (the header as one write, then each
    // data line), and the text returned is empty. Every other kind ignores it.
    QIODevice* File = nullptr;
    // Run before each data line of kind 1, so that a long export can let the windows breathe.
    std::function<void()> BeforeLine;
};

struct Result
{
    QString Text;
    bool Ok = true;
    QString Error; // why the export stopped, when not Ok
};

// The text of the log; any kind without a layout gives an empty text.
Result MakeLogText(const Source& source, const Options& options);

// The alarm-trend layout of the trend detail window: titled "(Interval Trend)" and without the gases'
// summary lines when the record's sampling is 2.
QString MakeExportText(const clsAlarm& log, const QString& separator);

// "yyyy/MM/dd HH:mm:ss", whatever the locale.
QString ExportDate(double oleDate);

} // namespace LogTextExport

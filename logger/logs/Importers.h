// The import of a downloaded memory image: each of the six log kinds read from the image, stamped with the
// detector it came from and stored, with its lines in the information log and the serial log.
#pragma once

#include "platform/Db.h"

#include <QString>
#include <QtGlobal>

#include <array>
#include <functional>

class clsInstrument;
class uclNvif;
struct AppContext;

namespace Importers {

// The kinds in the order a download imports them.
enum class LogKind
{
    IntervalTrends,
    AlarmTrends,
    AlarmEvents,
    TroubleEvents,
    Histories,
    PowerEvents,
};
inline constexpr std::array<LogKind, 6> kImportOrder{LogKind::IntervalTrends, LogKind::AlarmTrends,
                                                     LogKind::AlarmEvents,    LogKind::TroubleEvents,
                                                     LogKind::Histories,      LogKind::PowerEvents};

// Colours of the information-log lines, as the settings hold colours.
inline constexpr qint32 kGreen = 0 + 256 * 192;
inline constexpr qint32 kRed = 255;
inline constexpr qint32 kNoDataColour = 192 + 256 * 64 + 65536 * 64;

// What an import tells the window it runs for.
struct Hooks
{
    std::function<void(const QString& text, qint32 colour)> InfoLog; // one line of the information log
    std::function<void()> TreeStale;                                 // the stored logs changed
    std::function<QString()> SaveErrorLog; // keep the serial log as an error log: its new name, empty on failure
};

// The image at the context's DumpFilePath, read through the link into the log collections and stored under
// the context's paths.
class clsLogImport
{
public:
    // run: the run of the command the import is part of; without one each import is a run of its own.
    clsLogImport(const AppContext& ctx, uclNvif& link, clsInstrument& instrument, Hooks hooks,
                 platform::DbRun* run = nullptr);

    // One kind. True only when its area was read without fault (an empty area is no fault) and every log
    // it holds was stored whole; a failure shows "Data Download Failed." in red in place of the kind's
    // "Complete" line, followed by how many of its logs were not stored for their own reasons, and the
    // serial log ends the kind with its failure line. Each log not stored gets one serial-log line naming
    // it as the Data page does (its kind and its date and time) with the reason. Once a store found the
    // database held by another program (the run's one wait spent), or damaged, the run tries no further
    // store: the later logs, of this kind and of the kinds after it, are only named and counted. When a log
    // reported Error, the serial log is kept as an error log after the kind, and a red line names the copy.
    bool Import(LogKind kind);

    // The six kinds in order, each whatever the one before did; True only when all six succeeded. An image
    // that is missing or not whole (the remains of a failed download) imports nothing and gives False.
    // When the stores stopped, one line (information and serial log) says how many logs were not stored
    // and why, naming the database. The serial log is kept as an error log once, after the six kinds.
    bool ImportAll();

    // Whether the file at path is a whole memory image.
    static bool ImageWhole(const QString& path);

private:
    template <class Collection> bool Run(LogKind kind, platform::DbRun& run);
    bool AreaEmpty(LogKind kind) const;
    // The error copy the kinds asked for, made once, and a line naming it.
    void KeepErrorLog();

    const AppContext& m_ctx;
    uclNvif& m_link;
    clsInstrument& m_instrument;
    Hooks m_hooks;
    platform::DbRun* m_run;
    platform::DbRun* m_allRun = nullptr; // ImportAll's, while it imports the six kinds
    QString m_storesStopped;          // why the run stores nothing more; empty while it does
    platform::Db::ErrorKind m_stopKind = platform::Db::ErrorKind::None;
    int m_notStoredWhileStopped = 0; // the logs that failed for it or were not tried
    bool m_inAll = false;            // inside ImportAll
    bool m_errorCopyDue = false;     // a kind asked for the serial log to be kept as an error log
    bool m_anyNotStored = false;     // a log was not stored, and a serial-log line names it
};

} // namespace Importers

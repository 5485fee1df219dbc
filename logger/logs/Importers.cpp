// The import of a downloaded memory image into stored logs, kind by kind.
#include "logger/logs/Importers.h"
#include "messages/Messages.h"

#include "common/AppContext.h"
#include "instrument/modBinaryDump.h"
#include "link/LogCollections.h"
#include "link/clsReplyParser.h"
#include "link/clsSerialLog.h"
#include "link/uclNvif.h"
#include "logger/core/DueRules.h"
#include "logger/core/modMain.h"
#include "logger/logs/clsAlarmEvents.h"
#include "logger/logs/clsAlarms.h"
#include "logger/logs/clsHistorys.h"
#include "logger/logs/clsIntervals.h"
#include "logger/logs/clsPowerEvents.h"
#include "logger/logs/TrendRecord.h"
#include "logger/logs/clsTroubleEvents.h"
#include "platform/CrashPoint.h"
#include "platform/Db.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFileInfo>

#include <algorithm>
#include <optional>
#include <type_traits>

namespace Importers {

namespace {

// Message numbers of one kind; 0 where the kind writes no line.
struct KindLines
{
    int Start;        // information log, before the read
    int Items;        // information log, before the logs are stored
    int Done;         // information log, every log stored
    int None;         // information log, the area holds no log
    int SerialStart;  // serial log, before the read
    int SerialDone;   // serial log, the kind succeeded
    int SerialFailed; // serial log, the kind failed
    bool ErrorCopy;   // a log reporting Error keeps the serial log as an error log
    bool TreeStale;   // the data tree is rebuilt afterwards
};

// By LogKind. Histories write no lines of their own but a failure's.
constexpr KindLines kLines[] = {
    {5418, 5419, 5420, 5443, 5523, 5525, 5527, true, true},
    {5423, 5424, 5425, 5444, 5530, 5531, 5533, true, true},
    {5447, 5448, 5449, 5451, 5571, 5573, 5575, false, true},
    {5452, 5453, 5454, 5456, 5577, 5579, 5581, false, true},
    {0, 0, 0, 0, 0, 0, 0, true, false},
    {5457, 5458, 5459, 5461, 5583, 5585, 5587, false, false},
};

constexpr int kFailedLine = 5466; // "Data Download Failed."
// How many logs were not stored since the database was found in use by another program, or damaged.
constexpr int kNotStoredInUseText = 30950;
constexpr int kNotStoredDamagedText = 30951;
// Where the serial log naming each log not stored was kept.
constexpr int kKeptWithLinesText = 30953;
constexpr int kKeptText = 30954;

QString Now()
{
    return modMain::GeneralDateText(QDateTime::currentDateTime());
}

QString Elapsed(const QElapsedTimer& since)
{
    return clsSerialLog::ElapsedText(since.elapsed() / 1000);
}

template <class Log> bool IsTrendLog(const Log&)
{
    return std::is_base_of_v<TrendRecord, Log>;
}

// The type folder text the Data page shows for a log of the kind (by LogKind).
constexpr int kKindTexts[] = {5624, 5625, 5627, 5628, 5673, 5629};
constexpr int kBumpTestText = 5678;

bool ProperDate(OleDate d)
{
    return d.isInRange() && d.value() != OleDate::noDate().value() && d.value() != 0.0;
}

// When the log begins: its header's start, else its earliest entry.
template <class Log> OleDate StartOf(const Log& log)
{
    if (ProperDate(log.Header().Dates))
        return log.Header().Dates;
    std::optional<OleDate> first;
    if constexpr (requires { log.DataCount(); log.Dates(0); }) {
        int count = log.DataCount();
        if constexpr (std::is_same_v<Log, clsHistory>)
            count = std::max<int>(count, log.Dcount()); // the rows the image filled
        for (int i = 0; i < count; ++i) {
            const OleDate d = log.Dates(i);
            if (ProperDate(d) && (!first || d.value() < first->value()))
                first = d;
        }
    }
    return first.value_or(OleDate::noDate());
}

// A log as the Data page names it: its kind's folder text and its date and time.
template <class Log> QString NameOf(const Log& log, LogKind kind)
{
    int text = kKindTexts[static_cast<size_t>(kind)];
    if constexpr (std::is_same_v<Log, clsHistory>) {
        if (log.Dcount() > 0 && log.RowKind(0) == HistoryKind::BumpTest)
            text = kBumpTestText;
    }
    const QString name = modMain::GetMessage(text);
    const OleDate start = StartOf(log);
    return ProperDate(start) ? name + QLatin1Char(' ') + modMain::GeneralDateText(start.toDateTime()) : name;
}

// A failure after which no later store of the run can succeed: another program kept the database's lock
// for the whole wait, or SQLite found the file damaged (nothing more is written to it). None for any other.
platform::Db::ErrorKind StopsStores(const QString& why, const QString& databasePath)
{
    if (why == platform::Db::InUseMessage(databasePath))
        return platform::Db::ErrorKind::InUse;
    if (why.startsWith(platform::Db::DamagedMessage(databasePath)))
        return platform::Db::ErrorKind::Damaged;
    return platform::Db::ErrorKind::None;
}

// While an import runs the link holds its collection for reply lines; the reference is dropped before the
// collection goes, so that no later reply reaches it.
class LinkReference
{
public:
    LinkReference(uclNvif& link, const clsBinaryLogReader& collection) : m_link(link), m_collection(&collection) {}
    ~LinkReference()
    {
        clsReplyParser* parser = m_link.Parser();
        if (!parser)
            return;
        LogCollections refs = parser->Collections();
        const void* mine = dynamic_cast<const void*>(m_collection);
        auto drop = [mine](auto*& ref) {
            if (ref && dynamic_cast<const void*>(ref) == mine)
                ref = nullptr;
        };
        drop(refs.Intervals);
        drop(refs.Alarms);
        drop(refs.Historys);
        drop(refs.AlarmEvents);
        drop(refs.TroubleEvents);
        drop(refs.PowerEvents);
        parser->setCollections(refs);
    }
    LinkReference(const LinkReference&) = delete;
    LinkReference& operator=(const LinkReference&) = delete;

private:
    uclNvif& m_link;
    const clsBinaryLogReader* m_collection;
};

} // namespace

clsLogImport::clsLogImport(const AppContext& ctx, uclNvif& link, clsInstrument& instrument, Hooks hooks,
                           platform::DbRun* run)
    : m_ctx(ctx), m_link(link), m_instrument(instrument), m_hooks(std::move(hooks)), m_run(run)
{
}

bool clsLogImport::ImageWhole(const QString& path)
{
    const QFileInfo info(path);
    return info.isFile() && info.size() == modBinaryDump::kImageSize;
}

bool clsLogImport::AreaEmpty(LogKind kind) const
{
    // The trend readers report an empty area as a failed read; the area finders they use tell the two apart.
    qint32 first = 0;
    qint32 last = modBinaryDump::kAlarmLastSlot;
    qint16 state = modBinaryDump::DumpAreaState::NotWrapped;
    switch (kind) {
    case LogKind::IntervalTrends:
        return modBinaryDump::FindIntervalTrendArea(m_ctx.DumpFilePath, first, last, state) &&
               state == modBinaryDump::DumpAreaState::Nothing;
    case LogKind::AlarmTrends:
        return modBinaryDump::FindAlarmTrendArea(m_ctx.DumpFilePath, first, last, state) && first >= 0 &&
               state == modBinaryDump::DumpAreaState::Nothing;
    default:
        return false;
    }
}

template <class Collection> bool clsLogImport::Run(LogKind kind, platform::DbRun& run)
{
    const KindLines& k = kLines[static_cast<size_t>(kind)];
    // Names a log not stored because the run's stores stopped, and counts it for the run's one message.
    const auto notTried = [&](const auto& log) {
        m_link.AddLog(::modMain::GetMessage(30343, {NameOf(log, kind), m_storesStopped}));
        ++m_notStoredWhileStopped;
    };
    if (!m_storesStopped.isEmpty()) {
        // The run stores nothing more: the logs of the kind are only named and counted.
        Collection logs(m_ctx);
        logs.setInstruments(&m_instrument);
        logs.setStoreRun(&run);
        const LinkReference reference(m_link, logs);
        if (!AreaEmpty(kind))
            m_link.ReadBinDump(m_ctx.DumpFilePath, logs);
        for (int i = 1; i <= logs.Count(); ++i)
            notTried(*logs.Item(i));
        return false;
    }
    auto info = [this](int number, qint32 colour) {
        if (number != 0 && m_hooks.InfoLog)
            m_hooks.InfoLog(modMain::GetMessage(number), colour);
    };
    info(k.Start, kGreen);
    if (k.SerialStart != 0)
        m_link.AddLog(modMain::GetMessage(k.SerialStart, {Now()}));
    QElapsedTimer started;
    started.start();

    Collection logs(m_ctx);
    logs.setInstruments(&m_instrument);
    logs.setStoreRun(&run);
    const LinkReference reference(m_link, logs);
    const bool read = AreaEmpty(kind) || m_link.ReadBinDump(m_ctx.DumpFilePath, logs);

    bool stored = true;
    bool anyError = false;
    int notStored = 0;
    const int n = logs.Count();
    if (n >= 1) {
        info(k.Items, kGreen);
        for (int i = 1; i <= n; ++i) {
            auto* log = logs.Item(i);
            if (!m_storesStopped.isEmpty()) {
                // Not tried: it would only meet the same lock, or write to a damaged file.
                notTried(*log);
                stored = false;
                continue;
            }
            log->setInstrument(&m_instrument);
            log->setStoreRun(&run);
            const bool updated = log->Update();
            stored = stored && updated;
            // A trend log reporting Error is dropped whole; the other kinds store what they read.
            if (!updated || (IsTrendLog(*log) && log->Error())) {
                const QString why = log->LastError().isEmpty() ? ::modMain::GetMessage(30699) : log->LastError();
                m_link.AddLog(::modMain::GetMessage(30343, {NameOf(*log, kind), why}));
                const platform::Db::ErrorKind stop =
                    updated ? platform::Db::ErrorKind::None : StopsStores(why, m_ctx.DatabasePath);
                if (stop != platform::Db::ErrorKind::None) {
                    // Counted in the run's one message, not the kind's.
                    m_storesStopped = why;
                    m_stopKind = stop;
                    ++m_notStoredWhileStopped;
                } else {
                    ++notStored;
                }
            }
            anyError = anyError || log->Error();
            platform::CrashPoint("log-stored");
        }
    }

    // A log reporting Error was not stored whole (the reader or the store said why in the serial log).
    const bool ok = read && stored && !anyError;
    if (ok) {
        info(n >= 1 ? k.Done : k.None, n >= 1 ? kGreen : kNoDataColour);
    } else if (m_hooks.InfoLog) {
        m_hooks.InfoLog(modMain::GetMessage(kFailedLine), kRed);
        if (notStored > 0)
            m_hooks.InfoLog(modMain::GetMessage(30698, {notStored, n}), kRed);
    }
    if (k.SerialDone != 0)
        m_link.AddLog(modMain::GetMessage(ok ? k.SerialDone : k.SerialFailed, {Now(), Elapsed(started)}));
    else if (!ok)
        m_link.AddLog(::modMain::GetMessage(30344));

    if (k.TreeStale && m_hooks.TreeStale)
        m_hooks.TreeStale();
    m_errorCopyDue = m_errorCopyDue || (k.ErrorCopy && anyError);
    m_anyNotStored = m_anyNotStored || notStored > 0 || m_notStoredWhileStopped > 0;
    return ok;
}

void clsLogImport::KeepErrorLog()
{
    if (!m_errorCopyDue || !m_hooks.SaveErrorLog)
        return;
    m_errorCopyDue = false;
    // The lines naming each log not stored go with the copy: the message says where they are now.
    const QString kept = m_hooks.SaveErrorLog();
    if (!kept.isEmpty() && m_hooks.InfoLog)
        m_hooks.InfoLog(::modMain::GetMessage(m_anyNotStored ? kKeptWithLinesText : kKeptText, {kept}), kRed);
}

bool clsLogImport::Import(LogKind kind)
{
    // A part of ImportAll's run, or of the command's, else a run of its own.
    const platform::DbRunPart run(m_inAll ? m_allRun : m_run);
    bool ok = false;
    switch (kind) {
    case LogKind::IntervalTrends:
        ok = Run<clsIntervals>(kind, *run);
        break;
    case LogKind::AlarmTrends:
        ok = Run<clsAlarms>(kind, *run);
        break;
    case LogKind::AlarmEvents:
        ok = Run<clsAlarmEvents>(kind, *run);
        break;
    case LogKind::TroubleEvents:
        ok = Run<clsTroubleEvents>(kind, *run);
        break;
    case LogKind::Histories:
        ok = Run<clsHistorys>(kind, *run);
        break;
    case LogKind::PowerEvents:
        ok = Run<clsPowerEvents>(kind, *run);
        break;
    }
    // A kind imported alone keeps its error copy now; the six of ImportAll keep one copy after the last.
    if (!m_inAll)
        KeepErrorLog();
    return ok;
}

bool clsLogImport::ImportAll()
{
    if (!ImageWhole(m_ctx.DumpFilePath)) {
        const QString why = ::modMain::GetMessage(30345, {m_ctx.DumpFilePath, modBinaryDump::kImageSize});
        m_link.AddLog(why);
        if (m_hooks.InfoLog) {
            m_hooks.InfoLog(modMain::GetMessage(kFailedLine), kRed);
            m_hooks.InfoLog(why, kRed);
        }
        return false;
    }
    // One wait at most for another program's lock over the six kinds (and the run this import is part of).
    const platform::DbRunPart run(m_run);
    bool all = true;
    m_inAll = true;
    m_allRun = run.get();
    for (LogKind kind : kImportOrder) {
        all = Import(kind) && all;
        platform::CrashPoint("kind-imported");
    }
    m_inAll = false;
    m_allRun = nullptr;
    // One message for every log the run did not store once its stores stopped; the reason apart from the
    // count, and for a damaged database no promise that the next download stores them.
    if (!m_storesStopped.isEmpty()) {
        const int text = m_stopKind == platform::Db::ErrorKind::Damaged ? kNotStoredDamagedText : kNotStoredInUseText;
        const QString told = ::modMain::GetMessage(text, {m_notStoredWhileStopped, m_ctx.DatabasePath});
        m_link.AddLog(told);
        if (m_hooks.InfoLog)
            m_hooks.InfoLog(told, kRed);
    }
    KeepErrorLog();
    return all;
}

} // namespace Importers

// Start-up opening of the log database under its lock file.
#include "logger/core/OpenDatabase.h"

#include "common/AppContext.h"
#include "logger/core/CreateDatabase.h"
#include "logger/core/StoredTrendFiles.h"
#include "logger/core/StrayFiles.h"
#include "logger/core/modMain.h"
#include "platform/Db.h"
#include "platform/LockFile.h"
#include "platform/SafeFile.h"
#include "platform/StringTable.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextBoundaryFinder>
#include <QtDebug>

#include <algorithm>

#include <optional>

namespace modMain {

namespace {

OpenDatabaseResult Told(OpenDatabaseResult::Outcome outcome, const QString& message)
{
    OpenDatabaseResult result;
    result.outcome = outcome;
    result.Message = message;
    return result;
}

OpenDatabaseResult EndWith(const QString& message)
{
    return Told(OpenDatabaseResult::Outcome::EndProgram, message);
}

constexpr int kHeldText = 300;
constexpr int kHeldByNobodyNamedText = 302;
constexpr int kHeldOnComputerText = 303;
constexpr int kHeldForUserText = 304;
constexpr int kUnwritableText = 30772;
constexpr int kDamagedText = 30773;
constexpr int kNotAFileText = 30375;
constexpr int kJournalKeptText = 30376;

// The longest holder name shown, in characters.
constexpr qsizetype kShownNameLength = 64;

// Whether code point c is left out of a name shown: a control or format character (one that moves the cursor,
// clears a terminal or turns the rest of the line round on screen), a line or paragraph separator, or a lone
// surrogate, which is no character at all.
bool LeftOutOfName(char32_t c)
{
    switch (QChar::category(c)) {
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Other_Surrogate:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return true;
    default:
        return false;
    }
}

// ECMA-48's escape and string controls, by code point.
constexpr char16_t kEsc = 0x1B;
constexpr char16_t kBel = 0x07;
constexpr char16_t kC1Dcs = 0x90;
constexpr char16_t kC1Sos = 0x98;
constexpr char16_t kC1Csi = 0x9B;
constexpr char16_t kC1St = 0x9C;
constexpr char16_t kC1Osc = 0x9D;
constexpr char16_t kC1Pm = 0x9E;
constexpr char16_t kC1Apc = 0x9F;

bool CodeWithin(char16_t c, char16_t first, char16_t last)
{
    return c >= first && c <= last;
}

// How many code units the escape sequence or control string that begins at i takes, 0 when none begins
// there: a control sequence (ESC "[" or its C1 form) up to its final byte; an operating-system command
// (ESC "]") up to BEL or the string terminator; a device-control, start-of-string, privacy or
// application-program string up to the string terminator (ESC and a backslash, or its C1 form); any other
// escape with its intermediates and final byte ("ESC c", "ESC ( B"). A string without its terminator runs to
// the end, as a terminal swallows it; another ESC inside one ends it and begins the next sequence.
qsizetype EscapeLength(const QString& s, qsizetype i)
{
    enum class Kind { Control, Command, String };
    const qsizetype n = s.size();
    const char16_t c = s.at(i).unicode();
    Kind kind;
    qsizetype j = i + 1;
    if (c == kEsc) {
        const char16_t next = j < n ? s.at(j).unicode() : 0;
        if (next == u'[') {
            kind = Kind::Control;
        } else if (next == u']') {
            kind = Kind::Command;
        } else if (next == u'P' || next == u'X' || next == u'^' || next == u'_') {
            kind = Kind::String;
        } else {
            // Intermediates (0x20 to 0x2F), then one final byte (0x30 to 0x7E); without one the escape
            // ends where it stops.
            while (j < n && CodeWithin(s.at(j).unicode(), 0x20, 0x2F))
                ++j;
            if (j < n && CodeWithin(s.at(j).unicode(), 0x30, 0x7E))
                ++j;
            return j - i;
        }
        ++j;
    } else if (c == kC1Csi) {
        kind = Kind::Control;
    } else if (c == kC1Osc) {
        kind = Kind::Command;
    } else if (c == kC1Dcs || c == kC1Sos || c == kC1Pm || c == kC1Apc) {
        kind = Kind::String;
    } else {
        return 0;
    }
    if (kind == Kind::Control) {
        // Parameters and intermediates (0x20 to 0x3F), then the final byte (0x40 to 0x7E) if one is there.
        while (j < n && CodeWithin(s.at(j).unicode(), 0x20, 0x3F))
            ++j;
        if (j < n && CodeWithin(s.at(j).unicode(), 0x40, 0x7E))
            ++j;
        return j - i;
    }
    for (; j < n; ++j) {
        const char16_t d = s.at(j).unicode();
        if (d == kC1St || (kind == Kind::Command && d == kBel))
            return j + 1 - i;
        if (d == kEsc)
            return (j + 1 < n && s.at(j + 1) == u'\\' ? j + 2 : j) - i;
    }
    return n - i;
}

bool CombiningMark(char32_t c)
{
    switch (QChar::category(c)) {
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
        return true;
    default:
        return false;
    }
}

// A name another run wrote into its lock file, as a sentence may show it: every escape sequence and control
// string taken out whole, what is left out of a name taken out, marks with no letter before them to sit on
// dropped, trimmed, and cut to kShownNameLength characters where a character ends, before a combining mark
// where one would be cut off its letter.
QString ShownName(const QString& name)
{
    QString out;
    out.reserve(std::min(name.size(), kShownNameLength * 2));
    qsizetype count = 0; // characters kept
    for (qsizetype i = 0; i < name.size(); ++i) {
        if (const qsizetype escape = EscapeLength(name, i); escape > 0) {
            i += escape - 1;
            continue;
        }
        const QChar ch = name.at(i);
        char32_t c = ch.unicode();
        const bool pair = ch.isHighSurrogate() && i + 1 < name.size() && name.at(i + 1).isLowSurrogate();
        if (pair)
            c = QChar::surrogateToUcs4(ch, name.at(i + 1));
        const bool leading = count == 0 && (QChar::isSpace(c) || CombiningMark(c));
        if (!LeftOutOfName(c) && !leading && count < kShownNameLength * 2) {
            out.append(name.mid(i, pair ? 2 : 1));
            ++count;
        }
        if (pair)
            ++i;
    }
    out = out.trimmed();
    // The cut: kShownNameLength code points, moved back to where the last whole character ends.
    qsizetype end = 0;
    for (qsizetype kept = 0; end < out.size() && kept < kShownNameLength; ++kept)
        end += out.at(end).isHighSurrogate() && end + 1 < out.size() ? 2 : 1;
    if (end < out.size()) {
        QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, out);
        graphemes.setPosition(end);
        if (!graphemes.isAtBoundary() && graphemes.toPreviousBoundary() > 0)
            end = graphemes.position();
        out = out.left(end).trimmed();
    }
    return out;
}

// Who holds the lock, by its file's first two lines (the computer, then the user), each shown as ShownName
// gives it: a name the holder did not write, or wrote of nothing that can be shown, is left out of the
// sentence rather than shown as a gap.
QString HeldMessage(const QStringList& holder)
{
    const QString computer = ShownName(holder.value(0));
    const QString user = ShownName(holder.value(1));
    if (computer.isEmpty() && user.isEmpty())
        return GetMessage(kHeldByNobodyNamedText);
    if (user.isEmpty())
        return GetMessage(kHeldOnComputerText, {computer});
    if (computer.isEmpty())
        return GetMessage(kHeldForUserText, {user});
    return GetMessage(kHeldText, {computer, user});
}

// SQLite's quick check before anything of this run is written: a damaged file is refused whole, so an
// import never adds to a malformed one. Empty when the run may go on.
QString RefusalOfDamage(const QString& path, platform::DbRun& run)
{
    platform::Db db(path, &run);
    QString findings;
    std::optional<bool> sound;
    if (db.isOpen())
        sound = db.quickCheck(&findings);
    using Kind = platform::Db::ErrorKind;
    // The text says once that the file is damaged; SQLite's words say how (those of the statement that met
    // the damage, when the check itself passed over it).
    if (sound == false || (!sound && db.lastErrorKind() == Kind::Damaged))
        return GetMessage(kDamagedText, {path, findings.isEmpty() ? db.lastEngineText() : findings});
    if (const QString found = platform::Db::DamageFound(path); !found.isNull())
        return GetMessage(kDamagedText, {path, found});
    // Unchecked, the file is not written either: held by another program all along, it ends the run.
    if (!sound && db.lastErrorKind() == Kind::InUse)
        return db.lastError();
    // Any other failure is the upgrade's to report.
    return QString();
}

// An empty database beside a journal (or write-ahead log) of changes to it is what is left of a database
// that lost its content: SQLite would lay the journal's old pages into the new file. Each is kept aside
// under a name of its own before anything is made; the names kept, or the reason one could not be.
bool KeepJournalsAside(const QString& databasePath, QStringList& kept, QString& error)
{
    for (const char* suffix : {"-journal", "-wal"}) {
        const QString journal = databasePath + QLatin1String(suffix);
        const QFileInfo info(journal);
        if (!info.isSymLink() && !info.exists())
            continue;
        QString aside = journal + QStringLiteral(".kept");
        for (int n = 2; QFileInfo(aside).exists() || QFileInfo(aside).isSymLink(); ++n)
            aside = journal + QStringLiteral(".kept-%1").arg(n);
        // A rename moves the name only, whatever it names, and never over another file.
        if (!QFile::rename(journal, aside)) {
            error = platform::StringTableMessage(30389, {journal, QFile(journal).errorString()});
            return false;
        }
        kept << aside;
    }
    QString ignored;
    if (!kept.isEmpty())
        platform::SafeFile::FlushFolder(QFileInfo(databasePath).absolutePath(), ignored);
    return true;
}

} // namespace

QString LockFilePath(const QString& databasePath)
{
    return databasePath.left(databasePath.size() - 4) + QStringLiteral(".LCK");
}

namespace {

// The data location checked and its lock taken, the database's and the trend folder's paths set in app: the
// start's end where it may not go on (nothing made, no lock held), none once the lock is ours.
std::optional<OpenDatabaseResult> LockDataLocation(AppContext& app, platform::LockFile& lock)
{
    // The folder and the database: any failure here means the data location cannot be used.
    const QString location = app.DataLocation;
    if (location.isEmpty() || !QFileInfo(location).isDir())
        return EndWith(GetMessage(301, {location}));
    // A read-only location is told as such, with the system's reason, before anything is made in it.
    if (const QString why = platform::SafeFile::FolderWriteProblem(location); !why.isEmpty())
        return EndWith(GetMessage(kUnwritableText, {location, why}));
    const QDir dir(location);
    app.DataFolder = dir.filePath(QString::fromLatin1(kTrendFolderName));
    app.DatabasePath = dir.filePath(QString::fromLatin1(kDatabaseFileName));
    const QFileInfo database(app.DatabasePath);
    // A folder (or a device, a pipe) of that name is no database: no log could be stored in it.
    if (database.exists() && !database.isFile())
        return EndWith(GetMessage(kNotAFileText, {app.DatabasePath}));

    // The lock first: a start that may not go on makes nothing (no folder, no database) and a holder's
    // lines stay as they are.
    const platform::LockFile::Result taken = lock.Acquire(
        LockFilePath(app.DatabasePath), {platform::LockFile::HostName(), platform::LockFile::LoginName()});
    // A link, a folder or a device in its place is neither followed nor written: the message names it.
    if (taken == platform::LockFile::Result::NotAFile)
        return EndWith(lock.LastError());
    if (taken == platform::LockFile::Result::Failed) {
        // Nobody holds it: the lock file could not be made or written, and the system says why.
        return EndWith(GetMessage(kUnwritableText, {location, lock.LastError()}));
    }
    if (taken != platform::LockFile::Result::Acquired) {
        // Never go on unlocked, even when the holder cannot be named.
        qWarning().noquote() << lock.LastError();
        return EndWith(HeldMessage(lock.HolderLines()));
    }
    return std::nullopt;
}

} // namespace

OpenDatabaseResult OpenLogDatabase(AppContext& app, platform::LockFile& lock, platform::DbRun* given)
{
    if (std::optional<OpenDatabaseResult> ended = LockDataLocation(app, lock))
        return std::move(*ended);
    const QString location = app.DataLocation;
    const QString unusable = GetMessage(301, {location});
    const QDir dir(location);
    QString reason;
    // Ended before the database is open: the lock goes with its file, as at a clean end.
    const auto endLocked = [&lock](const QString& message) {
        lock.Release();
        return EndWith(message);
    };

    // As it stands now that the lock is ours.
    const QFileInfo database(app.DatabasePath);
    // One level only: the data location itself must exist.
    if (!QFileInfo(app.DataFolder).isDir() && !dir.mkdir(QString::fromLatin1(kTrendFolderName))) {
        qWarning().noquote() << QStringLiteral("The folder %1 cannot be created.").arg(app.DataFolder);
        return endLocked(unusable);
    }
    // An empty file holds no log: it is taken as a new database (SQLite would see no tables in it), once
    // any journal beside it (or beside no file) is kept aside and the user told.
    const bool fresh = !database.exists() || database.size() == 0;
    QString notice;
    if (fresh) {
        QStringList kept;
        if (!KeepJournalsAside(app.DatabasePath, kept, reason))
            return endLocked(reason);
        if (!kept.isEmpty())
            notice = GetMessage(kJournalKeptText, {app.DatabasePath, kept.join(QStringLiteral(", "))});
    }
    if (fresh && !CreateDatabase(app.DatabasePath, &reason, given)) {
        qWarning().noquote() << reason;
        return endLocked(unusable);
    }

    // One wait at most for another program's lock over the whole start.
    const platform::DbRunPart run(given);
    const auto refuseDamaged = [&]() -> std::optional<OpenDatabaseResult> {
        const QString refused = RefusalOfDamage(app.DatabasePath, *run);
        if (refused.isEmpty())
            return std::nullopt;
        qWarning().noquote() << refused;
        // The lock file stays, as after a run that did not end: every later start checks the whole file
        // again and refuses it until it is restored or moved away.
        lock.Abandon();
        return EndWith(refused);
    };
    // The whole file is checked only after a run that did not end cleanly (its lock file was left
    // behind): a clean run left it whole, and a check of a large file would hold up every start. Damage
    // SQLite finds at any later statement is told as such there, and that statement writes nothing.
    if (lock.WasLeftBehind() && !fresh) {
        // Checked on a thread of its own once the window shows; until it passed, nothing writes to the
        // file, so the start only reads: the stray files of our own patterns go now, the marks of pending
        // removals wait for the check.
        auto check = std::make_unique<platform::DbFileCheck>(app.DatabasePath);
        for (const QString& stray :
             RemoveStrayFiles(location, app.DataFolder, run.get(), PendingRemovals::Later))
            qInfo().noquote() << QStringLiteral("Removed the unfinished file %1.").arg(stray);
        const bool complete = DatabaseComplete(app.DatabasePath, run.get());
        if (run->StopKind() == platform::Db::ErrorKind::InUse) {
            lock.Release();
            return EndWith(run->StopReason());
        }
        // Damage met before, in this program run, is refused as a read meeting it now.
        if (complete && run->StopKind() == platform::Db::ErrorKind::None &&
            platform::Db::DamageFound(app.DatabasePath).isNull()) {
            OpenDatabaseResult opened;
            opened.Check = std::move(check);
            return opened;
        }
        // A read met damage, or an older file the upgrade must complete: checked now, before it writes.
        check.reset();
        if (std::optional<OpenDatabaseResult> refused = refuseDamaged())
            return std::move(*refused);
    }

    // Ours alone now: what a stopped import or creation left is removed before anything is stored.
    for (const QString& stray : RemoveStrayFiles(location, app.DataFolder, run.get()))
        qInfo().noquote() << QStringLiteral("Removed the unfinished file %1.").arg(stray);
    // The start's own reads met damage (the pending removals' page) or another program's lock for the
    // whole wait: nothing is written to the file, and the start waits no more.
    if (run->StopKind() == platform::Db::ErrorKind::Damaged) {
        if (std::optional<OpenDatabaseResult> refused = refuseDamaged())
            return std::move(*refused);
    }
    if (run->StopKind() == platform::Db::ErrorKind::InUse) {
        lock.Release();
        return EndWith(run->StopReason());
    }

    if (!UpgradeDatabase(app.DatabasePath, &reason, run.get())) {
        // Refused for damage the upgrade met: the file is checked and refused whole.
        if (std::optional<OpenDatabaseResult> refused = refuseDamaged())
            return std::move(*refused);
        return Told(OpenDatabaseResult::Outcome::UpgradeFailed, reason);
    }
    if (!notice.isEmpty())
        return Told(OpenDatabaseResult::Outcome::OpenedWithNotice, notice);
    return {};
}

QStringList RemoveAfterCheck(const AppContext& app, platform::DbRun* run)
{
    return RemovePendingRemovals(app.DatabasePath, app.DataFolder, nullptr, run);
}

} // namespace modMain

// The log database: its tables, the creation of a new file and the additions an older file lacks.
#pragma once

#include <QString>

namespace platform {
class Db;
class DbRun;
}

namespace modMain {

// File name of the log database in the data location (an SQLite file).
inline constexpr char kDatabaseFileName[] = "Nivora.mdb";

// Creates the log database with its eleven tables when no file of that name exists or the file is empty;
// any other existing file is left untouched. The file appears whole or not at all. Returns once the file is visible; false (with the
// reason in *error) when it could not be created or did not become visible in time. Part of the run it is
// handed, when one.
bool CreateDatabase(const QString& path, QString* error = nullptr, platform::DbRun* run = nullptr);

// The table of trend files a deletion marked for removal in its own transaction (see StoredTrendFiles.h).
inline constexpr char kPendingRemovalTable[] = "PendingRemoval";

// Adds the table of pending removals when the database lacks it, or its column Changed when the table an
// older version made lacks that, in the caller's transaction.
bool AddPendingRemovalTable(platform::Db& db, QString* error = nullptr);

// Brings an existing database up to date: adds the table SensorHistory, the tables Bump and cLatestBumpHist,
// the cHistory columns Gas1SensorNo to Gas5SensorNo, the Log_Head column Last and the table of pending
// removals, each when a probe finds it missing. Rows already stored are kept. All or nothing: false (with the reason) when any addition fails.
// Part of the run it is handed, when one.
bool UpgradeDatabase(const QString& path, QString* error = nullptr, platform::DbRun* run = nullptr);

// Whether the database holds everything UpgradeDatabase adds, by the same probes, reading only; false too
// when a probe could not be made. Part of the run it is handed, when one.
bool DatabaseComplete(const QString& path, platform::DbRun* run = nullptr);

} // namespace modMain

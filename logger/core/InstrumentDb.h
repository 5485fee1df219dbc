// A detector's model and the log database: its latest calibration and bump test, and a stored log's header.
#pragma once

#include <QString>

class clsInstrument;

namespace platform {
class DbRun;
}

namespace InstrumentDb {

// Stores the detector's latest calibration (and bump test, when its bump function is 1 and BumpSupported)
// as its one row of cLatestHist / cLatestBumpHist. True when the rows were stored. Without storeBump the
// stored bump-test row stays as it is (the latest bump test could not be read). False with the reason in
// *error (the database's, naming it) when nothing was stored. Part of the run it is handed, when one.
bool HistoryUpdate(const clsInstrument& instrument, const QString& databasePath, bool storeBump = true,
                   QString* error = nullptr, platform::DbRun* run = nullptr);

// Fills the identity, interval and per-gas definition and summary from the Log_Head row SeqNo, without
// raising flags. A missing file, row or column changes nothing.
void LoadDatabase(clsInstrument& instrument, qint64 SeqNo, const QString& databasePath);

} // namespace InstrumentDb

// Binary trend file of one log: 24-byte records of a date and the values of gases 1 to 4, little-endian.
#pragma once

#include "instrument/OleDate.h"

#include <QIODevice>
#include <QString>

#include <array>

// Record n (from 1) lies at offsets (n - 1) * 24 to (n - 1) * 24 + 23:
//   0  8 bytes  date and time, OLE day count (double)
//   8  4 bytes  gas 1 value (single)   12 gas 2   16 gas 3   20 gas 4
// No header. A stored 0 means "nothing written" and reads as -101 (no data); a measured 0 is stored as -100.
namespace modTrendFile {

constexpr int kRecordSize = 24;
constexpr int kDateSize = 8;
constexpr int kValueSize = 4;
constexpr int kGasCount = 4;

// One whole record as read back: the date and gases 1 to 4 after the value mapping.
struct TrendRecord
{
    OleDate date;
    std::array<float, kGasCount> values{};
};

// Writes the date of record n and the value of one gas (1 to 4) into the open file. A file shorter than
// the whole record is first lengthened with zero bytes (which read as no data). False when n < 1, the gas
// is outside 1 to 4 (nothing written), or the file cannot be positioned or written.
[[nodiscard]] bool PutTrendSample(qint32 n, QIODevice& file, qint16 gas, float value, OleDate date);

// Reads the value of one gas (1 to 4) of record n. False when the arguments are outside the record or
// the record lies beyond the end of the file; the value is then -101 (no data).
[[nodiscard]] bool GetTrendValue(qint32 n, QIODevice& file, qint16 gas, float& value);

// Number of whole records in the file.
qint32 TrendRecordCount(const QIODevice& file);

// Reads record n whole. False when it lies beyond the end of the file or cannot be read.
[[nodiscard]] bool GetTrendRecord(qint32 n, QIODevice& file, TrendRecord& record);

// Makes a log name safe as a file name inside its month folder: "*", "/", "\", ":" and control
// characters become "_", and dots in a run of two or more become "_", so no name can climb out.
QString CleanFileName(const QString& name);

// Deletes the folder with its files and subfolders as far as possible. Read-only files are kept (and
// with them the folders that hold them); every error is ignored.
void DeleteFolder(const QString& path);

} // namespace modTrendFile

// The log header of the memory image (page header, gas blocks, range block) and the names and folders of trend files.
#pragma once

#include "logger/logs/LogRecord.h"

#include <QByteArrayView>
#include <QString>

#include <array>

// Layout, offsets from the header's first marker byte; numbers big-endian, unsigned:
//   0  2  marker EE EE            2  2  LogNo           4  1  kind (0x00 / 0x40)
//   5 16  user ID                21 16  station ID     37  1  reserved
//  38 20  serial number          58  2  interval, seconds
//  60 26 x n  gas blocks, while the next byte is a gas type (0x02-0x07, 0x22-0x27, 0x42-0x47)
//  then 13  range block, when the next byte is 0x08, 0x28 or 0x48
//  then  1  date marker (not tested), 6 start date (year in the century, month, day, hour, minute, second),
//        1  lunch break
// Gas block: 0 type (slot = low part - 2), 1 name (10), 11 full scale, 13 resolution step, 15 decimals
// (bits 0-3) and unit (bits 4-7), 16 warning, 18 alarm, 20 STEL, 22 TWA, 24 ratio; values divided by
// 10 to the decimals. Alarm points read DD DD -121, FE FE -118, FF FF -101; the ratio only DD DD -121.
namespace DumpHeader {

constexpr int kHeaderFixedSize = 60;
constexpr int kGasBlockSize = 26;
constexpr int kRangeBlockSize = 13;
constexpr int kSlotCount = 5; // gas slots 0 to 4; slot 4 is never shown or stored

// How the record classes differ in what the header gives them.
enum class HeaderClass
{
    IntervalTrend, // name "iv...", folder id, year and month folders
    AlarmTrend,    // name "al...", folder id, year and month folders
    History,       // no name, no folder id, no folders; ranges as plain numbers (histories and events)
};

// Reads the header whose first marker byte is at pos into header and gases (slots 0 to 4; a block sets
// its slot's Enable). On success pos is the index after the lunch-break byte. False, with the reason in
// *error, when a field lies beyond the bytes, a gas block names slot 5, or a year or month folder under
// dataFolder cannot be made; header and gases then hold what was read so far and pos is unchanged.
bool Read(QByteArrayView page, int& pos, HeaderClass cls, LogHeader& header,
          std::array<GasListRecord, kSlotCount>& gases, const QString& dataFolder, QString* error = nullptr);

// A raw 16-bit value divided by 10 to decimals, as a 4-byte real. False when the result cannot be held
// (decimals left at -101 by a missing gas block, with a raw value other than 0).
bool Scaled(quint16 raw, int decimals, float& out);

// Unit of a gas block's upper nibble: 0 "VOL%", 1 "%LEL", 2 "ppm", 3 "ppb", else " ".
QString UnitOfCode(int code);

// "iv" or "al", the start as "ddhhnnss", "_", the serial number as held.
QString LogName(const QString& prefix, OleDate start, const QString& serialNo);
// The start as "mm/yy".
QString FolderIdOf(OleDate start);
// dataFolder/yy/mm from a folder id "mm/yy".
QString TrendFolder(const QString& dataFolder, const QString& folderId);
// The trend file of a log: TrendFolder/clean name + ".Dat".
QString TrendFilePath(const QString& dataFolder, const QString& folderId, const QString& names);
// The trend file a stored log's FolderID and Names lead to, or empty when they would lead out of the data
// folder (a "." or ".." folder part, a separator in a folder part, an absolute path, or, with every link
// followed, a place outside it) or the FolderID holds a character no folder id may hold (a damaged row);
// then *refusal says which row parts were refused, for the serial log.
// Such a row is neither read nor deleted through. The path is given as named (links not replaced).
QString StoredTrendFilePath(const QString& dataFolder, const QString& folderId, const QString& names,
                            QString* refusal = nullptr);
// The month folder a stored log's FolderID leads to, proved as StoredTrendFilePath proves a file's place
// (clean, as named), or empty when it would lead out of the data folder. One proof serves every row of
// that FolderID; whoever then opens or removes a file in it still judges the file itself (a link).
QString StoredTrendFolder(const QString& dataFolder, const QString& folderId);
// The absolute path with every link followed as far as the path exists, the parts below that added as
// they stand; empty when a link in it leads nowhere.
QString ResolvedPath(const QString& path);
// Whether path, with every link followed, lies below folder (also followed).
bool LiesInside(const QString& folder, const QString& path);
// Makes the folder and its missing parents, each new one flushed into its parent. False (with the
// reason) when one cannot be made or flushed.
bool MakeFolder(const QString& folder, QString* error = nullptr);
// Makes the year and the month folder (and the data folder) when missing, as MakeFolder. False too when
// the month folder, with every link followed, lies outside the data folder; that is told before any
// folder is made, so nothing is made outside.
bool MakeTrendFolder(const QString& dataFolder, const QString& folderId, QString* error = nullptr);

// Appends text and CR LF to "SerialLog.log" in appFolder, no time added. False when the file cannot
// be written.
bool AppendSerialLog(const QString& appFolder, const QString& text);

} // namespace DumpHeader

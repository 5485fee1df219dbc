// Master settings files (".seq"): one write-command text per group of settings, each followed by ",", as
// the link would send them; serial numbers and the closing command are not kept.
#pragma once

#include "instrument/SettingItems.h"

#include <QString>
#include <QStringList>

#include <vector>

class clsInstrument;
class GasTable;

namespace config::MasterFile {

// The file's lines for the instrument: 20 lines, then the five bump-test lines while bumpSupported. Every
// line whatever the change flags; the bump-test switches as "1" or "0". Empty, with the reasons in
// *problems, when a value does not fit its field.
QStringList Lines(const clsInstrument& instrument, bool bumpSupported, QStringList* problems = nullptr);

// Writes the lines, each ended by CR LF, whole or not at all: an existing file stays as it was when
// anything fails. False with the reason in *error.
bool WriteSettingFile(const clsInstrument& instrument, const QString& path, bool bumpSupported,
                      QString* error = nullptr);

// What a master's gases are checked against: the gas table's kinds of each channel, and the gases of the
// detector read in this connection (none when no read stands).
struct GasKinds
{
    const GasTable& Table;
    const clsInstrument* Connected = nullptr;
};

// Reads a master file into the instrument through its setters, so that exactly the settings the file
// holds carry their flags (an interval equal to the one held leaves its flag as it was); what the file
// does not hold keeps its value and flag. Fields are separated by "," alone, ";" ends a line's data, blanks
// belong to the fields; numbers are written with "."; the head is read in any case; a line of a kind it
// does not know and an empty line are passed over. The file is used whole or not at all: every one of the
// twenty lines must be there once (the five bump-test lines all or none), each ending with its comma and with
// the fields its kind needs (an empty SpecType or password leaves its line short: it is there and sets
// nothing, but a password switched on needs its password). An alarm point is "*****" (none) or a number
// of 0 or more. The values must pass the checks of values typed on the page (SettingRules::Check, and
// CheckGasText on the text as the file writes it: a gas value finer than the gas's step or decimals, which
// would be written as another number, is refused, not rounded), and with kinds
// every enabled gas must be a kind its channel offers. A UTF-8 byte-order mark and CR CR LF
// line ends read as the plain file. Otherwise, or when the file cannot be read, a value cannot be
// converted or the file is far too large for a master file, the object is left untouched and the result
// is false with the reason, naming the file and the first bad or missing line, in *error. *held gets the
// items the file set.
bool ReadSettingFile(clsInstrument& instrument, const QString& path, QString* error = nullptr,
                     std::vector<SettingItem>* held = nullptr, const GasKinds* kinds = nullptr);

} // namespace config::MasterFile

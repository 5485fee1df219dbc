// The frames of a settings write: one per flagged setting, in the detector's fixed order, each value
// checked against its field before anything is sent.
#pragma once

#include "instrument/SettingItems.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

class clsInstrument;

namespace modSettingsWrite {

// One write frame text ("XP,W,003C"), what to lower once the detector acknowledged it, and the item it
// carries, which a refusal names.
struct WriteRow
{
    QByteArray Text;
    std::function<void(clsInstrument&)> LowerFlags;
    SettingItem Item{};
};

// The writable groups of settings, one write frame each (instrument/SettingItems.h holds what each carries).
using WriteItem = SettingItem;

// The text of the entry's frame ("XP,W,003C") whatever the flags: the fields in the frame's formats, or
// with forFile in a master file's. Nothing for an entry without a frame, and nothing, with one sentence in
// problems for each, when values do not fit their fields.
std::optional<QByteArray> Frame(const SettingItems::Entry& entry, const clsInstrument& instrument, bool forFile,
                                QStringList& problems);

// Appends the row of item when a flag that asks for its frame is raised (for a per-gas item: of any of
// gases 1 to 4); the bump-test rows only while bumpSupported. A value that does not fit its field adds one
// sentence to problems and no row; the caller sends nothing then. A frame the detector answers without an
// echo (the gas definitions, the bump settings) lowers no flag.
void AddRow(std::vector<WriteRow>& rows, WriteItem item, const clsInstrument& instrument, bool bumpSupported,
            QStringList& problems);

// The rows for every raised change flag in the logger's order.
std::vector<WriteRow> BuildRows(const clsInstrument& instrument, bool bumpSupported, QStringList& problems);

// The value formats of the write frames; each returns false (with the reason) when the value does not
// fit. text(n): left-justified in n characters, printable ASCII without a comma.
bool FitText(const QString& value, int width, QString& out, QString& reason);
// point(v): with 0 to 3 decimals (any other count none), right-justified in five characters; a negative
// value is "*****" (no value).
bool FitPoint(float value, int decimals, QString& out, QString& reason);
// hex4: four upper-case hexadecimal digits, two's complement for a negative value.
QString Hex4(qint16 value);

} // namespace modSettingsWrite

// The function-settings dialog's rows and rules that need no window: what each row shows and accepts,
// how a shown text reads back as a value, and the copy of an instrument's settings.
#pragma once

#include <QString>

class clsInstrument;

namespace config::FunctionSettings {

inline constexpr int kRows = 20; // row 0 stays empty
inline constexpr int kCols = 3;  // caption, value, the row's choice list (hidden)
inline constexpr int kFirstBumpRow = 12;
inline constexpr int kPasswordRow = 11;

enum class Kind
{
    List,     // one of the texts of its list
    Number,   // a whole number within its range
    Password, // four digits, shown masked
};

struct Row
{
    int Caption = 0; // text number
    Kind RowKind = Kind::List;
    bool Bump = false; // a bump-test setting
};

// Rows 1 to 19; row 0 and any other give a row without caption.
Row RowOf(int row);
QString Caption(int row);
// The row's choices joined by "|" in the interface language; empty for a number or the password.
QString List(int row);

// The text the value cell shows for what the instrument holds: the list's item at the stored index (empty
// for an index outside the list), the number, or one "*" per character of the password.
QString ShownText(int row, const clsInstrument& instrument);

// Whether a text may stand in the value cell while it is typed: the password row takes at most four
// characters, digits only; every other row, the number rows too, any text. A number row's text is judged
// whole by the commit, as typed: a key dropped on the way would make "-5" 5, "1e3" 13 and "180,0" 1800.
bool IsDigitCell(int row, const QString& text);

// What committing a text to a row's value cell gives: taken, with the text the cell then shows, or refused
// with the reason, naming the text as typed (none for the password, which is never shown).
struct Commit
{
    bool Accepted = false;
    QString Shown; // taken: the cell's text
    QString Why;
};
// Never an empty text; the number rows a whole number as SettingRules::EditWhole reads it, 1 to 365, 0 to 60
// and 0 to 30 days, shown as the number; exactly four digits for the password; any text in a list row.
Commit CommitText(int row, const QString& text);
// Whether CommitText takes the text.
bool Accepts(int row, const QString& text);

// The value a list row's text stands for; -1 for the other rows.
int GridValue(int row, const QString& text);

// Stores the row's text through the instrument's setter when it differs from what the instrument holds
// (which raises the item's flag); a list row by GridValue, a number row as a whole number, the password
// as its exact text.
void Store(int row, const QString& text, clsInstrument& instrument);

// The rows in the order the dialog reads them back.
inline constexpr int kReadOrder[] = {1, 6, 3, 2, 7, 4, 5, 12, 16, 17, 19, 18, 13, 14, 15, 8, 9, 10, 11};

enum class CopyMode
{
    AllItems,     // identity, clock, options and the gases' definitions and alarm points
    ChangedItems, // only the items flagged in the source
};
// Copies through the destination's setters, which raise the destination's flags.
void CopyInstrument(clsInstrument& destination, const clsInstrument& source, CopyMode mode);

} // namespace config::FunctionSettings

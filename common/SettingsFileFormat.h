// What the settings files of both programs share: the line grammar, the value kinds, the lines that are
// written alike and the safe replacement of the file.
#pragma once

#include "common/Settings.h"
#include "instrument/clsToken.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>

#include <optional>

namespace modMain {

// The password scrambling of the file: each character becomes two characters that are neither TAB, "'"
// nor ";" (printable for an ASCII text; scrambled twice, many kanji give DEL and C1 controls, which the
// reader takes as text in a UTF-8 file). UnscrambleSetting inverts it; *ok is false when the text is not
// one that ScrambleSetting could have produced (the result is then empty).
QString ScrambleSetting(const QString& text);
QString UnscrambleSetting(const QString& text, bool* ok = nullptr);

} // namespace modMain

namespace modMain::SettingsFormat {

// Why a line cannot be applied: the number of its text (one short sentence without the line's text, which
// may hold the password) in the shared string tables.
enum LineReason : int {
    kNumberTooWide = 30710,
    kRealTooLarge = 30711,
    kNoSuchGas = 30712,
    kNoSuchAlternative = 30713,
    kPasswordGarbled = 30714,
    kBadWindowSize = 30715,
    kBadColour = 30716,
    kBadFontSize = 30717,
    kBadWindowState = 30718,
    kTooManyValues = 30719,
    kNotText = 30776,
    kPasswordEmpty = 30779,
};

// A line whose values cannot be applied.
struct LineFailure
{
    LineReason reason;
};

// A number in C notation, or in the system's when a file from a machine with a decimal comma is read.
// Empty, not a number, infinite or NaN: nothing.
std::optional<double> ParseNumber(const QString& text);

// The values of one line (value 0 is the key); a value the line lacks reads as the empty text.
class LineValues
{
public:
    explicit LineValues(const clsToken& tokens) : m_tokens(tokens) {}

    QString Text(int i) const;
    bool IsNumber(int i) const { return ParseNumber(Text(i)).has_value(); }
    // On when the value, upper-cased, is "TRUE".
    bool Flag(int i) const;
    // Rounded half to even; the fallback when the text is not a number; too wide throws LineFailure.
    qint16 Int16(int i, qint16 fallback) const;
    qint32 Int32(int i, qint32 fallback) const;
    // The fallback when the text is not a number; beyond single precision throws LineFailure.
    float Real(int i, float fallback) const;

private:
    const clsToken& m_tokens;
};

// -1 in a file means the gas has no such alarm point, held as -101.
float NoneForMinusOne(float v);

// "Gas Inst" and "ChgGas" lines, applied value by value: a failure leaves the values before it set.
// Without a number for the gas (or channel and alternative) the line is ignored (false); a number outside
// the table throws LineFailure before anything is stored.
bool ApplyGasInst(const LineValues& v, Settings& s);
bool ApplyChgGas(const LineValues& v, Settings& s);
// The password line's value, unscrambled twice; throws LineFailure when it does not unscramble or
// unscrambles to nothing.
QString PasswordValue(const LineValues& v);

// Applies a line whose key (upper case) both programs read alike, value by value, and says whether the line
// was used; nothing for any other key (one of the program's own, or unknown). The lines both programs write
// for the file's other readers ("IrCOMM Num", "COMM Settings") count as used: a save writes them anew.
// Throws LineFailure as the value kinds do. The password line is ApplyFile's own.
std::optional<bool> ApplyCommonLine(const QString& key, const LineValues& v, Settings& s);

// A program's own keys; it hands the others to ApplyCommonLine. False for a line the program does not use
// (a key it does not know, a gas line without its number): a save does not write it back.
using LineApplier = bool (*)(const QString& key, const LineValues& v, Settings& s);
// A program's lines for the values of s, stamped with now.
using LineWriter = QStringList (*)(const Settings& s, const QDateTime& now);

// How a program reads and writes its file: the tokenizer's store, its own keys and its lines.
struct FileReader
{
    int tokenStoreSize;
    LineApplier apply;
    LineWriter write;
};

// Applies the file at path to s line by line, in file order (lines without a value set nothing): of two lines
// of one setting (the key in any case; for a gas line, the gas or channel and alternative it names) that can
// be read, the later counts, and the earlier is a line the program no longer uses. Each line is decoded alone
// as UTF-8, the byte-order marks at its start passed over. A line that is not UTF-8, holds a control
// character other than TAB, or cannot be applied is skipped whole (nothing of it is kept) and reading goes
// on; each skipped line is told by file, number and reason only (a line may hold the password), in the user's
// language, on the console and in *skipped. A "Factory Record Suffix" line whose value its box would refuse
// (ValueReadsBack) sets nothing and is not skipped: the suffix stays as it was, and the save tells the line
// it leaves out (ReplaceFile). A file that is no text at all (UTF-16, a NUL byte, or binary data
// whose lines are mostly no text) is moved aside to "<name>.unreadable" (or "-2", "-3" ...), told the same
// way, and nothing of it is read. Of the password lines (the model name with a value) the last one counts:
// when it cannot be read, the password is builtInPassword and its told line says so. When the last password
// line or the last "DataLocation" line cannot be read (an empty password is read, and refused),
// s.UnreadPassword or s.UnreadDataLocation holds it with the value that stands in for it; both are cleared
// first. Nothing when there is no file or it cannot be read; otherwise whether every line was applied.
std::optional<bool> ApplyFile(const QString& path, int tokenStoreSize, LineApplier apply,
                              const QString& builtInPassword, Settings& s, QStringList* skipped = nullptr);

// The password ApplyFile would set from the file, read the same way but telling nothing and moving
// nothing aside; nothing when the file has no password line or cannot be read.
std::optional<QString> FilePassword(const QString& path, int tokenStoreSize, const QString& builtInPassword);

// Whether a text value (a suffix, a folder, a name) written to a settings file reads back as it is: false
// for a line break or another control character but TAB, which would cut or spoil its line (DEL and the C1
// controls too, which the reader takes for damage), and for a lone surrogate, which has no UTF-8 form. U+FFFD
// and the noncharacters are text like any other. The boxes that take such values refuse what fails it and
// tell kValueNotKeptText; the reader takes no "Factory Record Suffix" that fails it (the line sets nothing,
// and a save keeps it with the file as it was).
bool ValueReadsBack(const QString& value);
inline constexpr int kValueNotKeptText = 31300;

// TAB separates, ";" starts a comment, "'" quotes.
void SetUpTokenizer(clsToken& tokens);

// --- Value texts of the writers ---

// Shortest text that reads back the same single-precision value, always with ".".
QString Real(float v);
// Rounded to at most four decimals, without trailing zeros.
QString FontSize(float v);
QString Bool(bool v);      // "True", "False"
QString BoolUpper(bool v); // "TRUE", "FALSE"
// A text that must not break its line.
QString OneLine(QString t);
// Between apostrophes, each apostrophe in it doubled.
QString Quoted(const QString& t);
// A text value that reads back as it is: bare when the grammar leaves it whole, else quoted.
QString TextValue(const QString& t);
QString KeyLine(const QString& key, const QStringList& values);
QString Number(qint64 v);

// --- Lines both writers write alike ---

// The "Last update" stamp: the locale's short date and the time.
QString LastUpdate(const QDateTime& now, const QLocale& locale);
// The comment head (eight lines, the stamp in the third).
QStringList HeaderLines(const QString& lastUpdate);
// "Execute Count" (ExecuteCount + 1) to "Retry", where 0 for the link values writes their defaults.
QStringList LinkLines(const Settings& s);
// An empty line, ";", the comment, ";".
void AddGroup(QStringList& lines, const char* comment);
QString AutoLoadLine(const Settings& s);
QString FontLine(const DisplayFontSetting& f);
QString CalibRangeLine(const Settings& s);
// The gas comment head and the four "Gas Inst" lines of DefaultSettings.
QStringList GasInstLines(const Settings& s);
QString ConvParamLine(const Settings& s);
// The comment head and the "ChgGas" lines of channels 1 to 4 by alternatives 1 to 8.
QStringList ChgGasLines(const Settings& s);
// The three calibration timer lines with their comments.
QStringList CalibrationTimerLines(const Settings& s);
QString PrintWidthLine(const Settings& s);
QString CompletelyViewLine(const Settings& s);
QString TrendSearchLine(const Settings& s);
// The lines both files start with: the head, the link, auto-load and font groups and the colour group's
// comment.
QStringList LeadingLines(const Settings& s, const QString& lastUpdate);
// The default instrument's head and its "DefaultValue1" and "DefaultValue2" lines; the calibration-display
// value is written as a flag (True, False) or as the number it holds.
QStringList DefaultValueLines(const Settings& s, bool calDispAsFlag);
// The gas definitions, the conversion, the alternatives and the calibration waits.
QStringList GasLines(const Settings& s);
// The print widths, the view and the trend search groups.
QStringList ViewLines(const Settings& s);
// The password line: the model name and the password scrambled twice; none for an empty password, which
// no reader takes (it would read back as the built-in one).
QStringList PasswordLines(const QString& password);
// The lines the reader could not take that go back into the file as they were, after the program's own
// lines: the password's, and the data location's when the program keeps one, each while its value is still
// the one that stood in for it.
QList<QByteArray> UnreadLines(const Settings& s, bool dataLocation);

// Replaces the file at path with the lines (CR LF each, UTF-8), then the unread lines as they were: the old
// file stays whole until the new one is complete, and one byte-order mark stays at the start when it had any.
// An old file that is no text is first moved aside as ApplyFile does. One that holds a line the new file
// would not hold among these is first copied whole to the name a file moved aside takes: a line the reader
// could not take, a readable password line whose value an unreadable later one overrides, a line the program
// does not use (a key alone, a line a later one of its setting overrides; a blank or comment line is no
// loss), a UTF-8 line holding DEL or a C1 control (the password line's excepted) unless the program's lines
// for the old file's values give it back (the value was changed since). What was kept and what the save left
// out, in the user's language, in *kept (empty when nothing was kept). When the old file cannot be kept,
// nothing is written. False, with one line saying why in *error and in the log, on failure.
bool ReplaceFile(const QString& path, const QStringList& lines, const QList<QByteArray>& unread,
                 const FileReader& reader, QString* error, QString* kept = nullptr);

} // namespace modMain::SettingsFormat

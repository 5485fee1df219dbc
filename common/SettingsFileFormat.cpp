// The settings-file grammar, value kinds and common lines of both programs.
#include "common/SettingsFileFormat.h"

#include "instrument/NoValue.h"
#include "messages/Messages.h"
#include "platform/SafeFile.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStringDecoder>
#include <QtDebug>

#include <algorithm>
#include <array>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <limits>
#include <vector>

namespace modMain {

namespace {

// Scrambled characters are kScrambleOffset + 0 .. + 15 for the low nibble, and from kScrambleOffset up for
// the rest: all printable and above ";" and "'" (0x3B, 0x27), so the line grammar leaves them alone.
constexpr int kScrambleOffset = 'A';

} // namespace

QString ScrambleSetting(const QString& text)
{
    QString out;
    out.reserve(text.size() * 2);
    for (qsizetype p = 0; p < text.size(); ++p) {
        const int v = text.at(p).unicode() + static_cast<int>(p);
        out += QChar(kScrambleOffset + v % 16);
        out += QChar(kScrambleOffset + v / 16);
    }
    return out;
}

QString UnscrambleSetting(const QString& text, bool* ok)
{
    QString out;
    out.reserve(text.size() / 2);
    // A single character left over at the end is ignored.
    for (qsizetype k = 0; k + 1 < text.size(); k += 2) {
        const int a = text.at(k).unicode() - kScrambleOffset;
        const int b = text.at(k + 1).unicode() - kScrambleOffset;
        const qint64 v = ((qint64(b) * 16) | (a & 15)) - k / 2;
        // The first of a pair carries the low four bits alone.
        if (a < 0 || a > 15 || v < 0 || v > 0xFFFF) {
            if (ok)
                *ok = false;
            return QString();
        }
        out += QChar(static_cast<char16_t>(v));
    }
    if (ok)
        *ok = true;
    return out;
}

} // namespace modMain

namespace modMain::SettingsFormat {

namespace {

template <typename T> T Whole(const QString& text, T fallback)
{
    const std::optional<double> v = ParseNumber(text);
    if (!v)
        return fallback;
    const double r = std::nearbyint(*v); // default rounding mode: ties to even
    if (!(r >= std::numeric_limits<T>::min() && r <= std::numeric_limits<T>::max()))
        throw LineFailure{kNumberTooWide};
    return static_cast<T>(r);
}

constexpr int kKeptAsideText = 30774;
constexpr int kNotKeptAsideText = 30775;
constexpr int kCopyKeptText = 30785;
constexpr int kCopyNotKeptText = 30786;
// What a save did with the lines it left out, one sentence each, and what parts two sentences (a line break).
constexpr int kUnreadLeftOutText = 30788;
constexpr int kPasswordKeptUnreadText = 30789;
constexpr int kPasswordOverriddenText = 30790;
constexpr int kUnusedLeftOutText = 30791;
constexpr int kControlLeftOutText = 30792;
constexpr int kSentenceGapText = 30793;
constexpr int kLineSkippedText = 30720;
constexpr int kPasswordLineSkippedText = 31000;

// The password line's key, upper-cased: the detector's model name.
constexpr char kPasswordKey[] = "NIVORA";
// The logger's data location line, upper-cased.
constexpr char kDataLocationKey[] = "DATALOCATION";

// A NUL byte or a UTF-16 byte-order mark says a file is no text of ours (a file saved as UTF-16, a binary
// file): no line of it could be read.
bool IsText(const QByteArray& bytes)
{
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF"))
        return false;
    return !bytes.contains('\0');
}

// One line of a file: its text, and whether it is text the grammar can take. A line that is not UTF-8 keeps
// its bytes one a character, only so that the password line is still known by its key.
struct FileLine
{
    QString text;
    bool isText = true;
    // Whether the text is the line's UTF-8: only then are its characters from 0x7F to 0x9F controls.
    bool utf8 = true;
    QByteArray raw; // as the file holds it, without its line end and a byte-order mark before it
};

// The UTF-8 byte-order mark some editors put at the start of a file.
constexpr char kUtf8Mark[] = "\xEF\xBB\xBF";

struct FileText
{
    QList<FileLine> lines;
    // Whether the file starts with a mark: a rewrite keeps one there.
    bool mark = false;
};

// The line without the marks at its start: an editor that adds one to a file that has one leaves two, and a
// mark left before a key hides it.
QByteArrayView WithoutMarks(QByteArrayView line)
{
    while (line.startsWith(kUtf8Mark))
        line = line.sliced(sizeof kUtf8Mark - 1);
    return line;
}

// A control character other than TAB is binary garbage, not a line of the grammar. DEL and the C1 controls
// are text: the password line's scrambling makes them of many kanji.
bool IsTextLine(const QString& line)
{
    return std::none_of(line.cbegin(), line.cend(),
                        [](QChar c) { return c.unicode() < 0x20 && c != QLatin1Char('\t'); });
}

// A line that sets nothing and says nothing: empty, blanks, or a comment after blanks.
bool BlankOrComment(const QString& line)
{
    for (const QChar c : line) {
        if (c != QLatin1Char(' ') && c != QLatin1Char('\t'))
            return c == QLatin1Char(';');
    }
    return true;
}

// DEL and the C1 controls: the reader takes them as text (the password's scrambling makes them of many
// kanji), but anywhere else they are more likely damage than a value.
bool HoldsTextControl(const QString& line)
{
    return std::any_of(line.cbegin(), line.cend(), [](QChar c) { return c.unicode() >= 0x7F && c.unicode() <= 0x9F; });
}

// Each line is decoded alone: one line in another encoding (a comment added by hand in a single-byte code
// page) is that line's fault only, never a reason to read the whole file another way.
FileLine DecodeLine(QByteArrayView raw)
{
    // The file's byte-order marks are taken off before; a sequence cut off at the line's end is an error, not
    // a wait for more bytes.
    QStringDecoder utf8(QStringDecoder::Utf8,
                        QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    FileLine line;
    line.raw = raw.toByteArray();
    line.text = utf8(raw);
    if (utf8.hasError()) {
        line.text = QString::fromLatin1(raw);
        line.isText = false;
        line.utf8 = false;
    } else {
        line.isText = IsTextLine(line.text);
    }
    return line;
}

// The lines split at CR LF, CR or LF, each without the byte-order marks at its start: the file's own before
// the first line, a stray one before a later line (where files joined, or an earlier version put a line back
// behind the mark), which would hide the line's key.
FileText DecodeFile(const QByteArray& bytes)
{
    FileText file;
    file.mark = bytes.startsWith(kUtf8Mark);
    const qsizetype n = bytes.size();
    qsizetype start = 0;
    for (qsizetype i = 0; i <= n; ++i) {
        if (i < n && bytes.at(i) != '\r' && bytes.at(i) != '\n')
            continue;
        file.lines.push_back(DecodeLine(WithoutMarks(QByteArrayView(bytes).sliced(start, i - start))));
        if (i + 1 < n && bytes.at(i) == '\r' && bytes.at(i + 1) == '\n')
            ++i;
        start = i + 1;
    }
    return file;
}

// The file's lines when it is text; nothing when it is not: a NUL or a UTF-16 mark, or binary data without
// either, which shows as more lines that are no text than lines that are (empty lines not counted).
std::optional<FileText> TextOf(const QByteArray& bytes)
{
    if (!IsText(bytes))
        return std::nullopt;
    FileText file = DecodeFile(bytes);
    qsizetype filled = 0;
    qsizetype garbage = 0;
    for (const FileLine& line : file.lines) {
        if (line.text.isEmpty())
            continue;
        ++filled;
        if (!line.isText)
            ++garbage;
    }
    if (garbage * 2 > filled)
        return std::nullopt;
    return file;
}

// The file's bytes; nothing when there is no file or it cannot be read (logged).
std::optional<QByteArray> ReadBytes(const QString& path)
{
    if (!QFileInfo(path).isFile())
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning().noquote() << QStringLiteral("%1 cannot be read: %2").arg(path, file.errorString());
        return std::nullopt;
    }
    return file.readAll();
}

// The first free name "<name>.unreadable" (then "-2", "-3" ...) beside the file.
QString KeptName(const QString& path)
{
    QString target = path + QStringLiteral(".unreadable");
    for (int n = 2; QFileInfo::exists(target) || QFileInfo(target).isSymLink(); ++n)
        target = path + QStringLiteral(".unreadable-%1").arg(n);
    return target;
}

// Moves a file that is not text out of the way, to its kept name, so that nothing written later replaces
// what the user may still want. What was done, in the user's language, in told; false when the file stays
// where it is.
bool KeepAside(const QString& path, QString& told)
{
    const QString target = KeptName(path);
    QFile file(path);
    if (!file.rename(target)) {
        told = ::modMain::GetMessage(kNotKeptAsideText, {path, file.errorString()});
        qWarning().noquote() << told;
        return false;
    }
    QString why;
    if (!platform::SafeFile::FlushFolder(QFileInfo(target).absolutePath(), why))
        qWarning().noquote() << why;
    told = ::modMain::GetMessage(kKeptAsideText, {path, target});
    qWarning().noquote() << told;
    return true;
}

// Keeps the bytes of a file that holds lines a write would leave out, whole, under the name KeepAside would
// give it, before the write; the file itself stays for the write to replace. leftOut says what the write
// leaves out, a sentence each. What was done, in the user's language, in told; false when no copy could be
// made.
bool KeepCopy(const QString& path, const QByteArray& bytes, const QStringList& leftOut, QString& told)
{
    const QString target = KeptName(path);
    QString why;
    if (!platform::SafeFile::WriteWhole(target, bytes, why)) {
        told = ::modMain::GetMessage(kCopyNotKeptText, {path, why});
        qWarning().noquote() << told;
        return false;
    }
    told = ::modMain::GetMessage(kCopyKeptText,
                                 {path, target, leftOut.join(::modMain::GetMessage(kSentenceGapText))});
    qWarning().noquote() << told;
    return true;
}

// The last password line of a file: its number and its password, or why it cannot be read.
struct PasswordLine
{
    qsizetype number = 0;
    std::optional<QString> password;
    LineReason reason = kPasswordGarbled;
};

// Why a rewrite may not drop a line unless the file as it was is kept, in the order the user is told: a
// line the reader could not take, a readable password line that an unreadable later one overrides (the
// built-in password stands in for both), a line the program does not use (a later line of its setting
// overrides it too), a line holding DEL or a C1 control but the password line's.
enum class Keep
{
    Unread,
    OverriddenPassword,
    Unused,
    Control,
};
constexpr std::size_t kKeepKinds = 4;

struct KeptLine
{
    QByteArray raw;
    Keep why;
};

// What applying a file's lines did: whether every line was applied, whether a password line set the
// password, and each skipped line told in file order.
struct Applied
{
    bool whole = true;
    bool passwordSet = false;
    QStringList skipped;
    QList<KeptLine> keep;
};

// What a line that was applied sets, to know the line a later one overrides: its key as the reader compares
// it, and for a gas line the gas, or the channel and alternative, its numbers name as the reader rounds them.
QString LineSetting(const QString& key, const LineValues& v)
{
    const auto number = [&](int i) {
        const std::optional<double> n = ParseNumber(v.Text(i));
        return n ? QString::number(std::nearbyint(*n)) : v.Text(i);
    };
    if (key == QLatin1String("GAS INST"))
        return key + QLatin1Char('\t') + number(1);
    if (key == QLatin1String("CHGGAS"))
        return key + QLatin1Char('\t') + number(1) + QLatin1Char('\t') + number(2);
    return key;
}

// A text value its box refuses is not taken from a file either (a suffix holding DEL or a C1 control): its
// line sets nothing, and a save keeps it with the file as it was.
bool BoxRefuses(const QString& key, const LineValues& v)
{
    return key == QLatin1String("FACTORY RECORD SUFFIX") && !ValueReadsBack(v.Text(1));
}

// Applies a file's lines to s in file order, each by its kind: a line that is no text or has too many values,
// a password line, a line of a setting, a key alone or a blank or comment line; then settles the password and
// the data location the last of their lines leave.
class LineReader
{
public:
    LineReader(const QString& path, const FileText& file, int tokenStoreSize, LineApplier apply, Settings& s)
        : m_path(path), m_file(file), m_tokens(tokenStoreSize), m_apply(apply), m_s(s)
    {
        SetUpTokenizer(m_tokens);
    }

    void Read(qsizetype i)
    {
        const FileLine& line = m_file.lines.at(i);
        const bool fits = m_tokens.setSource(line.text);
        const bool valued = m_tokens.TokenCount() >= 2;
        std::optional<LineReason> unread;
        if (!line.isText)
            unread = kNotText;
        else if (!fits)
            unread = kTooManyValues;
        // Found by its key even when the line cannot be read, so that the user learns it was this line. The
        // password's scrambling makes DEL and C1 controls of many kanji: there they are no damage.
        if (valued && m_tokens.Tokens(0).toUpper() == QLatin1String(kPasswordKey)) {
            ReadPassword(i, unread);
            return;
        }
        if (unread)
            KeepOrApply(i, SettingLine{unread, true, std::nullopt});
        else if (valued)
            KeepOrApply(i, ApplySetting());
        else if (!BlankOrComment(line.text))
            KeepOrApply(i, SettingLine{std::nullopt, false, std::nullopt}); // a key alone, or text before a comment
        // Taken as text or not, no writer gives such a line back unless a value read from it holds it.
        if (line.utf8 && HoldsTextControl(line.text))
            m_result.keep << KeptLine{line.raw, Keep::Control};
    }

    Applied Finish(const QString& builtInPassword)
    {
        m_s.UnreadDataLocation.reset();
        if (m_dataLocation && !m_dataLocation->second)
            m_s.UnreadDataLocation = UnreadSetting{Raw(m_dataLocation->first), m_s.DataLocation};
        m_s.UnreadPassword.reset();
        if (m_password)
            SettlePassword(builtInPassword);
        std::stable_sort(m_skipped.begin(), m_skipped.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        for (const auto& entry : m_skipped)
            m_result.skipped << entry.second;
        return m_result;
    }

private:
    // What a line other than a password line did: why it could not be applied, or whether it is used; work
    // holds s with the line applied, which a line that fails half-way never reaches, and none for a line that
    // sets nothing (a value its box refuses).
    struct SettingLine
    {
        std::optional<LineReason> failure;
        bool used = true;
        std::optional<Settings> work;
    };

    const QByteArray& Raw(qsizetype number) const { return m_file.lines.at(number - 1).raw; }

    // Only the line number and reason: a line may hold the password.
    void Skip(qsizetype number, int text, LineReason reason)
    {
        m_result.whole = false;
        m_result.keep << KeptLine{Raw(number), Keep::Unread};
        m_skipped.emplace_back(number, ::modMain::GetMessage(text, {m_path, number, ::modMain::GetMessage(reason)}));
    }

    // Each line is applied to a copy, so a line that fails half-way leaves nothing of itself behind.
    SettingLine ApplySetting()
    {
        SettingLine line;
        const QString key = m_tokens.Tokens(0).toUpper();
        if (BoxRefuses(key, LineValues(m_tokens)))
            return line;
        try {
            line.used = m_apply(key, LineValues(m_tokens), line.work.emplace(m_s));
        } catch (const LineFailure& f) {
            line.failure = f.reason;
            line.work.reset();
        }
        return line;
    }

    // A line skipped and told, one the program does not use, or the line in force for its setting.
    void KeepOrApply(qsizetype i, SettingLine line)
    {
        const bool valued = m_tokens.TokenCount() >= 2;
        if (valued && m_tokens.Tokens(0).toUpper() == QLatin1String(kDataLocationKey))
            m_dataLocation = std::make_pair(i + 1, !line.failure);
        if (line.failure) {
            Skip(i + 1, kLineSkippedText, *line.failure);
        } else if (!line.used) {
            m_result.keep << KeptLine{Raw(i + 1), Keep::Unused};
        } else if (line.work) {
            m_s = std::move(*line.work);
            // The later line wins; the earlier one is no longer used and a save may not drop it unseen.
            const QString setting = LineSetting(m_tokens.Tokens(0).toUpper(), LineValues(m_tokens));
            if (const auto earlier = m_inForce.constFind(setting); earlier != m_inForce.cend())
                m_result.keep << KeptLine{m_file.lines.at(*earlier).raw, Keep::Unused};
            m_inForce.insert(setting, i);
        }
    }

    // The last password line counts; one before it that could not be read is an ordinary skipped line.
    void ReadPassword(qsizetype i, std::optional<LineReason> failure)
    {
        std::optional<QString> read;
        if (!failure) {
            try {
                read = PasswordValue(LineValues(m_tokens));
            } catch (const LineFailure& f) {
                failure = f.reason;
            }
        }
        if (m_password && !m_password->password)
            Skip(m_password->number, kLineSkippedText, m_password->reason);
        if (read)
            m_readPasswords << i + 1;
        m_password = PasswordLine{i + 1, read, failure.value_or(kPasswordGarbled)};
    }

    void SettlePassword(const QString& builtInPassword)
    {
        m_result.passwordSet = true;
        if (m_password->password) {
            m_s.LoginPassword = *m_password->password;
            // The last password line counts: a readable one before it is no longer used.
            for (const qsizetype number : std::as_const(m_readPasswords)) {
                if (number != m_password->number)
                    m_result.keep << KeptLine{Raw(number), Keep::Unused};
            }
            return;
        }
        // What the user set cannot be known: the built-in password is in force, and the user is told.
        m_s.LoginPassword = builtInPassword;
        Skip(m_password->number, kPasswordLineSkippedText, m_password->reason);
        // A password that could not be read stays in the file; an empty one was read and is refused.
        if (m_password->reason != kPasswordEmpty)
            m_s.UnreadPassword = UnreadSetting{Raw(m_password->number), builtInPassword};
        // The password the user set may be in an earlier line, which the built-in one now overrides.
        for (const qsizetype number : std::as_const(m_readPasswords))
            m_result.keep << KeptLine{Raw(number), Keep::OverriddenPassword};
    }

    const QString& m_path;
    const FileText& m_file;
    clsToken m_tokens;
    LineApplier m_apply;
    Settings& m_s;
    Applied m_result;
    std::vector<std::pair<qsizetype, QString>> m_skipped;
    std::optional<PasswordLine> m_password;
    // The numbers of the password lines that could be read.
    QList<qsizetype> m_readPasswords;
    // The last data location line: its number, and whether it could be read.
    std::optional<std::pair<qsizetype, bool>> m_dataLocation;
    // The line in force for each setting read so far, by its index.
    QHash<QString, qsizetype> m_inForce;
};

Applied ApplyLines(const QString& path, const FileText& file, int tokenStoreSize, LineApplier apply,
                   const QString& builtInPassword, Settings& s)
{
    LineReader reader(path, file, tokenStoreSize, apply, s);
    for (qsizetype i = 0; i < file.lines.size(); ++i)
        reader.Read(i);
    return reader.Finish(builtInPassword);
}

// Passes every line but the password lines over.
bool ApplyNone(const QString&, const LineValues&, Settings&)
{
    return true;
}

// The file's bytes for its lines (CR LF each, UTF-8), then the unread lines as they were.
QByteArray FileBody(const QStringList& lines, const QList<QByteArray>& unread)
{
    QByteArray body = lines.join(QStringLiteral("\r\n")).toUtf8() + "\r\n";
    for (const QByteArray& line : unread)
        body += line + "\r\n";
    return body;
}

// Whether body holds the line (without its line end).
bool Holds(const QList<QByteArray>& body, const QByteArray& line)
{
    return body.contains(line + '\r');
}

// What a write of body leaves out of the file that may not go without the file as it was kept: a sentence
// for each kind of line, in the user's language; none when nothing is left out.
QStringList LeftOut(const QString& path, const FileText& file, const QByteArray& body, const FileReader& reader)
{
    Settings read;
    const Applied applied = ApplyLines(path, file, reader.tokenStoreSize, reader.apply, QString(), read);
    const QList<QByteArray> written = body.split('\n');
    // What the program writes for the values the file gave: a line holding DEL or a C1 control that comes
    // back there was read whole, and is left out only because its value was changed since; a key with an
    // empty text value ("Factory Record Suffix" and a TAB) is the program's own line for that text.
    std::optional<QList<QByteArray>> asRead;
    std::array<bool, kKeepKinds> kinds{};
    for (const KeptLine& line : applied.keep) {
        if (Holds(written, line.raw))
            continue;
        if (line.why == Keep::Control || line.why == Keep::Unused) {
            if (!asRead)
                asRead = FileBody(reader.write(read, QDateTime::currentDateTime()), {}).split('\n');
            if (Holds(*asRead, line.raw))
                continue;
        }
        kinds[static_cast<std::size_t>(line.why)] = true;
    }
    QStringList told;
    const auto tell = [&](Keep kind, int text) {
        if (kinds[static_cast<std::size_t>(kind)])
            told << ::modMain::GetMessage(text);
    };
    tell(Keep::Unread, kUnreadLeftOutText);
    // The unreadable password line that overrides the readable ones goes back as it was while the built-in
    // password stands in for it.
    const bool unreadPasswordKept = read.UnreadPassword && Holds(written, read.UnreadPassword->Line);
    tell(Keep::OverriddenPassword, unreadPasswordKept ? kPasswordKeptUnreadText : kPasswordOverriddenText);
    tell(Keep::Unused, kUnusedLeftOutText);
    tell(Keep::Control, kControlLeftOutText);
    return told;
}

} // namespace

std::optional<double> ParseNumber(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    bool ok = false;
    double v = QLocale::c().toDouble(t, &ok);
    if (!ok)
        v = QLocale::system().toDouble(t, &ok);
    // Qt reads "inf" and "nan", which are no numbers in a settings file: the key's fallback applies.
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

QString LineValues::Text(int i) const
{
    return i < m_tokens.TokenCount() ? m_tokens.Tokens(i) : QString();
}

bool LineValues::Flag(int i) const
{
    return Text(i).toUpper() == QLatin1String("TRUE");
}

qint16 LineValues::Int16(int i, qint16 fallback) const
{
    return Whole<qint16>(Text(i), fallback);
}

qint32 LineValues::Int32(int i, qint32 fallback) const
{
    return Whole<qint32>(Text(i), fallback);
}

float LineValues::Real(int i, float fallback) const
{
    const std::optional<double> v = ParseNumber(Text(i));
    if (!v)
        return fallback;
    if (std::fabs(*v) > FLT_MAX)
        throw LineFailure{kRealTooLarge};
    return static_cast<float>(*v);
}

float NoneForMinusOne(float v)
{
    return v == -1.0f ? kNoValue : v;
}

bool ApplyGasInst(const LineValues& v, Settings& s)
{
    if (!v.IsNumber(1))
        return false; // no gas number: the line is ignored
    const int n = v.Int16(1, 0);
    if (n < 1 || n > clsInstrument::kGasCount)
        throw LineFailure{kNoSuchGas};
    const int g = n - 1;
    const auto i = static_cast<size_t>(g);
    clsInstrument& d = s.DefaultSettings;
    d.setGasName(g, v.Text(2));
    d.setGasEnabled(g, v.Flag(3));
    s.GasLocked[i] = v.Flag(4);
    d.setGasPoint(g, v.Int16(5, 0));
    d.setGasUnit(g, v.Text(6));
    d.setWarning(g, v.Real(7, 0.0f));
    d.setAlarm(g, v.Real(8, 0.0f));
    d.setStel(g, NoneForMinusOne(v.Real(9, 0.0f)));
    d.setTwa(g, NoneForMinusOne(v.Real(10, 0.0f)));
    d.setGasDesit(g, v.Real(11, 0.0f));
    d.setGasFullScale(g, v.Real(12, 0.0f));
    d.setAutoCalib(g, v.Real(13, 0.0f));
    s.AutoCalValues[i] = v.Real(14, 0.0f);
    s.GraphColors[i] = v.Int32(15, 0);
    return true;
}

bool ApplyChgGas(const LineValues& v, Settings& s)
{
    if (!v.IsNumber(1) || !v.IsNumber(2))
        return false; // no channel or alternative: the line is ignored
    const int channel = v.Int16(1, 0);
    const int alternative = v.Int16(2, 0);
    if (!GasTable::InRange(channel - 1, alternative - 1))
        throw LineFailure{kNoSuchAlternative};
    GasTableRow& row = s.GasTable.Row(channel - 1, alternative - 1);
    row.Name = v.Text(3);
    row.Enabled = v.Flag(4);
    row.Locked = v.Flag(5);
    row.Points = v.Int16(6, 0);
    row.Unit = v.Text(7);
    row.Warning = v.Real(8, 0.0f);
    row.Alarm = v.Real(9, 0.0f);
    row.Stel = NoneForMinusOne(v.Real(10, 0.0f));
    row.Twa = NoneForMinusOne(v.Real(11, 0.0f));
    row.Digit = v.Real(12, 0.0f);
    row.FullScale = v.Real(13, 0.0f);
    row.AutoCal = v.Real(14, 0.0f);
    return true;
}

QString PasswordValue(const LineValues& v)
{
    bool ok1 = false;
    bool ok2 = false;
    const QString password = UnscrambleSetting(UnscrambleSetting(v.Text(1), &ok1), &ok2);
    if (!ok1 || !ok2)
        throw LineFailure{kPasswordGarbled};
    // An empty password would refuse every entry: the line is skipped like any line that cannot be taken.
    if (password.isEmpty())
        throw LineFailure{kPasswordEmpty};
    return password;
}

std::optional<bool> ApplyCommonLine(const QString& key, const LineValues& v, Settings& s)
{
    if (key == QLatin1String("EXECUTE COUNT")) {
        s.ExecuteCount = v.Int32(1, 0);
    } else if (key == QLatin1String("SERIAL LOG FILE")) {
        s.SerialLogEnabled = v.Text(1).toUpper() == QLatin1String("ON");
    } else if (key == QLatin1String("FACTORY RECORD SUFFIX")) {
        s.FactoryRecordSuffix = v.Text(1);
    } else if (key == QLatin1String("TIMEOUT")) {
        s.LinkTimeout = v.Int16(1, 3);
    } else if (key == QLatin1String("DELAY")) {
        s.LinkDelay = v.Int16(1, 100);
    } else if (key == QLatin1String("RETRY")) {
        s.LinkRetry = v.Int16(1, 3);
    } else if (key == QLatin1String("IRCOMM NUM") || key == QLatin1String("COMM SETTINGS")) {
        // Written from this run's port for the file's other readers, never read back.
    } else if (key == QLatin1String("AUTO LOAD MODE")) {
        s.AutoLoadEnabled = v.Flag(1);
        s.AutoRemoveEnabled = v.Flag(2);
    } else if (key == QLatin1String("LIMITDAYS")) {
        s.LimitDays = v.Int16(1, 0);
    } else if (key == QLatin1String("DEFAULTVALUE2")) {
        clsInstrument& d = s.DefaultSettings;
        d.setLogOverWrite(v.Int16(1, 1));
        d.setFlowValue(v.Int16(2, 128));
        d.setAlarmO2(v.Int16(3, 1));
        d.setAutoZero(v.Int16(4, 0));
        d.setDemandZero(v.Int16(5, 1));
        d.setUserPassword(v.Int16(6, 0));
    } else if (key == QLatin1String("GAS INST")) {
        return ApplyGasInst(v, s);
    } else if (key == QLatin1String("CHGGAS")) {
        return ApplyChgGas(v, s);
    } else if (key == QLatin1String("CALUNITONWAIT")) {
        s.CalUnitOnWait = v.Int16(1, 120);
    } else if (key == QLatin1String("CALSPANONWAIT")) {
        s.CalSpanWaits[0] = v.Int16(1, 120);
    } else if (key == QLatin1String("CALSPANOFFWAIT")) {
        s.CalSpanWaits[1] = v.Int16(1, 30);
    } else if (key == QLatin1String("PRT WIDTH")) {
        s.PrintLineWidths = {v.Real(1, 1.0f), v.Real(2, 1.0f)};
    } else if (key == QLatin1String("COMPLETELY VIEW")) {
        s.CompletelyView = v.Flag(1);
    } else if (key == QLatin1String("TREND SEARCH")) {
        s.TrendSearchWindow[0] = v.Int16(1, 0);
        s.TrendSearchWindow[1] = v.Int16(2, 0);
    } else {
        return std::nullopt;
    }
    return true;
}

std::optional<bool> ApplyFile(const QString& path, int tokenStoreSize, LineApplier apply,
                              const QString& builtInPassword, Settings& s, QStringList* skipped)
{
    s.UnreadPassword.reset();
    s.UnreadDataLocation.reset();
    const std::optional<QByteArray> bytes = ReadBytes(path);
    if (!bytes)
        return std::nullopt;
    const std::optional<FileText> file = TextOf(*bytes);
    if (!file) {
        // Nothing of it can be read: it is kept aside under another name before defaults replace it.
        QString told;
        KeepAside(path, told);
        if (skipped)
            skipped->append(told);
        return std::nullopt;
    }
    const Applied applied = ApplyLines(path, *file, tokenStoreSize, apply, builtInPassword, s);
    for (const QString& told : applied.skipped)
        qWarning().noquote() << told;
    if (skipped)
        *skipped << applied.skipped;
    return applied.whole;
}

std::optional<QString> FilePassword(const QString& path, int tokenStoreSize, const QString& builtInPassword)
{
    const std::optional<QByteArray> bytes = ReadBytes(path);
    const std::optional<FileText> file = bytes ? TextOf(*bytes) : std::nullopt;
    if (!file)
        return std::nullopt;
    Settings scratch;
    if (!ApplyLines(path, *file, tokenStoreSize, ApplyNone, builtInPassword, scratch).passwordSet)
        return std::nullopt;
    return scratch.LoginPassword;
}

bool ValueReadsBack(const QString& value)
{
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        if ((c.unicode() < 0x20 && c != QLatin1Char('\t')) || (c.unicode() >= 0x7F && c.unicode() <= 0x9F))
            return false;
        if (c.isHighSurrogate() && i + 1 < value.size() && value.at(i + 1).isLowSurrogate())
            ++i;
        else if (c.isSurrogate())
            return false;
    }
    return true;
}

void SetUpTokenizer(clsToken& tokens)
{
    tokens.ClearComments();
    tokens.ClearDelimiters();
    tokens.ClearStrings();
    tokens.AddComments(QStringLiteral(";"));
    tokens.AddDelimiters(QStringLiteral("\t"));
    tokens.AddStrings(QStringLiteral("'"));
}

QString Real(float v)
{
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, v); // shortest text that reads back the same
    return QString::fromLatin1(buf, static_cast<qsizetype>(r.ptr - buf));
}

QString FontSize(float v)
{
    QString t = QString::number(static_cast<double>(v), 'f', 4);
    while (t.endsWith(QLatin1Char('0')))
        t.chop(1);
    if (t.endsWith(QLatin1Char('.')))
        t.chop(1);
    return t;
}

QString Bool(bool v)
{
    return v ? QStringLiteral("True") : QStringLiteral("False");
}

QString BoolUpper(bool v)
{
    return v ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
}

QString OneLine(QString t)
{
    t.replace(QLatin1Char('\r'), QLatin1Char(' '));
    t.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return t;
}

QString Quoted(const QString& t)
{
    QString q = OneLine(t);
    q.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + q + QLatin1Char('\'');
}

QString TextValue(const QString& t)
{
    const QString one = OneLine(t);
    // Bare, the grammar would cut it at a TAB or ";" and take an apostrophe for a quote.
    if (one.contains(QLatin1Char('\t')) || one.contains(QLatin1Char(';')) || one.contains(QLatin1Char('\'')))
        return Quoted(one);
    return one;
}

QString KeyLine(const QString& key, const QStringList& values)
{
    return key + QLatin1Char('\t') + values.join(QLatin1Char('\t'));
}

QString Number(qint64 v)
{
    return QString::number(v);
}

QString LastUpdate(const QDateTime& now, const QLocale& locale)
{
    return locale.toString(now.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
           now.time().toString(QStringLiteral("HH:mm:ss"));
}

QStringList HeaderLines(const QString& lastUpdate)
{
    return {QStringLiteral(";"),
            QStringLiteral(";            Nivora Data logger program"),
            QStringLiteral(";      Last update = ") + lastUpdate,
            QStringLiteral(";         Delimiter is tab,comma(,) character"),
            QStringLiteral(";           This file is changed set menu"),
            QStringLiteral(";"),
            QStringLiteral(";"),
            QString()};
}

QStringList LinkLines(const Settings& s)
{
    // 0 is no usable value: the link's own defaults are written instead.
    return {
        KeyLine(QStringLiteral("Execute Count"), {Number(qint64(s.ExecuteCount) + 1)}),
        KeyLine(QStringLiteral("Serial Log File"), {s.SerialLogEnabled ? QStringLiteral("ON") : QStringLiteral("OFF")}),
        KeyLine(QStringLiteral("Factory Record Suffix"), {TextValue(s.FactoryRecordSuffix)}),
        KeyLine(QStringLiteral("IrCOMM Num"), {Number(s.UsbComPort)}),
        KeyLine(QStringLiteral("COMM Settings"), {TextValue(s.UsbLineSettings)}),
        KeyLine(QStringLiteral("Timeout"), {Number(s.LinkTimeout == 0 ? 3 : s.LinkTimeout)}),
        KeyLine(QStringLiteral("Delay"), {Number(s.LinkDelay == 0 ? 300 : s.LinkDelay)}),
        KeyLine(QStringLiteral("Retry"), {Number(s.LinkRetry == 0 ? 3 : s.LinkRetry)})};
}

void AddGroup(QStringList& lines, const char* comment)
{
    lines << QString() << QStringLiteral(";") << QString::fromLatin1(comment) << QStringLiteral(";");
}

QString AutoLoadLine(const Settings& s)
{
    return KeyLine(QStringLiteral("Auto Load Mode"), {Bool(s.AutoLoadEnabled), Bool(s.AutoRemoveEnabled)});
}

QString FontLine(const DisplayFontSetting& f)
{
    return KeyLine(QStringLiteral("Font"),
                   {Quoted(f.Name), FontSize(f.Size), Bool(f.Bold), Bool(f.Italic), Bool(f.Underline)});
}

QString CalibRangeLine(const Settings& s)
{
    return KeyLine(QStringLiteral("Calib. Range"),
                   {Real(s.CalibRange[0]), Real(s.CalibRange[1]), Real(s.CalibRange[2]), Real(s.CalibRange[3])});
}

QStringList GasInstLines(const Settings& s)
{
    const clsInstrument& d = s.DefaultSettings;
    QStringList L{QStringLiteral(";"), QStringLiteral("; Gas Instrument Information."),
                  QStringLiteral("; Format = No , Name , Enabled , Locked , Points , Unit , Warning , Alarm , STEL , "
                                 "TWA , Digit , FullSacle , AutoCal ,  Fact AutoCal. , GraphColor"),
                  QStringLiteral(";")};
    for (int g = 0; g < 4; ++g) {
        const auto i = static_cast<size_t>(g);
        L << KeyLine(QStringLiteral("Gas Inst"),
                     {Number(g + 1), Quoted(d.GasName(g)), BoolUpper(d.GasEnabled(g)), Bool(s.GasLocked[i]),
                      Number(d.GasPoint(g)), Quoted(d.GasUnit(g)), Real(d.Warning(g)), Real(d.Alarm(g)),
                      Real(d.Stel(g)), Real(d.Twa(g)), Real(d.GasDesit(g)), Real(d.GasFullScale(g)),
                      Real(d.AutoCalib(g)), Real(s.AutoCalValues[i]), Number(s.GraphColors[i])});
    }
    return L;
}

QString ConvParamLine(const Settings& s)
{
    return KeyLine(QStringLiteral("Conv Param"), {Real(s.ConversionFactor), Bool(s.ConvertUnits)});
}

QStringList ChgGasLines(const Settings& s)
{
    QStringList L{QStringLiteral(";"), QStringLiteral(";Changed Gas Lists"),
                  QStringLiteral("; Format = GasNo , No , Name , Enabled , Locked , Points , Unit , Warning , Alarm , "
                                 "STEL , TWA , Digit , FullSacle , AutoCal"),
                  QStringLiteral(";")};
    // Channel 5 and alternative 9 are read when present but never written.
    for (int g = 0; g < 4; ++g) {
        L << QStringLiteral("; GasNo %1").arg(g + 1);
        for (int k = 0; k < 8; ++k) {
            const GasTableRow& r = s.GasTable.Row(g, k);
            L << KeyLine(QStringLiteral("ChgGas"),
                         {Number(g + 1), Number(k + 1), Quoted(r.Name), BoolUpper(r.Enabled), Bool(r.Locked),
                          Number(r.Points), Quoted(r.Unit), Real(r.Warning), Real(r.Alarm), Real(r.Stel), Real(r.Twa),
                          Real(r.Digit), Real(r.FullScale), Real(r.AutoCal)});
        }
    }
    return L;
}

QStringList CalibrationTimerLines(const Settings& s)
{
    return {QStringLiteral(";"),
            QStringLiteral("; Calibration Timer 1 : Cal.Unit On After Zero Calib, Bitween wait time."),
            KeyLine(QStringLiteral("CalUnitOnWait"), {Number(s.CalUnitOnWait)}),
            QStringLiteral("; Calibration Timer 2 : Span Gas valve On To Span Calib, Bitween wait time."),
            KeyLine(QStringLiteral("CalSpanOnWait"), {Number(s.CalSpanWaits[0])}),
            QStringLiteral("; Calibration Timer 3 : Span valve Off After Cal.Unit Off, Bitween wait time."),
            KeyLine(QStringLiteral("CalSpanOffWait"), {Number(s.CalSpanWaits[1])})};
}

QString PrintWidthLine(const Settings& s)
{
    return KeyLine(QStringLiteral("Prt Width"), {Real(s.PrintLineWidths[0]), Real(s.PrintLineWidths[1])});
}

QString CompletelyViewLine(const Settings& s)
{
    return KeyLine(QStringLiteral("Completely View"), {Bool(s.CompletelyView)});
}

QString TrendSearchLine(const Settings& s)
{
    return KeyLine(QStringLiteral("Trend Search"), {Number(s.TrendSearchWindow[0]), Number(s.TrendSearchWindow[1])});
}

QStringList LeadingLines(const Settings& s, const QString& lastUpdate)
{
    QStringList L = HeaderLines(lastUpdate);
    L << LinkLines(s);
    AddGroup(L, "; Formats = Autoload enable, Auto remove data enable");
    L << AutoLoadLine(s);
    AddGroup(L, "; Formats = Name , Size , Bold , Italic , Underline (Font setting)");
    L << FontLine(s.DisplayFont);
    AddGroup(L, "; Formats = Scale , Back , Cursor (RGB) (Color datas), Gas1, Gas2, Gas3, Gas4");
    return L;
}

QStringList DefaultValueLines(const Settings& s, bool calDispAsFlag)
{
    const clsInstrument& d = s.DefaultSettings;
    const QString calDisp = calDispAsFlag ? Bool(d.DispCalLimit() != 0) : Number(d.DispCalLimit());
    return {QString(),
            QStringLiteral(";"),
            QStringLiteral("; Gas Instrument Information."),
            QStringLiteral(";"),
            QStringLiteral("; CalibLimit, BackLightTime, AlarmPattern, IntervalCycle, Cal Disp,  Cal Proc"),
            KeyLine(QStringLiteral("DefaultValue1"), {Number(d.CalLimit()), Number(d.LcdBackLight()),
                                                      Number(d.AlarmMode()), Number(d.Intervals()), calDisp,
                                                      Number(d.CalCheck())}),
            QStringLiteral("; Overwrite, FlowDA, Oxy alarm type, Auto Zero, Demand Zero, Enabled UserPassword"),
            KeyLine(QStringLiteral("DefaultValue2"), {Number(d.LogOverWrite()), Number(d.FlowValue()),
                                                      Number(d.AlarmO2()), Number(d.AutoZero()),
                                                      Number(d.DemandZero()), Number(d.UserPassword())})};
}

QStringList GasLines(const Settings& s)
{
    QStringList L = GasInstLines(s);
    L << QString() << ConvParamLine(s);
    L << QString() << ChgGasLines(s);
    L << CalibrationTimerLines(s);
    return L;
}

QStringList ViewLines(const Settings& s)
{
    QStringList L;
    AddGroup(L, "; Formats = Printing Data Line Width, Printing Scale Line Width");
    L << PrintWidthLine(s);
    AddGroup(L, "; Format = True or False");
    L << CompletelyViewLine(s);
    AddGroup(L, "; ; Format = Before Event , After Event");
    L << TrendSearchLine(s);
    return L;
}

QStringList PasswordLines(const QString& password)
{
    if (password.isEmpty())
        return {};
    return {KeyLine(QStringLiteral("Nivora"), {ScrambleSetting(ScrambleSetting(password))})};
}

QList<QByteArray> UnreadLines(const Settings& s, bool dataLocation)
{
    QList<QByteArray> lines;
    if (s.UnreadPassword && s.LoginPassword == s.UnreadPassword->StandIn)
        lines << s.UnreadPassword->Line;
    if (dataLocation && s.UnreadDataLocation && s.DataLocation == s.UnreadDataLocation->StandIn)
        lines << s.UnreadDataLocation->Line;
    return lines;
}

bool ReplaceFile(const QString& path, const QStringList& lines, const QList<QByteArray>& unread,
                 const FileReader& reader, QString* error, QString* kept)
{
    const QByteArray body = FileBody(lines, unread);
    bool mark = false;
    if (const std::optional<QByteArray> old = ReadBytes(path)) {
        QString told;
        if (const std::optional<FileText> file = TextOf(*old)) {
            mark = file->mark;
            // Lines that may not be lost are never left out before the file as it was is kept.
            const QStringList leftOut = LeftOut(path, *file, body, reader);
            if (!leftOut.isEmpty() && !KeepCopy(path, *old, leftOut, told)) {
                if (error)
                    *error = told;
                return false;
            }
        } else if (!KeepAside(path, told)) {
            // A file the reader could not take at all is never replaced before it is kept aside.
            if (error)
                *error = told;
            return false;
        }
        if (kept)
            *kept = told;
    }
    // The mark stays where the file had it, before the first line, never before a line put back.
    const QByteArray bytes = mark ? kUtf8Mark + body : body;
    QString why;
    if (!platform::SafeFile::WriteWhole(path, bytes, why)) {
        const QString reason = ::modMain::GetMessage(30354, {path, why});
        qWarning().noquote() << reason;
        if (error)
            *error = reason;
        return false;
    }
    return true;
}

} // namespace modMain::SettingsFormat

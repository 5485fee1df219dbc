// The settings record file shared by both programs.
#include "instrument/SettingsRecordFile.h"
#include "messages/Messages.h"

#include "platform/SafeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace SettingsRecordFile {

namespace {

// Keeps a CSV file of settings records, one line per record under a header line. Append drives the
// rest: it checks the suffix, builds the path, reads the existing file whole, compares the field
// count of its first line, and passes the old content plus the new line on for one complete write.
// CsvLine and SplitCsvLine are two halves of one quoting rule, so a change to one needs the
// matching change in the other. Nothing is kept between calls; the file is read again each time.
QString Quoted(const QString& field)
{
    static const QString special = QStringLiteral(",\"\r\n");
    for (const QChar c : field) {
        if (special.contains(c)) {
            QString inner = field;
            // Inner quotes are doubled before the outer pair is added, so the outer pair stays
            // single: 5" tube becomes "5"" tube".
            inner.replace(QLatin1Char('"'), QStringLiteral("\"\""));
            return QLatin1Char('"') + inner + QLatin1Char('"');
        }
    }
    return field;
}

// Returns false in every case, so a caller can give the reason and leave in one statement; a null
// reason just drops the text.
bool Fail(QString* reason, const QString& text)
{
    if (reason)
        *reason = text;
    return false;
}

} // namespace

QString FileName(const QString& suffix)
{
    return QStringLiteral("Nivora_Setting") + suffix + QStringLiteral(".csv");
}

bool SuffixIsSafe(const QString& suffix)
{
    // An empty suffix passes, as the loop finds nothing to refuse.
    for (const QChar c : suffix) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F || QStringLiteral("\"\\/:|<>*?").contains(c))
            return false;
    }
    return true;
}

QString CsvLine(const QStringList& fields)
{
    QStringList quoted;
    quoted.reserve(fields.size());
    for (const QString& field : fields)
        quoted << Quoted(field);
    return quoted.join(QLatin1Char(','));
}

QStringList SplitCsvLine(const QString& line)
{
    QStringList fields;
    QString field;
    bool inQuotes = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line.at(i);
        if (inQuotes) {
            if (c == QLatin1Char('"')) {
                // Inside quotes a doubled quote stands for one, and ++i steps over the second:
                // "a""b" reads as a"b. A quote without a twin closes the quoted part, after which
                // commas separate fields again.
                if (i + 1 < line.size() && line.at(i + 1) == QLatin1Char('"')) {
                    field += c;
                    ++i;
                } else {
                    inQuotes = false;
                }
            } else {
                field += c;
            }
        } else if (c == QLatin1Char('"')) {
            inQuotes = true;
        } else if (c == QLatin1Char(',')) {
            fields << field;
            field.clear();
        } else {
            field += c;
        }
    }
    // No comma follows the last field, so it is added here. An empty line therefore gives one
    // empty field, and "a," gives two.
    fields << field;
    return fields;
}

bool Append(const QString& appFolder, const QString& suffix, const QStringList& header, const QStringList& record,
            QString* reason)
{
    if (!SuffixIsSafe(suffix)) {
        return Fail(reason, ::modMain::GetMessage(30300, {suffix}));
    }
    const QString path = QDir(appFolder).filePath(FileName(suffix));
    const QString shownPath = QDir::toNativeSeparators(path);
    QByteArray content;
    if (QFileInfo::exists(path)) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return Fail(reason, QStringLiteral("%1: %2").arg(shownPath, file.errorString()));
        content = file.readAll();
    }
    if (content.isEmpty()) {
        content = CsvLine(header).toUtf8() + "\r\n";
    } else {
        // The other program's record has another number of fields: ours must not be mixed in.
        QByteArray firstLine = content.left(content.indexOf('\n') < 0 ? content.size() : content.indexOf('\n'));
        while (firstLine.endsWith('\n') || firstLine.endsWith('\r'))
            firstLine.chop(1);
        // Only the number of fields is compared, never their names.
        const qsizetype fields = SplitCsvLine(QString::fromUtf8(firstLine)).size();
        if (fields != header.size()) {
            return Fail(reason, ::modMain::GetMessage(30301, {shownPath, fields, header.size()}));
        }
    }
    content += CsvLine(record).toUtf8() + "\r\n";

    // The whole file again under a temporary name, flushed and renamed: a crash leaves the records as
    // they were or with the new one, never half a line.
    QString error;
    if (!platform::SafeFile::WriteWhole(path, content, error))
        return Fail(reason, QStringLiteral("%1: %2").arg(shownPath, error));
    return true;
}

} // namespace SettingsRecordFile

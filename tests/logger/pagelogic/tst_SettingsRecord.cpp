// The settings record of "Get && Save": the file byte for byte for a fixed detector and clock, the
// Japanese header, quoting, a file of another program refused and the detector's clock.
#include "instrument/SettingsRecordFile.h"
#include "instrument/clsInstrument.h"
#include "logger/pagelogic/SettingsRecord.h"
#include "platform/StringTable.h"

#include "SettingsRecordCases.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// Appends settings records to a CSV file in a temporary folder and checks what lands on disk. The
// tests pass a fixed detector and the fixed time kNoon, so the whole file can be compared byte for
// byte. A new or empty file gets a header first, later calls add one record each, and a file or
// suffix that does not fit is refused with a reason. Captions and coded values follow the current
// language, which is state shared by the whole program, so it is set again before each test.
class tst_SettingsRecord : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this before every test function and every data row, so a test that switches to
    // Japanese cannot affect the next one, even when it fails halfway.
    void init() { platform::SetLanguage(platform::Language::English); }
    void cleanupTestCase() { platform::SetLanguage(std::nullopt); }

    void goldenFile();
    void japaneseHeader();
    void fieldsNeedingQuotes_data();
    void fieldsNeedingQuotes();
    void codedFields_data();
    void codedFields();
    void detectorClockAhead();
    void otherProgramsFileRefused();
    void unsafeSuffixRefused_data();
    void unsafeSuffixRefused();
    void unwritableFolder();
};

using namespace settingsrecordcases;

namespace {

// A failed check in here marks the test as failed but returns only from this helper; the caller
// carries on. WriteOnly truncates, so empty bytes leave a file of length zero.
void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// The record's fields as the file holds them.
QStringList WrittenRecord(const QTemporaryDir& dir, const clsInstrument& instrument)
{
    QString reason;
    // On failure the reason comes back as the only field, so a check of the field count fails and
    // the later index is not reached.
    if (!SettingsRecord::Append(dir.path(), QString(), instrument, kNoon, &reason))
        return {reason};
    // Splitting at line feeds holds only while no field contains one, so the quoting test reads
    // the file in its own way.
    const QList<QByteArray> lines = ReadAll(dir.filePath(QStringLiteral("Nivora_Setting.csv"))).split('\n');
    return SettingsRecordFile::SplitCsvLine(QString::fromUtf8(lines.value(1)).chopped(1));
}

} // namespace

void tst_SettingsRecord::goldenFile()
{
    QTemporaryDir dir;
    const clsInstrument detector = Detector();
    QString reason;
    QVERIFY2(SettingsRecord::Append(dir.path(), QString(), detector, kNoon, &reason), qPrintable(reason));
    // The second call finds the file already there and must add only a record, not another header.
    QVERIFY2(SettingsRecord::Append(dir.path(), QString(), detector, kNoon.addSecs(5), &reason), qPrintable(reason));
    const QByteArray expected = kHeader + Record("2024/06/15 12:00:00") + Record("2024/06/15 12:00:05");
    QCOMPARE(ReadAll(dir.filePath(QStringLiteral("Nivora_Setting.csv"))), expected);
    // Three lines ending in "\r\n" split into four parts, the last one empty; mid(0, 3) leaves
    // that one out.
    for (const QByteArray& line : expected.split('\n').mid(0, 3))
        QCOMPARE(SettingsRecordFile::SplitCsvLine(QString::fromUtf8(line.chopped(1))).size(), SettingsRecord::kFieldCount);
}

void tst_SettingsRecord::japaneseHeader()
{
    platform::SetLanguage(platform::Language::Japanese);
    QTemporaryDir dir;
    QVERIFY(SettingsRecord::Append(dir.path(), QString(), Detector(), kNoon));
    const QList<QByteArray> lines = ReadAll(dir.filePath(QStringLiteral("Nivora_Setting.csv"))).split('\n');
    const QStringList header = SettingsRecordFile::SplitCsvLine(QString::fromUtf8(lines[0]).chopped(1));
    QCOMPARE(header.size(), SettingsRecord::kFieldCount);
    QCOMPARE(header.first(), QStringLiteral("PCの日時"));
    QCOMPARE(header[18], QStringLiteral("ガス"));
    QCOMPARE(header.last(), QStringLiteral("最終校正後"));
    // The record's coded values are in Japanese too, not just the captions.
    const QStringList record = SettingsRecordFile::SplitCsvLine(QString::fromUtf8(lines[1]).chopped(1));
    QCOMPARE(record[6], QStringLiteral("自己保持"));
    QCOMPARE(record[12], QStringLiteral("国内"));
    // A Japanese file goes on in Japanese; the same count of fields lets an English run append too.
    platform::SetLanguage(platform::Language::English);
    QVERIFY(SettingsRecord::Append(dir.path(), QString(), Detector(), kNoon));
    // Three line ends are one header and two records, so the English run wrote no header of its
    // own.
    QCOMPARE(ReadAll(dir.filePath(QStringLiteral("Nivora_Setting.csv"))).count("\r\n"), 3);
}

void tst_SettingsRecord::fieldsNeedingQuotes_data()
{
    QTest::addColumn<QString>("userId");
    QTest::addColumn<QByteArray>("written");
    QTest::newRow("comma") << "NORTH,2" << QByteArray("\"NORTH,2\"");
    // A quote inside a field is doubled and the whole field is then quoted: THE "A" TEAM becomes
    // "THE ""A"" TEAM".
    QTest::newRow("quote") << "THE \"A\" TEAM" << QByteArray("\"THE \"\"A\"\" TEAM\"");
    // The line feed stays as it is inside the quotes, so one record can span two lines of the
    // file.
    QTest::newRow("line feed") << "A\nB" << QByteArray("\"A\nB\"");
    QTest::newRow("plain") << "USER-A" << QByteArray("USER-A");
}

void tst_SettingsRecord::fieldsNeedingQuotes()
{
    QFETCH(QString, userId);
    QFETCH(QByteArray, written);
    QTemporaryDir dir;
    clsInstrument detector = Detector();
    detector.setUserID(userId);
    QVERIFY(SettingsRecord::Append(dir.path(), QString(), detector, kNoon));
    const QByteArray file = ReadAll(dir.filePath(QStringLiteral("Nivora_Setting.csv")));
    // The neighbouring fields are part of the search, so the ID must stand in its own place with a
    // comma on each side.
    QVERIFY(file.contains(",STATION-7," + written + ",Latch,"));
    // Read back by the same rule, the record keeps its 54 fields and the ID.
    const QByteArray record = file.mid(kHeader.size()).chopped(2);
    const QStringList fields = SettingsRecordFile::SplitCsvLine(QString::fromUtf8(record));
    QCOMPARE(fields.size(), SettingsRecord::kFieldCount);
    QCOMPARE(fields[5], userId);
}

void tst_SettingsRecord::codedFields_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<int>("value");
    // The position in the record, counted from 0: 6 is the alarm pattern and 17 the password.
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("written");
    // Both 0 and 2 are written as "Reset"; the fixed detector's own pattern gives "Latch".
    QTest::newRow("alarm pattern 0") << "AlarmMode" << 0 << 6 << "Reset";
    QTest::newRow("alarm pattern 2") << "AlarmMode" << 2 << 6 << "Reset";
    QTest::newRow("Cal.Limit Display off") << "DispCalLimit" << 0 << 8 << "OFF";
    QTest::newRow("Cal.Limit Check 1") << "CalCheck" << 1 << 9 << "Can't use";
    QTest::newRow("Cal.Limit Check 2") << "CalCheck" << 2 << 9 << "None";
    // A value with no text of its own is written as its number, so 3 gives "3" and -1 gives "-1"
    // instead of an empty field.
    QTest::newRow("Cal.Limit Check 3 has no text") << "CalCheck" << 3 << 9 << "3";
    QTest::newRow("Cal.Limit Check -1 has no text") << "CalCheck" << -1 << 9 << "-1";
    QTest::newRow("over-write 1") << "LogOverWrite" << 1 << 11 << "ON";
    QTest::newRow("over-write 2") << "LogOverWrite" << 2 << 11 << "OFF";
    QTest::newRow("foreign type") << "SpecType" << 1 << 12 << "Foreign";
    QTest::newRow("oxygen rising") << "AlarmO2" << 0 << 13 << "H-L";
    QTest::newRow("password off") << "UserPassword" << 0 << 17 << "OFF";
}

void tst_SettingsRecord::codedFields()
{
    QFETCH(QString, item);
    QFETCH(int, value);
    QFETCH(int, field);
    QFETCH(QString, written);
    QTemporaryDir dir;
    clsInstrument d = Detector();
    // The table's values run from -1 to 3, so the narrowing loses nothing.
    const auto v = static_cast<qint16>(value);
    // The item name picks the setter. A name with no branch here would leave the detector
    // unchanged, so a new item in the table needs its own branch.
    if (item == QLatin1String("AlarmMode"))
        d.setAlarmMode(v);
    else if (item == QLatin1String("DispCalLimit"))
        d.setDispCalLimit(v);
    else if (item == QLatin1String("CalCheck"))
        d.setCalCheck(v);
    else if (item == QLatin1String("LogOverWrite"))
        d.setLogOverWrite(v);
    else if (item == QLatin1String("SpecType"))
        d.setSpecType(QString::number(value));
    else if (item == QLatin1String("AlarmO2"))
        d.setAlarmO2(v);
    else if (item == QLatin1String("UserPassword"))
        d.setUserPassword(v);
    const QStringList fields = WrittenRecord(dir, d);
    // This comes before the index below: after a failed append the list holds just the reason, and
    // fields[field] would be out of range.
    QCOMPARE(fields.size(), SettingsRecord::kFieldCount);
    QCOMPARE(fields[field], written);
}

void tst_SettingsRecord::detectorClockAhead()
{
    QTemporaryDir dir;
    clsInstrument detector = Detector();
    // The detector's clock runs 10 minutes ahead: the PC clock less the detector's is -10 minutes.
    detector.setSysDateOffset(OleDate(-10.0 / (24 * 60)));
    // The offset is in days, so -10 minutes is -10 / 1440. The detector's time is the PC time less
    // the offset: 12:00 less -10 minutes is 12:10.
    const QStringList fields = WrittenRecord(dir, detector);
    QCOMPARE(fields.value(0), QStringLiteral("2024/06/15 12:00:00"));
    QCOMPARE(fields.value(1), QStringLiteral("2024/06/15 12:10:00"));
}

void tst_SettingsRecord::otherProgramsFileRefused()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Nivora_Setting.csv"));
    QStringList captions;
    // 75 captions against the record's 54 fields: the count is what tells the other file apart.
    for (int k = 0; k < 75; ++k)
        captions << QStringLiteral("C%1").arg(k);
    // 74 commas separate 75 empty fields, so the data line agrees with its header.
    const QByteArray theirs = captions.join(QLatin1Char(',')).toUtf8() + "\r\n" + QByteArray(74, ',') + "\r\n";
    WriteFile(path, theirs);
    QString reason;
    QVERIFY(!SettingsRecord::Append(dir.path(), QString(), Detector(), kNoon, &reason));
    // The reason has to give the count that was found, and the refused file must keep every byte.
    QVERIFY2(reason.contains(QStringLiteral("75")), qPrintable(reason));
    QCOMPARE(ReadAll(path), theirs);

    // An empty file is a new one: it gets the header.
    WriteFile(path, QByteArray());
    QVERIFY(SettingsRecord::Append(dir.path(), QString(), Detector(), kNoon));
    QCOMPARE(ReadAll(path), kHeader + Record("2024/06/15 12:00:00"));
}

void tst_SettingsRecord::unsafeSuffixRefused_data()
{
    QTest::addColumn<QString>("suffix");
    // The suffix becomes part of the file name, so separators in it could lead out of the chosen
    // folder.
    QTest::newRow("parent folder") << "/../../x";
    QTest::newRow("backslash") << "\\x";
    QTest::newRow("colon") << "C:";
    QTest::newRow("line feed") << "a\nb";
}

void tst_SettingsRecord::unsafeSuffixRefused()
{
    QFETCH(QString, suffix);
    QTemporaryDir dir;
    QString reason;
    QVERIFY(!SettingsRecord::Append(dir.path(), suffix, Detector(), kNoon, &reason));
    QVERIFY(!reason.isEmpty());
    // The refusal has to come before a file is created, so not even an empty one may be left
    // behind.
    QVERIFY(QDir(dir.path()).entryList(QDir::Files).isEmpty());
}

void tst_SettingsRecord::unwritableFolder()
{
    QTemporaryDir dir;
    QString reason;
    // The subfolder was never created. Append must not make it, but fail and name the file it
    // could not write.
    QVERIFY(!SettingsRecord::Append(dir.filePath(QStringLiteral("missing")), QString(), Detector(), kNoon, &reason));
    QVERIFY2(reason.contains(QStringLiteral("Nivora_Setting.csv")), qPrintable(reason));
}

QTEST_MAIN(tst_SettingsRecord)
#include "tst_SettingsRecord.moc"

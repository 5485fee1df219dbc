// A Japanese run reports its failures in Japanese: the reasons of our own checks come from the tables.
#include "common/SerialLogFiles.h"
#include "instrument/clsInstrument.h"
#include "logger/logs/HistoryEventScan.h"
#include "logger/pagelogic/SettingsRecord.h"
#include "messages/Messages.h"
#include "platform/Db.h"
#include "platform/SafeFile.h"
#include "platform/StringTable.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

// Provokes failures on purpose and checks the wording of the reasons they give. Each helper sets
// up one obstacle in an empty folder, runs the operation and returns its reason, or an empty
// string if the operation succeeded or the setup failed. The data table pairs each helper with a
// fragment of the Japanese and of the English text, and the test runs it once in each language. An
// empty reason contains neither fragment, so an operation that unexpectedly succeeds fails the
// test as well.
class tst_JapaneseTexts : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this after every test function and data row, also when a check failed and
    // returned early, so no chosen language leaks into the next one.
    void cleanup() { platform::SetLanguage(std::nullopt); }
    void failureReasons_data();
    void failureReasons();
    void standbyLineStaysEnglish();
};

namespace {

using Failure = std::function<QString(const QString& folder)>;

// A folder with a file in it where the oldest serial-log copy goes cannot be deleted.
QString RotationBlocked(const QString& folder)
{
    // The temporary QFile closes at the end of the statement and leaves an empty file behind.
    QFile(modMain::SerialLogPath(folder, 0)).open(QIODevice::WriteOnly);
    QDir(folder).mkpath(QStringLiteral("SerialLog9.log/inside"));
    QFile(modMain::SerialLogPath(folder, 8)).open(QIODevice::WriteOnly);
    QString error;
    return modMain::RotateSerialLogs(folder, &error) ? QString() : error;
}

QString ErrorFolderBlocked(const QString& folder)
{
    // Gives the operation a serial log to save, so that the folder is what stops it.
    QFile(modMain::SerialLogPath(folder, 0)).open(QIODevice::WriteOnly);
    // A plain file takes the name ErrorLogs, and no folder can be created where a file of that
    // name exists.
    QFile(QDir(folder).filePath(QStringLiteral("ErrorLogs"))).open(QIODevice::WriteOnly);
    QString error;
    return modMain::SaveErrorLog(folder, QDateTime::currentDateTime(), nullptr, &error) ? QString() : error;
}

QString RecordSuffixRefused(const QString& folder)
{
    clsInstrument instrument;
    QString error;
    // The slash in "a/b" would make the suffix part of a path, so it is refused as a file name
    // suffix.
    return SettingsRecord::Append(folder, QStringLiteral("a/b"), instrument, QDateTime::currentDateTime(), &error)
               ? QString()
               : error;
}

// The cut-off remains of a download: nothing is read, the serial log says why.
QString ShortMemoryImage(const QString& folder)
{
    const QString image = QDir(folder).filePath(QStringLiteral("DumpEF.bin"));
    QFile file(image);
    if (!file.open(QIODevice::WriteOnly) || file.write(QByteArray(16, '\xFF')) != 16)
        return QString();
    // Closing flushes the 16 bytes to disk before Scan opens the image by its path.
    file.close();
    if (HistoryEventScan::Scan(image, HistoryEventScan::kHistorys, folder, {}))
        return QString();
    // Scan's result here only tells success from failure, so the reason is read back from the
    // serial log in the same folder.
    QFile log(QDir(folder).filePath(QStringLiteral("SerialLog.log")));
    return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
}

QString MissingDatabase(const QString& folder)
{
    // No file of this name was created, so the reason is already there after construction, without
    // a query.
    platform::Db db(QDir(folder).filePath(QStringLiteral("none.mdb")));
    return db.lastError();
}

QString NothingToPlace(const QString& folder)
{
    QString error;
    // Neither a nor b exists in the fresh folder, so there is no source file to open.
    return platform::SafeFile::Place(QDir(folder).filePath(QStringLiteral("a")), QDir(folder).filePath(QStringLiteral("b")),
                                     platform::SafeFile::Replace::Yes, error)
               ? QString()
               : error;
}

} // namespace

void tst_JapaneseTexts::failureReasons_data()
{
    QTest::addColumn<Failure>("failure");
    QTest::addColumn<QString>("japanese");
    QTest::addColumn<QString>("english");
    // The explicit Failure is needed: a bare function name would be streamed as a function
    // pointer, which does not match the column's type.
    QTest::newRow("serial-log rotation") << Failure(RotationBlocked) << QStringLiteral("を削除できません")
                                         << QStringLiteral("cannot be deleted");
    QTest::newRow("error-log folder") << Failure(ErrorFolderBlocked) << QStringLiteral("を作成できません")
                                      << QStringLiteral("cannot be created");
    QTest::newRow("settings record suffix")
        << Failure(RecordSuffixRefused) << QStringLiteral("設定記録を書き込めませんでした：ファイル名の接尾語")
        << QStringLiteral("The settings record was not written: The file name suffix");
    QTest::newRow("short memory image") << Failure(ShortMemoryImage) << QStringLiteral("完全なイメージではない")
                                        << QStringLiteral("not a whole image");
    QTest::newRow("missing database") << Failure(MissingDatabase) << QStringLiteral("がありません")
                                      << QStringLiteral("does not exist");
    QTest::newRow("nothing to place") << Failure(NothingToPlace) << QStringLiteral("書き出すために開けません")
                                      << QStringLiteral("cannot be opened to be flushed");
}

void tst_JapaneseTexts::failureReasons()
{
    QFETCH(Failure, failure);
    QFETCH(QString, japanese);
    QFETCH(QString, english);
    for (const bool ja : {true, false}) {
        // Set before the failure is provoked, because the reason's text is made while the
        // operation runs.
        platform::SetLanguage(ja ? platform::Language::Japanese : platform::Language::English);
        // A new folder for each language, so that what the Japanese pass leaves behind cannot
        // change how the English pass fails.
        QTemporaryDir dir;
        const QString reason = failure(dir.path());
        QVERIFY2(reason.contains(ja ? japanese : english), qPrintable(reason));
        if (ja) {
            // Only names and the system's own error words may stay in Latin letters.
            QVERIFY2(!reason.contains(english), qPrintable(reason));
        }
    }
}

// The standby line keeps one wording in every language.
void tst_JapaneseTexts::standbyLineStaysEnglish()
{
    platform::SetLanguage(platform::Language::Japanese);
    // Japanese is the language in force, yet the English sentence is expected, with D filled in as
    // the date.
    QCOMPARE(modMain::GetMessage(5541, {QStringLiteral("D")}), QStringLiteral("Serial Port Standby. Date = D"));
}

QTEST_MAIN(tst_JapaneseTexts)
#include "tst_JapaneseTexts.moc"

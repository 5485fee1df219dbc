// The text export of every log kind: golden files with "," and TAB (the same bytes where the locale writes a
// decimal comma), the file mode, the kinds without a layout, the labels under Japanese, and an export that
// cannot read its log.
#include "ExportCases.h"

#include "instrument/modGasCommon.h"

#include <QProcess>

#include "logger/logs/clsAlarm.h"

#include <QLocale>
#include <QRadioButton>

#include <map>
#include <memory>

// Compares the text with its golden file; NIVORA_UPDATE_GOLDEN writes the file instead.
void CompareGolden(const QString& text, const QString& name)
{
    const QByteArray bytes = text.toUtf8();
    if (qEnvironmentVariableIsSet("NIVORA_UPDATE_GOLDEN")) {
        QFile out(QStringLiteral(NIVORA_TEST_SOURCE_DIR "/") + name);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(bytes);
        return;
    }
    QFile golden(QFINDTESTDATA(name));
    QVERIFY2(golden.open(QIODevice::ReadOnly), qPrintable(name));
    const QByteArray expected = golden.readAll();
    if (bytes != expected) {
        QFile actual(QDir::temp().filePath(QFileInfo(name).fileName()));
        if (actual.open(QIODevice::WriteOnly))
            actual.write(bytes);
    }
    QCOMPARE(bytes, expected);
}

// Set in the run of this program that a test starts under a comma-decimal locale.
const char* const kCommaRun = "NIVORA_COMMA_RUN";

class tst_LogTextExport : public QObject
{
    Q_OBJECT

    std::unique_ptr<browsefixture::BrowseFixture> f;
    std::map<int, qint64> seqNos;

    QString Text(int kind, const QString& separator)
    {
        f->Open(kind, seqNos.at(kind));
        const LogTextExport::Result result = f->window->Browse().MakeLogText(separator, nullptr);
        [&] { QVERIFY2(result.Ok, qPrintable(result.Error)); }();
        return result.Text;
    }

private slots:
    void initTestCase()
    {
        f = std::make_unique<browsefixture::BrowseFixture>();
        for (int kind : {1, 2, 3, 10, 5, 6, 7, 8}) {
            seqNos[kind] = exportcases::Store(*f, kind);
            QVERIFY(seqNos[kind] > 0);
        }
    }

    void cleanupTestCase() { f.reset(); }

    void goldens_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("separator");
        for (int kind : {1, 2, 3, 10, 5, 6, 7, 8}) {
            for (const QString& separator : {QStringLiteral(","), QStringLiteral("\t")})
                QTest::addRow("kind %d %s", kind, qPrintable(exportcases::SeparatorName(separator))) << kind << separator;
        }
    }

    void goldens()
    {
        QFETCH(int, kind);
        QFETCH(QString, separator);
        CompareGolden(Text(kind, separator), exportcases::GoldenName(kind, separator));
    }

    // The goldens again in a run of this program under a locale with a decimal comma.
    void commaLocaleWritesTheSameBytes()
    {
        if (qEnvironmentVariableIsSet(kCommaRun))
            QSKIP("this is the comma run");
        QProcess run;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("LC_ALL"), QStringLiteral("de_DE.UTF-8"));
        env.insert(QString::fromLatin1(kCommaRun), QStringLiteral("1"));
        run.setProcessEnvironment(env);
        run.setProcessChannelMode(QProcess::ForwardedChannels);
        run.start(QCoreApplication::applicationFilePath(), {QStringLiteral("commaRun"), QStringLiteral("goldens")});
        QVERIFY(run.waitForFinished(240000));
        QCOMPARE(run.exitStatus(), QProcess::NormalExit);
        QCOMPARE(run.exitCode(), 0);
    }

    // In the comma run: the locale took effect (the tables' texts write a comma).
    void commaRun()
    {
        if (!qEnvironmentVariableIsSet(kCommaRun))
            QSKIP("only in the comma run");
        QCOMPARE(modGasCommon::FormatGasValue(1.5, 1), QStringLiteral("1,5"));
    }

    // In file mode an interval trend goes into the file, the same bytes as its whole text; other kinds
    // ignore the file.
    void fileMode_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("interval trend") << 1;
        QTest::newRow("alarm trend") << 2;
        QTest::newRow("alarm events") << 5;
    }

    void fileMode()
    {
        QFETCH(int, kind);
        const QString whole = Text(kind, QStringLiteral(","));
        QBuffer file;
        QVERIFY(file.open(QIODevice::WriteOnly));
        const LogTextExport::Result result = f->window->Browse().MakeLogText(QStringLiteral(","), &file);
        QVERIFY(result.Ok);
        if (kind == 1) {
            QVERIFY(result.Text.isEmpty());
            QCOMPARE(file.data(), whole.toUtf8());
        } else {
            QCOMPARE(result.Text, whole);
            QVERIFY(file.data().isEmpty());
        }
    }

    void kindsWithoutLayout_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("none") << 0;
        QTest::newRow("latest calibrations") << 4;
    }

    void kindsWithoutLayout()
    {
        QFETCH(int, kind);
        LogTextExport::Source source;
        source.LogType = kind;
        source.DatabasePath = f->app.DatabasePath;
        const LogTextExport::Result result = LogTextExport::MakeLogText(source, {});
        QVERIFY(result.Ok);
        QVERIFY(result.Text.isEmpty());
    }

    // Japanese changes the labels only: titles, dates, numbers and words stay.
    void japaneseChangesOnlyLabels()
    {
        const QStringList english = Text(1, QStringLiteral(",")).split(QStringLiteral("\r\n"));
        platform::SetLanguage(platform::Language::Japanese);
        const QStringList japanese = Text(1, QStringLiteral(",")).split(QStringLiteral("\r\n"));
        platform::SetLanguage(platform::Language::English);
        QCOMPARE(japanese.size(), english.size());
        QCOMPARE(japanese[0], english[0]);
        QVERIFY(japanese[1] != english[1]);
        // Lines of values: the gas lines from their caption on, and every data line.
        for (int line : {10, 11, 12, 13, 14, 16, 17, 18, 19, 20})
            QCOMPARE(japanese[line], english[line]);
        // The period line: its label and " to " are texts of the language, the dates are not.
        QVERIFY(japanese[3].contains(QStringLiteral("2024/03/05 10:00:00")));
        QVERIFY(japanese[3].endsWith(QStringLiteral("2024/03/05 10:00:02")));
    }

    // The trend detail window's layout: an alarm trend of sampling 2 is titled an interval trend and has
    // no gas summary lines; otherwise the page's layout.
    void detailWindowLayout()
    {
        f->Open(2, seqNos.at(2));
        const clsAlarm& log = f->window->Browse().BrowseAlarm();
        const QString page = Text(2, QStringLiteral(","));
        QCOMPARE(LogTextExport::MakeExportText(log, QStringLiteral(",")), page);

        browsefixture::AlarmSpec spec;
        spec.name = QStringLiteral("iv_after_alarm");
        spec.sampling = 2;
        spec.rows = 3;
        spec.start = browsefixture::At(browsefixture::kStart, 7200);
        const qint64 seqNo = f->Store(spec);
        f->Open(2, seqNo);
        const QStringList lines =
            LogTextExport::MakeExportText(f->window->Browse().BrowseAlarm(), QStringLiteral(",")).split(QStringLiteral("\r\n"));
        QCOMPARE(lines[0], QStringLiteral("Nivora Data Sample (Interval Trend)"));
        QCOMPARE(lines[9], QStringLiteral("Gas(FullScale),Warning,Alarm,STEL,TWA"));
        QCOMPARE(lines[10], QString());
        QVERIFY(lines[11].startsWith(QStringLiteral("No,Date/Time,")));
        QCOMPARE(lines.size(), 12 + 3 + 1);
        // The page's own export keeps the alarm-trend title.
        QVERIFY(Text(2, QStringLiteral(",")).startsWith(QStringLiteral("Nivora Data Sample (Alarm Trend)\r\n")));
    }

    // An event log deleted after it was opened: the export says it failed, it does not give a header alone.
    void deletedLogFails()
    {
        browsefixture::BrowseFixture g;
        const qint64 seqNo = exportcases::Store(g, 5);
        g.Open(5, seqNo);
        {
            platform::Db db(g.app.DatabasePath);
            QVERIFY(db.exec(QStringLiteral("DELETE FROM Log_Head WHERE SeqNo = ?"), {seqNo}));
        }
        const LogTextExport::Result result = g.window->Browse().MakeLogText(QStringLiteral(","), nullptr);
        QVERIFY(!result.Ok);
        QVERIFY(!result.Error.isEmpty());
    }
};

QTEST_MAIN(tst_LogTextExport)
#include "tst_LogTextExport.moc"

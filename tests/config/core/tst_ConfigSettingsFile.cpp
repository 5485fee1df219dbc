// NivoraUserConfig.ini: the exact file written at start-up values, the round trip, how lines read, where
// reading stops, the access code read alone, and a failed write that keeps the old file.
#include "config/core/ConfigContext.h"
#include "config/core/modMain.h"
#include "config/core/SettingsFile.h"
#include "config/core/StringTable.h"
#include "platform/StringTable.h"
#include "tests/common/ForeignBytes.h"
#include "tests/common/ForeignSettingsLines.h"
#include "tests/common/SettingsReadCases.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <memory>

using config::ConfigContext;
namespace cm = config::modMain;

namespace {

const QDateTime kClock(QDate(2024, 5, 6), QTime(7, 8, 9));

// What the main window's load holds before it reads the file, after the gate read the access code.
void StartUp(ConfigContext& app, const QString& folder)
{
    app.AppFolder = folder;
    app.LoginPassword = cm::ReadLoginPassword(folder);
    cm::SetStartUpValues(app);
}

QString EmptyAlternative(int c, int k)
{
    return QStringLiteral("ChgGas\t%1\t%2\t''\tFALSE\tFalse\t0\t''\t0\t0\t0\t0\t0\t0\t0").arg(c).arg(k);
}

QStringList GoldenLines()
{
    QStringList L{
        ";",
        ";            Nivora Data logger program",
        ";      Last update = 6 May 2024 07:08:09",
        ";         Delimiter is tab,comma(,) character",
        ";           This file is changed set menu",
        ";",
        ";",
        "",
        "Execute Count\t1",
        "Serial Log File\tOFF",
        "Factory Record Suffix\t",
        "IrCOMM Num\t0",
        "COMM Settings\t921600,n,8,1",
        "Timeout\t3",
        "Delay\t300",
        "Retry\t3",
        "",
        ";",
        "; Formats = Autoload enable, Auto remove data enable",
        ";",
        "Auto Load Mode\tFalse\tFalse",
        "",
        ";",
        "; Formats = Name , Size , Bold , Italic , Underline (Font setting)",
        ";",
        "Font\t''\t9\tFalse\tFalse\tFalse",
        "",
        ";",
        "; Formats = Scale , Back , Cursor (RGB) (Color datas), Gas1, Gas2, Gas3, Gas4",
        ";",
        "Graph Color\t0\t0\t0\t0\t1\t0\t0",
        "",
        ";",
        "; Formats = Gas1...Gas4 (Calibration Range ... Serial Value Format)",
        ";",
        "Calib. Range\t50\t12\t25\t50",
        "",
        ";",
        "; Gas Instrument Information.",
        ";",
        "; CalibLimit, BackLightTime, AlarmPattern, IntervalCycle, Cal Disp,  Cal Proc",
        "DefaultValue1\t1\t0\t0\t0\t0\t0",
        "; Overwrite, FlowDA, Oxy alarm type, Auto Zero, Demand Zero, Enabled UserPassword",
        "DefaultValue2\t0\t0\t1\t0\t0\t0",
        ";",
        "; Gas Instrument Information.",
        "; Format = No , Name , Enabled , Locked , Points , Unit , Warning , Alarm , STEL , TWA , Digit , FullSacle , "
        "AutoCal ,  Fact AutoCal. , GraphColor",
        ";",
        "Gas Inst\t1\t'CH4'\tTRUE\tFalse\t0\t'%LEL'\t10\t50\t-1\t-1\t1\t100\t50\t50\t65535",
        "Gas Inst\t2\t'OXY'\tTRUE\tFalse\t1\t'VOL%'\t19.5\t23.5\t-1\t-1\t0.1\t40\t12\t12\t16744448",
        "Gas Inst\t3\t'H2S'\tTRUE\tFalse\t1\t'ppm'\t10\t30\t15\t10\t0.5\t100\t10\t10\t4210816",
        "Gas Inst\t4\t'CO '\tTRUE\tFalse\t0\t'ppm'\t25\t50\t200\t25\t1\t500\t50\t50\t255",
        "",
        "Conv Param\t0.05\tFalse",
        "",
        ";",
        ";Changed Gas Lists",
        "; Format = GasNo , No , Name , Enabled , Locked , Points , Unit , Warning , Alarm , STEL , TWA , Digit , "
        "FullSacle , AutoCal",
        ";",
    };
    const QStringList built[4] = {
        {"ChgGas\t1\t1\t'CH4'\tTRUE\tFalse\t0\t'%LEL'\t10\t50\t-1\t-1\t1\t100\t50",
         "ChgGas\t1\t2\t'HC '\tTRUE\tFalse\t0\t'%LEL'\t10\t50\t-1\t-1\t1\t100\t50",
         "ChgGas\t1\t3\t'CH4'\tTRUE\tFalse\t2\t'VOL%'\t0.5\t2.5\t-1\t-1\t0.05\t5\t2.5"},
        {"ChgGas\t2\t1\t'OXY'\tTRUE\tFalse\t1\t'VOL%'\t19.5\t23.5\t-1\t-1\t0.1\t40\t12"},
        {"ChgGas\t3\t1\t'H2S'\tTRUE\tFalse\t1\t'ppm'\t10\t30\t15\t10\t0.5\t100\t25",
         "ChgGas\t3\t2\t'TOX'\tTRUE\tFalse\t1\t'ppm'\t10\t30\t15\t10\t0.5\t100\t25"},
        {"ChgGas\t4\t1\t'CO '\tTRUE\tFalse\t0\t'ppm'\t25\t50\t200\t25\t1\t500\t50",
         "ChgGas\t4\t2\t'TOX'\tTRUE\tFalse\t0\t'ppm'\t25\t50\t200\t25\t1\t500\t50"},
    };
    for (int c = 1; c <= 4; ++c) {
        L << QStringLiteral("; GasNo %1").arg(c);
        const QStringList& rows = built[c - 1];
        L << rows;
        for (int k = int(rows.size()) + 1; k <= 8; ++k)
            L << EmptyAlternative(c, k);
    }
    L << QStringList{
        ";",
        "; Calibration Timer 1 : Cal.Unit On After Zero Calib, Bitween wait time.",
        "CalUnitOnWait\t45",
        "; Calibration Timer 2 : Span Gas valve On To Span Calib, Bitween wait time.",
        "CalSpanOnWait\t90",
        "; Calibration Timer 3 : Span valve Off After Cal.Unit Off, Bitween wait time.",
        "CalSpanOffWait\t45",
        "",
        "; ",
        "; Format = SerialNo,StationID,UserID",
        "Data Select\tFalse\tFalse\tFalse",
        "",
        ";",
        "; Formats = Form status , Form Width , Form Height (Twips value)",
        ";",
        "Size Values\t0\t11640\t8250",
        "",
        ";",
        "; Formats = Printing Data Line Width, Printing Scale Line Width",
        ";",
        "Prt Width\t1\t1",
        "",
        ";",
        "; Format = True or False",
        ";",
        "Completely View\tTrue",
        "",
        ";",
        "; ; Format = Before Event , After Event",
        ";",
        "Trend Search\t-30\t45",
        "",
        ";",
        "Nivora\tJEFEFEHENEJENELE", // 8163, scrambled twice
    };
    return L;
}

QByteArray FileBytes(const QString& folder)
{
    QFile f(cm::SettingsFilePath(folder));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(no file)");
}

bool WriteFile(const QString& folder, const QByteArray& content)
{
    QFile f(cm::SettingsFilePath(folder));
    return f.open(QIODevice::WriteOnly) && f.write(content) == content.size();
}

// The file's lines with the date line and the execute count taken out.
QStringList Comparable(const QByteArray& bytes)
{
    QStringList lines = QString::fromUtf8(bytes).split(QStringLiteral("\r\n"));
    for (QString& line : lines) {
        if (line.startsWith(QLatin1String(";      Last update = ")) || line.startsWith(QLatin1String("Execute Count")))
            line = QStringLiteral("(masked)");
    }
    return lines;
}

// Writes the program's own file into folder with the values the rows of ForeignSettingsLines change.
bool WriteOwnFile(const QString& folder)
{
    ConfigContext own;
    StartUp(own, folder);
    own.LoginPassword = ForeignSettingsLines::kPassword;
    own.FactoryRecordSuffix = ForeignSettingsLines::kSuffix;
    own.LinkRetry = 7;
    return cm::WriteSettingsFile(folder, own, kClock);
}

} // namespace

class tst_ConfigSettingsFile : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QLocale::setDefault(QLocale::c());
        platform::SetLanguage(platform::Language::English);
        config::UseStringTables();
    }

    void goldenFile()
    {
        QTemporaryDir dir;
        ConfigContext app;
        StartUp(app, dir.path());
        QCOMPARE(cm::ReadSettingsFile(dir.path(), app), cm::ReadResult::NoFile);
        QVERIFY(cm::WriteSettingsFile(dir.path(), app, kClock));

        const QByteArray bytes = FileBytes(dir.path());
        const QStringList golden = GoldenLines();
        QCOMPARE(golden.size(), 129);
        const QStringList actual = QString::fromUtf8(bytes).split(QStringLiteral("\r\n"));
        for (qsizetype i = 0; i < std::min(actual.size(), golden.size()); ++i)
            QCOMPARE(actual[i], golden[i]);
        QCOMPARE(bytes, (golden.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8());
        // Replaced in place: nothing else is left in the folder.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"NivoraUserConfig.ini"});
    }

    void writeReadWrite()
    {
        QTemporaryDir dir;
        ConfigContext s;
        StartUp(s, dir.path());
        s.ExecuteCount = 41;
        s.SerialLogEnabled = true;
        s.FactoryRecordSuffix = QStringLiteral("_Line 2");
        s.LinkTimeout = 7;
        s.LinkDelay = 150;
        s.LinkRetry = 2;
        s.AutoLoadEnabled = true;
        s.DisplayFont = {QStringLiteral("DejaVu Sans"), 10.5f, true, false, true};
        s.CalibRange = {40.0f, 13.0f, 20.0f, 60.0f};
        clsInstrument& d = s.DefaultSettings;
        d.setCalLimit(90);
        d.setLcdBackLight(30);
        d.setDispCalLimit(1);
        d.setUserPassword(1);
        d.setGasName(2, QStringLiteral("TOX"));
        d.setStel(0, -101.0f);
        d.setTwa(0, 12.25f);
        s.GasLocked = {true, false, false, true, false};
        s.AutoCalValues[3] = 0.05f;
        s.ConversionFactor = 0.125f;
        for (int c = 0; c < 4; ++c) {
            for (int k = 0; k < 8; ++k) {
                GasTableRow& row = s.GasTable.Row(c, k);
                // -1 reads back as -101: start from what a read leaves.
                row.Stel = row.Stel == -1.0f ? -101.0f : row.Stel;
                row.Twa = row.Twa == -1.0f ? -101.0f : row.Twa;
            }
            for (const int g : {0, 1}) {
                if (s.DefaultSettings.Stel(g) == -1.0f)
                    s.DefaultSettings.setStel(g, -101.0f);
                if (s.DefaultSettings.Twa(g) == -1.0f)
                    s.DefaultSettings.setTwa(g, -101.0f);
            }
        }
        s.GasTable.Row(1, 7) = {
            QStringLiteral("O2X"), true, true, 2, QStringLiteral("ppm"), 1.5f, 2.5f, 3.5f, 4.5f, 0.01f, 9.99f, 7.0f};
        s.MainWindowState = 2;
        s.MainWindowWidth = 15000.0f;
        s.MainWindowHeight = 9001.0f;
        s.PrintLineWidths = {1.0f, 2.5f};
        s.CompletelyView = false;
        s.TrendSearchWindow = {-60, 90};
        s.LoginPassword = QStringLiteral("Abc 123");
        QVERIFY(cm::WriteSettingsFile(dir.path(), s, kClock));
        const QByteArray first = FileBytes(dir.path());

        ConfigContext back;
        StartUp(back, dir.path());
        QCOMPARE(back.LoginPassword, QStringLiteral("Abc 123")); // the gate's code
        QCOMPARE(cm::ReadSettingsFile(dir.path(), back), cm::ReadResult::Read);
        QCOMPARE(back.ExecuteCount, s.ExecuteCount + 1);
        QVERIFY(cm::WriteSettingsFile(dir.path(), back, kClock.addDays(1)));
        const QByteArray second = FileBytes(dir.path());
        QCOMPARE(Comparable(second), Comparable(first));
        QVERIFY(first.contains("\r\nExecute Count\t42\r\n"));
        QVERIFY(second.contains("\r\nExecute Count\t43\r\n"));
    }

    // The shared cases of a line or a few read over the start-up values: the named value afterwards, and
    // whether a line was skipped and told.
    void readLines_data() { SettingsReadRows(&SettingsReadCase::Config); }
    void readLines()
    {
        QFETCH(int, row);
        const SettingsReadCase& c = SettingsReadCases()[size_t(row)];
        QTemporaryDir dir;
        ConfigContext s;
        StartUp(s, dir.path());
        QVERIFY(WriteFile(dir.path(), c.Content));
        if (c.Skipped)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral(" line \\d+ skipped: ")));
        QStringList told;
        QCOMPARE(cm::ReadSettingsFile(dir.path(), s, &told),
                 c.Skipped ? cm::ReadResult::Skipped : cm::ReadResult::Read);
        QCOMPARE(SettingsField(s, QString::fromLatin1(c.Field)), QString::fromUtf8(c.Config));
        QCOMPARE(told.size(), c.Skipped ? 1 : 0);
    }

    // A text the user set reads back as written: quoted, with its apostrophes doubled, when it holds a ";",
    // an apostrophe or a TAB; bare, as before, when it does not.
    void textValuesReadBack_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("suffixLine"); // as written
        QTest::newRow("plain") << "_Line 2" << "Factory Record Suffix\t_Line 2";
        QTest::newRow("a \";\"") << "A;B" << "Factory Record Suffix\t'A;B'";
        QTest::newRow("an apostrophe") << "O'B" << "Factory Record Suffix\t'O''B'";
        QTest::newRow("apostrophes at both ends") << "'x'" << "Factory Record Suffix\t'''x'''";
        QTest::newRow("blanks, kanji, both") << QString::fromUtf8(" 工場 ;'1") << QString::fromUtf8("Factory Record Suffix\t' 工場 ;''1'");
        QTest::newRow("replacement character") << "_\uFFFD" << "Factory Record Suffix\t_\uFFFD";
        QTest::newRow("noncharacters") << "\uFDD0x\uFFFE" << "Factory Record Suffix\t\uFDD0x\uFFFE";
    }
    void textValuesReadBack()
    {
        QFETCH(QString, text);
        QFETCH(QString, suffixLine);
        QTemporaryDir dir;
        ConfigContext s;
        StartUp(s, dir.path());
        s.FactoryRecordSuffix = text;
        s.DisplayFont.Name = text;
        QVERIFY(cm::WriteSettingsFile(dir.path(), s, kClock));
        const QByteArray first = FileBytes(dir.path());
        QVERIFY2(Comparable(first).contains(suffixLine), first.constData());

        ConfigContext back;
        StartUp(back, dir.path());
        QStringList told;
        QCOMPARE(cm::ReadSettingsFile(dir.path(), back, &told), cm::ReadResult::Read);
        QCOMPARE(back.FactoryRecordSuffix, text);
        QCOMPARE(back.DisplayFont.Name, text);
        QVERIFY(cm::WriteSettingsFile(dir.path(), back, kClock));
        const QRegularExpression textLines(QStringLiteral("^(Factory Record Suffix|Font)\t"));
        QCOMPARE(Comparable(FileBytes(dir.path())).filter(textLines), Comparable(first).filter(textLines));
    }

    // One line the program cannot take costs only its own setting: every other one is read and written back,
    // and the reader is told which line and why, in the user's language.
    void badLineCostsOnlyItself_data()
    {
        QTest::addColumn<bool>("japanese");
        QTest::newRow("English") << false;
        QTest::newRow("Japanese") << true;
    }

    void badLineCostsOnlyItself()
    {
        QFETCH(bool, japanese);
        QTemporaryDir dir;
        ConfigContext original;
        StartUp(original, dir.path());
        original.LinkRetry = 7;
        original.CalibRange = {11, 22, 33, 44};
        original.DefaultSettings.setCalLimit(120);
        original.DefaultSettings.setGasName(3, QStringLiteral("XYZ"));
        original.FactoryRecordSuffix = QStringLiteral("_B");
        // The file as this program writes what it has read (a "none" alarm point is held as -101).
        QVERIFY(cm::WriteSettingsFile(dir.path(), original, kClock));
        ConfigContext normal;
        StartUp(normal, dir.path());
        QCOMPARE(cm::ReadSettingsFile(dir.path(), normal), cm::ReadResult::Read);
        QStringList lines = cm::SettingsLines(normal, kClock);
        const qsizetype timeout = lines.indexOf(QStringLiteral("Timeout\t3"));
        QVERIFY(timeout > 0 && timeout < lines.size() / 4); // early: every later setting would be at stake
        lines[timeout] = QStringLiteral("Timeout\t99999");
        QVERIFY(WriteFile(dir.path(), lines.join(QStringLiteral("\r\n")).toUtf8() + "\r\n"));

        ConfigContext read;
        StartUp(read, dir.path());
        if (japanese)
            platform::SetLanguage(platform::Language::Japanese);
        QStringList told;
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("Timeout|NivoraUserConfig")));
        const cm::ReadResult result = cm::ReadSettingsFile(dir.path(), read, &told);
        platform::SetLanguage(platform::Language::English);
        QCOMPARE(result, cm::ReadResult::Skipped);
        QCOMPARE(told.size(), 1);
        QVERIFY(told[0].startsWith(cm::SettingsFilePath(dir.path())));
        QVERIFY2(told[0].contains(japanese ? QStringLiteral("%1行目").arg(timeout + 1) : QStringLiteral("line %1").arg(timeout + 1)),
                 qPrintable(told[0]));
        QVERIFY(!told[0].contains(QLatin1String("99999")));

        // Written back at exit: the same file but for the skipped line's default and the count of runs.
        QVERIFY(cm::WriteSettingsFile(dir.path(), read, kClock));
        const QStringList back = QString::fromUtf8(FileBytes(dir.path())).split(QStringLiteral("\r\n"));
        QCOMPARE(back.size(), lines.size() + 1);
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (i == timeout)
                QCOMPARE(back[i], QStringLiteral("Timeout\t3"));
            else if (lines[i].startsWith(QLatin1String("Execute Count")))
                QCOMPARE(back[i], QStringLiteral("Execute Count\t%1").arg(normal.ExecuteCount + 2));
            else
                QCOMPARE(back[i], lines[i]);
        }
    }

    // A file this program wrote, with a line in another encoding added: that line is skipped and told alone;
    // the access code, the suffix and every other line are read, by the gate too, and written back.
    void foreignLineToldAlone()
    {
        QTemporaryDir dir;
        ConfigContext original;
        StartUp(original, dir.path());
        original.LoginPassword = QString::fromUtf8("安全");
        original.FactoryRecordSuffix = QString::fromUtf8("_データ");
        original.LinkRetry = 7;
        QVERIFY(cm::WriteSettingsFile(dir.path(), original, kClock));
        const QByteArray written = FileBytes(dir.path());
        QVERIFY(WriteFile(dir.path(), written + ForeignBytes::kLatin1Comment + "\r\n"));
        const qsizetype foreignLine = written.count('\n') + 1;

        QCOMPARE(cm::ReadLoginPassword(dir.path()), original.LoginPassword);
        ConfigContext read;
        StartUp(read, dir.path());
        QStringList told;
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral(" line %1 skipped: ").arg(foreignLine)));
        QCOMPARE(cm::ReadSettingsFile(dir.path(), read, &told), cm::ReadResult::Skipped);
        const QString path = cm::SettingsFilePath(dir.path());
        QCOMPARE(told, QStringList{::modMain::GetMessage(30720, {path, foreignLine, ::modMain::GetMessage(30776)})});
        QCOMPARE(read.LoginPassword, original.LoginPassword);
        QCOMPARE(read.FactoryRecordSuffix, original.FactoryRecordSuffix);
        QCOMPARE(read.LinkRetry, qint16(7));

        QVERIFY(cm::WriteSettingsFile(dir.path(), read, kClock));
        ConfigContext again;
        StartUp(again, dir.path());
        QCOMPARE(cm::ReadSettingsFile(dir.path(), again), cm::ReadResult::Read);
        QCOMPARE(again.LoginPassword, original.LoginPassword);
        QCOMPARE(again.FactoryRecordSuffix, original.FactoryRecordSuffix);
    }

    // A file that is no text (saved as UTF-16, binary data without a NUL) cannot be read at all: it is told by
    // name and kept aside, the gate takes the built-in code, and the file written at exit takes its place.
    void fileNotTextKeptAside_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QByteArray utf16("\xFF\xFE");
        for (const char c : QByteArray("Retry\t7\r\n"))
            utf16.append(c).append('\0');
        QTest::newRow("UTF-16") << utf16;
        QTest::newRow("binary without a NUL") << ForeignBytes::BinaryWithoutNul() + "\r\nRetry\t7\r\n";
    }
    void fileNotTextKeptAside()
    {
        QFETCH(QByteArray, bytes);
        QTemporaryDir dir;
        QVERIFY(WriteFile(dir.path(), bytes));
        QCOMPARE(cm::ReadLoginPassword(dir.path()), QStringLiteral("8163"));
        ConfigContext s;
        StartUp(s, dir.path());
        QStringList told;
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("NivoraUserConfig.ini")));
        QCOMPARE(cm::ReadSettingsFile(dir.path(), s, &told), cm::ReadResult::NoFile);
        const QString path = cm::SettingsFilePath(dir.path());
        const QString kept = path + QStringLiteral(".unreadable");
        QCOMPARE(told, QStringList{::modMain::GetMessage(30774, {path, kept})});
        QCOMPARE(s.LinkRetry, qint16(3));
        QVERIFY(cm::WriteSettingsFile(dir.path(), s, kClock));
        QFile keptFile(kept);
        QVERIFY(keptFile.open(QIODevice::ReadOnly));
        QCOMPARE(keptFile.readAll(), bytes);
        QVERIFY(FileBytes(dir.path()).startsWith(";"));
    }

    // What is read and never written back; what is written whatever was read.
    void writtenWhateverWasRead()
    {
        QTemporaryDir dir;
        ConfigContext s;
        StartUp(s, dir.path());
        QVERIFY(WriteFile(dir.path(), "ChgGas\t5\t9\t'XYZ'\tTRUE\r\nLIMITDAYS\t30\r\nDelay\t0\r\n"
                                      "Graph Color\t1\t2\t3\t4\t5\t6\t7\r\nData Select\tTrue\tTrue\tTrue\r\n"
                                      "; my own comment\r\n"));
        QCOMPARE(cm::ReadSettingsFile(dir.path(), s), cm::ReadResult::Read);
        QCOMPARE(s.LinkDelay, qint16(0));
        QVERIFY(cm::WriteSettingsFile(dir.path(), s, kClock));
        const QByteArray bytes = FileBytes(dir.path());
        QVERIFY(!bytes.contains("ChgGas\t5"));
        QVERIFY(!bytes.contains("\tXYZ"));
        QVERIFY(!bytes.toUpper().contains("LIMITDAYS"));
        QVERIFY(!bytes.contains("my own comment"));
        QVERIFY(bytes.contains("\r\nDelay\t300\r\n"));
        QVERIFY(bytes.contains("\r\nGraph Color\t0\t0\t0\t0\t1\t0\t0\r\n"));
        QVERIFY(bytes.contains("\r\nData Select\tFalse\tFalse\tFalse\r\n"));
        QCOMPARE(Comparable(bytes).size(), 130); // 129 lines and the empty text after the last CR LF
    }

    // Decimals always with "." and in their shortest form, whatever the locale.
    void decimalsWithPoint()
    {
        QTemporaryDir dir;
        ConfigContext s;
        StartUp(s, dir.path());
        s.ConversionFactor = 0.1f;
        s.MainWindowWidth = 12345.5f;
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        const bool written = cm::WriteSettingsFile(dir.path(), s, kClock);
        QLocale::setDefault(QLocale::c());
        QVERIFY(written);
        const QByteArray bytes = FileBytes(dir.path());
        QVERIFY(bytes.contains("\r\nConv Param\t0.1\tFalse\r\n"));
        QVERIFY(bytes.contains("\r\nSize Values\t0\t12345.5\t8250\r\n"));
        QVERIFY(bytes.contains("\t19.5\t23.5\t-1\t-1\t0.1\t40\t12\t12\t"));
    }

    // A password line that unscrambles to nothing is skipped and told like any other; the built-in access
    // code stays, and what is written then reads back the same, with nothing more to tell.
    void emptyPasswordReadWriteRead()
    {
        QTemporaryDir dir;
        QVERIFY(WriteFile(dir.path(), "Nivora\t''\r\n"));
        ConfigContext s;
        StartUp(s, dir.path());
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral(" line \\d+ skipped: ")));
        QStringList told;
        QCOMPARE(cm::ReadSettingsFile(dir.path(), s, &told), cm::ReadResult::Skipped);
        QCOMPARE(told.size(), 1);
        QVERIFY2(told[0].contains(platform::StringTableMessage(30779)), qPrintable(told[0]));
        QCOMPARE(s.LoginPassword, QStringLiteral("8163"));
        QVERIFY(cm::WriteSettingsFile(dir.path(), s, kClock));
        const auto passwordLines = [](const QByteArray& bytes) {
            return Comparable(bytes).filter(QRegularExpression(QStringLiteral("^Nivora\t")));
        };
        const QStringList first = passwordLines(FileBytes(dir.path()));
        QCOMPARE(first.size(), 1);

        ConfigContext back;
        StartUp(back, dir.path());
        told.clear();
        QCOMPARE(cm::ReadSettingsFile(dir.path(), back, &told), cm::ReadResult::Read);
        QCOMPARE(told, QStringList());
        QCOMPARE(back.LoginPassword, s.LoginPassword);
        QCOMPARE(cm::ReadLoginPassword(dir.path()), QStringLiteral("8163"));
        QVERIFY(cm::WriteSettingsFile(dir.path(), back, kClock));
        QCOMPARE(passwordLines(FileBytes(dir.path())), first);
    }

    // Marks before the first line, a mark before an unreadable first line, a password line beside an
    // unreadable duplicate, lines the program does not use, lines holding DEL: two saves, each followed by a
    // start, lose no line (it is in the file, or the file as it was is kept and the first save tells what it
    // left out), and each start takes what the first took, a suffix the user replaced aside: the access code
    // never falls back for good, and a suffix its box would refuse is never in force.
    void nothingLostAtSave_data() { ForeignSettingsLines::AddKeptLineRows(false); }
    void nothingLostAtSave()
    {
        namespace fsl = ForeignSettingsLines;
        QTemporaryDir dir;
        QVERIFY(WriteOwnFile(dir.path()));
        const QString path = cm::SettingsFilePath(dir.path());
        const QByteArray ownBytes = fsl::FileContent(path);
        const QByteArray original = fsl::KeptLineFile(ownBytes);
        QVERIFY(WriteFile(dir.path(), original));
        const auto start = [&] {
            auto s = std::make_unique<ConfigContext>();
            StartUp(*s, dir.path());
            cm::ReadSettingsFile(dir.path(), *s);
            return s;
        };
        const std::unique_ptr<ConfigContext> first = start();
        ConfigContext startUp;
        StartUp(startUp, dir.path());
        QCOMPARE(first->FactoryRecordSuffix, fsl::SuffixInForce(startUp.FactoryRecordSuffix));
        std::unique_ptr<ConfigContext> s = start();
        QFETCH(QString, suffix);
        if (!suffix.isEmpty())
            s->FactoryRecordSuffix = suffix;
        for (int save = 0; save < 2; ++save) {
            QString told;
            QVERIFY(cm::WriteSettingsFile(dir.path(), *s, kClock, nullptr, &told));
            fsl::CheckNothingLost(path, ownBytes, original, save, told);
            s = start();
            QCOMPARE(s->LoginPassword, first->LoginPassword);
            QCOMPARE(cm::ReadLoginPassword(dir.path()), first->LoginPassword);
            QCOMPARE(s->UnreadPassword.has_value(), first->UnreadPassword.has_value());
            QCOMPARE(s->FactoryRecordSuffix, suffix.isEmpty() ? first->FactoryRecordSuffix : suffix);
            QCOMPARE(s->LinkRetry, first->LinkRetry);
        }
    }

    // Each setting twice, the other line first, next to the program's own or last: the later line is in
    // force, and the first save keeps the file as it was and tells it left the earlier line out.
    void laterLineOfASettingWins_data() { ForeignSettingsLines::AddTwinRows(false); }
    void laterLineOfASettingWins()
    {
        namespace fsl = ForeignSettingsLines;
        QTemporaryDir dir;
        QVERIFY(WriteOwnFile(dir.path()));
        fsl::CheckLaterLineWins(
            fsl::FileContent(cm::SettingsFilePath(dir.path())), cm::SettingsFilePath, [](const QString& folder) {
                auto s = std::make_unique<ConfigContext>();
                StartUp(*s, folder);
                cm::ReadSettingsFile(folder, *s);
                QString told;
                return cm::WriteSettingsFile(folder, *s, kClock, nullptr, &told) ? told : QStringLiteral("(not saved)");
            });
    }

    void accessCode_data()
    {
        QTest::addColumn<QByteArray>("content"); // "(none)": no file
        QTest::addColumn<QString>("code");
        QTest::newRow("no file") << QByteArray("(none)") << "8163";
        QTest::newRow("no password line") << QByteArray("Retry\t5\r\n") << "8163";
        QTest::newRow("key without value") << QByteArray("Nivora\t\r\n") << "8163";
        QTest::newRow("empty value") << QByteArray("Nivora\t''\r\n") << "8163";
        QTest::newRow("value that does not unscramble") << QByteArray("Nivora\t!!!!\r\n") << "8163";
        QTest::newRow("stored code, key in any case") << QByteArray("NIVORA\tJEFEFEHENEJENELE\r\n") << "8163";
        // "ab" scrambled twice; the last line counts.
        QTest::newRow("last line counts") << QByteArray("Nivora\tJEFEFEHENEJENELE\r\nnivora\tCEIEGEKE\r\n") << "ab";
        QTest::newRow("last line fails") << QByteArray("Nivora\tCEIEGEKE\r\nNivora\t!!!!\r\n") << "8163";
        QTest::newRow("last line empty") << QByteArray("Nivora\tCEIEGEKE\r\nNivora\t''\r\n") << "8163";
        QTest::newRow("last line no text") << QByteArray("Nivora\tCEIEGEKE\r\nNivora\tCE\x01IGEKE\r\n") << "8163";
        QTest::newRow("a failing line before does not matter")
            << QByteArray("Retry\t99999999\r\nNivora\tCEIEGEKE\r\n") << "ab";
        QTest::newRow("a failing password line before does not matter")
            << QByteArray("Nivora\t!!!!\r\nNivora\tCEIEGEKE\r\n") << "ab";
        // As the earlier build wrote it: scrambled twice, the kanji give an NBSP and a C1 control.
        QTest::newRow("the line an earlier build wrote for a kanji code")
            << QByteArray("Nivora\tKEK\xC2\xA0MEK\xC2\x96\r\n") << QString::fromUtf8("安全");
        QTest::newRow("a kanji code beside a line in another encoding")
            << QByteArray("Nivora\tKEK\xC2\xA0MEK\xC2\x96\r\n") + ForeignBytes::kLatin1Comment + "\r\n"
            << QString::fromUtf8("安全");
        QTest::newRow("a code beside a line in another encoding")
            << ForeignBytes::kLatin1Comment + "\r\nNivora\tCEIEGEKE\r\n" << "ab";
    }

    // The gate and the settings reader take the same line.
    void accessCode()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, code);
        QTemporaryDir dir;
        if (content != "(none)")
            QVERIFY(WriteFile(dir.path(), content));
        QCOMPARE(cm::ReadLoginPassword(dir.path()), code);
        ConfigContext s;
        StartUp(s, dir.path());
        cm::ReadSettingsFile(dir.path(), s);
        QCOMPARE(s.LoginPassword, code);
    }

    // A write that cannot finish leaves the old file byte for byte and says why in one line.
    void failedWriteKeepsOldFile()
    {
        QTemporaryDir dir;
        // A folder so deep that the settings file's path just fits the system's path limit and the new
        // file written beside it does not: this fails for every user, root included.
        QString folder = dir.path();
        const QString target = QStringLiteral("/") + QString::fromLatin1(cm::kSettingsFileName);
        const auto rest = [&] { return 4095 - int(target.size()) - int(folder.size()) - 1; };
        while (rest() > 255)
            folder += QStringLiteral("/") + QString(199, u'd');
        folder += QStringLiteral("/") + QString(rest(), u'e');
        QCOMPARE(folder.size() + target.size(), 4095);
        QVERIFY(QDir().mkpath(folder));
        const QByteArray old("Retry\t5\r\nNivora\tCEIEGEKE\r\n");
        QVERIFY(WriteFile(folder, old));

        ConfigContext s;
        StartUp(s, dir.path());
        QString error;
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("cannot be written")));
        QVERIFY(!cm::WriteSettingsFile(folder, s, kClock, &error));
        QVERIFY(error.contains(QLatin1String("cannot be written")));
        QVERIFY(!error.contains(QLatin1Char('\n')));
        QCOMPARE(FileBytes(folder), old);
    }
};

QTEST_GUILESS_MAIN(tst_ConfigSettingsFile)
#include "tst_ConfigSettingsFile.moc"

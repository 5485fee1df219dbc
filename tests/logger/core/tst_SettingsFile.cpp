// Nivora.ini: the exact file written, reading it back, malformed lines, start-up values.
#include "logger/core/SettingsFile.h"

#include "common/AppContext.h"
#include "common/SettingsFileFormat.h"
#include "instrument/modGasCommon.h"
#include "logger/core/modMain.h"
#include "tests/common/ForeignBytes.h"
#include "tests/common/ForeignSettingsLines.h"
#include "tests/common/SettingsReadCases.h"

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

using modMain::ReadSettingsFile;
using modMain::WriteSettingsFile;

namespace {

// The language code of the English string table: it chooses the built-in user password.
const QString kEnglish = QStringLiteral("EN");

// The start-up state of the main window: gas table, start-up values, search window and link values.
Settings StartUp(const QString& appFolder = QStringLiteral("/opt/nivora"))
{
    Settings s;
    s.GasTable.FillDefaults();
    modMain::InitDefaults(s, appFolder, kEnglish);
    return s;
}

// Known values for the golden file.
Settings Known()
{
    Settings s = StartUp();
    s.ExecuteCount = 4;
    s.SerialLogEnabled = true;
    s.FactoryRecordSuffix = QStringLiteral("_A");
    s.UsbComPort = 5;
    s.LinkTimeout = 0;
    s.LinkDelay = 0;
    s.LinkRetry = 2;
    s.AutoLoadEnabled = true;
    s.DisplayFont = {QStringLiteral("DejaVu Sans"), 10.5f, true, false, true};
    s.CalibRange[1] = 12.5f;
    clsInstrument& d = s.DefaultSettings;
    d.setCalLimit(90);
    d.setLcdBackLight(30);
    d.setAlarmMode(1);
    d.setIntervals(5);
    d.setDispCalLimit(-1);
    d.setCalCheck(0);
    d.setLogOverWrite(1);
    d.setFlowValue(128);
    d.setAlarmO2(1);
    d.setAutoZero(0);
    d.setDemandZero(1);
    d.setUserPassword(0);
    s.GasLocked[1] = true;
    s.DataSelect = {true, false, true};
    s.MainWindowState = 2;
    s.MainWindowHeight = 9240.5f;
    s.PrintLineWidths = {1.0f, 2.5f};
    s.DataLocation = QStringLiteral("/srv/nivora data");
    return s;
}

QString Empty(int g, int k)
{
    return QStringLiteral("ChgGas\t%1\t%2\t''\tFALSE\tFalse\t0\t''\t0\t0\t0\t0\t0\t0\t0").arg(g).arg(k);
}

QStringList GoldenLines()
{
    QStringList L{
        ";",
        ";            Nivora Data logger program",
        ";      Last update = (masked)",
        ";         Delimiter is tab,comma(,) character",
        ";           This file is changed set menu",
        ";",
        ";",
        "",
        "Execute Count\t5",
        "Serial Log File\tON",
        "Factory Record Suffix\t_A",
        "IrCOMM Num\t5",
        "COMM Settings\t921600,n,8,1",
        "Timeout\t3",
        "Delay\t300",
        "Retry\t2",
        "",
        ";",
        "; Formats = Autoload enable, Auto remove data enable",
        ";",
        "Auto Load Mode\tTrue\tFalse",
        "",
        ";",
        "; Formats = Name , Size , Bold , Italic , Underline (Font setting)",
        ";",
        "Font\t'DejaVu Sans'\t10.5\tTrue\tFalse\tTrue",
        "",
        ";",
        "; Formats = Scale , Back , Cursor (RGB) (Color datas), Gas1, Gas2, Gas3, Gas4",
        ";",
        "Graph Color\t1\t15790320\t16728128\t65280\t16711680\t33023\t255",
        "",
        ";",
        "; Formats = Gas1...Gas4 (Calibration Range ... Serial Value Format)",
        ";",
        "Calib. Range\t50\t12.5\t25\t50",
        "",
        ";",
        "; Gas Instrument Information.",
        ";",
        "; CalibLimit, BackLightTime, AlarmPattern, IntervalCycle, Cal Disp,  Cal Proc",
        "DefaultValue1\t90\t30\t1\t5\tTrue\t0",
        "; Overwrite, FlowDA, Oxy alarm type, Auto Zero, Demand Zero, Enabled UserPassword",
        "DefaultValue2\t1\t128\t1\t0\t1\t0",
        ";",
        "; Gas Instrument Information.",
        "; Format = No , Name , Enabled , Locked , Points , Unit , Warning , Alarm , STEL , TWA , Digit , FullSacle "
        ", AutoCal ,  Fact AutoCal. , GraphColor",
        ";",
        "Gas Inst\t1\t'CH4'\tTRUE\tFalse\t0\t'%LEL'\t10\t50\t-1\t-1\t1\t100\t50\t50\t65280",
        "Gas Inst\t2\t'OXY'\tTRUE\tTrue\t1\t'VOL%'\t19.5\t23.5\t-1\t-1\t0.1\t40\t12\t12\t16711680",
        "Gas Inst\t3\t'H2S'\tTRUE\tFalse\t1\t'ppm'\t10\t30\t15\t10\t0.5\t100\t10\t10\t33023",
        "Gas Inst\t4\t'CO '\tTRUE\tFalse\t0\t'ppm'\t25\t50\t200\t25\t1\t500\t100\t100\t255",
        "",
        "Conv Param\t0.05\tFalse",
        "",
        ";",
        ";Changed Gas Lists",
        "; Format = GasNo , No , Name , Enabled , Locked , Points , Unit , Warning , Alarm , STEL , TWA , Digit , "
        "FullSacle , AutoCal",
        ";",
        "; GasNo 1",
        "ChgGas\t1\t1\t'CH4'\tTRUE\tFalse\t0\t'%LEL'\t10\t50\t-1\t-1\t1\t100\t10",
        "ChgGas\t1\t2\t'HC '\tTRUE\tFalse\t0\t'%LEL'\t10\t50\t-1\t-1\t1\t100\t10",
    };
    for (int k = 3; k <= 8; ++k)
        L << Empty(1, k);
    L << "; GasNo 2"
      << "ChgGas\t2\t1\t'OXY'\tTRUE\tFalse\t1\t'VOL%'\t19.5\t18\t-1\t-1\t0.1\t40\t12";
    for (int k = 2; k <= 8; ++k)
        L << Empty(2, k);
    L << "; GasNo 3"
      << "ChgGas\t3\t1\t'H2S'\tTRUE\tFalse\t1\t'ppm'\t10\t30\t15\t10\t0.5\t100\t10"
      << "ChgGas\t3\t2\t'TOX'\tTRUE\tFalse\t1\t'ppm'\t10\t30\t15\t10\t0.5\t100\t10";
    for (int k = 3; k <= 8; ++k)
        L << Empty(3, k);
    L << "; GasNo 4"
      << "ChgGas\t4\t1\t'CO '\tTRUE\tFalse\t0\t'ppm'\t25\t50\t200\t25\t1\t500\t100"
      << "ChgGas\t4\t2\t'TOX'\tTRUE\tFalse\t0\t'ppm'\t25\t50\t200\t25\t1\t500\t100";
    for (int k = 3; k <= 8; ++k)
        L << Empty(4, k);
    L << ";"
      << "; Calibration Timer 1 : Cal.Unit On After Zero Calib, Bitween wait time."
      << "CalUnitOnWait\t45"
      << "; Calibration Timer 2 : Span Gas valve On To Span Calib, Bitween wait time."
      << "CalSpanOnWait\t90"
      << "; Calibration Timer 3 : Span valve Off After Cal.Unit Off, Bitween wait time."
      << "CalSpanOffWait\t45"
      << ""
      << "; "
      << "; Format = SerialNo,StationID,UserID"
      << "Data Select\tTrue\tFalse\tTrue"
      << ""
      << ";"
      << "; Formats = Form status , Form width , Form height (Twips value)"
      << ";"
      << "Size Values\t2\t12285\t9240.5"
      << ""
      << ";"
      << "; Formats = Printing Data Line Width, Printing Scale Line Width"
      << ";"
      << "Prt Width\t1\t2.5"
      << ""
      << ";"
      << "; Format = True or False"
      << ";"
      << "Completely View\tTrue"
      << ""
      << ";"
      << "; ; Format = Before Event , After Event"
      << ";"
      << "Trend Search\t-30\t45"
      << ""
      << ";"
      << "Completely Read\tFalse"
      << ";"
      << "Nivora\tBEJEBFKEMENE" // "pmu" scrambled twice
      << ";"
      << "DataLocation\t/srv/nivora data";
    return L;
}

// The file's lines with the date masked; fails the test on a line end other than CR LF.
QStringList WrittenLines(const QString& folder)
{
    QFile f(modMain::SettingsFilePath(folder));
    if (!f.open(QIODevice::ReadOnly))
        return {QStringLiteral("(no file)")};
    const QByteArray bytes = f.readAll();
    if (!bytes.endsWith("\r\n") || bytes.count('\n') != bytes.count("\r\n"))
        return {QStringLiteral("(line ends are not CR LF)")};
    QStringList lines = QString::fromUtf8(bytes.chopped(2)).split(QStringLiteral("\r\n"));
    if (lines.size() > 2 && lines[2].startsWith(QLatin1String(";      Last update = ")))
        lines[2] = QStringLiteral(";      Last update = (masked)");
    return lines;
}

QStringList WrittenLines(const Settings& s)
{
    QTemporaryDir dir;
    if (!WriteSettingsFile(dir.path(), s))
        return {QStringLiteral("(write failed)")};
    return WrittenLines(dir.path());
}

bool WriteFile(const QString& folder, const QByteArray& content)
{
    QFile f(modMain::SettingsFilePath(folder));
    return f.open(QIODevice::WriteOnly) && f.write(content) == content.size();
}

// Writes the logger's own file into folder with the values the rows of ForeignSettingsLines change.
bool WriteOwnFile(const QString& folder)
{
    Settings own = StartUp();
    own.LoginPassword = ForeignSettingsLines::kPassword;
    own.DataLocation = ForeignSettingsLines::kLocation;
    own.FactoryRecordSuffix = ForeignSettingsLines::kSuffix;
    own.LinkRetry = 7;
    return WriteSettingsFile(folder, own);
}

} // namespace

class tst_SettingsFile : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { modMain::UseLoggerStringTable(); }

    void goldenFile()
    {
        const QStringList actual = WrittenLines(Known());
        const QStringList golden = GoldenLines();
        for (qsizetype i = 0; i < std::min(actual.size(), golden.size()); ++i)
            QCOMPARE(actual[i], golden[i]);
        QCOMPARE(actual.size(), golden.size());
    }

    void writeReadWrite()
    {
        Settings s = Known();
        // -1 for "no STEL/TWA" reads back as -101; start from what a read leaves.
        for (int g = 0; g < 4; ++g) {
            if (s.DefaultSettings.Stel(g) == -1.0f)
                s.DefaultSettings.setStel(g, -101.0f);
            if (s.DefaultSettings.Twa(g) == -1.0f)
                s.DefaultSettings.setTwa(g, -101.0f);
            for (int k = 0; k < GasTable::kAlternatives; ++k) {
                GasTableRow& row = s.GasTable.Row(g, k);
                row.Stel = row.Stel == -1.0f ? -101.0f : row.Stel;
                row.Twa = row.Twa == -1.0f ? -101.0f : row.Twa;
            }
        }
        s.LinkTimeout = 7;
        s.LinkDelay = 120;
        s.LoginPassword = QStringLiteral("S3cret pw");
        QTemporaryDir dir;
        QVERIFY(WriteSettingsFile(dir.path(), s));
        const QStringList first = WrittenLines(dir.path());

        Settings back = StartUp(QStringLiteral("/elsewhere"));
        QVERIFY(ReadSettingsFile(dir.path(), back, kEnglish));
        QCOMPARE(back.ExecuteCount, s.ExecuteCount + 1);
        QVERIFY(back.LoginPassword == s.LoginPassword);
        QCOMPARE(back.DefaultSettings.DispCalLimit(), qint16(-1));
        back.ExecuteCount = s.ExecuteCount;
        back.UsbComPort = s.UsbComPort; // recorded for readers of the file only
        QCOMPARE(WrittenLines(back), first);
        // The old file was replaced in place: nothing else is left in the folder.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"Nivora.ini"});
    }

    // A data location or gas name with a ";" or an apostrophe reads back as written.
    void textValuesReadBack_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("a \";\"") << "/srv/a;b";
        QTest::newRow("an apostrophe") << "/home/o'brien";
        QTest::newRow("both, a TAB and blanks") << " /x';'\t'' ";
        QTest::newRow("replacement character") << "/srv/\uFFFD";
        QTest::newRow("noncharacters") << QString::fromUtf8("/srv/データ\uFDD0\uFFFE") + QChar(0xDBFF) + QChar(0xDFFF);
    }
    void textValuesReadBack()
    {
        QFETCH(QString, text);
        Settings s = StartUp();
        s.DataLocation = text;
        s.FactoryRecordSuffix = text;
        s.DefaultSettings.setGasName(2, text);
        QTemporaryDir dir;
        QVERIFY(WriteSettingsFile(dir.path(), s));
        Settings back = StartUp(QStringLiteral("/elsewhere"));
        QStringList told;
        QVERIFY(ReadSettingsFile(dir.path(), back, kEnglish, &told));
        QCOMPARE(told, QStringList());
        QCOMPARE(back.DataLocation, text);
        QCOMPARE(back.FactoryRecordSuffix, text);
        QCOMPARE(back.DefaultSettings.GasName(2), text);
    }

    // The program's own file with a line in another encoding added: that line is skipped and told alone; the
    // password and the data location are read, and written back at exit as they were.
    void foreignLineToldAlone()
    {
        QTemporaryDir dir;
        Settings original = StartUp();
        original.LoginPassword = QString::fromUtf8("安全");
        original.DataLocation = QString::fromUtf8("/srv/nivora/データ");
        original.FactoryRecordSuffix = QString::fromUtf8("_工場");
        QVERIFY(WriteSettingsFile(dir.path(), original));
        QFile file(modMain::SettingsFilePath(dir.path()));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray written = file.readAll();
        file.close();
        QVERIFY(WriteFile(dir.path(), written + ForeignBytes::kLatin1Comment + "\r\n"));
        const qsizetype foreignLine = written.count('\n') + 1;

        Settings read = StartUp();
        QStringList told;
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral(" line %1 skipped: ").arg(foreignLine)));
        QVERIFY(ReadSettingsFile(dir.path(), read, kEnglish, &told));
        const QString path = modMain::SettingsFilePath(dir.path());
        QCOMPARE(told, QStringList{modMain::GetMessage(30720, {path, foreignLine, modMain::GetMessage(30776)})});
        QCOMPARE(read.LoginPassword, original.LoginPassword);
        QCOMPARE(read.DataLocation, original.DataLocation);
        QCOMPARE(read.FactoryRecordSuffix, original.FactoryRecordSuffix);

        QVERIFY(WriteSettingsFile(dir.path(), read));
        Settings again = StartUp(QStringLiteral("/elsewhere"));
        told.clear();
        QVERIFY(ReadSettingsFile(dir.path(), again, kEnglish, &told));
        QCOMPARE(told, QStringList());
        QCOMPARE(again.LoginPassword, original.LoginPassword);
        QCOMPARE(again.DataLocation, original.DataLocation);
    }

    void noFileKeepsStartUpValues()
    {
        QTemporaryDir dir;
        Settings s = StartUp();
        QVERIFY(!ReadSettingsFile(dir.path(), s, kEnglish));
        QCOMPARE(WrittenLines(s), WrittenLines(StartUp()));
        QVERIFY(WriteSettingsFile(dir.path(), s));
        Settings next = StartUp();
        QVERIFY(ReadSettingsFile(dir.path(), next, kEnglish));
        QCOMPARE(next.ExecuteCount, 1);
        QCOMPARE(next.LinkDelay, qint16(300)); // no "Delay" before; the write recorded 300
    }

    void programReadReachesGasFormatting()
    {
        QTemporaryDir dir;
        QFile f(dir.filePath(QStringLiteral("Nivora.ini")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("Conv Param\t0.1\tTrue\r\n");
        f.close();
        AppContext app;
        app.AppFolder = dir.path();
        modMain::InitDefaults(app);
        // As the program reads at start-up.
        QVERIFY(modMain::ReadSettingsFile(app));
        const modGasCommon::GasConversion conversion = app.UnitConversion();
        QCOMPARE(conversion.ConversionFactor, double(0.1f));
        QVERIFY(!conversion.ConvertUnits); // conversion always starts switched off
    }

    // A file that is no text (saved as UTF-16, binary data without a NUL) cannot be read at all: it is told
    // by name and kept aside, and the defaults written at exit take its place.
    void fileNotTextKeptAside_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QByteArray utf16("\xFF\xFE");
        for (const char c : QByteArray("Timeout\t7\r\n"))
            utf16.append(c).append('\0');
        QTest::newRow("UTF-16") << utf16;
        QTest::newRow("binary without a NUL") << ForeignBytes::BinaryWithoutNul() + "\r\nTimeout\t7\r\n";
    }
    void fileNotTextKeptAside()
    {
        QFETCH(QByteArray, bytes);
        QTemporaryDir dir;
        QVERIFY(WriteFile(dir.path(), bytes));
        Settings s = StartUp();
        QStringList told;
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("Nivora.ini")));
        QVERIFY(!ReadSettingsFile(dir.path(), s, kEnglish, &told));
        const QString path = modMain::SettingsFilePath(dir.path());
        const QString kept = path + QStringLiteral(".unreadable");
        QCOMPARE(told, QStringList{modMain::GetMessage(30774, {path, kept})});
        QCOMPARE(WrittenLines(s), WrittenLines(StartUp()));
        QVERIFY(WriteSettingsFile(dir.path(), s));
        QFile keptFile(kept);
        QVERIFY(keptFile.open(QIODevice::ReadOnly));
        QCOMPARE(keptFile.readAll(), bytes);
        Settings next = StartUp();
        QVERIFY(ReadSettingsFile(dir.path(), next, kEnglish));
        QCOMPARE(next.ExecuteCount, 1);
    }

    void unwritableFolderFails()
    {
        QTemporaryDir dir;
        QString error;
        QVERIFY(!WriteSettingsFile(dir.filePath(QStringLiteral("missing")), StartUp(), &error));
        QVERIFY(!error.isEmpty());
    }

    // A write that cannot finish leaves the old file byte for byte.
    void failedWriteKeepsOldFile()
    {
        QTemporaryDir dir;
        // A folder so deep that Nivora.ini's path just fits the system's path limit (4095) and the new
        // file written beside it does not: this fails for every user, root included.
        QString folder = dir.path();
        const qsizetype target = QStringLiteral("/Nivora.ini").size();
        const auto rest = [&] { return int(4095 - target - folder.size() - 1); };
        while (rest() > 255)
            folder += QLatin1Char('/') + QString(199, u'd');
        folder += QLatin1Char('/') + QString(rest(), u'e');
        QCOMPARE(modMain::SettingsFilePath(folder).size(), 4095);
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(WriteSettingsFile(folder, Known()));
        QFile file(modMain::SettingsFilePath(folder));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray old = file.readAll();
        file.close();

        Settings changed = Known();
        changed.LinkRetry = 9;
        QString error;
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("cannot be written")));
        QVERIFY(!WriteSettingsFile(folder, changed, &error));
        QVERIFY(error.contains(QLatin1String("cannot be written")));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), old);
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{"Nivora.ini"});
    }

    // The shared cases of a line or a few read over the start-up values: the named value afterwards, and
    // whether a line was skipped and told.
    void readValues_data() { SettingsReadRows(&SettingsReadCase::Logger); }
    void readValues()
    {
        QFETCH(int, row);
        const SettingsReadCase& c = SettingsReadCases()[size_t(row)];
        QTemporaryDir dir;
        QVERIFY(WriteFile(dir.path(), c.Content));
        Settings s = StartUp();
        if (c.Skipped)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral(" line \\d+ skipped: ")));
        QStringList told;
        QVERIFY(ReadSettingsFile(dir.path(), s, kEnglish, &told));
        QCOMPARE(SettingsField(s, QString::fromLatin1(c.Field)), QString::fromUtf8(c.Logger));
        QCOMPARE(told.size(), c.Skipped ? 1 : 0);
    }

    // Each malformed line is skipped whole: nothing of it applies, and the lines around it are read.
    void malformedLineSkipped_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::newRow("too wide for 16 bits") << QByteArray("Retry\t70000");
        QTest::newRow("too wide for 32 bits") << QByteArray("Execute Count\t3000000000");
        QTest::newRow("beyond single precision") << QByteArray("Calib. Range\t1\t1e40");
        QTest::newRow("late value too wide")
            << QByteArray("Gas Inst\t1\t'ZZ'\tFALSE\tTrue\t70000\t'x'\t1\t2\t3\t4\t5\t6\t7\t8\t9");
        QTest::newRow("gas number 5") << QByteArray(
            "Gas Inst\t5\t'ZZ'\tFALSE\tTrue\t1\t'x'\t1\t2\t3\t4\t5\t6\t7\t8\t9");
        QTest::newRow("gas number 0") << QByteArray("Gas Inst\t0\t'ZZ'");
        QTest::newRow("channel 6") << QByteArray("ChgGas\t6\t1\t'ZZ'\tTRUE");
        QTest::newRow("alternative 10") << QByteArray("ChgGas\t1\t10\t'ZZ'\tTRUE");
        QTest::newRow("window state 3") << QByteArray("Size Values\t3\t100\t100");
        QTest::newRow("colour not RGB") << QByteArray("Graph Color\t-5\t1\t1\t1\t1\t1\t1");
        QTest::newRow("font size 0") << QByteArray("Font\t'ZZ'\t0\tTrue");
        QTest::newRow("password not scrambled") << QByteArray("Nivora\t!!!!");
        QTest::newRow("password empty") << QByteArray("Nivora\t''");
        QTest::newRow("password of one leftover character") << QByteArray("Nivora\t'x'");
        QTest::newRow("too many values") << QByteArray("Timeout") + QByteArray(60, '\t').replace("\t", "\t1");
        QTest::newRow("binary garbage") << QByteArray("\x01\x02\x1B[2J\tRetry\t\x7F\x05");
    }
    void malformedLineSkipped()
    {
        QFETCH(QByteArray, line);
        QTemporaryDir dir;
        QVERIFY(WriteFile(dir.path(), "Timeout\t7\r\n" + line + "\r\nRetry\t5\r\n"));
        Settings s = StartUp();
        QStringList told;
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral(" 2 ")));
        QVERIFY(ReadSettingsFile(dir.path(), s, kEnglish, &told));
        // Told by file and line, never by the line's text.
        QCOMPARE(told.size(), 1);
        QVERIFY2(told[0].startsWith(modMain::SettingsFilePath(dir.path())) && told[0].contains(QLatin1String(" 2 ")),
                 qPrintable(told[0]));
        Settings expected = StartUp();
        expected.LinkTimeout = 7;
        expected.LinkRetry = 5;
        // A password line that could not be read goes back as it was; the rest is written from the values.
        if (s.UnreadPassword) {
            QCOMPARE(s.UnreadPassword->Line, line);
            s.UnreadPassword.reset();
        }
        QCOMPARE(WrittenLines(s), WrittenLines(expected));
    }

    // A password or data location line the reader could not take is written back as it was while its value
    // is still the one standing in for it, so every start tells it again; a password set anew replaces it
    // once the file as it was is kept, and so is any other line that cannot be read. One copy, however often
    // the file is written.
    void unreadLinesKeptOrCopied_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("newPassword"); // empty: the password is not changed
        QTest::addColumn<bool>("copied");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("location");
        const QString builtIn = StartUp().LoginPassword;
        const QString program = StartUp().DataLocation;
        const QByteArray latin1Password("Retry\t5\r\nNivora\tKEK\xA0MEK\x96\r\n");
        QTest::newRow("password in Latin-1") << latin1Password << QString() << false << builtIn << program;
        QTest::newRow("garbled password") << QByteArray("Nivora\tCEI?GEKE\r\n") << QString() << false << builtIn
                                          << program;
        QTest::newRow("password set anew") << latin1Password << "neu" << true << "neu" << program;
        QTest::newRow("empty password") << QByteArray("Nivora\t''\r\n") << QString() << true << builtIn << program;
        QTest::newRow("data location in Shift-JIS")
            << QByteArray("Retry\t5\r\nDataLocation\t/srv/\x83\x66\x81\x5B\x83\x5E\r\n") << QString() << false << builtIn << program;
        QTest::newRow("data location read before")
            << QByteArray("DataLocation\t/srv/a\r\nDataLocation\t/srv/\x83\x66\r\n") << QString() << false << builtIn
            << "/srv/a";
        QTest::newRow("data location read after")
            << QByteArray("DataLocation\t/srv/\x83\x66\r\nDataLocation\t/srv/a\r\n") << QString() << true << builtIn
            << "/srv/a";
        QTest::newRow("gas line in Shift-JIS") << QByteArray("Retry\t5\r\nGas Inst\t1\t'\x83\x81'\r\n") << QString() << true
                                               << builtIn << program;
    }
    void unreadLinesKeptOrCopied()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, newPassword);
        QFETCH(bool, copied);
        QFETCH(QString, password);
        QFETCH(QString, location);
        QTemporaryDir dir;
        QVERIFY(WriteFile(dir.path(), content));
        Settings s = StartUp();
        QVERIFY(ReadSettingsFile(dir.path(), s, kEnglish));
        if (!newPassword.isEmpty())
            s.LoginPassword = newPassword;
        const QString path = modMain::SettingsFilePath(dir.path());
        const QString kept = path + QStringLiteral(".unreadable");
        for (int write = 0; write < 2; ++write) {
            QString told;
            QVERIFY(WriteSettingsFile(dir.path(), s, nullptr, &told));
            QCOMPARE(told, write == 0 && copied ? ForeignSettingsLines::KeptTold(path, {30788}) : QString());
        }
        QCOMPARE(QFileInfo::exists(kept), copied);
        QVERIFY(!QFileInfo::exists(kept + QStringLiteral("-2")));
        if (copied) {
            QFile keptFile(kept);
            QVERIFY(keptFile.open(QIODevice::ReadOnly));
            QCOMPARE(keptFile.readAll(), content);
        }
        Settings back = StartUp();
        QStringList told;
        ReadSettingsFile(dir.path(), back, kEnglish, &told);
        QCOMPARE(back.LoginPassword, password);
        QCOMPARE(back.DataLocation, location);
        // Still unread, still told at every start.
        QCOMPARE(told.isEmpty(), copied);
    }

    // Marks before the first line, a mark before an unreadable first line, a password line beside an
    // unreadable duplicate, lines the logger does not use, lines holding DEL: two saves, each followed by a
    // start, lose no line (it is in the file, or the file as it was is kept and the first save tells what it
    // left out), and each start takes what the first took, a suffix the user replaced aside: the password and
    // the data location never fall back for good, and a suffix its box would refuse is never in force.
    void nothingLostAtSave_data() { ForeignSettingsLines::AddKeptLineRows(true); }
    void nothingLostAtSave()
    {
        namespace fsl = ForeignSettingsLines;
        QTemporaryDir dir;
        QVERIFY(WriteOwnFile(dir.path()));
        const QString path = modMain::SettingsFilePath(dir.path());
        const QByteArray ownBytes = fsl::FileContent(path);
        const QByteArray original = fsl::KeptLineFile(ownBytes);
        QVERIFY(WriteFile(dir.path(), original));
        const auto start = [&] {
            Settings s = StartUp();
            ReadSettingsFile(dir.path(), s, kEnglish);
            return s;
        };
        const Settings first = start();
        QCOMPARE(first.FactoryRecordSuffix, fsl::SuffixInForce(StartUp().FactoryRecordSuffix));
        Settings s = first;
        QFETCH(QString, suffix);
        if (!suffix.isEmpty())
            s.FactoryRecordSuffix = suffix;
        for (int save = 0; save < 2; ++save) {
            QString told;
            QVERIFY(WriteSettingsFile(dir.path(), s, nullptr, &told));
            fsl::CheckNothingLost(path, ownBytes, original, save, told);
            s = start();
            QCOMPARE(s.LoginPassword, first.LoginPassword);
            QCOMPARE(s.UnreadPassword.has_value(), first.UnreadPassword.has_value());
            QCOMPARE(s.DataLocation, first.DataLocation);
            QCOMPARE(s.UnreadDataLocation.has_value(), first.UnreadDataLocation.has_value());
            QCOMPARE(s.FactoryRecordSuffix, suffix.isEmpty() ? first.FactoryRecordSuffix : suffix);
            QCOMPARE(s.LinkRetry, first.LinkRetry);
        }
    }

    // Each setting twice, the other line first, next to the logger's own or last: the later line is in force,
    // and the first save keeps the file as it was and tells it left the earlier line out.
    void laterLineOfASettingWins_data() { ForeignSettingsLines::AddTwinRows(true); }
    void laterLineOfASettingWins()
    {
        namespace fsl = ForeignSettingsLines;
        QTemporaryDir dir;
        QVERIFY(WriteOwnFile(dir.path()));
        fsl::CheckLaterLineWins(fsl::FileContent(modMain::SettingsFilePath(dir.path())), modMain::SettingsFilePath,
                                [](const QString& folder) {
                                    Settings s = StartUp();
                                    ReadSettingsFile(folder, s, kEnglish);
                                    QString told;
                                    return WriteSettingsFile(folder, s, nullptr, &told) ? told
                                                                                        : QStringLiteral("(not saved)");
                                });
    }

    // A password line that unscrambles to nothing is skipped and told like any other, the built-in password
    // stays, and what is written then reads back the same, with nothing more to tell.
    void emptyPasswordReadWriteRead_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::newRow("empty") << QByteArray("Nivora\t''");
        QTest::newRow("one leftover character") << QByteArray("Nivora\t'x'");
    }
    void emptyPasswordReadWriteRead()
    {
        QFETCH(QByteArray, line);
        QTemporaryDir dir;
        QVERIFY(WriteFile(dir.path(), line + "\r\n"));
        Settings s = StartUp();
        QStringList told;
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral(" 1 ")));
        QVERIFY(ReadSettingsFile(dir.path(), s, kEnglish, &told));
        QCOMPARE(told.size(), 1);
        QVERIFY2(told[0].contains(modMain::GetMessage(30779)), qPrintable(told[0]));
        QVERIFY(s.LoginPassword == StartUp().LoginPassword);
        QVERIFY(!s.LoginPassword.isEmpty());

        QVERIFY(WriteSettingsFile(dir.path(), s));
        Settings again = StartUp(QStringLiteral("/elsewhere"));
        told.clear();
        QVERIFY(ReadSettingsFile(dir.path(), again, kEnglish, &told));
        QCOMPARE(told, QStringList());
        QVERIFY(again.LoginPassword == s.LoginPassword);
        const auto passwordLines = [](const QStringList& lines) {
            return lines.filter(QRegularExpression(QStringLiteral("^Nivora\t")));
        };
        QCOMPARE(passwordLines(WrittenLines(again)), passwordLines(WrittenLines(s)));
        QCOMPARE(passwordLines(WrittenLines(s)).size(), 1);
        // An empty password is never written: no reader would take it.
        Settings none = s;
        none.LoginPassword.clear();
        for (const QString& l : WrittenLines(none))
            QVERIFY2(!l.startsWith(QStringLiteral("Nivora\t")), qPrintable(l));
    }

    void startUpValues()
    {
        Settings s;
        modMain::InitDefaults(s, QStringLiteral("/opt/nivora"), QStringLiteral("EN"));
        QCOMPARE(s.DataLocation, QStringLiteral("/opt/nivora"));
        QVERIFY(s.LoginPassword == QLatin1String("pmu"));
        // A fresh default instrument (full scale -101) gets the built-in gases.
        QCOMPARE(s.DefaultSettings.GasName(1), QStringLiteral("OXY"));
        QCOMPARE(s.DefaultSettings.Alarm(1), 23.5f);
        QCOMPARE(s.AutoCalValues[0], 50.0f);

        Settings j;
        j.ConversionFactor = 0.0f;
        j.CalibRange = {0.0f, -3.0f, 7.0f, 0.0f};
        j.PrintLineWidths = {0.0f, 150.0f};
        j.CalUnitOnWait = 0;
        j.CalSpanWaits = {0, 0};
        j.CompletelyView = false;
        j.DefaultSettings.setGasFullScale(2, 50.0f);
        j.DefaultSettings.setGasName(2, QStringLiteral("NH3"));
        modMain::InitDefaults(j, QStringLiteral("/x"), QStringLiteral("JP"));
        QVERIFY(j.LoginPassword == QLatin1String("Tolsa"));
        QCOMPARE(j.ConversionFactor, 0.05f);
        // Only a range of 0 takes the default; a negative one is kept as it stands.
        QCOMPARE(j.CalibRange, (std::array<float, 4>{50.0f, -3.0f, 7.0f, 50.0f}));
        QCOMPARE(j.PrintLineWidths, (std::array<float, 2>{1.0f, 1.0f}));
        QCOMPARE(j.CalUnitOnWait, qint16(45));
        QCOMPARE(j.CalSpanWaits, (std::array<qint16, 2>{90, 45}));
        QVERIFY(j.CompletelyView);
        QCOMPARE(j.DefaultSettings.GasName(2), QStringLiteral("NH3"));

        // A stored password wins.
        Settings k;
        k.LoginPassword = QStringLiteral("mine");
        modMain::InitDefaults(k, QStringLiteral("/x"), QStringLiteral("EN"));
        QVERIFY(k.LoginPassword == QLatin1String("mine"));
    }

    // Only a full scale of 0 or the unset -101 takes the default gas; any other value, negative too, stays.
    void defaultGasByFullScale_data()
    {
        QTest::addColumn<float>("fullScale");
        QTest::addColumn<bool>("filled");
        QTest::newRow("0") << 0.0f << true;
        QTest::newRow("-101 (unset)") << -101.0f << true;
        QTest::newRow("-5") << -5.0f << false;
        QTest::newRow("50") << 50.0f << false;
    }
    void defaultGasByFullScale()
    {
        QFETCH(float, fullScale);
        QFETCH(bool, filled);
        Settings s;
        s.DefaultSettings.setGasName(3, QStringLiteral("NH3"));
        s.DefaultSettings.setGasFullScale(3, fullScale);
        modMain::InitDefaults(s, QStringLiteral("/x"), QStringLiteral("EN"));
        QCOMPARE(s.DefaultSettings.GasName(3), filled ? QStringLiteral("CO ") : QStringLiteral("NH3"));
        QCOMPARE(s.DefaultSettings.GasFullScale(3) == fullScale, !filled);
    }
};

QTEST_GUILESS_MAIN(tst_SettingsFile)
#include "tst_SettingsFile.moc"

// Master settings files: golden files, the round trip, the reader's rules and Compare Master.
#include "tests/common/TypedValueCases.h"
#include "tests/config/core/MasterFileFixture.h"
#include "tests/link/ChangeFlags.h"

#include "config/core/CompareMaster.h"
#include "config/core/ConfigContext.h"
#include "config/core/MasterFile.h"
#include "config/core/SettingsPage.h"
#include "config/core/StringTable.h"
#include "config/core/modMain.h"
#include "instrument/clsInstrument.h"
#include "instrument/modGasCommon.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <functional>

using config::ConfigContext;
namespace Master = config::MasterFile;
namespace Compare = config::CompareMaster;

namespace {

const QStringList kGoldenBump = {"BV,W,1,", "BJ,W,0,", "BK,W,001E,", "BL,W,2,", "BU,W,2,3,1,0,"};

// The golden gases with CH4 in steps of 0.5 or of 0.1.
const QString kHalfSteps =
    QStringLiteral("GJ,W,CH4   100  0.5%LEL,OXY  25.0  0.1VOL%,******************,CO    500    1ppm ,");
// A gas field here is 18 characters wide, padded with blanks, and stars fill it for a channel
// without a gas. "CH4 100.0  0.1%LEL" has the same width as "CH4   100  0.5%LEL", so the blanks
// must be kept when a definition is edited.
const QString kTenthSteps =
    QStringLiteral("GJ,W,CH4 100.0  0.1%LEL,OXY  25.0  0.1VOL%,******************,CO    500    1ppm ,");

// The lines without those of the heads that added carries (in any case), then added: each head once.
QStringList Ending(QStringList lines, const QStringList& added)
{
    for (const QString& line : added) {
        lines.removeIf([&line](const QString& l) {
            return line.size() > 5 && l.left(5).compare(line.left(5), Qt::CaseInsensitive) == 0;
        });
    }
    return lines + added;
}

// True once the bytes were accepted by an open file. QFile's destructor flushes and closes on
// return, so the caller can hand the path to the reader straight away.
bool WriteLines(const QString& path, const QStringList& lines)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(FileBytes(lines)) >= 0;
}

// The names of every raised change flag.
QStringList RaisedFlags(const clsInstrument& i)
{
    // The order of the result is part of what the tests compare: first the table's flags in table
    // order, then Change_UserPassword2, then the flags kept per gas. A flag added to the table
    // must also be placed accordingly in the list that roundTrip expects.
    QStringList raised;
    for (const ChangeFlag& flag : kChangeFlags) {
        if ((i.*flag.Get)())
            raised << QString::fromLatin1(flag.Name);
    }
    if (i.Change_UserPassword2())
        raised << QStringLiteral("Change_UserPassword2");
    // clang-format off
#define GAS(X) for (int g = 0; g < clsInstrument::kGasCount; ++g) if (i.X(g)) raised << QStringLiteral(#X "(%1)").arg(g)
    // GAS turns the getter's name into text and adds the channel index counted from 0, so a raised
    // Change_Warn on the third channel gives "Change_Warn(2)". The channel runs fastest: all
    // channels of one getter come before the next getter.
    GAS(Change_GasEnable); GAS(Change_GasPoint); GAS(Change_Warn); GAS(Change_Alarm); GAS(Change_Stel);
    GAS(Change_Twa); GAS(Change_AutoCal); GAS(Change_Zero); GAS(Change_OverScale); GAS(Change_Ratio);
#undef GAS
    // clang-format on
    return raised;
}

// What a reader test looks at: the settings its lines touch, with their flags.
QString Summary(const clsInstrument& i)
{
    // A "!" behind the two password settings marks a raised flag, so "UseUserPassword=1!" was set
    // by the file and "UseUserPassword=0" was not touched by it. The warning is printed with arg's
    // default of six significant digits, which is why a single-precision 0.9 shows as 0.9.
    return QStringLiteral("UserID=%1;Warning0=%2;Intervals=%3;LcdBackLight=%4;UseUserPassword=%5%6;Password=%7%8")
        .arg(i.UserID())
        .arg(i.Warning(0))
        .arg(i.Intervals())
        .arg(i.LcdBackLight())
        .arg(i.UserPassword())
        .arg(i.Change_UserPassword() ? QStringLiteral("!") : QString())
        .arg(i.UserPassword2())
        .arg(i.Change_UserPassword2() ? QStringLiteral("!") : QString());
}

} // namespace

// Qt Test runs a slot once for each row its _data partner adds, and the columns are fetched by
// name and type. Most slots write a file into a temporary folder, read it into a clsInstrument
// built from kConfig, and then look at three things together: the result, the error text and the
// object with its change flags. The language is a setting of the whole program, so a slot that
// changes it has to set it back for those that follow.
class tst_ConfigMasterFile : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Runs once before the other slots. The expected messages and captions are compared in
        // English, apart from the two tests that switch to Japanese themselves.
        platform::SetLanguage(platform::Language::English);
        config::UseStringTables();
    }
    void goldenFile_data()
    {
        QTest::addColumn<bool>("bump");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("20 lines without bump tests") << false << kGolden;
        QTest::newRow("25 lines with them") << true << kGolden + kGoldenBump;
    }

    void goldenFile()
    {
        QFETCH(bool, bump);
        QFETCH(QStringList, lines);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("golden.seq"));
        // Written whatever the flags: none is raised here.
        QVERIFY(Master::WriteSettingFile(MasterSettings(), path, bump));
        // Compared byte for byte, so blanks, padding and line ends count as much as the values do.
        QCOMPARE(ReadAll(path), FileBytes(lines));
    }

    void roundTrip_data()
    {
        QTest::addColumn<bool>("bump");
        QTest::addColumn<qint16>("heldInterval");
        QTest::addColumn<bool>("intervalFlag");
        // The interval's flag depends on the value held before: a file with 60 raises it over a
        // held 0, but not over a held 60. This is why the held value and the expected flag are
        // columns of their own.
        QTest::newRow("with bump tests, new interval") << true << qint16(0) << true;
        QTest::newRow("without, the interval held already") << false << qint16(60) << false;
    }

    void roundTrip()
    {
        QFETCH(bool, bump);
        QFETCH(qint16, heldInterval);
        QFETCH(bool, intervalFlag);
        QTemporaryDir dir;
        const QString first = dir.filePath(QStringLiteral("first.seq"));
        const QString second = dir.filePath(QStringLiteral("second.seq"));
        // A password this time: an empty one is passed over on reading and would keep the fresh object's.
        clsInstrument written = ValidSettings();
        written.setUserPassword(1);
        written.setUserPassword2(QStringLiteral("0042"));
        QVERIFY(Master::WriteSettingFile(written, first, bump));
        clsInstrument read(kConfig);
        // The held interval goes in first and the flags are cleared after it, so that RaisedFlags
        // below shows only what the reading raised.
        read.setIntervals(heldInterval);
        read.ClearChangeFlags();
        QString error;
        QVERIFY2(Master::ReadSettingFile(read, first, &error), qPrintable(error));
        QVERIFY(Master::WriteSettingFile(read, second, bump));
        // Equal bytes prove that nothing the writer puts out was lost or altered on the way
        // through the reader, without naming the settings one by one.
        QCOMPARE(ReadAll(second), ReadAll(first));

        // Exactly the file's settings are flagged.
        QStringList expected{"Change_UserID", "Change_StationID", "Change_AlarmMode"};
        // The names must stand where RaisedFlags puts them, as the two lists are compared whole.
        // That is why the interval and the bump-test names are slipped into the middle instead of
        // being added at the end.
        if (intervalFlag)
            expected << "Change_Interval";
        expected << "Change_DispCalLimit" << "Change_CalLimit" << "Change_CalCheck";
        if (bump)
            expected << "Change_BumpFunction" << "Change_DispBumpLimit" << "Change_BumpLimit" << "Change_BumpCheck"
                     << "Change_BumpTime" << "Change_BumpThreshold" << "Change_BumpFailAfter" << "Change_BumpFailCalTime";
        expected << "Change_LogOverWrite" << "Change_LcdBackLight" << "Change_AlarmO2" << "Change_AutoZero"
                 << "Change_DemandZero" << "Change_UserPassword" << "Change_SpecType" << "Change_UserPassword2";
        // Same nesting as the GAS loops, the flag outside and the channel inside: seven flags by
        // four channels give 28 names, from "Change_GasEnable(0)" to "Change_AutoCal(3)".
        // Change_Zero, Change_OverScale and Change_Ratio are left out, so the comparison fails if
        // reading raises one of them.
        for (const char* item : {"Change_GasEnable", "Change_GasPoint", "Change_Warn", "Change_Alarm", "Change_Stel",
                                 "Change_Twa", "Change_AutoCal"})
            for (int g = 0; g < 4; ++g)
                expected << QStringLiteral("%1(%2)").arg(QLatin1String(item)).arg(g);
        QCOMPARE(RaisedFlags(read), expected);
        // Index 2 is the channel whose gas is written as stars. It reads back as switched off,
        // with -101 for its numbers, and its flags are raised like those of the other channels.
        QVERIFY(!read.GasEnabled(2));
        QCOMPARE(read.GasFullScale(2), -101.0f);
        QCOMPARE(read.GasPoint(2), qint16(-101));
        QCOMPARE(read.Warning(2), -101.0f);
    }

    // Each case's lines end a whole file (the golden one) in place of the lines of their heads.
    void reader_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("summary");
        // The summary of a good file without changes. The rows that read successfully differ from
        // it just in the settings their own lines touch, while refused rows expect the summary of
        // a fresh object.
        const QString whole = "UserID=USER-A;Warning0=10;Intervals=60;LcdBackLight=30;UseUserPassword=0;Password=7305";
        const QString untouched = Summary(clsInstrument(kConfig));
        QTest::newRow("whole file alone") << QStringList{} << true << whole;
        QTest::newRow("head in lower case") << QStringList{"xz,w,user-b  ,"} << true
                                            << "UserID=user-b;Warning0=10;Intervals=60;LcdBackLight=30;UseUserPassword=0;"
                                               "Password=7305";
        QTest::newRow("no value") << QStringList{"A1,W,*****, 19.5,*****,   25,"} << true
                                  << "UserID=USER-A;Warning0=-101;Intervals=60;LcdBackLight=30;UseUserPassword=0;"
                                     "Password=7305";
        // CH4 in steps of 0.5, then of 0.1: a tenth that single precision cannot hold is on its step.
        QTest::newRow("value with a point") << QStringList{kHalfSteps, "A1,W, 12.5, 19.5,*****,   25,"} << true
                                            << "UserID=USER-A;Warning0=12.5;Intervals=60;LcdBackLight=30;"
                                               "UseUserPassword=0;Password=7305";
        QTest::newRow("a tenth") << QStringList{kTenthSteps, "A1,W,  0.9, 19.5,*****,   25,"} << true
                                 << "UserID=USER-A;Warning0=0.9;Intervals=60;LcdBackLight=30;"
                                    "UseUserPassword=0;Password=7305";
        // These fields are base 16: 0014 is 1 x 16 + 4 = 20 for the interval, and 003C is 3 x 16 +
        // 12 = 60 for the backlight.
        QTest::newRow("hexadecimal") << QStringList{"XP,W,0014,", "XT,W,003C,"} << true
                                     << "UserID=USER-A;Warning0=10;Intervals=20;LcdBackLight=60;UseUserPassword=0;"
                                        "Password=7305";
        QTest::newRow("password") << QStringList{"MP,W,1,0042,"} << true
                                  << "UserID=USER-A;Warning0=10;Intervals=60;LcdBackLight=30;UseUserPassword=1!;"
                                     "Password=0042!";
        // A password switched on without one (a ";" cuts it off) is refused; switched off, the line sets nothing.
        QTest::newRow("a \";\" in the password cuts it off") << QStringList{"MP,W,1,00;42,"} << false << untouched;
        QTest::newRow("no password, switched on") << QStringList{"MP,W,1,,"} << false << untouched;
        QTest::newRow("no password, switched off") << QStringList{"MP,W,0,,"} << true << whole;
        // An empty line is no repetition of the line before it, nor takes its fields.
        QTest::newRow("empty line") << QStringList{"XZ,W,USER-C,", "", "XP,W,0014,"} << true
                                    << "UserID=USER-C;Warning0=10;Intervals=20;LcdBackLight=30;UseUserPassword=0;"
                                       "Password=7305";
        // The commented XZ line would show up as UserID=NOT-ME if it were read. It is no second XZ
        // line either, as its data ends at the ";" it begins with.
        QTest::newRow("unknown heads, serial numbers and comments")
            << QStringList{"ZZ,W,1,", "IN,W,NV1,", "; XZ,W,NOT-ME,", "DW,W,"} << true << whole;
        // ";" ends a line's data: a comment after the last comma leaves the line whole, one before it cuts.
        QTest::newRow("comment after the last comma")
            << QStringList{"XZ,W,USER-E,;note, with commas,", "MP,W,0,,;no password"} << true
            << "UserID=USER-E;Warning0=10;Intervals=60;LcdBackLight=30;UseUserPassword=0;Password=7305";
        // Cut at the ";" the line is "XP,W,0014", which lacks its closing comma and is refused. In
        // the row above, "XZ,W,USER-E," still has its comma after the cut and is read.
        QTest::newRow("comment before the last comma") << QStringList{"XP,W,0014;note,"} << false << untouched;
        QTest::newRow("short line") << QStringList{"A1,W,   10,   20,"} << false << untouched;
        QTest::newRow("line without its last comma") << QStringList{"A1,W,   10,   20,   30,   40"} << false
                                                     << untouched;
        // The good XZ line stands before the bad one on purpose: USER-D must not reach the object,
        // which shows that no line takes effect until the whole file has passed.
        QTest::newRow("bad hexadecimal field") << QStringList{"XZ,W,USER-D,", "XP,W,00G1,"} << false << untouched;
        QTest::newRow("bad number") << QStringList{"AP,W,one,"} << false << untouched;
        QTest::newRow("bad gas definition")
            << QStringList{"GJ,W,CH4   1x0    1%LEL,******************,******************,******************,"} << false
            << untouched;
    }

    void reader()
    {
        QFETCH(QStringList, lines);
        QFETCH(bool, ok);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("in.seq"));
        // The row's lines come last in the file. A refused row has its bad line at the end of its
        // list, so the number the error must name is simply the number of lines in the file.
        const QStringList file = Ending(kValid, lines);
        QVERIFY(WriteLines(path, file));
        clsInstrument read(kConfig);
        QString error;
        QCOMPARE(Master::ReadSettingFile(read, path, &error), ok);
        QTEST(Summary(read), "summary");
        QCOMPARE(error.isEmpty(), ok);
        // A refusal has to leave no flag behind as well as no value, since a raised flag would
        // mark a setting as changed by a file that was not taken.
        if (!ok) {
            QVERIFY2(error.contains(QStringLiteral("line %1").arg(file.size())), qPrintable(error));
            QVERIFY(RaisedFlags(read).isEmpty());
        }
    }

    // A file that is not a whole master file is refused whole, naming the file and its first missing or
    // bad line; the object is left as it was.
    void wholeFilesOnly_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("reason"); // empty: read
        const QByteArray whole = FileBytes(kValid);
        const QByteArray bump = FileBytes(kValid + kGoldenBump);
        // The offset of the tenth line's first byte. The rows cut the file there or a few bytes
        // further on, which separates a line that is missing from one that has begun and is cut
        // short.
        const qsizetype line10 = whole.indexOf("A1,W,");
        QTest::newRow("whole") << whole << QString();
        QTest::newRow("whole with bump tests") << bump << QString();
        // Taking off the two bytes of the last line end leaves the line itself whole, so the file
        // still reads. Two bytes more, as in the row for the last line, cut into its data and the
        // file is refused.
        QTest::newRow("without the last line break") << whole.chopped(2) << QString();
        QTest::newRow("empty") << QByteArray() << "line 1 (XZ) is missing";
        QTest::newRow("cut inside line 1") << whole.left(9) << "line 1: the line is cut short";
        QTest::newRow("cut inside line 10") << whole.left(line10 + 12) << "line 10: the line is cut short";
        QTest::newRow("cut after line 9") << whole.left(line10) << "line 10 (A1) is missing";
        QTest::newRow("cut inside the last line") << whole.chopped(4) << "line 20: the line is cut short";
        QTest::newRow("cut after line 19") << whole.left(whole.indexOf("MP,W,")) << "line 20 (MP) is missing";
        QTest::newRow("two bump-test lines of five") << FileBytes(kValid + kGoldenBump.mid(0, 2))
                                                     << "line 23 (BK) is missing";
        // Six bytes off the end are the line end and "1,0,". What is left, "BU,W,2,3,", still ends
        // in a comma but has two values instead of four, so the comma alone does not make a line
        // whole.
        QTest::newRow("cut inside the bump-test lines") << bump.chopped(6) << "line 25: the line is cut short";
        // A pseudo-random run of bytes (a fixed seed) and a serial log hold nothing of a master file.
        QByteArray noise(3000, '\0');
        // A linear congruential generator whose 32-bit unsigned state wraps round by definition,
        // so the same bytes come out on every run and platform. The byte is taken from bit 16
        // upwards because the lowest bits of such a generator repeat after short periods.
        quint32 seed = 12345;
        for (char& c : noise) {
            seed = seed * 1103515245u + 12345u;
            c = char(seed >> 16);
        }
        QTest::newRow("foreign bytes") << noise << "is missing";
        // The heads of a master file do appear in this log, but behind "W : " and a control
        // character. A head counts only at the start of a line, so the very first line is reported
        // as missing.
        QTest::newRow("a serial log") << QByteArray("---Instrument Upload Started---. Date = 2026/12/15 10:00:00\r\n"
                                                    "W : \x02XZ,W,USER-A          \x04\r\nR : \x02XZ,W,USER-A\r\n")
                                      << "line 1 (XZ) is missing";
        // The 71680 added bytes are all ";", which the reader would pass over as a comment after a
        // complete file. Only the limit on the size can refuse this row.
        QTest::newRow("far too large") << whole + QByteArray(70 * 1024, ';') << "too large";
        // A line twice, in any case of its head, whatever it holds: which one was meant is not known.
        const QByteArray a1 = "A1,W,   10, 19.5,*****,   25,\r\n";
        QTest::newRow("the alarm-point line twice") << QByteArray(whole).insert(line10, a1)
                                                    << "line 11: the same line as line 10 (A1)";
        QTest::newRow("a second user ID at the end") << whole + "xz,w,OTHER-U,\r\n"
                                                     << "line 21: the same line as line 1 (XZ)";
        QTest::newRow("a bump-test line twice") << bump + "BK,W,001E,\r\n" << "line 26: the same line as line 23 (BK)";
    }

    void wholeFilesOnly()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("in.seq"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
        // The QFile lives until the end of the slot, so it is closed by hand here. Otherwise bytes
        // still in its buffer could be missing from the file the reader opens.
        file.close();
        clsInstrument read(kConfig);
        // A value that no row's file contains, with the flags cleared after it. If the refusal
        // leaves the object alone, exactly this name and no raised flag must be found afterwards.
        read.setUserID(QStringLiteral("KEPT"));
        read.ClearChangeFlags();
        QString error;
        std::vector<SettingItem> held;
        const bool ok = Master::ReadSettingFile(read, path, &error, &held);
        QCOMPARE(ok, reason.isEmpty());
        if (ok) {
            QCOMPARE(read.UserID(), QStringLiteral("USER-A"));
            // One item for each line that sets something: 20 lines less the password line give 19,
            // and 25 less the same line give 24. The BU line tells which of the two files this row
            // wrote.
            QCOMPARE(held.size(), size_t(bytes.contains("BU,W,") ? 24 : 19)); // the empty password sets nothing
            return;
        }
        QVERIFY2(error.startsWith(path) && error.contains(reason), qPrintable(error));
        QCOMPARE(read.UserID(), QStringLiteral("KEPT"));
        QVERIFY(RaisedFlags(read).isEmpty());
    }

    // A value the page would refuse refuses the whole file, naming the line that set it (the later of two
    // lines that disagree); the object is left as it was.
    void refusedWithTheLineNamed_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("reason");
        const auto with = [](const QString& line) { return Ending(kValid, {line}); };
        QTest::newRow("CO alarm above its full scale") << with("A2,W,   50, 18.0,*****,  900,") << 20
                                                       << "Alarm of CO (500ppm) is \"900\", above its full scale 500";
        QTest::newRow("warning above its alarm") << with("A1,W,   60, 19.5,*****,   25,") << 20
                                                 << "Warning \"60\" of CH4(100%LEL) lies above its alarm \"50\"";
        // Out of order, the warning's line is named, also where the alarm's line comes after it.
        QTest::newRow("warning above the alarm of the next line")
            << Replaced(kValid, "A1,W,   60, 19.5,*****,   25,") << 10
            << "Warning \"60\" of CH4(100%LEL) lies above its alarm \"50\"";
        // The page refuses 10.25 typed; a file is used as it stands or refused.
        QTest::newRow("a warning finer than the step")
            << Replaced(Replaced(kValid, kHalfSteps), "A1,W,10.25, 19.5,*****,   25,") << 10
            << "Warning of CH4(100.0%LEL) is \"10.25\", finer than its step 0.5";
        QTest::newRow("oxygen auto-calibration in air")
            << with("SA,W,   50, 20.9,*****,   50,") << 20 << "Auto Cal. \"20.9\" of OXY(25.0VOL%)";
        QTest::newRow("\"abc\" as an alarm point") << with("A1,W,  abc, 19.5,*****,   25,") << 20 << "\"  abc\" is no alarm point";
        QTest::newRow("\"-5\" as an alarm point") << with("A2,W,   -5, 18.0,*****,   50,") << 20 << "\"   -5\" is no alarm point";
        QTest::newRow("\"-----\" as an alarm point") << with("AS,W,-----,*****,*****,  200,") << 20 << "is no alarm point";
        QTest::newRow("backlight 100 s") << with("XT,W,0064,") << 20 << "LCD Backlight Time(0-60sec) is \"100\"";
        // The four hexadecimal digits are taken as a signed 16-bit number, so FFFF is 65535 -
        // 65536 = -1. It gets through the parsing and is stopped by the range of 1 to 365, which
        // is why the message shows "-1".
        QTest::newRow("calibration limit FFFF")
            << with("SC,W,FFFF,") << 20 << "Cal.Interval(Days) is \"-1\"; it must lie between 1 and 365";
        QTest::newRow("alarm pattern 7") << with("AP,W,7,") << 20 << "Alarm pattern is \"7\"";
        // The first four bump-test lines are kept and the fifth is exchanged, as a file with only
        // some of the five would be refused for a missing line before its values matter. The
        // changed line is number 20 + 5 = 25.
        QTest::newRow("bump-test time 9")
            << kValid + kGoldenBump.mid(0, 4) + QStringList{"BU,W,9,3,1,0,"} << 25 << "Bump Test Time(sec) is \"9\"";
        QTest::newRow("interval 45 s") << with("XP,W,002D,") << 20 << "Interval Trend Time (Sec) is \"45\"";
        QTest::newRow("password ABCD") << with("MP,W,1,ABCD,") << 20 << "four digits";
        // The password is switched off in this line and is checked all the same. Only an empty one
        // is let through when it is off, as the reader test shows.
        QTest::newRow("password 123456789") << with("MP,W,0,123456789,") << 20 << "four digits";
        QTest::newRow("password line without a password") << Replaced(kValid, "MP,W,1,") << 20
                                                          << "switched on without a password";
        QTest::newRow("user ID with a dot") << with("XZ,W,K.SATO,") << 20 << "User ID is refused";
    }

    void refusedWithTheLineNamed()
    {
        QFETCH(QStringList, lines);
        QFETCH(int, line);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("in.seq"));
        QVERIFY(WriteLines(path, lines));
        clsInstrument read(kConfig);
        read.setUserID(QStringLiteral("KEPT"));
        read.ClearChangeFlags();
        QString error;
        QVERIFY(!Master::ReadSettingFile(read, path, &error));
        QVERIFY2(error.startsWith(QStringLiteral("%1, line %2: ").arg(path).arg(line)) && error.contains(reason),
                 qPrintable(error));
        QCOMPARE(read.UserID(), QStringLiteral("KEPT"));
        QVERIFY(RaisedFlags(read).isEmpty());
    }

    // A value typed into the page or written into a master file is written to the detector as the very
    // number written, or refused: the page's rule and the file's are one.
    // The rows typed in another locale run in a run of this program under it.
    void localeRunTookEffect() { CheckLocaleRunTookEffect(); }

    void typedValues_data() { TypedValueRows(); }
    void typedValues()
    {
        QFETCH(int, row);
        // A negative row is no index into the cases but a request to run them in a new process
        // under another locale. It must be dealt with before the conversion to size_t below, which
        // would turn -1 into a huge index.
        if (row < 0) {
            QVERIFY(RerunTyped(TypedValueCases(), row));
            return;
        }
        const TypedValueCase& c = TypedValueCases()[size_t(row)];
        const QString typed = QString::fromLatin1(c.Typed);
        // An empty Written means that the value must be refused. Otherwise it is the exact text
        // that must be written, and both the page and the file are held to it.
        const bool taken = *c.Written != 0;
        clsInstrument page = ValidSettings();
        LayTypedValueGas(page, c);
        QString why;
        const std::optional<QString> shown =
            config::SettingsPage::ApplyValueEdit(page, 0, config::SettingsPage::ColWarning, typed, &why);
        QCOMPARE(shown.has_value(), taken);
        if (taken)
            QCOMPARE(WrittenWarning(page), QString::fromLatin1(c.Written));
        else
            QVERIFY2(NamesRule(why, c) && NamesTyped(why, c), qPrintable(why));
        // A master file's numbers keep the point whatever the locale: its rows are not typed.
        if (c.Locale)
            return;

        clsInstrument file = ValidSettings();
        LayTypedValueGas(file, c);
        QStringList lines = Master::Lines(file, false);
        QVERIFY(!lines.isEmpty());
        for (QString& line : lines) {
            if (line.startsWith(QLatin1String("A1,W,")))
                line = QStringLiteral("A1,W,%1,").arg(typed) + line.section(u',', 3);
        }
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("typed.seq"));
        QVERIFY(WriteLines(path, lines));
        clsInstrument read(kConfig);
        QString error;
        QCOMPARE(Master::ReadSettingFile(read, path, &error), taken);
        if (taken)
            QCOMPARE(WrittenWarning(read), QString::fromLatin1(c.Written));
        else
            QVERIFY2(NamesRule(error, c) && error.contains(QStringLiteral(", line 10: ")), qPrintable(error));
    }

    // A channel's gas changes only to a kind the gas choice offers for it (or stays the one the connected
    // detector carries there); any other gas definition refuses the file, naming the channel.
    void gasKinds_data()
    {
        QTest::addColumn<QString>("definitions");
        QTest::addColumn<bool>("connected"); // a detector with CO on its third channel was read
        QTest::addColumn<QString>("reason");  // empty: read
        const QString oxy = QStringLiteral("OXY  25.0  0.1VOL%,");
        QTest::newRow("the table's gases") << "CH4   100    1%LEL," + oxy + "******************,CO    500    1ppm ," << false
                                           << QString();
        QTest::newRow("HC on the first channel") << "HC    100    1%LEL," + oxy + "TOX 100.0  0.5ppm ,CO    500    1ppm ,"
                                                 << false << QString();
        // Has CO on the third channel, as does the row "CO kept where the detector carries it"
        // with the very same definitions. Only the connected detector differs, and it alone turns
        // the refusal into a successful read.
        QTest::newRow("CO on the H2S channel") << "CH4   100    1%LEL," + oxy + "CO    500    1ppm ,CO    500    1ppm ,"
                                               << false
                                               << "CO (500ppm) on channel 3 is of a kind this channel does not carry "
                                                  "(it carries H2S ppm, TOX ppm)";
        QTest::newRow("CO kept where the detector carries it")
            << "CH4   100    1%LEL," + oxy + "CO    500    1ppm ,CO    500    1ppm ," << true << QString();
        QTest::newRow("a gas no table knows") << "XYZ   100    1%LEL," + oxy + "******************,CO    500    1ppm ,"
                                              << true << "XYZ(100%LEL) on channel 1 is of a kind";
        // The name is not enough to make a kind: CH4 is offered on the first channel in %LEL, so
        // CH4 in ppm is refused there.
        QTest::newRow("another unit") << "CH4   100    1ppm ," + oxy + "******************,CO    500    1ppm ," << false
                                      << "CH4(100ppm) on channel 1 is of a kind";
    }

    void gasKinds()
    {
        QFETCH(QString, definitions);
        QFETCH(bool, connected);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("in.seq"));
        QVERIFY(WriteLines(path, Replaced(kValid, QStringLiteral("GJ,W,") + definitions)));
        ConfigContext app;
        config::modMain::SetStartUpValues(app);
        clsInstrument detector = ValidSettings();
        modGasCommon::SetGasInfo(QStringLiteral("CO    500    1ppm "), detector, 2);
        // Without a detector the pointer is null and the gas table alone decides. With one, the
        // gas it carries on a channel is accepted there too, here CO at index 2, which the
        // messages call channel 3. The detector has to stay alive until the read is over.
        const Master::GasKinds kinds{app.GasTable, connected ? &detector : nullptr};
        clsInstrument read(kConfig);
        QString error;
        QCOMPARE(Master::ReadSettingFile(read, path, &error, nullptr, &kinds), reason.isEmpty());
        if (!reason.isEmpty())
            QVERIFY2(error.startsWith(path + QStringLiteral(", line 3: ")) && error.contains(reason), qPrintable(error));
    }

    // A file saved with a UTF-8 byte-order mark, or with CR CR LF line ends, reads as the plain one.
    void byteOrderMarkAndDoubledCarriageReturns_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        const QByteArray plain = FileBytes(kValid + kGoldenBump);
        QTest::newRow("byte-order mark") << QByteArray("\xEF\xBB\xBF") + plain;
        QTest::newRow("CR CR LF") << QByteArray(plain).replace("\r\n", "\r\r\n");
        // The three bytes cut off are one complete CR CR LF, so the last line keeps its closing
        // comma and counts as whole. The inner QByteArray is a copy because replace works in
        // place, and the other rows need plain unchanged.
        QTest::newRow("both, without the last line end") << QByteArray("\xEF\xBB\xBF") + QByteArray(plain).replace("\r\n", "\r\r\n").chopped(3);
    }

    void byteOrderMarkAndDoubledCarriageReturns()
    {
        QFETCH(QByteArray, bytes);
        QTemporaryDir dir;
        const QString plainPath = dir.filePath(QStringLiteral("plain.seq"));
        const QString path = dir.filePath(QStringLiteral("in.seq"));
        QVERIFY(WriteLines(plainPath, kValid + kGoldenBump));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
        file.close();
        clsInstrument plain(kConfig);
        clsInstrument read(kConfig);
        QString error;
        QVERIFY2(Master::ReadSettingFile(plain, plainPath, &error), qPrintable(error));
        QVERIFY2(Master::ReadSettingFile(read, path, &error), qPrintable(error));
        // Writing both objects out again compares the settings of all lines at once, bump tests
        // included. The flags are compared apart from that, as the lines do not show them.
        QCOMPARE(Master::Lines(read, true), Master::Lines(plain, true));
        QCOMPARE(RaisedFlags(read), RaisedFlags(plain));
    }

    void missingFile()
    {
        clsInstrument read(kConfig);
        QString error;
        QVERIFY(!Master::ReadSettingFile(read, QStringLiteral("/nonexistent/x.seq"), &error));
        QVERIFY(!error.isEmpty());
    }

    void writerRefusesAValueThatDoesNotFit()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("x.seq"));
        // A good file is put in place first, so that the refused write below has something it
        // could damage. The writer must find the value that does not fit before it touches the
        // path.
        QVERIFY(Master::WriteSettingFile(MasterSettings(), path, false));
        clsInstrument in = MasterSettings();
        in.setWarning(0, 123456.0f); // six digits: no room in a field of five
        QString error;
        QVERIFY(!Master::WriteSettingFile(in, path, false, &error));
        QVERIFY(!error.isEmpty());
        // The file written before stays whole.
        QCOMPARE(ReadAll(path), FileBytes(kGolden));
    }

    // In a Japanese run the reasons of a refused read or write are Japanese too.
    void reasonsInJapanese()
    {
        platform::SetLanguage(platform::Language::Japanese);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("in.seq"));
        QVERIFY(WriteLines(path, {QStringLiteral("AP,W,one,")}));
        clsInstrument read(kConfig);
        QString error;
        QVERIFY(!Master::ReadSettingFile(read, path, &error));
        const bool readInJapanese = error.contains(QStringLiteral("1行目：「one」は数値ではありません"));
        clsInstrument in = MasterSettings();
        in.setWarning(0, 123456.0f);
        QString refused;
        const bool written = Master::WriteSettingFile(in, dir.filePath(QStringLiteral("x.seq")), false, &refused);
        // The language goes back to English before the outcomes are checked. A failed check
        // returns from the slot at once, and the tests after it would then run in Japanese.
        platform::SetLanguage(platform::Language::English);
        QVERIFY2(readInJapanese, qPrintable(error));
        QVERIFY(!written);
        QVERIFY2(refused.startsWith(QStringLiteral("書き込みません：")) && refused.contains(QStringLiteral("文字必要です")),
                 qPrintable(refused));
    }

    void compare_data()
    {
        using Change = std::function<void(clsInstrument& detector, clsInstrument& master)>;
        // A function as a test column lets each row spoil the two objects in its own way. The
        // alias is declared again in compare(), and both must name the same type, since QFETCH
        // checks it; the parameter names play no part in that.
        QTest::addColumn<Change>("change");
        QTest::addColumn<bool>("bump");
        QTest::addColumn<QStringList>("lines");
        const Change none = [](clsInstrument&, clsInstrument&) {};
        QTest::newRow("equal") << none << true << QStringList{};
        QTest::newRow("user ID, caption alone")
            << Change([](clsInstrument& d, clsInstrument&) { d.setUserID(QStringLiteral("OTHER")); }) << false
            << QStringList{"User ID"};
        QTest::newRow("letter case counts")
            << Change([](clsInstrument& d, clsInstrument&) { d.setUserID(QStringLiteral("user-a")); }) << false
            << QStringList{"User ID"};
        QTest::newRow("station ID") << Change([](clsInstrument& d, clsInstrument&) { d.setStationID(QStringLiteral("S")); })
                                    << false << QStringList{"Station ID"};
        // A row is compared only if the master's change flag for it is raised. Reading a master
        // file leaves the serial number's flag down, so the test raises it; the next row shows
        // that the same difference is passed over without it.
        QTest::newRow("serial number, flag raised by hand")
            << Change([](clsInstrument& d, clsInstrument& m) {
                   d.setSerialNo(QStringLiteral("NV1"));
                   m.setChange_SerialNo(true);
               })
            << false << QStringList{"Serial No. <> MASTER"};
        QTest::newRow("serial number the master does not hold")
            << Change([](clsInstrument& d, clsInstrument&) { d.setSerialNo(QStringLiteral("NV1")); }) << false
            << QStringList{};
        QTest::newRow("a gas switched on") << Change([](clsInstrument& d, clsInstrument&) { d.setGasEnabled(2, true); })
                                           << false << QStringList{"Gas <> MASTER"};
        // Every value that differs gives its own entry, even under the same caption. Name, full
        // scale and unit of one gas therefore give three equal lines, and they are not merged into
        // one.
        QTest::newRow("one gas, three values") << Change([](clsInstrument& d, clsInstrument&) {
            d.setGasName(1, QStringLiteral("O2"));
            d.setGasFullScale(1, 30);
            d.setGasUnit(1, QStringLiteral("%"));
        }) << false << QStringList(3, QStringLiteral("Gas <> MASTER"));
        // nextafter gives the next single-precision number above 10, about 0.00000095 more. It
        // would print as 10 as well, so the row fails as soon as the comparison allows a tolerance
        // or goes by the printed text.
        QTest::newRow("the last bit counts")
            << Change([](clsInstrument& d, clsInstrument&) { d.setWarning(0, std::nextafter(10.0f, 11.0f)); }) << false
            << QStringList{"Warning <> MASTER"};
        // TWA is changed before the alarm, yet the alarm is expected first: the differences come
        // in the order of the comparison, not of the changes.
        QTest::newRow("values of a disabled gas count") << Change([](clsInstrument& d, clsInstrument&) {
            d.setTwa(2, 5);
            d.setAlarm(2, 7);
        }) << false << QStringList{"Alarm <> MASTER", "TWA <> MASTER"};
        QTest::newRow("bump rows without bump tests")
            << Change([](clsInstrument& d, clsInstrument&) {
                   d.setBumpTime(0);
                   d.setBumpLimit(7);
               })
            << false << QStringList{};
        QTest::newRow("bump rows with them") << Change([](clsInstrument& d, clsInstrument&) {
            d.setBumpTime(0);
            d.setBumpLimit(7);
        }) << true << QStringList{"Bump Test Time Limit(0-30days) <> MASTER", "Bump Test Time(sec) <> MASTER"};
        // The bump-test frame carries these two the other way round.
        QTest::newRow("bump fail rows in their order") << Change([](clsInstrument& d, clsInstrument&) {
            d.setBumpFailCalTime(0);
            d.setBumpFailAfter(1);
        }) << true << QStringList{"Calibration after Bump Test Failed <> MASTER",
                                  "Cal. time after bump fail inc. bump time <> MASTER"};
        QTest::newRow("an interval the master file did not change")
            << Change([](clsInstrument& d, clsInstrument& m) {
                   d.setIntervals(300);
                   m.setChange_Interval(false);
               })
            << false << QStringList{};
        QTest::newRow("several, in order") << Change([](clsInstrument& d, clsInstrument&) {
            d.setSpecType(QStringLiteral("1"));
            d.setAlarmMode(0);
            d.setStationID(QStringLiteral("S"));
        }) << false << QStringList{"Station ID", "Alarm pattern <> MASTER", "Destination <> MASTER"};
    }

    void compare()
    {
        using Change = std::function<void(clsInstrument&, clsInstrument&)>;
        QFETCH(Change, change);
        QFETCH(bool, bump);
        QFETCH(QStringList, lines);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("m.seq"));
        // The bump-test lines are written for every row, also for those that compare without them.
        // The master's bump flags are thus raised in all rows, and the argument given to Compare
        // alone decides whether those values are looked at.
        QVERIFY(Master::WriteSettingFile(ValidSettings(), path, true));
        clsInstrument master(kConfig);
        clsInstrument detector(kConfig);
        QVERIFY(Master::ReadSettingFile(master, path));
        // Both objects come from the same file and are equal at this point, so any difference
        // found later is one the row made. The change has to follow the reading, which would
        // otherwise overwrite it.
        QVERIFY(Master::ReadSettingFile(detector, path));
        change(detector, master);
        const Compare::Result r = Compare::Compare(detector, master, bump);
        QCOMPARE(r.Differences, lines);
        QCOMPARE(r.Sound(), QLatin1String(lines.isEmpty() ? "OK.wav" : "NG.wav"));
    }

    void captionsInJapanese()
    {
        platform::SetLanguage(platform::Language::Japanese);
        clsInstrument master = MasterSettings();
        // No file is read here, so the flags that reading would raise are set by hand. With them
        // down Compare would pass over both changes and the list would be empty.
        master.SetChangeFlags(true);
        clsInstrument detector = master;
        detector.setUserID(QStringLiteral("X"));
        detector.setCalLimit(1);
        const Compare::Result r = Compare::Compare(detector, master, false);
        platform::SetLanguage(platform::Language::English);
        // The user ID is reported by its caption alone, the calibration limit with the mark behind
        // it, just as in English. The extra parentheses keep the macro from splitting its argument
        // at the comma inside the braces.
        QCOMPARE(r.Differences, (QStringList{QStringLiteral("ﾕｰｻﾞｰID"), QStringLiteral("校正周期（日） <> MASTER")}));
    }

};

// Makes a main with a QCoreApplication, so the tests run without a display. The include after it
// is needed because a class with Q_OBJECT is defined in a source file, and its generated code must
// be compiled where the class is known.
QTEST_GUILESS_MAIN(tst_ConfigMasterFile)
#include "tst_ConfigMasterFile.moc"

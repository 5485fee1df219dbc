// The settings record file: golden header and records in both languages, with and without bump tests, a
// disabled gas, the file per suffix, and suffixes that could name no file or one outside the folder.
#include "config/core/SettingsCsv.h"
#include "config/core/StringTable.h"
#include "instrument/clsInstrument.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace Csv = config::SettingsCsv;

namespace {

// A fixed PC time keeps the expected records constant. It fills the first column, and the
// detector's time in the second is worked out from it.
const QDateTime kNow(QDate(2024, 3, 15), QTime(10, 0, 0));

// The twelve captions of one gas, without a leading comma; HeaderEn adds one before each block.
QString GasCaptionsEn()
{
    return QStringLiteral("Gas,Warning,Alarm,STEL,TWA,Auto Cal.,Last Calibration Date,Before Last Calibration,"
                          "After Last Calibration,Last Bump Test Date,Last Bump Test Result,Last Bump Test Concentration");
}

QString HeaderEn()
{
    QString header = QStringLiteral(
        "PC Date/Time,Nivora Date/Time,Serial No.,Manufacture number,Station ID,User ID,Alarm pattern,"
        "Cal.Interval(Days),Cal.Limit Display,Cal.Limit Check,Interval Trend Time (Sec),Logger Over Write,"
        "Destination,OXY Alarm type,LCD Backlight Time(0-60sec),Auto Zero Adjustment,Zero Adjustment on demand,"
        "Enable User Password,User Password,Bump Test Function,Bump Test Time Limit(0-30days),"
        "Bump Test Limit Display,Bump Test Limit Check,Bump Test Time(sec),Bump Test Threshold(%),"
        "Cal. time after bump fail inc. bump time,Calibration after Bump Test Failed");
    // 27 general columns and four blocks of 12 make the 75 fields of a record.
    for (int g = 0; g < 4; ++g)
        header += QLatin1Char(',') + GasCaptionsEn();
    return header;
}

// Must keep the column order of HeaderEn, because a record puts its values in the same places in
// both languages. The captions of a gas carry their leading comma inside the literal here.
QString HeaderJa()
{
    QString header = QStringLiteral(
        "PC日時,Nivora 日時,ｼﾘｱﾙ番号,外注器番,ｽﾃｰｼｮﾝID,ﾕｰｻﾞｰID,警報パターン,校正周期（日）,校正期限の表示,"
        "校正期限のチェック方法,ｲﾝﾀｰﾊﾞﾙﾄﾚﾝﾄﾞ周期 (秒),ﾛｶﾞ-ｵｰﾊﾞｰﾗｲﾄ,国内/輸出仕様,酸素警報タイプ,"
        "LCDバックライト時間(0-60秒),オートゼロ,ディマンドゼロ,ユーザモードPASSWORD設定,ユーザモードPASSWORD,"
        "バンプ機能ONOFF,バンプ期限(0-30日),バンプ期限の表示,バンプ期限のチェック方法,バンプ時間(秒),"
        "バンプしきい値％,バンプ失敗後校正時間(秒),バンプ失敗後校正");
    for (int g = 0; g < 4; ++g)
        header += QStringLiteral(",ｶﾞｽ,ﾜｰﾆﾝｸﾞ,ｱﾗｰﾑ,STEL,TWA,校正濃度,最終成功校正,最終成功校正前濃度,最終成功校正後濃度,"
                                 "最終成功バンプ日,最終成功バンプ時濃度,最終成功バンプ規格濃度");
    return header;
}

// The levels are, in order, warning, alarm, STEL, TWA and auto-calibration concentration; -101
// means unset and is recorded as "*****". The points are the decimal places: with 0 a warning of
// 10 is written "   10", with 1 a warning of 19.5 becomes " 19.5", both five characters wide.
void SetGas(clsInstrument& in, int g, const char* name, qint16 points, std::array<float, 5> levels, float before,
            float after, float bumpResult, float bumpConcentration, OleDate calibDate)
{
    in.setGasName(g, QString::fromLatin1(name));
    in.setGasEnabled(g, true);
    in.setGasPoint(g, points);
    in.setWarning(g, levels[0]);
    in.setAlarm(g, levels[1]);
    in.setStel(g, levels[2]);
    in.setTwa(g, levels[3]);
    in.setAutoCalib(g, levels[4]);
    in.setCalibDate(g, calibDate);
    in.setCalibBefore(g, before);
    in.setCalibAfter(g, after);
    // The same bump date for each gas, and a different day from the calibration date: record_data
    // looks for it to find where the bump fields begin.
    in.setBumpDates(g, OleDate::fromParts(2024, 3, 10, 8, 0, 0));
    in.setBumpResult(g, bumpResult);
    in.setBumpConcentration(g, bumpConcentration);
}

// A detector with a clock two hours behind the PC, gas 2 disabled and gas 1 never calibrated.
clsInstrument Detector()
{
    clsInstrument in(clsInstrument::Variant::Config);
    in.setSerialNo(QStringLiteral("NV2403150001"));
    in.setDummySerial(QStringLiteral("DUMMY-0001"));
    in.setStationID(QStringLiteral("STATION-7"));
    in.setUserID(QStringLiteral("USER-A"));
    // The offset counts in days and is taken off the PC time: 2/24 is two hours, so 10:00:00 is
    // recorded as 08:00:00.
    in.setSysDateOffset(OleDate(2.0 / 24.0));
    // Several of these settings are codes that the record turns into words or figures: alarm mode
    // 1 becomes "Latch", calibration check 2 "None", bump time 2 becomes 60, threshold 3 becomes
    // 40 and calibration time 1 becomes 120. Changing a code here means changing the expected
    // records too.
    in.setAlarmMode(1);
    in.setCalLimit(90);
    in.setDispCalLimit(1);
    in.setCalCheck(2);
    in.setIntervals(60);
    in.setLogOverWrite(0);
    in.setSpecType(QStringLiteral("0"));
    in.setAlarmO2(1);
    in.setLcdBackLight(10);
    in.setAutoZero(1);
    in.setDemandZero(0);
    in.setUserPassword(1);
    // The record must not show this password; it holds "****" in its place.
    in.setUserPassword2(QStringLiteral("7305"));
    in.setBumpFunction(1);
    in.setBumpLimit(30);
    in.setDispBumpLimit(0);
    in.setBumpCheck(1);
    in.setBumpTime(2);
    in.setBumpThreshold(3);
    in.setBumpFailCalTime(1);
    in.setBumpFailAfter(0);
    const OleDate calibrated = OleDate::fromParts(2024, 3, 1, 10, 15, 0);
    SetGas(in, 0, "CH4", 0, {10, 50, -101, -101, 50}, 0, 50, 48, 50, calibrated);
    // missingDay stands for a calibration that never took place. It is recorded as 1899/09/20
    // 00:00:00, which is 101 days before 1899/12/30, the zero day of OLE dates.
    SetGas(in, 1, "OXY", 1, {19.5f, 18, -101, -101, 20.9f}, 20.9f, 20.9f, 20.8f, 20.9f, OleDate::missingDay());
    SetGas(in, 3, "CO", 0, {25, 50, 200, 25, 50}, 0, 50, 0, 50, calibrated);
    in.setGasEnabled(2, false);
    return in;
}

// A disabled gas still fills its twelve columns, so the gas after it stays under its own captions.
// These dashes differ from the "*****" of an unset level on an enabled gas.
QString Disabled()
{
    return QStringList(12, QStringLiteral("-----")).join(QLatin1Char(','));
}

} // namespace

// Compares the header and records of config::SettingsCsv with complete expected texts, then lets
// AppendRecord write real files into temporary folders and reads back their bytes. Detector and
// kNow supply the same input throughout, so the expected texts depend only on the language and the
// bump switch. The language is shared by all tests and is set to English before each one. The
// later tests cover when a header is written, when an existing file is refused and which suffixes
// may form a file name.
class tst_ConfigSettingsCsv : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { config::UseStringTables(); }
    // Runs before each test and each data row, so a test that switched to Japanese has no effect
    // on the next.
    void init() { platform::SetLanguage(platform::Language::English); }
    void cleanupTestCase() { platform::SetLanguage(std::nullopt); }

    void header_data()
    {
        QTest::addColumn<bool>("japanese");
        QTest::addColumn<QString>("header");
        QTest::newRow("English") << false << HeaderEn();
        QTest::newRow("Japanese") << true << HeaderJa();
    }

    void header()
    {
        QFETCH(bool, japanese);
        platform::SetLanguage(japanese ? platform::Language::Japanese : platform::Language::English);
        const QStringList fields = Csv::HeaderFields();
        // Counted apart from the text: a caption with a comma inside would give the same joined
        // line from fewer fields.
        QCOMPARE(fields.size(), Csv::kFieldCount);
        // QTEST fetches the expected value from the column named "header" itself, so no QFETCH is
        // needed for it.
        QTEST(fields.join(QLatin1Char(',')), "header");
    }

    void record_data()
    {
        QTest::addColumn<bool>("japanese");
        QTest::addColumn<bool>("bump");
        QTest::addColumn<QString>("record");
        const QString gas0 = QStringLiteral(
            "CH4,   10,   50,*****,*****,   50,2024/03/01 10:15:00,    0,   50,2024/03/10 08:00:00,   48,   50");
        const QString gas1 = QStringLiteral(
            "OXY, 19.5, 18.0,*****,*****, 20.9,1899/09/20 00:00:00, 20.9, 20.9,2024/03/10 08:00:00, 20.8, 20.9");
        const QString gas3 = QStringLiteral(
            "CO,   25,   50,  200,   25,   50,2024/03/01 10:15:00,    0,   50,2024/03/10 08:00:00,    0,   50");
        // The six fields that no language or bump switch changes: the two times and the four
        // identity texts.
        const QString head = QStringLiteral("2024/03/15 10:00:00,2024/03/15 08:00:00,NV2403150001,DUMMY-0001,"
                                            "STATION-7,USER-A,");
        QTest::newRow("bump, English")
            << false << true
            << head + QStringLiteral("Latch,90,ON,None,60,OFF,Domestic,L-LL,10,ON,OFF,ON,****,ON,30,OFF,Can't use,60,40,"
                                     "120,OFF,") +
                   QStringList{gas0, gas1, Disabled(), gas3}.join(QLatin1Char(','));
        // Cuts a gas block at its bump date, the tenth field, and puts three dashes there, so nine
        // fields and three dashes still make twelve. The calibration date is 2024/03/01 and is not
        // matched.
        const auto noBump = [](QString gas) { return gas.left(gas.lastIndexOf(QStringLiteral(",2024/03/10"))) +
                                                     QStringLiteral(",-----,-----,-----"); };
        // The detector has its bump settings filled in, yet without the bump switch the last eight
        // general columns and the last three of each enabled gas hold dashes. The columns
        // themselves stay.
        QTest::newRow("no bump, English")
            << false << false
            << head + QStringLiteral("Latch,90,ON,None,60,OFF,Domestic,L-LL,10,ON,OFF,ON,****,-----,-----,-----,-----,"
                                     "-----,-----,-----,-----,") +
                   QStringList{noBump(gas0), noBump(gas1), Disabled(), noBump(gas3)}.join(QLatin1Char(','));
        // Only the words for coded settings are translated; ON, OFF, L-LL, the figures and the gas
        // blocks are as in English.
        QTest::newRow("bump, Japanese")
            << true << true
            << head + QStringLiteral("自己保持,90,ON,なにもしない,60,OFF,国内,L-LL,10,ON,OFF,ON,****,ON,30,OFF,使用不可,60,40,"
                                     "120,OFF,") +
                   QStringList{gas0, gas1, Disabled(), gas3}.join(QLatin1Char(','));
    }

    void record()
    {
        QFETCH(bool, japanese);
        QFETCH(bool, bump);
        platform::SetLanguage(japanese ? platform::Language::Japanese : platform::Language::English);
        const QStringList fields = Csv::RecordFields(Detector(), kNow, bump);
        QCOMPARE(fields.size(), Csv::kFieldCount);
        QTEST(fields.join(QLatin1Char(',')), "record");
    }

    void codedValuesOutsideTheirTables()
    {
        clsInstrument in = Detector();
        // Neither 7 nor the 9 below has an entry to translate to. The record then holds the number
        // itself and keeps its full length.
        in.setCalCheck(7);
        in.setBumpTime(9);
        in.setUserPassword2(QString());
        const QStringList fields = Csv::RecordFields(in, kNow, true);
        QCOMPARE(fields.size(), Csv::kFieldCount);
        // The indexes count from 0: 9 is the calibration limit check, 18 the user password and 23
        // the bump test time.
        QCOMPARE(fields[9], QStringLiteral("7"));
        QCOMPARE(fields[18], QString()); // an empty password
        QCOMPARE(fields[23], QStringLiteral("9"));
    }

    void filePerSuffix()
    {
        QTemporaryDir dir;
        const clsInstrument in = Detector();
        // The first call creates the plain file with its header, the second starts a file of its
        // own for "_B", and the third adds to the plain file in the other language.
        QVERIFY(Csv::AppendRecord(dir.path(), QString(), in, kNow, true));
        QVERIFY(Csv::AppendRecord(dir.path(), QStringLiteral("_B"), in, kNow, true));
        platform::SetLanguage(platform::Language::Japanese);
        QVERIFY(Csv::AppendRecord(dir.path(), QString(), in, kNow, true));

        QFile plain(dir.filePath(QStringLiteral("Nivora_Setting.csv")));
        QVERIFY(plain.open(QIODevice::ReadOnly));
        // The file is opened without text translation, so each line keeps its '\r' after the
        // split. One header and two records, all ended by CR LF, give three pieces and an empty
        // fourth.
        const QList<QByteArray> lines = plain.readAll().split('\n');
        // The header once, in the language of the file's first write; each record in the language of its own.
        QCOMPARE(lines.size(), 4);
        QCOMPARE(lines[0], HeaderEn().toUtf8() + '\r');
        QVERIFY(lines[1].contains(",Latch,"));
        QVERIFY(lines[2].contains(QStringLiteral(",自己保持,").toUtf8()));
        QVERIFY(lines[3].isEmpty());

        QFile suffixed(dir.filePath(QStringLiteral("Nivora_Setting_B.csv")));
        QVERIFY(suffixed.open(QIODevice::ReadOnly));
        // One header and one record: the two records without a suffix did not end up here.
        QCOMPARE(suffixed.readAll().count("\r\n"), 2);
    }

    void existingEmptyFileGetsHeader()
    {
        // An empty file has no header to append under: it is started like a new one.
        QTemporaryDir dir;
        QFile file(dir.filePath(QStringLiteral("Nivora_Setting.csv")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Opening for writing and closing at once leaves a file of zero bytes.
        file.close();
        QVERIFY(Csv::AppendRecord(dir.path(), QString(), Detector(), kNow, true));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = file.readAll().split('\n');
        QCOMPARE(lines.size(), 3);
        QCOMPARE(lines[0], HeaderEn().toUtf8() + '\r');
        QVERIFY(lines[1].startsWith("2024/03/15 10:00:00,"));
    }

    void loggersShorterRecordRefused()
    {
        // The logger writes 54 fields to a file of the same name: 75 under its header would garble it.
        QTemporaryDir dir;
        QFile file(dir.filePath(QStringLiteral("Nivora_Setting.csv")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // 53 commas separate 54 empty fields, which is the count the error text must name.
        const QByteArray theirs = QByteArray(53, ',') + "\r\n" + QByteArray(53, ',') + "\r\n";
        file.write(theirs);
        file.close();
        QString error;
        QVERIFY(!Csv::AppendRecord(dir.path(), QString(), Detector(), kNow, true, &error));
        QVERIFY2(error.contains(QLatin1String("54")), qPrintable(error));
        QVERIFY(file.open(QIODevice::ReadOnly));
        // A refusal must leave the other program's file exactly as it was.
        QCOMPARE(file.readAll(), theirs);
    }

    void fieldHoldingACommaQuoted()
    {
        QTemporaryDir dir;
        clsInstrument in = Detector();
        in.setStationID(QStringLiteral("NORTH,2"));
        QVERIFY(Csv::AppendRecord(dir.path(), QString(), in, kNow, true));
        QFile file(dir.filePath(QStringLiteral("Nivora_Setting.csv")));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = file.readAll().split('\n');
        // Only the field that holds the comma is quoted; its neighbours stay bare.
        QVERIFY(lines[1].contains(",DUMMY-0001,\"NORTH,2\",USER-A,"));
        // chopped(1) removes the '\r' left by the split. Without the quotes the station would
        // count as two fields and the line as 76.
        QCOMPARE(SettingsRecordFile::SplitCsvLine(QString::fromUtf8(lines[1].chopped(1))).size(), Csv::kFieldCount);
    }

    void unsafeSuffix_data()
    {
        QTest::addColumn<QString>("suffix");
        for (const char* c : {"\"", "\\", "/", ":", "|", "<", ">", "*", "?"})
            QTest::addRow("%s", c) << QStringLiteral("A%1B").arg(QLatin1String(c));
        // With separators the suffix would turn the file name into a path,
        // Nivora_Setting/../x.csv.
        QTest::newRow("parent folder") << "/../x";
        QTest::newRow("tab") << "A\tB";
        QTest::newRow("line feed") << "A\nB";
    }

    void unsafeSuffix()
    {
        QFETCH(QString, suffix);
        QVERIFY(!Csv::SuffixIsSafe(suffix));
        QTemporaryDir dir;
        QString error;
        // AppendRecord checks the suffix itself, so a caller that did not ask SuffixIsSafe first
        // is refused too and gets a reason.
        QVERIFY(!Csv::AppendRecord(dir.path(), suffix, Detector(), kNow, true, &error));
        QVERIFY(!error.isEmpty());
        QDir parent(dir.path());
        // The listing is of the target folder: a refused suffix leaves no file there, not even one
        // under a shortened name.
        QVERIFY(parent.entryList(QDir::Files | QDir::NoDotAndDotDot).isEmpty());
    }

    void safeSuffixes()
    {
        // An empty suffix is valid and gives the plain file name. Blanks, dots, minus signs and
        // kanji are allowed as well.
        for (const QString& s : {QString(), QStringLiteral("_2024-03 A.b"), QStringLiteral("工場")})
            QVERIFY2(Csv::SuffixIsSafe(s), qPrintable(s));
    }

    void unwritableFolder()
    {
        QString error;
        // A folder that does not exist is reported as a failure, and the error names the file that
        // could not be written.
        QVERIFY(!Csv::AppendRecord(QStringLiteral("/nonexistent/folder"), QString(), Detector(), kNow, true, &error));
        QVERIFY(error.contains(QLatin1String("Nivora_Setting.csv")));
    }
};

// Runs the tests under a QCoreApplication, so they need no display. The .moc include below is
// required because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(tst_ConfigSettingsCsv)
#include "tst_ConfigSettingsCsv.moc"

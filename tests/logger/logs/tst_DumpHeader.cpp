// The memory-image log header: identities, gas blocks, ranges, start date, names and folders.
#include "DumpImageBuilder.h"
#include "LogsFixture.h"
#include "logger/logs/clsInterval.h"

#include <QTest>

using namespace dumpimage;

namespace {

// A 256-byte page holding the header at offset `at`, the rest erased.
QByteArray pageWith(const Header& h, int at = 0)
{
    // A header that ran past byte 256 would make replace() grow the page, so callers keep the
    // offset plus the header size within 256. The test that needs a cut header trims its bytes by
    // hand instead.
    QByteArray page(256, char(0xFF));
    const QByteArray b = h.Bytes();
    page.replace(at, b.size(), b);
    return page;
}

// The high digit of pointUnit picks the unit and the low digit the number of decimals. The default
// 0x11 therefore means %LEL with one decimal, and 0x20 means ppm with none.
GasBlock gas(quint8 type, const QByteArray& name, quint8 pointUnit = 0x11)
{
    GasBlock g;
    g.type = type;
    g.name = name;
    g.pointUnit = pointUnit;
    return g;
}

} // namespace

// Most tests build a header image, let clsInterval or DumpHeader parse it and compare the decoded
// fields, the position reached and the folders made. The fixtures and temporary folders are local
// to each test, so a folder, file or link made by one data row can't reach the next.
class tst_DumpHeader : public QObject
{
    Q_OBJECT
private slots:
    void fullHeader()
    {
        LogsFixture f;
        Header h;
        h.logNo = 0x0102;
        // The year is stored without its century: 9, 3, 5, 14, 7, 9 must come back as 2009-03-05
        // 14:07:09.
        h.start = DateBytes(9, 3, 5, 14, 7, 9);
        h.interval = 300;
        // Types 0x02 to 0x05 fill slots 0 to 3, so the slot is the low digit less 2. The four unit
        // bytes give one decimal, one decimal, none and none.
        h.gases = {gas(0x02, "CH4"), gas(0x03, "OXY", 0x01), gas(0x04, "H2S", 0x20), gas(0x05, "CO", 0x40)};
        h.lunchBreak = 7;
        // A start other than zero shows that the parser counts from the position it is given and
        // not from the start of the page.
        const QByteArray page = pageWith(h, 10);
        clsInterval r(*f.ctx);
        int pos = 10;
        QVERIFY(r.SetHeader(page, pos));
        // Four blocks and no range block: the date follows the 0x09 marker, the lunch break ends it.
        QCOMPARE(pos, 10 + 60 + 4 * 26 + 1 + 6 + 1);
        QCOMPARE(r.GasBaseInfo(LogHeadKind::LogNo).toInt(), 0x0102);
        QCOMPARE(r.GasBaseInfo(LogHeadKind::UserID).toString(), QStringLiteral("USER"));
        QCOMPARE(r.GasBaseInfo(LogHeadKind::StationID).toString(), QStringLiteral("STATION"));
        QCOMPARE(r.GasBaseInfo(LogHeadKind::SerialNo).toString(), QStringLiteral("A1234"));
        QCOMPARE(r.GasBaseInfo(LogHeadKind::Interval).toInt(), 300);
        QCOMPARE(r.GasBaseInfo(LogHeadKind::LunchBreak).toInt(), 7);
        QCOMPARE(r.Header().Dates, OleDate::fromParts(2009, 3, 5, 14, 7, 9));
        // The name is "iv", then day, hour, minute and second, then an underscore and the serial
        // number. Day 5 at 14:07:09 gives 05140709. Month and year are missing from it because the
        // folder carries them.
        QCOMPARE(r.GasBaseInfo(LogHeadKind::Names).toString(), QStringLiteral("iv05140709_A1234"));
        QCOMPARE(r.GasBaseInfo(LogHeadKind::FolderID).toString(), QStringLiteral("03/09"));
        // The folder ID reads month/year, "03/09", but the folder on disk is year/month, "09/03".
        // Reading the header is enough to create it.
        QVERIFY(QFileInfo(f.ctx->DataFolder + QStringLiteral("/09/03")).isDir());
        // Without a range block the six ranges stay at zero.
        QCOMPARE(r.Header().Ranges, (std::array<qint32, 6>{}));
        const QStringList names{QStringLiteral("CH4"), QStringLiteral("OXY"), QStringLiteral("H2S"), QStringLiteral("CO")};
        const QStringList units{QStringLiteral("%LEL"), QStringLiteral("VOL%"), QStringLiteral("ppm"), QStringLiteral(" ")};
        for (int g = 0; g < 4; ++g) {
            QCOMPARE(r.Gas(g).Name, names[g]);
            QCOMPARE(r.Gas(g).Unit, units[g]);
            QVERIFY(r.Gas(g).Enable);
        }
        // CH4: decimals 1, full scale 1000 -> 100.0, step 0.5, warning 10, alarm 20, STEL and TWA no value.
        QCOMPARE(r.Gas(0).Point, qint16(1));
        QCOMPARE(r.Gas(0).Full, 100.0f);
        QCOMPARE(r.Gas(0).Desit, 0.5f);
        QCOMPARE(r.Gas(0).Warning, 10.0f);
        QCOMPARE(r.Gas(0).Alarm, 20.0f);
        // -101 is the number that stands for "no value" in a gas field, so it is compared as it is
        // and not scaled by the decimals.
        QCOMPARE(r.Gas(0).Stel, -101.0f);
        QCOMPARE(r.Gas(0).Ratio, 1.0f);
        // With unit byte 0x20 there are no decimals, and the same stored full scale of 1000 stays
        // 1000 where CH4 gets 100.0.
        QCOMPARE(r.Gas(2).Point, qint16(0));
        QCOMPARE(r.Gas(2).Full, 1000.0f);
        // The summaries are the trailer's.
        QCOMPARE(r.Gas(0).Avr, -101.0f);
    }

    // Each row pairs a raw 16-bit warning and ratio with what they must decode to. The two fields
    // treat the special bit patterns differently, which is why they have separate columns.
    void gasBlockValues_data()
    {
        QTest::addColumn<quint8>("pointUnit");
        QTest::addColumn<quint16>("warning");
        QTest::addColumn<quint16>("ratio");
        QTest::addColumn<qint16>("point");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<float>("expWarning");
        QTest::addColumn<float>("expRatio");
        // Two decimals divide 1234 by 100, giving 12.34. 0xDDDD in the ratio is a mark and becomes
        // -121 without any scaling.
        QTest::newRow("2 decimals %LEL") << quint8(0x12) << quint16(1234) << quint16(0xDDDD) << qint16(2)
                                         << QStringLiteral("%LEL") << 12.34f << -121.0f;
        // 0xFFFF means no value for a warning and becomes -101, but in the ratio it is an ordinary
        // number, 65535.
        QTest::newRow("ppm, no warning") << quint8(0x20) << quint16(0xFFFF) << quint16(0xFFFF) << qint16(0)
                                         << QStringLiteral("ppm") << -101.0f << 65535.0f;
        // 0xFEFE is a mark for the warning, -118, but a plain number for the ratio: 65278 with one
        // decimal is 6527.8. A unit digit of 4 has no text and yields a single blank.
        QTest::newRow("unknown unit, raw marks") << quint8(0x41) << quint16(0xFEFE) << quint16(0xFEFE) << qint16(1)
                                                 << QStringLiteral(" ") << -118.0f << 6527.8f;
        QTest::newRow("ppb, DD DD") << quint8(0x30) << quint16(0xDDDD) << quint16(7) << qint16(0) << QStringLiteral("ppb")
                                    << -121.0f << 7.0f;
    }
    void gasBlockValues()
    {
        QFETCH(quint8, pointUnit);
        QFETCH(quint16, warning);
        QFETCH(quint16, ratio);
        QFETCH(qint16, point);
        QFETCH(QString, unit);
        QFETCH(float, expWarning);
        QFETCH(float, expRatio);
        LogsFixture f;
        Header h;
        h.gases = {gas(0x03, "OXY", pointUnit)};
        // The four set points get the same raw value, so checking the warning and the TWA shows
        // that both go through the same decoding.
        h.gases[0].points = {warning, warning, warning, warning};
        h.gases[0].ratio = ratio;
        clsInterval r(*f.ctx);
        int pos = 0;
        QVERIFY(r.SetHeader(pageWith(h), pos));
        QCOMPARE(r.Gas(1).Point, point);
        QCOMPARE(r.Gas(1).Unit, unit);
        QCOMPARE(r.Gas(1).Warning, expWarning);
        QCOMPARE(r.Gas(1).Twa, expWarning);
        QCOMPARE(r.Gas(1).Ratio, expRatio);
        // Type 0x03 fills slot 1 alone. A slot without a block must stay disabled.
        QVERIFY(!r.Gas(0).Enable);
    }

    void laterBlockOfASlotWins()
    {
        LogsFixture f;
        Header h;
        // 0x22 and 0x42 differ in the high digit, the group, but share the low digit 2, so both
        // land in slot 0. The second overwrites the first, and slot 1 isn't used as a spare.
        h.gases = {gas(0x22, "AAA"), gas(0x42, "BBB")};
        clsInterval r(*f.ctx);
        int pos = 0;
        QVERIFY(r.SetHeader(pageWith(h), pos));
        QCOMPARE(r.Gas(0).Name, QStringLiteral("BBB"));
        QVERIFY(!r.Gas(1).Enable);
    }

    void rangeBlock_data()
    {
        QTest::addColumn<int>("cls");
        QTest::addColumn<qint32>("first");
        // The same bytes 0xDDDD mean -121 in a trend header and 56797 in a history header. The
        // header class passed to Read decides which.
        QTest::newRow("trend: DD DD is no data") << int(DumpHeader::HeaderClass::IntervalTrend) << -121;
        QTest::newRow("history: the raw number") << int(DumpHeader::HeaderClass::History) << 56797;
    }
    void rangeBlock()
    {
        QFETCH(int, cls);
        QFETCH(qint32, first);
        LogsFixture f;
        Header h;
        h.ranges = std::array<quint16, 6>{0xDDDD, 2, 3, 4, 5, 0xFFFF};
        h.rangeMarker = 0x28;
        // Read is called directly, without a clsInterval, because the header class has to vary by
        // row. The caller supplies the cleared header and the gas slots that it fills.
        LogHeader head;
        head.Clear();
        std::array<GasListRecord, DumpHeader::kSlotCount> gases;
        int pos = 0;
        QVERIFY(DumpHeader::Read(pageWith(h), pos, DumpHeader::HeaderClass(cls), head, gases, f.ctx->DataFolder));
        // 0xFFFF as the last range stays 65535 for both classes, although the same pattern in a
        // gas set point means no value.
        QCOMPARE(head.Ranges, (std::array<qint32, 6>{first, 2, 3, 4, 5, 65535}));
        QCOMPARE(head.Dates, OleDate::fromParts(2009, 3, 5, 14, 0, 0));
        // 60 bytes of identities, one gas block of 26, a range block of 13 (marker and six 16-bit
        // values), the date marker, six date bytes and the lunch break make 107.
        QCOMPARE(pos, 60 + 26 + 13 + 1 + 6 + 1);
        // Histories take no name and make no folder.
        QCOMPARE(head.Names.isEmpty(), cls == int(DumpHeader::HeaderClass::History));
    }

    void identities_data()
    {
        QTest::addColumn<QByteArray>("user");
        QTest::addColumn<QByteArray>("serial");
        QTest::addColumn<QString>("expUser");
        QTest::addColumn<QString>("expSerial");
        QTest::addColumn<QString>("expName");
        // A blank user ID is shown as 16 dashes. The blank inside "SN 7" is kept, both in the
        // serial number and in the log name.
        QTest::newRow("blank user") << QByteArray() << QByteArray("SN 7") << QString(16, QLatin1Char('-'))
                                    << QStringLiteral("SN 7") << QStringLiteral("iv05140000_SN 7");
        // The serial number shown stops at the 0x03 byte, after 12 letters. The log name pads it
        // with 8 blanks to 20 characters, so the two texts differ. The X that follows is no hex
        // digit, so the escape ends after 03.
        QTest::newRow("serial ended by 0x03") << QByteArray("U") << QByteArray("ABCDEFGHIJKL\x03XYZ")
                                              << QStringLiteral("U") << QStringLiteral("ABCDEFGHIJKL")
                                              << QStringLiteral("iv05140000_ABCDEFGHIJKL        ");
        // A blank serial number becomes 20 dashes, and the log name carries them too.
        QTest::newRow("blank serial") << QByteArray("U") << QByteArray() << QStringLiteral("U")
                                      << QString(20, QLatin1Char('-'))
                                      << QStringLiteral("iv05140000_") + QString(20, QLatin1Char('-'));
    }
    void identities()
    {
        QFETCH(QByteArray, user);
        QFETCH(QByteArray, serial);
        QFETCH(QString, expUser);
        QFETCH(QString, expSerial);
        QFETCH(QString, expName);
        LogsFixture f;
        Header h;
        h.userId = user;
        h.serialNo = serial;
        clsInterval r(*f.ctx);
        int pos = 0;
        QVERIFY(r.SetHeader(pageWith(h), pos));
        QCOMPARE(r.GasBaseInfo(LogHeadKind::UserID).toString(), expUser);
        QCOMPARE(r.GasBaseInfo(LogHeadKind::SerialNo).toString(), expSerial);
        QCOMPARE(r.GasBaseInfo(LogHeadKind::Names).toString(), expName);
    }

    void impossibleDate()
    {
        LogsFixture f;
        Header h;
        // Month 13 doesn't fail the header. The date becomes noDate(), which formats as day 01 at
        // 00:00:00 in month 01 of year 00, and the name and the folder are still built from that.
        h.start = DateBytes(9, 13, 5, 14, 0, 0);
        clsInterval r(*f.ctx);
        int pos = 0;
        QVERIFY(r.SetHeader(pageWith(h), pos));
        QCOMPARE(r.Header().Dates, OleDate::noDate());
        QCOMPARE(r.Header().Names, QStringLiteral("iv01000000_A1234"));
        QCOMPARE(r.Header().FolderID, QStringLiteral("01/00"));
        QVERIFY(QFileInfo(f.ctx->DataFolder + QStringLiteral("/00/01")).isDir());
    }

    void badHeaders_data()
    {
        QTest::addColumn<int>("at");
        QTest::addColumn<quint8>("secondType");
        QTest::addColumn<bool>("folderBlocked");
        // 0x07 less 2 is slot 5, which is refused. The next row shows that the group digit 4 in
        // 0x47 doesn't change this.
        QTest::newRow("gas slot 5") << 0 << quint8(0x07) << false;
        QTest::newRow("slot 5 of the third group") << 0 << quint8(0x47) << false;
        // From offset 200 only 56 bytes remain on the page, fewer than the 60 of the identities.
        QTest::newRow("runs past the page") << 200 << quint8(0x03) << false;
        QTest::newRow("year folder is a file") << 0 << quint8(0x03) << true;
    }
    void badHeaders()
    {
        QFETCH(int, at);
        QFETCH(quint8, secondType);
        QFETCH(bool, folderBlocked);
        LogsFixture f;
        if (folderBlocked) {
            // Opening for writing creates a plain file named like the year folder, so "09/03"
            // can't be made beneath it. The file stays on disk after the handle closes.
            QFile blocker(f.ctx->DataFolder + QStringLiteral("/09"));
            QVERIFY(blocker.open(QIODevice::WriteOnly));
        }
        Header h;
        h.gases = {gas(0x02, "CH4"), gas(secondType, "XX")};
        QByteArray page(256, char(0xFF));
        // Both lengths are limited to the room left, so the page keeps its 256 bytes. At offset
        // 200 the 120-byte header is cut to 56.
        page.replace(at, qMin<qsizetype>(h.Bytes().size(), 256 - at), h.Bytes().left(256 - at));
        clsInterval r(*f.ctx);
        int pos = at;
        QVERIFY(!r.SetHeader(page, pos));
        // A refused header must leave the position where it was and give a reason in LastError().
        QCOMPARE(pos, at);
        QVERIFY(!r.LastError().isEmpty());
    }

    void storedTrendFileStaysInTheDataFolder_data()
    {
        QTest::addColumn<QString>("folderId");
        QTest::addColumn<QString>("names");
        QTest::addColumn<QString>("expected"); // relative to the data folder; empty: refused
        QTest::newRow("a stored log") << QStringLiteral("03/09") << QStringLiteral("iv05140000_A1234")
                                      << QStringLiteral("09/03/iv05140000_A1234.Dat");
        // Dots as well as slashes turn into underscores: the six characters of "../../" become six
        // underscores, followed by "x_y". A bad name is thus rewritten, while a bad folder ID is
        // refused.
        QTest::newRow("separators in the name are made harmless")
            << QStringLiteral("03/09") << QStringLiteral("../../x/y") << QStringLiteral("09/03/______x_y.Dat");
        QTest::newRow("dot-dot folder parts") << QStringLiteral("../..") << QStringLiteral("iv1") << QString();
        // The text has the five characters of "03/09", but slashes stand where digits belong.
        QTest::newRow("separator in a folder part") << QStringLiteral("/a/b/") << QStringLiteral("iv1") << QString();
        QTest::newRow("absolute folder") << QStringLiteral("/e") << QStringLiteral("iv1") << QString();
        QTest::newRow("dot folder part") << QStringLiteral("./.") << QStringLiteral("iv1") << QString();
    }
    void storedTrendFileStaysInTheDataFolder()
    {
        QFETCH(QString, folderId);
        QFETCH(QString, names);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        // The data folder is named but not created, so the path must be worked out without it
        // existing on disk.
        const QString data = dir.filePath(QStringLiteral("Data"));
        QString refusal;
        const QString path = DumpHeader::StoredTrendFilePath(data, folderId, names, &refusal);
        if (expected.isEmpty()) {
            QCOMPARE(path, QString());
            // A refusal returns an empty path and names the log in its message. On success the
            // message stays empty.
            QVERIFY(refusal.contains(names));
        } else {
            QCOMPARE(path, QDir(data).filePath(expected));
            QVERIFY(refusal.isEmpty());
        }
    }

    // With every link followed: a year or month folder, or the file, that is a link to another place
    // is refused; a link that stays in the data folder, or a data folder reached through one, is not.
    void storedTrendFileFollowsLinks_data()
    {
        QTest::addColumn<QString>("link");   // relative to a temporary folder
        QTest::addColumn<QString>("target"); // the same
        QTest::addColumn<QString>("data");   // the data folder as the program names it
        QTest::addColumn<bool>("refused");
        QTest::newRow("month folder links out") << "Data/09/03" << "outside" << "Data" << true;
        QTest::newRow("year folder links out") << "Data/09" << "outside" << "Data" << true;
        QTest::newRow("file links out") << "Data/09/03/iv05140000_A1234.Dat" << "outside/x.Dat" << "Data" << true;
        // The target doesn't exist, so it can't be shown to lie in the data folder, and the link
        // is refused.
        QTest::newRow("month folder links nowhere") << "Data/09/03" << "gone" << "Data" << true;
        QTest::newRow("month folder links inside") << "Data/09/03" << "Data/kept" << "Data" << false;
        QTest::newRow("data folder is a link") << "Linked" << "Data" << "Linked" << false;
    }
    void storedTrendFileFollowsLinks()
    {
        QFETCH(QString, link);
        QFETCH(QString, target);
        QFETCH(QString, data);
        QFETCH(bool, refused);
        QTemporaryDir dir;
        for (const char* folder : {"Data/09", "Data/kept", "outside"})
            QVERIFY(QDir().mkpath(dir.filePath(QLatin1String(folder))));
        // The row that links the file itself needs an existing target, which is created here.
        QFile file(dir.filePath(QStringLiteral("outside/x.Dat")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(QDir().mkpath(QFileInfo(dir.filePath(link)).path()));
        // In the "year folder links out" row the loop has just made "Data/09", and QFile::link
        // fails if the name is taken. In rows where nothing is there to remove, rmdir fails and
        // its result is ignored.
        QDir().rmdir(dir.filePath(link));
        QVERIFY(QFile::link(dir.filePath(target), dir.filePath(link)));
        QString refusal;
        const QString path = DumpHeader::StoredTrendFilePath(dir.filePath(data), QStringLiteral("03/09"),
                                                             QStringLiteral("iv05140000_A1234"), &refusal);
        if (refused) {
            QCOMPARE(path, QString());
            QVERIFY(refusal.contains(QStringLiteral("iv05140000_A1234")));
        } else {
            // The accepted path is spelled with the data folder as the caller named it, not with
            // the target of a link.
            QCOMPARE(path, QDir(dir.filePath(data)).filePath(QStringLiteral("09/03/iv05140000_A1234.Dat")));
            QVERIFY(refusal.isEmpty());
        }
    }

    // A year folder that is a link to another place: the log's header is refused and no month folder is
    // made there, neither by the import nor by a store.
    void linkedYearFolderMakesNothingOutside()
    {
        LogsFixture f;
        const QString outside = f.dir.filePath(QStringLiteral("outside"));
        QVERIFY(QDir().mkpath(outside));
        QVERIFY(QFile::link(outside, f.ctx->DataFolder + QStringLiteral("/09")));
        clsInterval r(*f.ctx);
        int pos = 0;
        QVERIFY(!r.SetHeader(pageWith(Header{}), pos));
        QVERIFY2(r.LastError().contains(QStringLiteral("outside the data folder")), qPrintable(r.LastError()));
        QString why;
        // The header import is one way to create the month folder and this direct call is the
        // other. Both must refuse with the same reason.
        QVERIFY(!DumpHeader::MakeTrendFolder(f.ctx->DataFolder, QStringLiteral("03/09"), &why));
        QVERIFY(why.contains(QStringLiteral("outside the data folder")));
        // Hidden entries are listed too, so anything at all created behind the link makes the test
        // fail.
        QCOMPARE(QDir(outside).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
    }

    void serialLogLineHasNoTime()
    {
        LogsFixture f;
        clsInterval r(*f.ctx);
        r.SetSerialLog(QStringLiteral("<<< a >>> "));
        r.SetSerialLog(QStringLiteral("b"));
        // Each call appends its text unchanged, trailing blank included, and ends it with CR LF.
        QCOMPARE(f.SerialLog(), QStringLiteral("<<< a >>> \r\nb\r\n"));
    }
};

// The tests need no GUI application. The .moc include after it is required because the Q_OBJECT
// class is declared in a .cpp file.
QTEST_GUILESS_MAIN(tst_DumpHeader)
#include "tst_DumpHeader.moc"

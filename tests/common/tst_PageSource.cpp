// The rule both programs share: which read stands for the connected detector, and which cells of a page
// Update lays over a fresh read of it.
#include "common/PageSource.h"

#include <QTest>

#include <algorithm>
#include <functional>

namespace {

using Edit = std::function<void(clsInstrument&)>;
using Cells = std::vector<SettingCell>;

// Detector A as read, four gases with their alarm points.
clsInstrument DetectorA()
{
    clsInstrument a(clsInstrument::Variant::Config);
    const char* names[4] = {"HC", "OXY", "H2S", "CO"};
    const float scales[4] = {100, 25, 100, 500};
    for (int g = 0; g < 4; ++g) {
        a.setGasEnabled(g, true);
        a.setGasName(g, QString::fromLatin1(names[g]));
        a.setGasFullScale(g, scales[g]);
        a.setGasUnit(g, g == 3 ? QStringLiteral("%VOL") : QStringLiteral("ppm"));
        a.setWarning(g, 10.0f + float(g));
        a.setAlarm(g, 20.0f + float(g));
    }
    a.setSerialNo(QStringLiteral("NV-A"));
    a.setIntervals(60);
    a.ClearChangeFlags();
    return a;
}

// Detector B: other gases, other points, another identity.
clsInstrument DetectorB()
{
    clsInstrument b(clsInstrument::Variant::Config);
    const char* names[4] = {"CH4", "OXY", "CO", "SO2"};
    const float scales[4] = {100, 40, 300, 20};
    for (int g = 0; g < 4; ++g) {
        b.setGasEnabled(g, g != 3);
        b.setGasName(g, QString::fromLatin1(names[g]));
        b.setGasFullScale(g, scales[g]);
        b.setGasUnit(g, g == 0 ? QStringLiteral("%LEL") : QStringLiteral("ppm"));
        b.setWarning(g, 5.0f + float(g));
        b.setAlarm(g, 8.0f + float(g));
    }
    b.setSerialNo(QStringLiteral("NV-B"));
    b.setIntervals(300);
    b.ClearChangeFlags();
    return b;
}

SettingCell Cell(SettingItem item, int part, int gas)
{
    return {item, quint8(part), quint8(gas)};
}

} // namespace

class tst_PageSource : public QObject
{
    Q_OBJECT

private slots:
    // Cells are walked from the table of settable items: one per value of a gas, a gas's kind as one.
    void cellsOfAnItem_data()
    {
        QTest::addColumn<int>("item");
        QTest::addColumn<int>("count");
        QTest::newRow("identity") << int(SettingItem::SerialNo) << 1;
        QTest::newRow("warning of each gas") << int(SettingItem::Warning) << 4;
        QTest::newRow("switch and kind of each gas") << int(SettingItem::GasInfo) << 8;
        QTest::newRow("password switch and text") << int(SettingItem::UserPasswordText) << 2;
        QTest::newRow("bump settings") << int(SettingItem::BumpSettings) << 4;
    }
    void cellsOfAnItem()
    {
        QFETCH(int, item);
        QFETCH(int, count);
        QCOMPARE(int(PageSource::CellsOf(SettingItem(item)).size()), count);
    }

    // What the user did on A's page, the cells carried, and what B holds after the lay-over.
    void layOverCarriesOnlyTheUsersCells_data()
    {
        QTest::addColumn<Edit>("edit");
        QTest::addColumn<Cells>("carried");
        QTest::addColumn<Edit>("expected"); // B's read changed as the lay-over must change it

        QTest::newRow("nothing typed") << Edit([](clsInstrument&) {}) << Cells{} << Edit([](clsInstrument&) {});
        QTest::newRow("one warning of one gas")
            << Edit([](clsInstrument& p) { p.setWarning(2, 12.5f); }) << Cells{Cell(SettingItem::Warning, 0, 2)}
            << Edit([](clsInstrument& b) { b.setWarning(2, 12.5f); });
        QTest::newRow("a value typed back as it was read")
            << Edit([](clsInstrument& p) { p.setWarning(1, 11.0f); }) << Cells{} << Edit([](clsInstrument&) {});
        QTest::newRow("one gas switched off")
            << Edit([](clsInstrument& p) { p.setGasEnabled(1, false); }) << Cells{Cell(SettingItem::GasInfo, 0, 1)}
            << Edit([](clsInstrument& b) { b.setGasEnabled(1, false); });
        QTest::newRow("one gas's kind: all its definition, nothing of the others") << Edit([](clsInstrument& p) {
            p.setGasName(3, QStringLiteral("H2"));
            p.setGasFullScale(3, 2000);
        }) << Cells{Cell(SettingItem::GasInfo, 1, 3)} << Edit([](clsInstrument& b) {
            b.setGasName(3, QStringLiteral("H2"));
            b.setGasFullScale(3, 2000);
            b.setGasUnit(3, QStringLiteral("%VOL"));
        });
        QTest::newRow("identity and interval") << Edit([](clsInstrument& p) {
            p.setUserID(QStringLiteral("ME"));
            p.setIntervals(10);
        }) << Cells{Cell(SettingItem::UserID, 0, 0), Cell(SettingItem::Intervals, 0, 0)}
                                               << Edit([](clsInstrument& b) {
                                                      b.setUserID(QStringLiteral("ME"));
                                                      b.setIntervals(10);
                                                  });
    }
    void layOverCarriesOnlyTheUsersCells()
    {
        QFETCH(Edit, edit);
        QFETCH(Cells, carried);
        QFETCH(Edit, expected);
        PageSource source;
        quint64 connection = 0; // the link's connection
        clsInstrument page = DetectorA();
        source.Read(page, connection);
        edit(page);
        // The port was lost and another detector came.
        ++connection;
        ++connection;
        QVERIFY(!source.ReadInConnection(connection));

        const PageSource::Carried got = source.Carry(page);
        Cells sorted = got.Edited;
        std::sort(sorted.begin(), sorted.end());
        std::sort(carried.begin(), carried.end());
        QCOMPARE(sorted, carried);
        QVERIFY(got.Master.empty());

        clsInstrument fresh = DetectorB();
        source.Read(fresh, connection);
        source.LayOver(got, fresh, page);
        clsInstrument want = DetectorB();
        expected(want);
        for (const SettingCell& cell : PageSource::Cells())
            QVERIFY2(PageSource::SameCell(cell, fresh, want), SettingItems::Of(cell.Item).Parts()[cell.Part].Name);
        QVERIFY(source.ReadInConnection(connection));
    }

    // A read stands for one connection only.
    void readBelongsToItsConnection()
    {
        PageSource source;
        quint64 connection = 0; // the link's connection
        QVERIFY(!source.HasSettings() && !source.ReadInConnection(connection));
        ++connection;
        source.Read(DetectorA(), connection);
        QVERIFY(source.HasSettings() && source.ReadInConnection(connection));
        ++connection; // lost
        QVERIFY(source.HasSettings() && !source.ReadInConnection(connection));
        ++connection; // another detector
        QVERIFY(!source.ReadInConnection(connection));
        source.Read(DetectorB(), connection);
        QVERIFY(source.ReadInConnection(connection));
        source.Cleared(DetectorB());
        QVERIFY(!source.HasSettings() && !source.ReadInConnection(connection));
    }

    // Updating A and then B: B gets the cells the user typed, never what A held beside them.
    void secondDetectorGetsOnlyTheTypedCells()
    {
        PageSource source;
        quint64 connection = 0; // the link's connection
        clsInstrument page = DetectorA();
        source.Read(page, connection);
        page.setWarning(2, 12.5f);
        // Written to A in its connection; then B.
        ++connection;
        ++connection;
        const PageSource::Carried first = source.Carry(page);
        clsInstrument b = DetectorB();
        source.Read(b, connection);
        source.LayOver(first, b, page);
        page = b;
        // And a third detector with nothing more typed.
        ++connection;
        ++connection;
        const PageSource::Carried second = source.Carry(page);
        QCOMPARE(second.Edited, Cells{Cell(SettingItem::Warning, 0, 2)});
        clsInstrument c = DetectorA();
        c.setWarning(0, 1.0f);
        c.setSerialNo(QStringLiteral("NV-C"));
        source.Read(c, connection);
        source.LayOver(second, c, page);
        QCOMPARE(c.Warning(0), 1.0f);
        QCOMPARE(c.Warning(2), 12.5f);
        QCOMPARE(c.SerialNo(), QStringLiteral("NV-C"));
        QCOMPARE(c.Intervals(), qint16(60));
    }

    // A master file's items are carried whole; the user's cells of those items give way to the file's.
    void masterItemsAreCarriedWhole()
    {
        PageSource source;
        quint64 connection = 0; // the link's connection
        clsInstrument page = DetectorA();
        source.Read(page, connection);
        // The user typed two cells, then loaded a file that sets every warning.
        page.setWarning(0, 9.0f);
        page.setAlarm(0, 30.0f);
        const clsInstrument before = page;
        page.setWarning(0, 7.0f);
        page.setWarning(3, 17.0f);
        source.Imported(before, page, {SettingItem::Warning});
        QVERIFY(source.MasterImported() && source.Carries(SettingItem::Warning) && source.Carries(SettingItem::Alarm));
        const PageSource::Carried got = source.Carry(page);
        QCOMPARE(got.Master, PageSource::CellsOf(SettingItem::Warning));
        QCOMPARE(got.Edited, Cells{Cell(SettingItem::Alarm, 0, 0)});
        QVERIFY(!source.Carries(SettingItem::SerialNo));
    }

    // A read that failed half-way stands for nothing, and what it left is nobody's edit.
    void clearedPageCountsEditsFromItself()
    {
        PageSource source;
        quint64 connection = 0; // the link's connection
        source.Read(DetectorA(), connection);
        clsInstrument half = DetectorB();
        source.Cleared(half);
        QVERIFY(source.Carry(half).Edited.empty());
        half.setAlarm(1, 9.5f);
        QCOMPARE(source.Carry(half).Edited, Cells{Cell(SettingItem::Alarm, 0, 1)});
    }
};

QTEST_GUILESS_MAIN(tst_PageSource)
#include "tst_PageSource.moc"

// The collection family on the interval trends: keys without case, positions, clear, selection, enumeration.
#include "logger/logs/clsIntervals.h"

#include <QTest>

// Every test builds its own AppContext and an empty clsIntervals, so no record, key or selection
// carries over from one test to the next.
class tst_LogCollection : public QObject
{
    Q_OBJECT
private slots:
    void lookUps()
    {
        AppContext ctx;
        clsIntervals logs(ctx);
        QCOMPARE(logs.Item(QStringLiteral("01 L")), nullptr);
        QCOMPARE(logs.Item(1), nullptr);
        clsInterval* a = logs.Add(QStringLiteral("01 L"), 0);
        QVERIFY(a);
        QCOMPARE(a->Key(), QStringLiteral("01 L"));
        QCOMPARE(a->SeqNo(), qint64(0));
        QVERIFY(!a->Error());
        QCOMPARE(a->Instrument(), nullptr);
        // Positions run from 1 to Count. With one record stored, both neighbours 0 and 2 must give
        // null.
        QCOMPARE(logs.Item(0), nullptr);
        QCOMPARE(logs.Item(2), nullptr);
        QCOMPARE(logs.Item(1), a);
        QCOMPARE(logs.Item(QStringLiteral("01 l")), a);
        // A taken key, in any case, is refused and nothing changes.
        QCOMPARE(logs.Add(QStringLiteral("01 l"), 5), nullptr);
        QCOMPARE(logs.Count(), 1);
        QVERIFY(!logs.Remove(QStringLiteral("02 L")));
        QVERIFY(!logs.Remove(2));
        QVERIFY(logs.Remove(QStringLiteral("01 l")));
        QCOMPARE(logs.Count(), 0);
    }

    void newRecordsTakeTheInstrument()
    {
        AppContext ctx;
        clsInstrument inst;
        clsIntervals logs(ctx);
        logs.setInstruments(&inst);
        QCOMPARE(logs.Add(QStringLiteral("262144 L"), 3)->Instrument(), &inst);
        clsInterval* b = logs.ItemOrAdd(QStringLiteral("262400 L"));
        QCOMPARE(b->Instrument(), &inst);
        // ItemOrAdd takes no sequence number, so a record it creates starts at 0.
        QCOMPARE(b->SeqNo(), qint64(0));
        // The key is taken, so the first record comes back with its 3. A 0 here would mean that a
        // second record had been made.
        QCOMPARE(logs.ItemOrAdd(QStringLiteral("262144 L"))->SeqNo(), qint64(3));
    }

    void enumerationKeepsTheOrderAdded()
    {
        AppContext ctx;
        clsIntervals logs(ctx);
        clsInterval* b = logs.Add(QStringLiteral("B L"), 0);
        clsInterval* a = logs.Add(QStringLiteral("A L"), 0);
        // "B L" goes in before "A L", so a list sorted by key would fail here.
        QCOMPARE(logs.NewEnum(), (QList<clsInterval*>{b, a}));
    }

    void clearKeepsRecordsWithoutKey()
    {
        AppContext ctx;
        clsIntervals logs(ctx);
        logs.Add(QStringLiteral("1 L"), 0);
        clsInterval* middle = logs.Add(QStringLiteral("2 L"), 0);
        logs.Add(QStringLiteral("3 L"), 0);
        // Emptying the key after adding is what spares this record. Clear removes its neighbours,
        // and it moves from position 2 to 1.
        middle->setKey(QString());
        logs.Clear();
        QCOMPARE(logs.Count(), 1);
        QCOMPARE(logs.Item(1), middle);
    }

    void selection()
    {
        AppContext ctx;
        clsIntervals logs(ctx);
        clsInterval* a = logs.Add(QStringLiteral("1 L"), 0);
        logs.setSelectedItem(nullptr);
        QCOMPARE(logs.SelectedItem(), nullptr);
        logs.setSelectedItem(a);
        QCOMPARE(logs.SelectedItem(), a);
        // Removing the selected record must also drop the selection, or SelectedItem would go on
        // handing out a record that has left the collection.
        QVERIFY(logs.Remove(1));
        QCOMPARE(logs.SelectedItem(), nullptr);
    }
};

QTEST_GUILESS_MAIN(tst_LogCollection)
#include "tst_LogCollection.moc"

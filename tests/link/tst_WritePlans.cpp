// Both programs' write orders: with every flag raised each frame of the item table goes exactly once.
#include "link/clsConfigWritePlan.h"
#include "link/clsWritePlan.h"

#include "instrument/SettingItems.h"
#include "instrument/clsInstrument.h"

#include <QTest>

#include <memory>

// Runs each program's write plan on an instrument of its own variant and compares the frame heads
// it sends with the item table. Heads from all stages go into one list, so stage and order do not
// count, only which frames go and how often.
Q_DECLARE_METATYPE(std::shared_ptr<clsWritePlan>)

class tst_WritePlans : public QObject
{
    Q_OBJECT

private slots:
    void everyFrameOnce_data()
    {
        QTest::addColumn<std::shared_ptr<clsWritePlan>>("plan");
        // Passed as int and cast back in the test, so the enum needs no metatype.
        QTest::addColumn<int>("variant");
        QTest::newRow("logger") << std::shared_ptr<clsWritePlan>(new clsStandardWritePlan)
                                << int(clsInstrument::Variant::Logger);
        QTest::newRow("configuration") << std::shared_ptr<clsWritePlan>(new clsConfigWritePlan)
                                       << int(clsInstrument::Variant::Config);
    }
    void everyFrameOnce()
    {
        QFETCH(std::shared_ptr<clsWritePlan>, plan);
        QFETCH(int, variant);
        clsInstrument in{clsInstrument::Variant(variant)};
        in.SetChangeFlags(true);
        QStringList problems;
        QStringList sent;
        // Five characters keep the head and drop the values: "MP,W,1,Ab12" gives "MP,W,".
        for (const WriteStage& stage : plan->Stages(in, true, problems)) {
            for (const modSettingsWrite::WriteRow& row : stage.Rows)
                sent << QString::fromLatin1(row.Text.left(5));
        }
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'|')));
        QStringList frames;
        for (const SettingItem item : SettingItems::All())
            frames << QString::fromLatin1(SettingItems::Of(item).Command) + QStringLiteral(",W,");
        QCOMPARE(sent.size(), frames.size());
        // Sorting keeps duplicates, so one frame sent twice in place of another passes the size
        // check but fails here.
        sent.sort();
        frames.sort();
        QCOMPARE(sent, frames);
    }
};

QTEST_GUILESS_MAIN(tst_WritePlans)
#include "tst_WritePlans.moc"

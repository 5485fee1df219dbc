// The main window at its design size, in both languages: the grids of the Instruments, Data and Option
// pages show every cell text whole and every row without a scroll bar, and the data list's columns cut
// none of their texts.
#include "DataPageFixture.h"
#include "MainWindowFixture.h"

#include "instrument/clsInstrument.h"
#include "logger/core/modMain.h"
#include "platform/StringTable.h"
#include "platform/widgets/Grid.h"
#include "tests/platform/TextsFit.h"

#include <QCheckBox>
#include <QTreeWidget>

class tst_WindowTextsFit : public QObject
{
    Q_OBJECT

private slots:
    void cleanup()
    {
        platform::SetLanguage(std::nullopt);
        setBumpSupported(false);
    }
    void pagesAtTheDesignSize_data();
    void pagesAtTheDesignSize();
};

namespace {

const OleDate kNow = OleDate::fromParts(2024, 6, 15, 12, 0, 0);

// The detector as read over the link, with the longest gas captions of the gas table.
void Connect(frmMain& w)
{
    w.uclOstrel().setStatus(uclNvif::StatusReady);
    clsInstrument& instrument = w.CurrentInstrument();
    instrument.setCommFlags(-1);
    instrument.setSerialNo(QStringLiteral("SN-0001"));
    const char* names[4] = {"CH4", "OXY", "H2S", "CO"};
    const char* units[4] = {"%LEL", "VOL%", "ppm", "ppm"};
    const float scales[4] = {100, 40, 100, 500};
    const qint16 points[4] = {0, 1, 1, 0};
    for (int g = 0; g < 4; ++g) {
        instrument.setGasName(g, QString::fromLatin1(names[g]));
        instrument.setGasUnit(g, QString::fromLatin1(units[g]));
        instrument.setGasFullScale(g, scales[g]);
        instrument.setGasPoint(g, points[g]);
        instrument.setGasEnabled(g, true);
        instrument.setWarning(g, 10);
        instrument.setAlarm(g, 20);
        instrument.setAutoCalib(g, 50);
        instrument.setCalibDate(g, OleDate(kNow.value() - 10));
        instrument.setCalibBefore(g, 1);
        instrument.setCalibAfter(g, 2);
        instrument.setBumpDates(g, OleDate(kNow.value() - 3));
    }
    instrument.setCalLimit(90);
    instrument.setBumpLimit(30);
}

// A list that scrolls (allRows false) only has its texts measured.
void VerifyGrid(const platform::Grid* grid, bool allRows = true)
{
    QVERIFY(grid);
    textsfit::Settle();
    const QStringList cut = textsfit::CutCells(*grid);
    QVERIFY2(cut.isEmpty(), qPrintable(grid->objectName() + QStringLiteral(": ") + cut.join(QStringLiteral("; "))));
    if (!allRows)
        return;
    const QStringList hidden = textsfit::HiddenParts(*grid);
    QVERIFY2(hidden.isEmpty(),
             qPrintable(grid->objectName() + QStringLiteral(": ") + hidden.join(QStringLiteral("; "))));
}

} // namespace

void tst_WindowTextsFit::pagesAtTheDesignSize_data()
{
    QTest::addColumn<bool>("japanese");
    QTest::addColumn<bool>("bump");
    QTest::newRow("English") << false << false;
    QTest::newRow("English, bump tests") << false << true;
    QTest::newRow("Japanese") << true << false;
    QTest::newRow("Japanese, bump tests") << true << true;
}

void tst_WindowTextsFit::pagesAtTheDesignSize()
{
    QFETCH(bool, japanese);
    QFETCH(bool, bump);
    platform::SetLanguage(japanese ? platform::Language::Japanese : platform::Language::English);
    setBumpSupported(bump);
    DataPageFixture db;
    MainWindowFixture f;
    frmMain& w = *f.window;
    w.setClock([] { return kNow; });
    QVERIFY(w.Form_Load());
    f.app.DatabasePath = db.DatabasePath;
    f.app.DataFolder = db.DataFolder;
    f.app.DataSelect = {false, false, false};
    for (QCheckBox* box : w.chkLog)
        box->setChecked(false);
    w.resize(819, 616);
    w.show();
    Connect(w);

    w.cmdInst_Click(frmMain::PageInstruments);
    QVERIFY(!w.vfgInst->TextMatrix(2, 1).isEmpty());
    for (const platform::Grid* grid : {w.vfgInst, w.vfgBump, w.vfgInstSensor}) {
        if (grid->isVisibleTo(&w))
            VerifyGrid(grid);
    }

    w.cmdInst_Click(frmMain::PageOption);
    for (const platform::Grid* grid : {w.vfgOption, w.vfgCal}) {
        if (grid->isVisibleTo(&w))
            VerifyGrid(grid);
    }

    w.cmdInst_Click(frmMain::PageData);
    w.tvwLog_NodeClick(w.LogTreeNode(QStringLiteral("08/09 I")));
    QCOMPARE(w.lvwLog->topLevelItemCount(), 3);
    textsfit::Settle();
    VerifyGrid(w.vfgLog, false);
    const QStringList cut = textsfit::CutColumns(*w.lvwLog);
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral("; "))));
}

QTEST_MAIN(tst_WindowTextsFit)
#include "tst_WindowTextsFit.moc"

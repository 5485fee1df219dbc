// Start-up splash: second copy refused, switches, captions by language, hand-over to the main window.
#include "common/forms/frmOpen.h"
#include "platform/BoundedWait.h"
#include "platform/StringTable.h"
#include "platform/widgets/MessageBoxes.h"
#include "platform/widgets/SingleInstance.h"
#include "tests/TimerTicks.h"

#include <QFrame>
#include <QLabel>
#include <QTemporaryDir>
#include <QTimer>
#include <QTest>

using platform::MsgRequest;
using platform::MsgResult;

// Exercises the splash from the lock check in Load, through the switches and captions, to the wait
// in Activate that ends by calling back for the main window. The static readers are tested without
// a window, the rest on a splash built afresh in each test. Where a message box is expected, a
// scoped handler answers it, so no test waits for a user. The locks lie in temporary directories,
// which keeps a copy of the program running elsewhere out of the result.
class tst_frmOpen : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The box texts compared below are the English ones, so the language is fixed before the
        // first test runs.
        platform::SetLanguage(platform::Language::English);
    }
    void secondCopyRefused();
    void switches_data();
    void switches();
    void captions_data();
    void captions();
    void pauseHoldsTheMainWindowBack();
    void pictureBelowTheLine_data();
    void pictureBelowTheLine();
};

void tst_frmOpen::secondCopyRefused()
{
    QTemporaryDir dir;
    // Two instances with the same name and directory stand for two copies of the program. The
    // first must hold the lock before the second is loaded. It is declared after the directory, so
    // it is destroyed before the directory is removed.
    platform::SingleInstance first(QStringLiteral("Nivora"), dir.path());
    QVERIFY(first.TryLock());

    QList<MsgRequest> boxes;
    platform::ScopedMessageBoxHandler answer([&](const MsgRequest& r) {
        boxes << r;
        return MsgResult::Ok;
    });
    platform::SingleInstance second(QStringLiteral("Nivora"), dir.path());
    frmOpen splash;
    // The switch is passed only so that the check on DebugMode below means something: a Load that
    // read the arguments before testing the lock would leave it set.
    QVERIFY(!splash.Load(second, {QStringLiteral("-DEBUG")}));
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0].text, QStringLiteral("It has already started."));
    QCOMPARE(boxes[0].title, QStringLiteral("Nivora  - Data Logger Management Program"));
    QCOMPARE(boxes[0].icon, platform::MsgIcon::Critical);
    QCOMPARE(boxes[0].buttons, platform::MsgButtons::Ok);
    QVERIFY(!splash.isVisible());
    QVERIFY(!splash.CommandSwitches().DebugMode); // nothing else was done
    QVERIFY(first.IsLocked()); // the first copy is untouched
}

void tst_frmOpen::switches_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("debug");
    QTest::addColumn<bool>("model");
    QTest::newRow("none") << QStringList{} << false << false;
    QTest::newRow("other arguments") << QStringList{"/x", "file.dat"} << false << false;
    QTest::newRow("debug lower case among others") << QStringList{"a", "-debug", "b"} << true << false;
    // A switch counts wherever its text occurs in an argument, in any case: -DEBUGGING holds
    // -DEBUG, and so does x-Debugy in the next row.
    QTest::newRow("longer word") << QStringList{"-DEBUGGING"} << true << false;
    QTest::newRow("inside a word") << QStringList{"x-Debugy"} << true << false;
    QTest::newRow("model mixed case") << QStringList{"-nIvOrA"} << false << true;
    QTest::newRow("both") << QStringList{"-Nivora", "-DEBUG"} << true << true;
    // The dash is part of what is looked for, so the bare words set neither switch.
    QTest::newRow("without dash") << QStringList{"DEBUG", "Nivora"} << false << false;
}

void tst_frmOpen::switches()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, debug);
    QFETCH(bool, model);
    const frmOpen::Switches switches = frmOpen::ReadSwitches(arguments);
    QCOMPARE(switches.DebugMode, debug);
    QCOMPARE(switches.ModelSwitch, model);
}

void tst_frmOpen::captions_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("partNumber");
    QTest::addColumn<QString>("company");
    const QString part = QStringLiteral("P.No.") + QString::fromUtf8(NIVORA_PART_NUMBER);
    // A build may leave the Japanese part number empty; the general one is then expected for JP as
    // well.
    const QString partJp = QStringLiteral("P.No.") + (QString::fromUtf8(NIVORA_PART_NUMBER_JP).isEmpty()
                                                           ? QString::fromUtf8(NIVORA_PART_NUMBER)
                                                           : QString::fromUtf8(NIVORA_PART_NUMBER_JP));
    const QString maker = QString::fromUtf8(NIVORA_COMPANY_JP).toUpper();
    QTest::newRow("EN") << "EN" << part << QString::fromUtf8(NIVORA_COMPANY_EN);
    QTest::newRow("JP") << "JP" << partJp << maker;
    // A language that is neither EN nor JP mixes the two: the general part number, but the
    // Japanese company name in capitals.
    QTest::newRow("other") << "XX" << part << maker;
}

void tst_frmOpen::captions()
{
    QFETCH(QString, language);
    QFETCH(QString, partNumber);
    QFETCH(QString, company);
    QCOMPARE(frmOpen::PartNumberCaption(language), partNumber);
    QCOMPARE(frmOpen::CompanyCaption(language), company);
}

void tst_frmOpen::pauseHoldsTheMainWindowBack()
{
    QTemporaryDir dir;
    platform::SingleInstance instance(QStringLiteral("Nivora"), dir.path());
    frmOpen splash;
    QVERIFY(splash.Load(instance, {}));
    QVERIFY(splash.isVisible());
    // Without an override cursor the pointer is null; the arrow stands in for it, so the test
    // fails on the comparison instead of crashing.
    QCOMPARE(QApplication::overrideCursor() ? QApplication::overrideCursor()->shape() : Qt::ArrowCursor,
             Qt::WaitCursor);

    int mainShown = 0;
    // Starts as true so that the check fails if the handler never runs. The handler samples
    // mainShown while the box is open, the only time at which a main window shown too early can be
    // told from one shown afterwards.
    bool shownDuringPause = true;
    int pauses = 0;
    // The handler asks for one and a half times the splash's ticks in whole numbers: with five
    // ticks, 15 / 2 gives 7, more than the whole wait.
    bool ticksUnderBox = false;
    platform::ScopedMessageBoxHandler answer([&](const MsgRequest& r) {
        if (r.text == QLatin1String("Pause!!") && r.title == QLatin1String("Pause"))
            ++pauses;
        // The box stays open longer than the five ticks; the wait must not end under it.
        ticksUnderBox = WaitTicks(splash.TickTimer(), 3 * frmOpen::kTicks / 2);
        shownDuringPause = mainShown > 0;
        return MsgResult::Ok;
    });
    auto* frame = splash.findChild<QFrame*>();
    QVERIFY(frame);
    // The double-click comes as soon as the splash waits, before its first tick.
    QTimer::singleShot(0, frame, [frame] { QTest::mouseDClick(frame, Qt::LeftButton, {}, QPoint(2, 2)); });

    // The callback only counts, standing in for the main window; exactly one call is expected,
    // pause or not.
    splash.Activate([&] { ++mainShown; });
    QCOMPARE(pauses, 1);
    QVERIFY(ticksUnderBox);
    QVERIFY(!shownDuringPause);
    QCOMPARE(mainShown, 1);
    QCOMPARE(splash.TickCount(), frmOpen::kTicks); // ticks during the pause do not pile up
    QVERIFY(!splash.isVisible());
    // An override cursor applies to the whole application, so one left behind would show the wait
    // shape over the main window too.
    QVERIFY(!QApplication::overrideCursor());
}

// A taller title font (a Japanese system's fallback font draws the same title taller) pushes the divider down;
// the picture stays below it and inside the frame.
void tst_frmOpen::pictureBelowTheLine_data()
{
    QTest::addColumn<double>("titlePoints");
    QTest::newRow("designed font") << 16.5;
    QTest::newRow("taller font") << 24.0;
    QTest::newRow("much taller font") << 36.0;
}

void tst_frmOpen::pictureBelowTheLine()
{
    QFETCH(double, titlePoints);
    frmOpen splash;
    // The children are found by object name, which therefore has to stay as it is in the form; a
    // renamed one comes back null and stops the test at the check below.
    auto* title = splash.findChild<QLabel*>(QStringLiteral("lblTitle"));
    auto* line = splash.findChild<QLabel*>(QStringLiteral("lblBorder1"));
    auto* picture = splash.findChild<QWidget*>(QStringLiteral("imgLumvex"));
    auto* frame = splash.findChild<QFrame*>(QStringLiteral("fraOpen"));
    QVERIFY(title && line && picture && frame);
    QFont font = title->font();
    font.setPointSizeF(titlePoints);
    title->setFont(font);
    // Setting a font does not resize a label placed by hand. The title must have its new height
    // before LayoutSplash places the line and the picture by it.
    title->adjustSize();
    splash.LayoutSplash();

    QVERIFY(line->geometry().bottom() < title->geometry().bottom() + 10); // the line follows the title
    // bottom() is the last row a widget covers, so at least one empty row is required: with the
    // line ending at 60, the picture must start at 62 or lower down.
    QVERIFY2(picture->y() > line->geometry().bottom() + 1, qPrintable(QStringLiteral("picture at %1, line ends at %2")
                                                                          .arg(picture->y())
                                                                          .arg(line->geometry().bottom())));
    // In a frame 200 high the last row is 199, and the picture may reach 197 at most, which leaves
    // two rows free at the lower edge.
    QVERIFY(picture->geometry().bottom() < frame->height() - 2);
    QVERIFY(frame->geometry().bottom() < splash.height());
}

QTEST_MAIN(tst_frmOpen)
#include "tst_frmOpen.moc"

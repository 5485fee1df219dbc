// Progress window: texts and Cancel per operation state, the cancel sequence, fresh state per load.
#include "common/Settings.h"
#include "common/forms/frmUpload.h"
#include "platform/StringTable.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

// Builds the progress window for a given operation state and checks its title, text, Cancel button
// and size, then drives it with simulated clicks and keys. The data table feeds one window per
// row, while the other tests choose states by whether they offer Cancel. Cancelling is observed
// from both sides: through the window's own getters, and through hooks that count link cancels and
// collect log lines. Each test makes its own Settings, so nothing carries over from one test to
// the next.
class tst_frmUpload : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The expected texts below are English literals, so the language is fixed before any
        // window is built.
        platform::SetLanguage(platform::Language::English);
    }
    void textsPerState_data();
    void textsPerState();
    void lowerWithoutCancel();
    void cancelSequence();
    void callerTextsWinAndNewLoadStartsAfresh();
};

void tst_frmUpload::textsPerState_data()
{
    QTest::addColumn<OperationState>("state");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("cancel");
    QTest::newRow("0 none") << OperationState::Idle << "Now Downloading" << false;
    QTest::newRow("1 download") << OperationState::LogDownload << "Now Uploading" << true;
    QTest::newRow("3 zero") << OperationState::ZeroCalibration << "Adjusting Zero" << false;
    QTest::newRow("4 span") << OperationState::SpanCalibration << "Adjusting Span Settings." << false;
    QTest::newRow("5 all download") << OperationState::AllDownload << "Now Downloading" << true;
    QTest::newRow("6 sequence") << OperationState::AutomaticSequence << "Now Downloading" << true;
    QTest::newRow("8 file save") << OperationState::FileSave << "Now Writing" << false;
}

void tst_frmUpload::textsPerState()
{
    QFETCH(OperationState, state);
    QFETCH(QString, text);
    QFETCH(bool, cancel);
    Settings settings;
    frmUpload window(state, settings);
    QCOMPARE(window.windowTitle(), text);
    QCOMPARE(window.UploadText(), text);
    QCOMPARE(window.CancelShown(), cancel);
    auto* button = window.findChild<QPushButton*>();
    // The button must exist even in states that don't offer Cancel, where it is only hidden; this
    // also guards the dereference that follows.
    QVERIFY(button);
    // This window is never shown, so isVisible() would be false for every row; isHidden() tells
    // whether the button itself was hidden.
    QCOMPARE(!button->isHidden(), cancel);
    if (cancel)
        QCOMPARE(button->text(), QStringLiteral("Cancel"));
    QVERIFY(!window.Canceled());
    QVERIFY(window.AnimationPlaying());
}

void tst_frmUpload::lowerWithoutCancel()
{
    Settings settings;
    frmUpload withCancel(OperationState::LogDownload, settings);
    frmUpload without(OperationState::SpanCalibration, settings);
    const int label = without.findChild<QLabel*>()->height();
    // Only the height may depend on the Cancel button. With a label 20 pixels high, the expected
    // difference is 12, and 10 to 14 passes.
    QCOMPARE(withCancel.width(), without.width());
    // 2.6 against 2 label heights (within rounding to whole pixels).
    QVERIFY(qAbs(withCancel.height() - without.height() - 0.6 * label) <= 2);
}

void tst_frmUpload::cancelSequence()
{
    Settings settings;
    frmUpload window(OperationState::AllDownload, settings);
    int linkCancels = 0;
    QStringList log;
    // The hooks stand in for the link: they write to the locals above, so the test can count calls
    // and compare the exact log line.
    window.setLinkHooks({[&] { ++linkCancels; }, [&](const QString& line) { log << line; }});
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    auto* button = window.findChild<QPushButton*>();
    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(window.Canceled());
    QCOMPARE(window.UploadText(), QStringLiteral("Now Cancel Processing"));
    QVERIFY(!button->isEnabled());
    QCOMPARE(linkCancels, 1);
    QCOMPARE(log, QStringList{"= User Cancel ="});

    // Neither a second click nor Escape repeats it; the window stays open.
    QTest::mouseClick(button, Qt::LeftButton);
    QTest::keyClick(&window, Qt::Key_Escape);
    QCOMPARE(linkCancels, 1);
    QCOMPARE(log.size(), 1);
    QVERIFY(window.isVisible());
    QCOMPARE(window.UploadText(), QStringLiteral("Now Cancel Processing"));
}

void tst_frmUpload::callerTextsWinAndNewLoadStartsAfresh()
{
    Settings settings;
    {
        frmUpload window(OperationState::LogDownload, settings);
        QTest::keyClick(&window, Qt::Key_Escape); // Escape is Cancel while the button is shown
        QVERIFY(window.Canceled());
        window.setWindowTitle(QStringLiteral("Mine"));
        window.setUploadText(QStringLiteral("One more time !"));
        QCOMPARE(window.windowTitle(), QStringLiteral("Mine"));
        QCOMPARE(window.UploadText(), QStringLiteral("One more time !"));
    }
    frmUpload next(OperationState::LogDownload, settings);
    QVERIFY(!next.Canceled());
    QCOMPARE(next.UploadText(), QStringLiteral("Now Uploading"));

    frmUpload zero(OperationState::ZeroCalibration, settings); // no Cancel button: Escape does nothing
    QTest::keyClick(&zero, Qt::Key_Escape);
    QVERIFY(!zero.Canceled());
}

QTEST_MAIN(tst_frmUpload)
#include "tst_frmUpload.moc"

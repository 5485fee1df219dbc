// Progress window: texts and Cancel per operation state, the cancel sequence, fresh state per load.
#include "common/AppContext.h"
#include "common/forms/frmUpload.h"
#include "platform/StringTable.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

class tst_frmUpload : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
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
    QTest::addColumn<int>("state");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("cancel");
    QTest::newRow("0 none") << 0 << "Now Downloading" << false;
    QTest::newRow("1 download") << 1 << "Now Uploading" << true;
    QTest::newRow("3 zero") << 3 << "Adjusting Zero" << false;
    QTest::newRow("4 span") << 4 << "Adjusting Span Settings." << false;
    QTest::newRow("5 all download") << 5 << "Now Downloading" << true;
    QTest::newRow("6 sequence") << 6 << "Now Downloading" << true;
    QTest::newRow("8 file save") << 8 << "Now Writing" << false;
}

void tst_frmUpload::textsPerState()
{
    QFETCH(int, state);
    QFETCH(QString, text);
    QFETCH(bool, cancel);
    AppContext app;
    app.OperationState = state;
    frmUpload window(app);
    QCOMPARE(window.windowTitle(), text);
    QCOMPARE(window.UploadText(), text);
    QCOMPARE(window.CancelShown(), cancel);
    auto* button = window.findChild<QPushButton*>();
    QVERIFY(button);
    QCOMPARE(!button->isHidden(), cancel);
    if (cancel)
        QCOMPARE(button->text(), QStringLiteral("Cancel"));
    QVERIFY(!window.Canceled());
    QVERIFY(window.AnimationPlaying());
}

void tst_frmUpload::lowerWithoutCancel()
{
    AppContext app;
    app.OperationState = 1;
    frmUpload withCancel(app);
    app.OperationState = 4;
    frmUpload without(app);
    const int label = without.findChild<QLabel*>()->height();
    QCOMPARE(withCancel.width(), without.width());
    // 2.6 against 2 label heights (within rounding to whole pixels).
    QVERIFY(qAbs(withCancel.height() - without.height() - 0.6 * label) <= 2);
}

void tst_frmUpload::cancelSequence()
{
    AppContext app;
    app.OperationState = 5;
    frmUpload window(app);
    int linkCancels = 0;
    QStringList log;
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
    AppContext app;
    app.OperationState = 1;
    {
        frmUpload window(app);
        QTest::keyClick(&window, Qt::Key_Escape); // Escape is Cancel while the button is shown
        QVERIFY(window.Canceled());
        window.setWindowTitle(QStringLiteral("Mine"));
        window.setUploadText(QStringLiteral("One more time !"));
        QCOMPARE(window.windowTitle(), QStringLiteral("Mine"));
        QCOMPARE(window.UploadText(), QStringLiteral("One more time !"));
    }
    frmUpload next(app);
    QVERIFY(!next.Canceled());
    QCOMPARE(next.UploadText(), QStringLiteral("Now Uploading"));

    app.OperationState = 3; // no Cancel button: Escape does nothing
    frmUpload zero(app);
    QTest::keyClick(&zero, Qt::Key_Escape);
    QVERIFY(!zero.Canceled());
}

QTEST_MAIN(tst_frmUpload)
#include "tst_frmUpload.moc"

// Password dialog: Continue and the change steps as a table of key strokes and outcomes; a changed
// password across a restart.
#include "common/AppContext.h"
#include "common/BuiltInPasswords.h"
#include "logger/core/LoggerSession.h"
#include "logger/core/SettingsFile.h"
#include "logger/dialogs/frmPassword.h"
#include "logger/core/modMain.h"
#include "platform/StringTable.h"
#include "platform/widgets/MessageBoxes.h"
#include "tests/PasswordEntry.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>

// Drives the password dialog through its own widgets, found by object name, and judges it by what
// it leaves in AppContext (the password), in LoggerSession (the gate) and in the list of message
// boxes. Each slot whose name ends in _data fills the rows with which Qt Test runs its partner,
// once per row. The restart test also sends the password through the settings file in a temporary
// folder, reading it back into fresh contexts. The language is shared by the whole process, so it
// is set before the first test and released after the last.
class tst_frmPassword : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        modMain::UseLoggerStringTable();
        // The steps table holds English literals for captions and messages, so the language must
        // be fixed before its first row runs.
        platform::SetLanguage(platform::Language::English);
    }
    void cleanupTestCase() { platform::SetLanguage(std::nullopt); }
    void steps_data();
    void steps();
    void layout_data();
    void layout();
    // The rows come from a shared helper, which has to supply the QString column "password" that
    // the test fetches.
    void changedPasswordSurvivesRestart_data() { AddPasswordRows(); }
    void changedPasswordSurvivesRestart();
};

void tst_frmPassword::steps_data()
{
    // Actions: "type:<text>" fills the box, "continue" and "change" press the two buttons.
    QTest::addColumn<QString>("password");
    QTest::addColumn<QStringList>("actions");
    QTest::addColumn<QString>("outcome");     // "open", "passed" or "closed"
    QTest::addColumn<QString>("newPassword"); // LoginPassword afterwards
    QTest::addColumn<QString>("button");      // caption of the second button afterwards
    QTest::addColumn<QString>("box");         // text shown in the box afterwards
    QTest::addColumn<QStringList>("messages");

    // Case is ignored in the comparison, yet neither side is rewritten: LoginPassword stays
    // "Secret" and the box keeps "sECRET".
    QTest::newRow("right password, other case")
        << "Secret" << QStringList{"type:sECRET", "continue"} << "passed" << "Secret" << "Change Password" << "sECRET"
        << QStringList{};
    QTest::newRow("empty box closes without passing")
        << "Secret" << QStringList{"continue"} << "closed" << "Secret" << "Change Password" << "" << QStringList{};
    QTest::newRow("wrong password keeps the dialog and the text")
        << "Secret" << QStringList{"type:nope", "continue"} << "open" << "Secret" << "Change Password" << "nope"
        << QStringList{"Incorrect Password Entered|Password|critical"};
    // The first press only starts the change: the typed "x" is dropped unchecked and the caption
    // moves on to the current password.
    QTest::newRow("first step asks for the current password")
        << "Secret" << QStringList{"type:x", "change"} << "open" << "Secret" << "Current password" << ""
        << QStringList{};
    QTest::newRow("wrong current password: no progress, no message")
        << "Secret" << QStringList{"change", "type:wrong", "change"} << "open" << "Secret" << "Current password"
        << "wrong" << QStringList{};
    // Three presses: the first starts the change, the second accepts "secret" for "Secret", and
    // the third finds the box empty and stays at the new password.
    QTest::newRow("empty new password: no progress")
        << "Secret" << QStringList{"change", "type:secret", "change", "change"} << "open" << "Secret"
        << "New Password" << "" << QStringList{};
    QTest::newRow("change with confirmation in another case takes the confirmation's case")
        << "Secret"
        << QStringList{"change", "type:SECRET", "change", "type:newpw", "change", "type:NewPW", "change"} << "open"
        << "NewPW" << "Change Password" << "NewPW" << QStringList{"Change new password.|Change password|information"};
    // The box still holds "abc" after the confirmation, so Continue needs no further typing.
    QTest::newRow("continue right after a change passes with the new password")
        << "Secret"
        << QStringList{"change", "type:Secret", "change", "type:abc", "change", "type:abc", "change", "continue"}
        << "passed" << "abc" << "Change Password" << "abc"
        << QStringList{"Change new password.|Change password|information"};
    // "abc" against "abd" ends the change altogether: the old password stays, the box is emptied
    // and the caption returns to its first text.
    QTest::newRow("differing confirmation changes nothing")
        << "Secret"
        << QStringList{"change", "type:Secret", "change", "type:abc", "change", "type:abd", "change"} << "open"
        << "Secret" << "Change Password" << "" << QStringList{"Not Changed password.|Change password|critical"};
    QTest::newRow("continue in the middle of a change compares with the current password")
        << "Secret" << QStringList{"change", "type:secret", "change", "type:Secret", "continue"} << "passed"
        << "Secret" << "New Password" << "Secret" << QStringList{};
}

void tst_frmPassword::steps()
{
    QFETCH(QString, password);
    QFETCH(QStringList, actions);
    QFETCH(QString, outcome);
    QFETCH(QString, newPassword);
    QFETCH(QString, button);
    QFETCH(QString, box);
    QFETCH(QStringList, messages);

    QStringList shown;
    // Answers each request at once with Ok and records it as text|title|icon, the form used in the
    // messages column. It writes to the list by reference, so the list is declared before it.
    platform::ScopedMessageBoxHandler answer([&](const platform::MsgRequest& r) {
        const char* icon = r.icon == platform::MsgIcon::Critical ? "critical"
                           : r.icon == platform::MsgIcon::Information ? "information" : "other";
        shown << r.text + QLatin1Char('|') + r.title + QLatin1Char('|') + QLatin1String(icon);
        return platform::MsgResult::Ok;
    });
    AppContext app;
    app.LoginPassword = password;
    LoggerSession session;
    // The gate starts closed, so finding it open afterwards can only be the dialog's doing;
    // "passed" and "closed" could not be told apart otherwise.
    session.ClosePasswordGate();
    frmPassword dialog(app, session);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Password"));
    auto* text = dialog.findChild<QLineEdit*>(QStringLiteral("txtPass"));
    auto* cont = dialog.findChild<QPushButton*>(QStringLiteral("cmdPass0"));
    auto* change = dialog.findChild<QPushButton*>(QStringLiteral("cmdPass1"));
    QCOMPARE(text->echoMode(), QLineEdit::Password);
    QCOMPARE(cont->text(), QStringLiteral("Continue"));

    for (const QString& action : actions) {
        QVERIFY2(dialog.isVisible(), "the dialog closed before the last action");
        if (action.startsWith(QLatin1String("type:"))) {
            // Key clicks add to what the box already holds, so it is emptied first; mid(5) then
            // drops the five characters of "type:".
            text->clear();
            QTest::keyClicks(text, action.mid(5));
        } else {
            // Whatever is neither "type:" nor "continue" presses the second button, so a new kind
            // of action needs its own branch.
            QTest::mouseClick(action == QLatin1String("continue") ? cont : change, Qt::LeftButton);
        }
    }
    const QString result = dialog.isVisible()       ? QStringLiteral("open")
                           : session.PasswordGateOpen() ? QStringLiteral("passed")
                                                    : QStringLiteral("closed");
    QCOMPARE(result, outcome);
    // Checked apart from the outcome because a visible dialog counts as "open" whatever the gate
    // says; this catches a gate opened while the dialog still stands.
    QCOMPARE(session.PasswordGateOpen(), outcome == QLatin1String("passed"));
    QCOMPARE(app.LoginPassword, newPassword);
    QCOMPARE(change->text(), button);
    QCOMPARE(text->text(), box);
    QCOMPARE(shown, messages);
}


// The look in both languages: "*" for each typed character; label, box and buttons inside the window's edges
// in their order; below the buttons a margin, not an empty band.
void tst_frmPassword::layout_data()
{
    QTest::addColumn<bool>("japanese");
    QTest::addColumn<bool>("changing"); // the second button at its longest caption
    QTest::newRow("English") << false << false;
    QTest::newRow("English, confirming") << false << true;
    QTest::newRow("Japanese") << true << false;
    QTest::newRow("Japanese, confirming") << true << true;
}

void tst_frmPassword::layout()
{
    QFETCH(bool, japanese);
    QFETCH(bool, changing);
    // The setting outlasts the row, so tests that run after this one start in the last row's
    // language and should not compare with English literals. The restart test takes its expected
    // messages from GetMessage instead.
    platform::SetLanguage(japanese ? platform::Language::Japanese : platform::Language::English);
    AppContext app;
    app.LoginPassword = QStringLiteral("pw");
    LoggerSession session;
    frmPassword dialog(app, session);
    auto* label = dialog.findChild<QLabel*>(QStringLiteral("lblPass"));
    auto* text = dialog.findChild<QLineEdit*>(QStringLiteral("txtPass"));
    auto* cont = dialog.findChild<QPushButton*>(QStringLiteral("cmdPass0"));
    auto* change = dialog.findChild<QPushButton*>(QStringLiteral("cmdPass1"));
    if (changing) {
        // Three of the four presses of a change: the empty text starts it, "pw" passes as the
        // current password and "new" is taken as the new one, which leaves the dialog waiting for
        // the confirmation.
        for (const QString& step : {QString(), QStringLiteral("pw"), QStringLiteral("new")}) {
            text->setText(step);
            dialog.ChangePassword();
        }
        QCOMPARE(dialog.Step(), frmPassword::ChangeStep::ConfirmNewPassword);
    }
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));

    QCOMPARE(text->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, text), int(u'*'));

    const QRect window = dialog.rect();
    constexpr int edge = 4; // px kept free along the window's edges
    // The casts give the braced list a single element type, which the loop needs because the
    // widgets are of different classes. The bottom edge is not tested here but through the gap
    // below the buttons.
    for (QWidget* w : {static_cast<QWidget*>(label), static_cast<QWidget*>(text), static_cast<QWidget*>(cont),
                       static_cast<QWidget*>(change)}) {
        const QRect g = w->geometry();
        // QRect::right() is the last column inside the rectangle. In a window 300 px wide it is
        // 299, so a widget may reach column 295, leaving 296 to 299 free, exactly 4 px.
        QVERIFY2(g.left() >= edge && g.top() >= edge && g.right() <= window.right() - edge,
                 qPrintable(w->objectName()));
    }
    QVERIFY(label->geometry().bottom() < text->y());
    QVERIFY(text->geometry().bottom() < cont->y());
    QCOMPARE(cont->y(), change->y());
    QVERIFY(cont->geometry().right() < change->x());
    // Being inside the window is not enough: a button narrower than its size hint would cut off
    // its caption, most easily the longest one.
    QVERIFY(change->width() >= change->sizeHint().width());
    const int below = window.bottom() - cont->geometry().bottom();
    QVERIFY2(below >= edge && below <= 16, qPrintable(QString::number(below)));
}

// Whatever the dialog accepts as the new password is the one in force after the program's exit and next
// start, and again after the next exit and start; the built-in password no longer opens the gate.
void tst_frmPassword::changedPasswordSurvivesRestart()
{
    QFETCH(QString, password);
    const QString language = QStringLiteral("EN");
    const QString builtIn = modMain::DefaultUserPassword(language);
    QStringList shown;
    platform::ScopedMessageBoxHandler answer([&](const platform::MsgRequest& r) {
        shown << r.text;
        return platform::MsgResult::Ok;
    });
    QTemporaryDir dir;
    // A start reads the file over the start-up values; what it tells is the information log's.
    const auto start = [&](AppContext& app, QStringList& told) {
        app.AppFolder = dir.path();
        // The defaults go in before the file is read. At the first start the folder has no
        // settings file, so the built-in password remains; later, a password the file failed to
        // deliver would show up as the built-in one.
        modMain::InitDefaults(app, dir.path(), language);
        modMain::ReadSettingsFile(dir.path(), app, language, &told);
    };

    AppContext first;
    QStringList told;
    start(first, told);
    QCOMPARE(first.LoginPassword, builtIn);
    {
        LoggerSession session;
        frmPassword dialog(first, session);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        auto* box = dialog.findChild<QLineEdit*>(QStringLiteral("txtPass"));
        auto* change = dialog.findChild<QPushButton*>(QStringLiteral("cmdPass1"));
        // From here on the row's value is replaced by what PasswordFor returns for this box, and
        // all later comparisons use that text.
        password = PasswordFor(password, *box);
        // Change Password, then the current one, the new one and the new one again, each with the button.
        QTest::mouseClick(change, Qt::LeftButton);
        for (const QString& entry : {builtIn, password, password}) {
            EnterText(box, entry);
            QTest::mouseClick(change, Qt::LeftButton);
        }
        // Exactly one message for the whole change, so none of the earlier steps may have raised
        // one.
        QCOMPARE(shown, QStringList{modMain::GetMessage(7103)});
        QVERIFY(first.LoginPassword == password);
    }
    QVERIFY(modMain::WriteSettingsFile(dir.path(), first)); // exit
    // Kept as raw bytes, to be compared with the line that each later run writes.
    const QByteArray written = PasswordLine(modMain::SettingsFilePath(dir.path()));

    // The first run reads the file written after the change, the second the file that the first
    // run wrote, so a password altered by reading and writing it again is caught.
    for (int run = 0; run < 2; ++run) {
        AppContext next;
        start(next, told);
        // The list is shared by all starts and not cleared in this test, so it must still be empty
        // after each of them.
        QCOMPARE(told, QStringList());
        QVERIFY2(next.LoginPassword == password, qPrintable(next.LoginPassword.left(40)));
        // The built-in password is refused; the user's own opens the gate.
        shown.clear();
        // Each entry gets a new session with a closed gate, so one result cannot carry over to the
        // next. The row's password must differ from the built-in one, or both entries would pass
        // and the single refusal expected below would be missing.
        for (const QString& typed : {builtIn, password}) {
            LoggerSession session;
            session.ClosePasswordGate();
            frmPassword dialog(next, session);
            dialog.show();
            EnterText(dialog.findChild<QLineEdit*>(QStringLiteral("txtPass")), typed);
            QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("cmdPass0")), Qt::LeftButton);
            QCOMPARE(session.PasswordGateOpen(), typed == password);
        }
        QCOMPARE(shown, QStringList{modMain::GetMessage(7101)});
        QVERIFY(modMain::WriteSettingsFile(dir.path(), next));
        // Saving an unchanged password must reproduce its line byte for byte.
        QCOMPARE(PasswordLine(modMain::SettingsFilePath(dir.path())), written);
    }
}

QTEST_MAIN(tst_frmPassword)
#include "tst_frmPassword.moc"

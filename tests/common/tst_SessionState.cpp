// The operation scope and password gate both programs' sessions share: the operation before a scope comes
// back on every way out of it, and one right password allows one action.
#include "common/SessionState.h"

#include <QtTest>

#include <stdexcept>

Q_DECLARE_METATYPE(OperationState)

namespace {

enum class Exit { Normal, EarlyReturn, Nested, Exception, Finished };

// Runs a piece of work under a LogDownload scope and leaves it the given way; inside records what the
// session read while the scope was open.
void Work(SessionState& session, Exit exit, OperationState& inside)
{
    auto operation = session.Enter(OperationState::LogDownload);
    if (exit == Exit::EarlyReturn) {
        inside = session.Operation();
        return;
    }
    if (exit == Exit::Nested) {
        {
            const auto save = session.Enter(OperationState::FileSave);
            if (session.Operation() != OperationState::FileSave)
                return;
        }
        inside = session.Operation(); // the outer one is back after the inner scope
        return;
    }
    if (exit == Exit::Exception) {
        inside = session.Operation();
        throw std::runtime_error("the link went away");
    }
    if (exit == Exit::Finished) {
        operation.Finish();
        inside = session.Operation();
        return;
    }
    inside = session.Operation();
}

} // namespace

Q_DECLARE_METATYPE(Exit)

class tst_SessionState : public QObject
{
    Q_OBJECT

private slots:
    void operationScopeRestores_data();
    void operationScopeRestores();
    void passwordSpentAfterOneUse();
};

void tst_SessionState::operationScopeRestores_data()
{
    QTest::addColumn<Exit>("exit");
    QTest::addColumn<OperationState>("before");
    QTest::addColumn<OperationState>("inside");
    QTest::addColumn<OperationState>("after");
    QTest::newRow("normal exit") << Exit::Normal << OperationState::Idle << OperationState::LogDownload
                                 << OperationState::Idle;
    QTest::newRow("early return") << Exit::EarlyReturn << OperationState::Idle << OperationState::LogDownload
                                  << OperationState::Idle;
    QTest::newRow("nested scope") << Exit::Nested << OperationState::Idle << OperationState::LogDownload
                                  << OperationState::Idle;
    QTest::newRow("exception") << Exit::Exception << OperationState::Idle << OperationState::LogDownload
                               << OperationState::Idle;
    QTest::newRow("inside another") << Exit::Normal << OperationState::AllDownload << OperationState::LogDownload
                                    << OperationState::AllDownload;
    QTest::newRow("exception inside another") << Exit::Exception << OperationState::AutomaticSequence
                                              << OperationState::LogDownload << OperationState::AutomaticSequence;
    // The progress window closed: the work around it is over too.
    QTest::newRow("finished inside another") << Exit::Finished << OperationState::AllDownload
                                             << OperationState::Idle << OperationState::Idle;
}

void tst_SessionState::operationScopeRestores()
{
    QFETCH(Exit, exit);
    QFETCH(OperationState, before);
    QFETCH(OperationState, inside);
    QFETCH(OperationState, after);

    SessionState session;
    {
        const auto outer = session.Enter(before);
        OperationState seen = OperationState::Idle;
        bool thrown = false;
        try {
            Work(session, exit, seen);
        } catch (const std::runtime_error&) {
            thrown = true;
        }
        QCOMPARE(thrown, exit == Exit::Exception);
        QCOMPARE(seen, inside);
        QCOMPARE(session.Operation(), after);
    }
    QCOMPARE(session.Operation(), OperationState::Idle);
}

void tst_SessionState::passwordSpentAfterOneUse()
{
    SessionState session;
    QVERIFY(!session.PasswordGateOpen());
    QVERIFY(!session.SpendPassword());

    session.OpenPasswordGate(); // a right password
    QVERIFY(session.PasswordGateOpen());
    QVERIFY(session.SpendPassword());
    // Spent: the next action asks again.
    QVERIFY(!session.PasswordGateOpen());
    QVERIFY(!session.SpendPassword());

    // A pass left from earlier is closed before a page asks.
    session.OpenPasswordGate();
    session.ClosePasswordGate();
    QVERIFY(!session.SpendPassword());
}

QTEST_GUILESS_MAIN(tst_SessionState)
#include "tst_SessionState.moc"

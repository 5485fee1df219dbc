// One running copy per program name: a second copy is refused until the first has gone.
#include "platform/widgets/SingleInstance.h"

#include <QTemporaryDir>
#include <QTest>

#include <memory>

class tst_SingleInstance : public QObject
{
    Q_OBJECT

private slots:
    void secondCopyRefused();
};

void tst_SingleInstance::secondCopyRefused()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    auto first = std::make_unique<platform::SingleInstance>(QStringLiteral("Nivora"), dir.path());
    QVERIFY(first->TryLock());
    QVERIFY(first->TryLock()); // asking again keeps the lock

    platform::SingleInstance second(QStringLiteral("Nivora"), dir.path());
    QVERIFY(!second.TryLock());
    QVERIFY(!second.IsLocked());

    platform::SingleInstance other(QStringLiteral("NivoraUserConfig"), dir.path());
    QVERIFY(other.TryLock()); // another program has its own lock

    first.reset();
    QVERIFY(second.TryLock());
}

QTEST_GUILESS_MAIN(tst_SingleInstance)
#include "tst_SingleInstance.moc"

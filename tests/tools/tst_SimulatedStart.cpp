// The start commands with --simulated, run from a copy of the scripts whose build step only notes its targets and
// whose build folder holds this build's programs and tools: the simulator starts with the sample detector, the
// program is started on its terminal (and the logger connects), and nothing they started outlives the command,
// whether the program ends or the command is interrupted.
#include "platform/BoundedWait.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

namespace {

constexpr int kStartMs = 120000; // a sanitizer build starts slowly

// Processes whose working folder lies in root: what the command started.
QList<qint64> ProcessesIn(const QString& root)
{
    QList<qint64> out;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        bool number = false;
        const qint64 pid = entry.toLongLong(&number);
        if (!number)
            continue;
        const QString cwd = QFileInfo(QStringLiteral("/proc/%1/cwd").arg(pid)).symLinkTarget();
        if (cwd == root || cwd.startsWith(root + QLatin1Char('/')))
            out << pid;
    }
    return out;
}

// The one process in root that runs the program, or 0. A process whose exec has not yet laid out its
// arguments and environment (its exe already names the program) counts as not running yet.
qint64 Running(const QString& root, const QString& program)
{
    const QString target = QFileInfo(program).canonicalFilePath();
    for (qint64 pid : ProcessesIn(root)) {
        if (QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).symLinkTarget() != target)
            continue;
        QFile environment(QStringLiteral("/proc/%1/environ").arg(pid));
        if (environment.open(QIODevice::ReadOnly) && !environment.read(1).isEmpty())
            return pid;
    }
    return 0;
}

QList<QByteArray> ProcFields(qint64 pid, const char* file)
{
    QFile f(QStringLiteral("/proc/%1/%2").arg(pid).arg(QLatin1String(file)));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QList<QByteArray> fields = f.readAll().split('\0');
    if (!fields.isEmpty() && fields.last().isEmpty())
        fields.removeLast();
    return fields;
}

QByteArray EnvironmentValue(qint64 pid, const QByteArray& name)
{
    for (const QByteArray& entry : ProcFields(pid, "environ"))
        if (entry.startsWith(name + '='))
            return entry.mid(name.size() + 1);
    return {};
}

QStringList FileLines(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLocal8Bit(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// The copy of the scripts with this build's programs and tools where the start commands look for them.
bool MakeTree(const QString& root)
{
    const QDir source(QStringLiteral(NIVORA_SOURCE_DIR "/scripts"));
    const QDir dir(root);
    bool ok = dir.mkpath(QStringLiteral("scripts")) && dir.mkpath(QStringLiteral("build/release/app")) &&
              dir.mkpath(QStringLiteral("build/release/tools"));
    for (const char* script : {"run-logger.sh", "run-config.sh", "run-program.sh", "simulated.sh"})
        ok = ok && QFile::copy(source.filePath(QLatin1String(script)), dir.filePath(QStringLiteral("scripts/") + QLatin1String(script)));
    QFile build(dir.filePath(QStringLiteral("scripts/build.sh")));
    ok = ok && build.open(QIODevice::WriteOnly) &&
         build.write("#!/usr/bin/env bash\necho \"$*\" >> \"$(dirname \"$0\")/../build-targets.txt\"\n") > 0;
    build.close();
    const QList<QPair<const char*, const char*>> links{{NIVORA_LOGGER, "build/release/app/Nivora"},
                                                      {NIVORA_CONFIG, "build/release/app/NivoraUserConfig"},
                                                      {NIVORA_SIM_PROGRAM, "build/release/tools/nivora-sim"},
                                                      {NIVORA_SAMPLE_PROGRAM, "build/release/tools/nivora-sample"}};
    for (const auto& [target, name] : links)
        ok = ok && QFile::link(QLatin1String(target), dir.filePath(QLatin1String(name)));
    // A folder of its own for the single-instance locks, which must be private to its owner.
    ok = ok && dir.mkpath(QStringLiteral("runtime")) &&
         QFile::setPermissions(dir.filePath(QStringLiteral("runtime")),
                               QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner) &&
         dir.mkpath(QStringLiteral("home"));
    return ok;
}

// Whatever a failed case leaves running is stopped, by its process id.
struct Reaper
{
    QString root;
    QProcess& script;
    ~Reaper()
    {
        for (qint64 pid : ProcessesIn(root))
            ::kill(static_cast<pid_t>(pid), SIGKILL);
        script.kill();
        script.waitForFinished(5000);
    }
};

} // namespace

class tst_SimulatedStart : public QObject
{
    Q_OBJECT

private slots:
    void start_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("workdir");
        QTest::addColumn<bool>("connects"); // the configuration program waits behind its access gate
        QTest::addColumn<bool>("interrupt");
        QTest::addColumn<int>("exitCode");
        const QString logger = QStringLiteral(NIVORA_LOGGER);
        const QString config = QStringLiteral(NIVORA_CONFIG);
        QTest::newRow("logger, program ends") << "run-logger.sh" << logger << "workdir" << true << false << 128 + SIGTERM;
        QTest::newRow("logger, interrupted") << "run-logger.sh" << logger << "workdir" << true << true << 128 + SIGINT;
        QTest::newRow("config, program ends") << "run-config.sh" << config << "workdir-config" << false << false << 128 + SIGTERM;
        QTest::newRow("config, interrupted") << "run-config.sh" << config << "workdir-config" << false << true << 128 + SIGINT;
    }

    void start()
    {
        QFETCH(QString, script);
        QFETCH(QString, program);
        QFETCH(QString, workdir);
        QFETCH(bool, connects);
        QFETCH(bool, interrupt);
        QFETCH(int, exitCode);

        QTemporaryDir dir;
        const QString root = QFileInfo(dir.path()).canonicalFilePath();
        QVERIFY(MakeTree(root));
        QProcess command;
        const Reaper reaper{root, command};
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), root + QStringLiteral("/runtime"));
        env.insert(QStringLiteral("HOME"), root + QStringLiteral("/home"));
        env.remove(QStringLiteral("NIVORA_SERIAL_PORT"));
        command.setProcessEnvironment(env);
        command.setProcessChannelMode(QProcess::ForwardedChannels);
        command.start(QStringLiteral("bash"), {root + QStringLiteral("/scripts/") + script, QStringLiteral("--simulated"),
                                               QStringLiteral("-Nivora")});
        QVERIFY(command.waitForStarted(10000));

        // The program runs on the simulator's terminal, with the other arguments.
        qint64 pid = 0;
        QVERIFY(platform::WaitFor([&] { return (pid = Running(root, program)) != 0 || command.state() == QProcess::NotRunning; }, kStartMs));
        QVERIFY2(pid != 0, "the program did not start");
        const QString simLog = root + QLatin1Char('/') + workdir + QStringLiteral("/simulator/nivora-sim.log");
        const QString port = FileLines(simLog).value(0);
        QVERIFY2(port.startsWith(QLatin1String("/dev/")), qPrintable(port));
        QVERIFY(Running(root, QStringLiteral(NIVORA_SIM_PROGRAM)) != 0);
        QCOMPARE(EnvironmentValue(pid, "NIVORA_SERIAL_PORT"), port.toLocal8Bit());
        QCOMPARE(ProcFields(pid, "cmdline").mid(1), QList<QByteArray>{"-Nivora"});
        QCOMPARE(FileLines(root + QStringLiteral("/build-targets.txt")),
                 QStringList{"programs Nivora NivoraUserConfig nivora-sim nivora-sample"});
        if (connects)
            QVERIFY2(platform::WaitFor([&] { return FileLines(simLog).contains(QStringLiteral("rx RC,R,")); }, kStartMs),
                     "the program did not connect");

        // The end of the program or an interrupt of the command ends everything the command started.
        ::kill(static_cast<pid_t>(interrupt ? command.processId() : pid), interrupt ? SIGINT : SIGTERM);
        QVERIFY(command.waitForFinished(30000));
        QCOMPARE(command.exitStatus(), QProcess::NormalExit);
        QCOMPARE(command.exitCode(), exitCode);
        QCOMPARE(ProcessesIn(root), QList<qint64>{});
        QVERIFY(!QFile::exists(root + QLatin1Char('/') + workdir + QStringLiteral("/simulator/control")));
    }
};

QTEST_GUILESS_MAIN(tst_SimulatedStart)
#include "tst_SimulatedStart.moc"

// Runs chosen test functions of this test program once more, in a child, under a locale whose decimal
// separator is a comma; inside that run the expected display texts take the comma too.
#pragma once

#include <QCoreApplication>
#include <QLocale>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>

namespace commarun {

inline constexpr char kVariable[] = "NIVORA_COMMA_LOCALE_RUN";

inline bool Active()
{
    return qEnvironmentVariableIsSet(kVariable);
}

// The functions passed, run by this program with LC_ALL=de_DE.UTF-8. True when the child ran and every
// function passed; its output goes to this run's output.
inline bool Rerun(const QStringList& functions)
{
    QProcess run;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("de_DE.UTF-8"));
    env.insert(QString::fromLatin1(kVariable), QStringLiteral("1"));
    run.setProcessEnvironment(env);
    run.setProcessChannelMode(QProcess::ForwardedChannels);
    run.start(QCoreApplication::applicationFilePath(), QStringList{QStringLiteral("commaLocaleTookEffect")} + functions);
    return run.waitForFinished(240000) && run.exitStatus() == QProcess::NormalExit && run.exitCode() == 0;
}

// In the comma run the system writes a comma: the check that the child's locale took effect.
inline bool SystemWritesComma()
{
    return QLocale::system().decimalPoint() == QStringLiteral(",");
}

// A display text with "." as its decimal point, as this run's system writes it.
inline QString Shown(QString text)
{
    return Active() ? text.replace(QLatin1Char('.'), QLatin1Char(',')) : text;
}

} // namespace commarun

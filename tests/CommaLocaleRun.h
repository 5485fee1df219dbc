// Runs chosen test functions of this test program once more, in a child, under a locale whose decimal
// separator is a comma; inside that run the expected display texts take the comma too. Or under another
// locale the test names (a locale run).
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

inline constexpr char kLocaleVariable[] = "NIVORA_LOCALE_RUN";

// The locale of this run when it is a locale run (RerunIn), as "ja_JP.UTF-8"; empty otherwise.
inline QString RunLocale()
{
    return qEnvironmentVariable(kLocaleVariable);
}

// The functions passed, run by this program once more in a child with LC_ALL=locale and the variable
// given set to marker. True when the child ran and every function passed; its output goes to this run's.
inline bool RunChild(const QString& locale, const char* variable, const QString& marker, const QStringList& functions)
{
    QProcess run;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LC_ALL"), locale);
    env.insert(QString::fromLatin1(variable), marker);
    run.setProcessEnvironment(env);
    run.setProcessChannelMode(QProcess::ForwardedChannels);
    run.start(QCoreApplication::applicationFilePath(), functions);
    return run.waitForFinished(240000) && run.exitStatus() == QProcess::NormalExit && run.exitCode() == 0;
}

// The functions passed, run by this program with LC_ALL=de_DE.UTF-8. True when the child ran and every
// function passed; its output goes to this run's output.
inline bool Rerun(const QStringList& functions)
{
    return RunChild(QStringLiteral("de_DE.UTF-8"), kVariable, QStringLiteral("1"),
                    QStringList{QStringLiteral("commaLocaleTookEffect")} + functions);
}

// The functions passed, run by this program under the locale given (LC_ALL), as a user of that locale
// starts it: its dates, and the fonts the system picks for its language. Not the comma run: display
// texts keep their points. The program's first function in the child should check RunLocaleTookEffect.
inline bool RerunIn(const QString& locale, const QStringList& functions)
{
    return RunChild(locale, kLocaleVariable, locale, functions);
}

// In a locale run the system's locale is the run's.
inline bool RunLocaleTookEffect()
{
    return !RunLocale().isEmpty() && RunLocale().startsWith(QLocale::system().name());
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

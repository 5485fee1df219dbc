// A grid cell typed and a command pressed while its editor is still open, as a user meets it in either
// program: the command takes the typed value; a value the cell cannot take (not a number, finer than the
// step, above the full scale, a warning above its alarm) stops the command before anything is written or
// stored, with a box naming the rule and the editor left open with the text. The cell says the same rule
// beside it when it is left first, with Return or for another cell, and no box is shown then. Both
// programs' tests walk these rows; each gives its commands and its gas's texts. In a session whose decimal
// separator is a comma the cell takes the comma it shows and the point, and what the command writes keeps
// the point.
#pragma once

#include "platform/widgets/Grid.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTableView>
#include <QTest>

#include <initializer_list>

namespace opencell {

// A value the cell refuses by one rule: the row's name, what is typed, and the rule as told in English and
// in Japanese (%1: the gas as the page names it).
struct Rule
{
    const char* Name;
    const char* Typed;
    QString Refusal;
    QString Japanese;
};

// A command of the window by the test's own index, and its name in the rows' names.
struct Command
{
    int Index;
    const char* Name;
};

inline const QString kNotANumber = QStringLiteral("Warning of %1 is \"abc\", not a number");

inline void AddColumns()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("command");
    QTest::addColumn<QString>("how"); // "clicked", "pressed" (the focus left in the editor), "Return" or
                                      // "another cell" first, then clicked
    QTest::addColumn<bool>("japanese");
    QTest::addColumn<QStringList>("sent"); // the frames the command writes; empty: nothing is written
    QTest::addColumn<QString>("refusal");  // %1: the gas as the page names it
    QTest::addColumn<int>("gas");          // whose warning cell is typed into; -1: the program's own
    QTest::addColumn<QString>("shown");    // the cell's text once taken; empty: as typed
}

// A row of the table as the test walking it reads it.
struct Row
{
    QString Typed;
    int Command;
    QString How;
    bool Japanese;
    QStringList Sent;
    QString Refusal;
    int Gas;
    QString Shown;
};

inline Row FetchRow()
{
    QFETCH(QString, typed);
    QFETCH(int, command);
    QFETCH(QString, how);
    QFETCH(bool, japanese);
    QFETCH(QStringList, sent);
    QFETCH(QString, refusal);
    QFETCH(int, gas);
    QFETCH(QString, shown);
    return {typed, command, how, japanese, sent, refusal, gas, shown};
}

// A value the cell takes, which the command writes as sent, and one that is no number, each with the
// command clicked and pressed; prefix stands before the way in the rows' names.
inline void AddTypedRows(const char* prefix, int command, const char* accepted, const QStringList& sent)
{
    for (const char* how : {"clicked", "pressed"}) {
        QTest::addRow("%s, %s%s", accepted, prefix, how)
            << QString::fromLatin1(accepted) << command << QString::fromLatin1(how) << false << sent << QString()
            << -1 << QString();
        QTest::addRow("abc, %s%s", prefix, how) << QStringLiteral("abc") << command << QString::fromLatin1(how)
                                                << false << QStringList{} << kNotANumber << -1 << QString();
    }
}

// Each rule against each command: every way of reaching the command, then clicked in Japanese.
inline void AddRuleRows(std::initializer_list<Rule> rules, std::initializer_list<Command> commands)
{
    for (const Rule& rule : rules) {
        for (const Command& command : commands) {
            for (const char* how : {"clicked", "pressed", "Return", "another cell"}) {
                QTest::addRow("%s, %s %s", rule.Name, command.Name, how)
                    << QString::fromLatin1(rule.Typed) << command.Index << QString::fromLatin1(how) << false
                    << QStringList{} << rule.Refusal << -1 << QString();
            }
            QTest::addRow("%s, %s, Japanese", rule.Name, command.Name)
                << QString::fromLatin1(rule.Typed) << command.Index << QStringLiteral("clicked") << true
                << QStringList{} << rule.Japanese << -1 << QString();
        }
    }
}

// The gas whose warning cell is typed into, its numbers as its page writes them: a value finer than its step
// and the step, 999 and its full scale, 60 and its alarm (999 and 60 as typed: a refusal names what was
// typed); and its program's Japanese names of the warning and the alarm.
struct Gas
{
    const char* Finer;
    const char* Step;
    const char* Typed999;
    const char* FullScale;
    const char* Typed60;
    const char* Alarm;
    QString JapaneseWarning;
    QString JapaneseAlarm;
};

// The three rules a warning typed into the gas's cell can break, each against each command.
inline void AddWarningRuleRows(const Gas& gas, std::initializer_list<Command> commands)
{
    const auto text = [](const char* latin) { return QString::fromLatin1(latin); };
    const QString& w = gas.JapaneseWarning;
    const QString& a = gas.JapaneseAlarm;
    AddRuleRows(
        {
            {"finer than the step", gas.Finer,
             QStringLiteral("Warning of %1 is \"") + text(gas.Finer) + QStringLiteral("\", finer than its step ")
                 + text(gas.Step),
             QStringLiteral("%1の") + w + QStringLiteral("が「") + text(gas.Finer) + QStringLiteral("」で、ステップ")
                 + text(gas.Step) + QStringLiteral("より細かい値です")},
            {"above the full scale", "999",
             QStringLiteral("Warning of %1 is \"") + text(gas.Typed999) + QStringLiteral("\", above its full scale ")
                 + text(gas.FullScale),
             QStringLiteral("%1の") + w + QStringLiteral("が「") + text(gas.Typed999) + QStringLiteral("」で、フルスケール")
                 + text(gas.FullScale) + QStringLiteral("を超えています")},
            {"above the alarm", "60",
             QStringLiteral("Warning \"") + text(gas.Typed60) + QStringLiteral("\" of %1 lies above its alarm \"")
                 + text(gas.Alarm) + QStringLiteral("\"; the warning may not lie above the alarm"),
             QStringLiteral("%1の") + w + QStringLiteral("「") + text(gas.Typed60) + QStringLiteral("」が") + a
                 + QStringLiteral("「") + text(gas.Alarm) + QStringLiteral("」を超えています。") + w + QStringLiteral("は") + a + QStringLiteral("以下にしてください")},
        },
        commands);
}

// A gas whose warning cell a session with a decimal comma types into, its numbers as that session's page
// writes them: a value the cell takes, with the comma, and what the command writes of it; a value finer than
// the step and the step; one above the full scale and the full scale.
struct CommaGas
{
    int Gas;
    const char* Taken;
    QStringList Written;
    const char* Finer;
    const char* Step;
    const char* Above;
    const char* FullScale;
};

// Rows of a session whose decimal separator is a comma: the value typed with the comma is taken and shown
// with the comma, and the command writes it with the point; a value the cell refuses is named as typed, a
// number with the session's group separator ("1.000", a thousand) too. Against each command; the value typed
// with the point, taken as before, against the first.
inline void AddCommaRows(const CommaGas& gas, std::initializer_list<Command> commands)
{
    const QString taken = QString::fromLatin1(gas.Taken);
    const QString point = QString(taken).replace(QLatin1Char(','), QLatin1Char('.'));
    const auto text = [](const char* latin) { return QString::fromLatin1(latin); };
    for (const Command& c : commands) {
        QTest::addRow("%s, %s clicked", gas.Taken, c.Name)
            << taken << c.Index << QStringLiteral("clicked") << false << gas.Written << QString() << gas.Gas << taken;
        if (&c == commands.begin()) {
            QTest::addRow("%s, %s pressed", qPrintable(point), c.Name)
                << point << c.Index << QStringLiteral("pressed") << false << gas.Written << QString() << gas.Gas
                << taken;
        }
        QTest::addRow("%s, %s Return", gas.Finer, c.Name)
            << text(gas.Finer) << c.Index << QStringLiteral("Return") << false << QStringList{}
            << QStringLiteral("Warning of %1 is \"") + text(gas.Finer) + QStringLiteral("\", finer than its step ")
                   + text(gas.Step)
            << gas.Gas << QString();
        QTest::addRow("%s, %s another cell", gas.Above, c.Name)
            << text(gas.Above) << c.Index << QStringLiteral("another cell") << false << QStringList{}
            << QStringLiteral("Warning of %1 is \"") + text(gas.Above) + QStringLiteral("\", above its full scale ")
                   + text(gas.FullScale)
            << gas.Gas << QString();
        QTest::addRow("1.000, %s clicked", c.Name)
            << QStringLiteral("1.000") << c.Index << QStringLiteral("clicked") << false << QStringList{}
            << QStringLiteral("Warning of %1 is \"1.000\", which reads as a number with thousands separators; "
                              "type it without them")
            << gas.Gas << QString();
    }
}

// The cell is left before the command is pressed.
inline bool LeftFirst(const QString& how)
{
    return how == QLatin1String("Return") || how == QLatin1String("another cell");
}

// Leaves the cell at row and col whose editor is open: Return in the editor, or a click on the cell below.
inline void LeaveCell(platform::Grid& grid, QLineEdit* editor, const QString& how, int row, int col)
{
    if (how == QLatin1String("Return")) {
        QTest::keyClick(editor, Qt::Key_Return);
        return;
    }
    QTableView* view = grid.View();
    const QRect other = view->visualRect(grid.Model()->index(row + 1, col));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, other.center());
}

// The command's button clicked with the mouse, or pressed with the focus left in the editor.
inline void Press(QPushButton* button, const QString& how)
{
    if (how == QLatin1String("pressed"))
        button->click();
    else
        QTest::mouseClick(button, Qt::LeftButton);
}

} // namespace opencell

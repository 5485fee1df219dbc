// Update with two detectors on one port, as a user meets it in either program: detector A read and a cell
// typed, then detector B put in the cradle before Update, at its question or during its write. Both
// programs' tests walk this one table; each row says what reaches each detector and what the user is told.
#pragma once

#include "link/uclNvif.h"
#include "messages/Messages.h"
#include "platform/BoundedWait.h"
#include "tests/link/SimFixture.h"

#include <QFile>
#include <QList>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <functional>

namespace updatecases {

// When B takes A's place on the port.
enum class Swap
{
    None,         // A stays
    BeforeUpdate, // after the cell was typed (and, with WriteAFirst, written to A)
    AtQuestion,   // while "Update Ready?" is open
    DuringWrite,  // once A has taken the first write frame
};

// A value cell of the page: gas 0 to 3 and the item ("Warning", "Alarm", "STEL").
struct Cell
{
    int Gas = 0;
    QString Item;
    QString Text;
};

struct Case
{
    const char* Name = "";
    QStringList B;            // simulator controls of detector B (beside those every detector here gets)
    QList<Cell> Typed;        // cells typed on A's page, in order
    bool WriteAFirst = false; // Update on A, taken, before the swap
    Swap When = Swap::None;
    // A refusal put on A ("refuse write 3": the third write frame of a run).
    QString RefuseOnA;
    // Write frames A and B receive from this program's Update, heads of repeats collapsed. The logger
    // writes what was typed; the configuration program writes every setting, so its lists name the frames
    // that must be there (Exact false).
    QStringList ToALogger, ToBLogger;
    QStringList ToAConfig, ToBConfig;
    bool ConfigExact = true;
    // What the user is told in a box after Update: the completion (5311), a stop or a refusal (its text
    // number, or the number of the reason inside "Update stopped"), 0 for none.
    int Told = 0;
};

// Every detector here: the simulator's, oxygen alarming low, its calibration gas below its warning.
inline const QStringList kEveryDetector{QStringLiteral("set AT 1"), QStringLiteral("set SA    50, 12.0, 25.0,   50")};

// A's gases with other alarm points: A itself come back with its settings changed elsewhere.
inline const QStringList kOtherPointsOnly{QStringLiteral("set A1    20, 19.0, 15.0,   30"),
                                          QStringLiteral("set A2    60, 18.5, 20.0,   60")};
// B: A's gases with other alarm points and another identity.
inline const QStringList kOtherPoints =
    kOtherPointsOnly + QStringList{QStringLiteral("set IN NV9999000002"), QStringLiteral("set XZ USER-B"),
                                   QStringLiteral("set XS STATION-B")};

// A control line of B's gas definitions, gases 3 and 4 given.
inline QString Definitions(const QString& third, const QString& fourth)
{
    return QStringLiteral("set GJ HC    100    1%LEL,OXY  25.0  0.1VOL%,") + third + QLatin1Char(',') + fourth;
}

inline const QList<Case>& Cases()
{
    static const QList<Case> cases = [] {
        const QString co = QStringLiteral("CO    500    1ppm ");
        // The last gas switched off: the simulator keeps a control line without its trailing blanks.
        const QString none = QStringLiteral("******************");
        QList<Case> c;
        const Cell h2sWarning{2, QStringLiteral("Warning"), QStringLiteral("12.5")};
        {
            // What was typed belongs to A: B, read afresh, is another detector and gets nothing.
            Case k;
            k.Name = "B in the cradle before Update: nothing typed for A reaches B";
            k.B = kOtherPoints;
            k.Typed = {h2sWarning};
            k.When = Swap::BeforeUpdate;
            k.Told = 31120;
            c << k;
        }
        {
            Case k;
            k.Name = "B put in at the question: nothing reaches either";
            k.B = kOtherPoints;
            k.Typed = {h2sWarning};
            k.When = Swap::AtQuestion;
            k.Told = 30807;
            c << k;
        }
        {
            Case k;
            k.Name = "B put in during the write: A keeps what it took, B gets nothing";
            k.B = kOtherPoints;
            k.Typed = {h2sWarning};
            k.When = Swap::DuringWrite;
            k.ToALogger = {QStringLiteral("A1,W,   10, 19.5, 12.5,   25")};
            k.ToAConfig = {QStringLiteral("XZ,W,USER-A          ")};
            k.Told = 30808;
            c << k;
        }
        {
            Case k;
            k.Name = "a carried value above B's full scale";
            k.B = {Definitions(QStringLiteral("H2S  50.0  0.1ppm "), none)};
            k.Typed = {{2, QStringLiteral("Alarm"), QStringLiteral("60")}};
            k.When = Swap::BeforeUpdate;
            k.Told = 30900;
            c << k;
        }
        {
            Case k;
            k.Name = "a carried value finer than B's step";
            k.B = {Definitions(QStringLiteral("H2S 100.0  0.5ppm "), none)};
            k.Typed = {{2, QStringLiteral("Warning"), QStringLiteral("12.3")}};
            k.When = Swap::BeforeUpdate;
            k.Told = 30901;
            c << k;
        }
        {
            Case k;
            k.Name = "typed for H2S, B carries CO there";
            k.B = {Definitions(co, none)};
            k.Typed = {h2sWarning};
            k.When = Swap::BeforeUpdate;
            k.Told = 30801;
            c << k;
        }
        {
            Case k;
            k.Name = "typed for H2S, B carries TOX there";
            k.B = {Definitions(QStringLiteral("TOX 100.0  0.1ppm "), none)};
            k.Typed = {h2sWarning};
            k.When = Swap::BeforeUpdate;
            k.Told = 30801;
            c << k;
        }
        {
            // The page still stands for A, written or not: Update with B in the cradle writes nothing to B.
            Case k;
            k.Name = "typed and written to A, then B: nothing reaches B";
            k.B = kOtherPoints;
            k.Typed = {{2, QStringLiteral("Warning"), QStringLiteral("11.0")}};
            k.WriteAFirst = true;
            k.When = Swap::BeforeUpdate;
            k.ToALogger = {QStringLiteral("A1,W,   10, 19.5, 11.0,   25"), QStringLiteral("DW,W,")};
            k.ToAConfig = {QStringLiteral("A1,W,   10, 19.5, 11.0,   25"), QStringLiteral("DW,W,")};
            k.ConfigExact = false;
            k.Told = 31120;
            c << k;
        }
        {
            // A read afresh after the port came back, with the cell typed on its page: A is the detector the page
            // stands for, and takes it.
            Case k;
            k.Name = "A again after the port came back: the typed cell reaches A";
            k.Typed = {h2sWarning};
            k.When = Swap::BeforeUpdate;
            k.ToBLogger = {QStringLiteral("A1,W,   10, 19.5, 12.5,   25"), QStringLiteral("DW,W,")};
            k.ToBConfig = {QStringLiteral("A1,W,   10, 19.5, 12.5,   25"), QStringLiteral("DW,W,")};
            k.ConfigExact = false;
            k.Told = 5311;
            c << k;
        }
        {
            Case k;
            k.Name = "the third frame refused";
            k.Typed = {{3, QStringLiteral("Warning"), QStringLiteral("30")},
                       {3, QStringLiteral("Alarm"), QStringLiteral("60")},
                       {3, QStringLiteral("STEL"), QStringLiteral("210")}};
            k.RefuseOnA = QStringLiteral("refuse write 3");
            k.ToALogger = {QStringLiteral("A1,W,   10, 19.5, 10.0,   30"),
                           QStringLiteral("A2,W,   50, 18.0, 15.0,   60"),
                           QStringLiteral("AS,W,*****,*****,  5.0,  210")};
            // The serial number is written only when changed: the gases are the third frame.
            k.ToAConfig = {QStringLiteral("XZ,W,USER-A          "), QStringLiteral("XS,W,STATION-7       "),
                           QStringLiteral("GJ,W,HC    100    1%LEL,OXY  25.0  0.1VOL%,H2S 100.0  0.1ppm ,"
                                          "CO    500    1ppm ")};
            k.Told = 30760;
            c << k;
        }
        return c;
    }();
    return cases;
}

// Consecutive repeats (the link's resends) as one.
inline QStringList Collapsed(const QStringList& frames)
{
    QStringList out;
    for (const QString& f : frames) {
        if (out.isEmpty() || out.last() != f)
            out << f;
    }
    return out;
}

// Whether text holds every piece of the message between its arguments, whatever they are.
inline bool Says(const QString& text, int number)
{
    const QString marks(QLatin1Char('\x01'));
    const QStringList pieces = modMain::GetMessage(number, {marks, marks, marks, marks}).split(marks, Qt::SkipEmptyParts);
    return !pieces.isEmpty() &&
           std::all_of(pieces.begin(), pieces.end(), [&](const QString& p) { return text.contains(p); });
}

inline QStringList Writes(const QStringList& frames)
{
    return frames.filter(QRegularExpression(QStringLiteral("^..,W,")));
}

// Detector A, then B in its place, behind one port name (as a cradle keeps its device name).
struct TwoDetectors
{
    // Starts A with the controls every detector here gets and points the port name at it.
    bool StartA(const QStringList& controls)
    {
        if (!a.StartWith(kEveryDetector + controls))
            return false;
        port = links.filePath(QStringLiteral("ttyIR"));
        QFile::remove(port);
        return QFile::link(a.PtyPath(), port);
    }

    // Frames a detector received, once it has reported all of them.
    static QStringList Sent(SimFixture& sim)
    {
        sim.Get(QStringLiteral("VP")); // a barrier: the simulator reports in order
        QStringList sent = sim.Received();
        sent.removeAll(QStringLiteral("RC,R,"));
        return sent;
    }

    // Write frames A received, kept once A is gone.
    QStringList WritesToA()
    {
        if (!aStopped)
            aFrames = Writes(Sent(a));
        return aFrames;
    }

    // A's end of the line closes (the port name first, so that nothing finds a device behind it meanwhile),
    // then B is behind the same name. Returns once the link is in command mode with B and ready() holds.
    bool SwapToB(uclNvif& link, const QStringList& controls, const std::function<bool()>& ready = {})
    {
        WritesToA();
        aStopped = true;
        const quint64 before = link.ConnectionId();
        QFile::remove(port);
        a.Stop();
        if (!platform::WaitFor([&link] { return !link.PortOpen(); }, 5000))
            return false;
        if (!b.StartWith(kEveryDetector + controls) || !QFile::link(b.PtyPath(), port))
            return false;
        return platform::WaitFor(
            [&] { return link.Connected() && link.ConnectionId() != before && (!ready || ready()); }, 15000);
    }

    // A is taken out while the program waits for its answer and B is put in its place at once: returns
    // once B stands behind the port name, leaving the program to notice the loss and meet B in its own time
    // (AwaitB waits for that).
    bool PullAForB(uclNvif& link, const QStringList& controls)
    {
        WritesToA();
        aStopped = true;
        before = link.ConnectionId();
        QFile::remove(port);
        a.Stop();
        if (!platform::WaitFor([&link] { return !link.PortOpen(); }, 5000))
            return false;
        return b.StartWith(kEveryDetector + controls) && QFile::link(b.PtyPath(), port);
    }
    bool AwaitB(uclNvif& link)
    {
        return platform::WaitFor([&] { return link.Connected() && link.ConnectionId() != before; }, 15000);
    }

    QTemporaryDir links;
    QString port;
    SimFixture a;
    SimFixture b;
    bool aStopped = false;
    QStringList aFrames;
    quint64 before = 0; // the connection A was in when it was pulled
};

} // namespace updatecases

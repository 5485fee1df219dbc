// Detector A swapped for detector B behind the same open terminal (the simulator's "detector" control, as a
// relay or an infrared adapter that stays on its cable): no port loss, so only what the detector says it is
// can tell. Both programs' read and stopped-command tests walk this one table; each row says which write
// frames each detector received, whether the read stands, and the text the user got.
#pragma once

#include "tests/common/UpdateCases.h"
#include "tests/link/SimFixture.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QTest>

namespace swapcases {

enum class Command
{
    Read,     // Instrument Information, swapped during it
    Update,   // A read, H2S warning typed, then Update
    Clock,    // A read, then Date/Time Set
    PowerOff, // A read, then Power Off
    DataClear, // A read, then Data Clear (the logger's)
};

struct Case
{
    const char* Name = "";
    Command What = Command::Read;
    QString Swap;            // the simulator control that brings B in
    bool AtQuestion = false; // given while the command's question is open; else right before the command
    // Heads of the write frames each detector received from the command (repeats as one); the configuration
    // program writes every setting, so for it A's list names heads that must be there.
    QStringList ToALogger, ToAConfig, ToB;
    int Told = 0; // the text the user got: the red line of a read, the box and the red line of a command
    // The programs that walk the row (a command one of them lacks, a write only one of them sends).
    bool Logger = true;
    bool Config = true;
    // Write heads B must never receive (with them, ToB names heads that must be there, not all of them).
    QStringList NeverToB = {};
    // Given before the read the command follows: the read then stands for neither detector.
    QString BeforeRead = {};
    // Link ticks before each data-clear completion query.
    qint16 LinkDelay = 0;
};

// Both detectors, as the simulator gives them.
inline const QString kSerialA = QStringLiteral("NV2403150001");
inline const QString kSerialB = QStringLiteral("NV2403150002");
// The cell typed on A's page before Update: gas 3's warning point.
inline constexpr int kTypedGas = 2;
inline constexpr float kTypedWarning = 11.0f;

inline const QList<Case>& Cases()
{
    static const QList<Case> cases = [] {
        const auto heads = [](std::initializer_list<const char*> list) {
            QStringList out;
            for (const char* h : list)
                out << QLatin1String(h);
            return out;
        };
        QList<Case> c;
        c << Case{"during the settings read", Command::Read, QStringLiteral("detector B after 10"), false, {}, {}, {},
                  31110};
        c << Case{"at the histories, BO,R", Command::Read, QStringLiteral("detector B at BO,R"), false, {}, {}, {}, 31110};
        c << Case{"at the histories, SO,R", Command::Read, QStringLiteral("detector B at SO,R"), false, {}, {}, {}, 31110};
        c << Case{"during the settings read, a frame to an empty cradle", Command::Read,
                  QStringLiteral("detector B after 10 gap 1"), false, {}, {}, {}, 31110};
        // A silence at each change: the detector is made sure of before the frame is sent again.
        c << Case{"two swaps within one read, a silence at each", Command::Read,
                  QStringLiteral("detector B after 10 gap 1 back 1"), false, {}, {}, {}, 31110};
        // The opening serial read names no detector: the read's identity fields, at its end, tell.
        c << Case{"an opening serial read unanswered, B after the first frames", Command::Read,
                  QStringLiteral("fault drop 2; detector B after 5"), false, {}, {}, {}, 31110};
        c << Case{"an opening serial read refused, B after the first frames", Command::Read,
                  QStringLiteral("refuse IN,R 1; detector B after 5"), false, {}, {}, {}, 31110};
        c << Case{"between the read and Update", Command::Update, QStringLiteral("detector B"), false, {}, {}, {}, 31120};
        c << Case{"at the Update question", Command::Update, QStringLiteral("detector B"), true, {}, {}, {}, 31120};
        c << Case{"between two frames of Update's write", Command::Update, QStringLiteral("detector B at DW,W"), false,
                  heads({"A1,W"}), heads({"A1,W"}), heads({"DW,W"}), 31122};
        // B put in while the frame found the cradle empty: the link makes sure of the detector before it sends
        // the frame again, and sends B nothing; the text says what A took and which frame it may hold.
        c << Case{"between two frames of Update's write, after a silence", Command::Update,
                  QStringLiteral("detector B at A1,W gap 1"), false, {}, heads({"XZ,W"}), {}, 31129};
        c << Case{"at the Date/Time Set question", Command::Clock, QStringLiteral("detector B"), true, {}, {}, {}, 31120};
        c << Case{"between the check and the clock", Command::Clock, QStringLiteral("detector B at HC,W"), false, {}, {},
                  heads({"HC,W"}), 31122};
        c << Case{"at the Power Off question", Command::PowerOff, QStringLiteral("detector B"), true, {}, {}, {}, 31120};
        c << Case{"Data Clear, B before the click", Command::DataClear, QStringLiteral("detector B"), false, {}, {}, {},
                  31120, true, false};
        c << Case{"at the Data Clear question", Command::DataClear, QStringLiteral("detector B"), true, {}, {}, {},
                  31120, true, false};
        // A page that stands for no detector names none: nothing is sent to either, the user is told to read.
        c << Case{"Data Clear after a read that stood for neither", Command::DataClear, {}, false, {}, {}, {}, 31127,
                  true, false, {}, QStringLiteral("detector B after 10")};
        c << Case{"Power Off after a read that stood for neither", Command::PowerOff, {}, false, {}, {}, {}, 31127,
                  true, true, {}, QStringLiteral("detector B after 10")};
        // B takes the erase itself, no time between: the end check finds it, the erase is told failed, never done.
        c << Case{"Data Clear, B at XC,W", Command::DataClear, QStringLiteral("detector B at XC,W"), false, {},
                  {}, heads({"XC,W"}), 31122, true, false};
        // What is set on a page that stands for no detector belongs to none: Update sends nothing, and says why.
        c << Case{"Update after a read that stood for neither", Command::Update, {}, false, {}, {}, {}, 31127, true,
                  false, {}, QStringLiteral("detector B after 10")};
        // The link delay before XC,C is a quiet time: B put in then gets nothing, and A's erase is not told done.
        c << Case{"in the quiet wait before XC,C", Command::DataClear, QStringLiteral("detector B after 5"), false,
                  heads({"XC,W"}), {}, {}, 31129, true, false, {}, {}, 10};
        // The configuration program writes every setting: B put in right after A took the user ID, or the
        // station, takes the rest, but never A's serial number or dummy serial; the end check finds B.
        c << Case{"right after XZ,W of Update's write", Command::Update, QStringLiteral("detector B at XS,W"), false,
                  {}, heads({"XZ,W"}), heads({"XS,W"}), 31122, false, true, heads({"IN,W", "HN,W"})};
        c << Case{"right after XS,W of Update's write", Command::Update, QStringLiteral("detector B at GJ,W"), false,
                  {}, heads({"XZ,W", "XS,W"}), heads({"GJ,W"}), 31122, false, true, heads({"IN,W", "HN,W", "XS,W"})};
        return c;
    }();
    return cases;
}

// Gives the row's simulator controls, one after another ("; " between two).
inline bool Give(SimFixture& sim, const QString& controls)
{
    if (controls.isEmpty())
        return true;
    for (const QString& control : controls.split(QStringLiteral("; "))) {
        if (!sim.Control(control))
            return false;
    }
    return true;
}

// The rows the logger (logger) or the configuration program walks.
inline void AddRows(bool logger)
{
    QTest::addColumn<int>("row");
    for (int i = 0; i < Cases().size(); ++i) {
        if (logger ? Cases()[i].Logger : Cases()[i].Config)
            QTest::newRow(Cases()[i].Name) << i;
    }
}

// B's write heads as the row asks: exactly ToB, or (with NeverToB) those of ToB and none of NeverToB.
inline bool ToBMatches(const QStringList& got, const Case& c)
{
    if (c.NeverToB.isEmpty())
        return got == c.ToB;
    for (const QString& h : c.ToB) {
        if (!got.contains(h))
            return false;
    }
    for (const QString& h : c.NeverToB) {
        if (got.contains(h))
            return false;
    }
    return true;
}

// The frames the detector received while it was in the cradle, without the link's connect checks.
inline QStringList Reads(SimFixture& sim, QChar detector)
{
    sim.Get(QStringLiteral("VP")); // a barrier: the simulator reports in order
    QStringList frames = sim.ReceivedBy(detector);
    frames.removeAll(QStringLiteral("RC,R,"));
    return frames;
}

// Write frames the detector received while it was in the cradle, heads of repeats as one.
inline QStringList WriteHeads(SimFixture& sim, QChar detector)
{
    sim.Get(QStringLiteral("VP")); // a barrier: the simulator reports in order
    QStringList heads;
    for (const QString& f : updatecases::Writes(sim.ReceivedBy(detector))) {
        const QString head = f.left(4);
        if (heads.isEmpty() || heads.last() != head)
            heads << head;
    }
    return heads;
}

// The program's write frames as the row asks: exactly for B and the logger's A; those named, and no
// closing frame, for the configuration program's A.
inline bool WritesMatch(const QStringList& got, const QStringList& want, bool exact)
{
    if (exact)
        return got == want;
    for (const QString& h : want) {
        if (!got.contains(h))
            return false;
    }
    return !got.contains(QStringLiteral("DW,W"));
}

// The read's last frame to B: an identity read, made right after the read (or to make sure of the detector).
inline bool EndsWithIdentityRead(SimFixture& sim)
{
    const QStringList frames = Reads(sim, u'B');
    return !frames.isEmpty() && (frames.last() == QLatin1String("IN,R,") || frames.last() == QLatin1String("HN,R,"));
}

} // namespace swapcases

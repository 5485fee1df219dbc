// Commands stopped on their way to the detector, as a user meets them in either program, over the rig of two
// detectors behind one port name (UpdateCases.h): Update, Date/Time Set, Power Off and Span, each stopped by a
// swap at its question, by the detector going after it took a frame and before it answered, by a refusal,
// by no answer, or by a fresh read that fails. Both programs' tests walk this one table with one walker
// (Walk); each row says which write frames reach each detector and what the box and the information log say.
// Update stopped by a swap at its question or by a refusal are rows of UpdateCases.h.
#pragma once

#include "link/uclNvif.h"
#include "tests/common/UpdateCases.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QTest>

#include <functional>

namespace stoppedcases {

enum class Command
{
    Update,   // with the serial number typed on the page read from A
    Clock,    // Date/Time Set
    PowerOff, // Power Off
    Span,     // span calibration (the configuration program only)
};

enum class Stop
{
    SwapAtQuestion, // B takes A's place while the question is open (Span: while the calibration window is)
    Pulled,         // A takes the frame, stops answering, and B takes its place before the link gives up
    Refused,        // A refuses the frame
    Unanswered,     // A stops answering from the frame on, and stays
    FreshReadFails, // B in A's place before Update, refusing the frame (a read)
};

struct Case
{
    const char* Name = "";
    Command What = Command::Update;
    Stop How = Stop::Refused;
    QString Frame; // the head the stop acts on ("IN,W")
    // Heads of the write frames A receives (repeats as one); each program writes its own for Update.
    QStringList ToALogger;
    QStringList ToAConfig;
    // Texts the box says (each is found in it whatever its arguments); the configuration program's, when
    // it differs. The information log holds the box's text as well.
    QList<int> Told;
    QList<int> ToldConfig;
    // A line the serial log ends the command with; 0: none looked for.
    int SerialEnd = 0;
    bool Logger = true; // the logger has the command
};

// The serial number typed for Update.
inline const QString kTypedSerial = QStringLiteral("NV2403150009");

inline const QList<Case>& Cases()
{
    static const QList<Case> cases = [] {
        const QStringList identity{QStringLiteral("XZ,W"), QStringLiteral("XS,W"), QStringLiteral("IN,W")};
        const QStringList in{QStringLiteral("IN,W")};
        const auto one = [](const char* head) { return QStringList{QLatin1String(head)}; };
        QList<Case> c;
        c << Case{"Update: A went after it took IN,W", Command::Update, Stop::Pulled, "IN,W", in, identity,
                  {30813}, {30814}, 5538};
        c << Case{"Update: A does not answer IN,W", Command::Update, Stop::Unanswered, "IN,W", in, identity,
                  {30811}, {30812}, 5538};
        c << Case{"Update: B refuses the fresh read", Command::Update, Stop::FreshReadFails, "A1,R", {}, {},
                  {30800, 30835}, {}, 0};

        c << Case{"Date/Time Set: B at the question", Command::Clock, Stop::SwapAtQuestion, "HC,W", {}, {},
                  {30820, 30833}, {}, 5538};
        c << Case{"Date/Time Set: A went after it took HC,W", Command::Clock, Stop::Pulled, "HC,W", one("HC,W"),
                  one("HC,W"), {30819, 30826}, {}, 5538};
        c << Case{"Date/Time Set: A refuses", Command::Clock, Stop::Refused, "HC,W", one("HC,W"), one("HC,W"),
                  {30817, 30825}, {}, 5538};
        c << Case{"Date/Time Set: A does not answer", Command::Clock, Stop::Unanswered, "HC,W", one("HC,W"),
                  one("HC,W"), {30818, 30826}, {}, 5538};

        c << Case{"Power Off: B at the question", Command::PowerOff, Stop::SwapAtQuestion, "RO,W", {}, {},
                  {30820, 30833}, {}, 5508};
        c << Case{"Power Off: A went after it took RO,W", Command::PowerOff, Stop::Pulled, "RO,W", one("RO,W"),
                  one("RO,W"), {30819, 30828}, {}, 5508};
        c << Case{"Power Off: A refuses", Command::PowerOff, Stop::Refused, "RO,W", one("RO,W"), one("RO,W"),
                  {30817, 30827}, {}, 5508};
        c << Case{"Power Off: A does not answer", Command::PowerOff, Stop::Unanswered, "RO,W", one("RO,W"),
                  one("RO,W"), {30818, 30828}, {}, 5508};

        c << Case{"Span: B while the calibration window is open", Command::Span, Stop::SwapAtQuestion, "S1,W", {},
                  {}, {30820, 30833}, {}, 5516, false};
        c << Case{"Span: A went after it took S1,W", Command::Span, Stop::Pulled, "S1,W", {}, one("S1,W"),
                  {30819, 30830}, {}, 5516, false};
        c << Case{"Span: A refuses", Command::Span, Stop::Refused, "S1,W", {}, one("S1,W"), {30817, 30829}, {},
                  5516, false};
        c << Case{"Span: A does not answer", Command::Span, Stop::Unanswered, "S1,W", {}, one("S1,W"),
                  {30818, 30830}, {}, 5516, false};
        return c;
    }();
    return cases;
}

// The control line that makes detector A stop the row's command; empty: none on A.
inline QString ControlOnA(const Case& c)
{
    switch (c.How) {
    case Stop::Pulled:
    case Stop::Unanswered: return QStringLiteral("mute ") + c.Frame;
    case Stop::Refused: return QStringLiteral("refuse ") + c.Frame;
    case Stop::SwapAtQuestion:
    case Stop::FreshReadFails: break;
    }
    return {};
}

// Heads of frames, repeats as one.
inline QStringList Heads(const QStringList& frames)
{
    QStringList heads;
    for (const QString& f : frames) {
        const QString head = f.left(4);
        if (heads.isEmpty() || heads.last() != head)
            heads << head;
    }
    return heads;
}

// Rows for a test's data: one a case, its index in the column "row"; the logger's test leaves out the
// commands the logger does not have.
inline void AddRows(bool loggerOnly)
{
    QTest::addColumn<int>("row");
    for (int i = 0; i < Cases().size(); ++i) {
        if (!loggerOnly || Cases()[i].Logger)
            QTest::newRow(Cases()[i].Name) << i;
    }
}

// One row walked on a program's rig, which has read detector A. The program's test types, runs the command
// and answers its boxes; the walk stops the command as the row says and checks what reached each detector
// and what the box says. A check that fails ends the test function with the test failed.
class Walk
{
public:
    // swapToB puts B in A's place before the command, with the given controls on B, and returns once the
    // program is ready for the command again.
    Walk(const Case& c, uclNvif& link, updatecases::TwoDetectors& d, std::function<bool(const QStringList&)> swapToB)
        : m_c(c), m_link(link), m_d(d), m_swapToB(std::move(swapToB))
    {
    }

    // Readies the stop before the command: B already in A's place and refusing the fresh read, A's control,
    // or B put in A's place once A has taken the frame. False when the rig could not be readied.
    bool Arrange()
    {
        if (m_c.How == Stop::FreshReadFails && !m_swapToB({QStringLiteral("refuse ") + m_c.Frame}))
            return false;
        if (const QString control = ControlOnA(m_c); !control.isEmpty() && !m_d.a.Control(control))
            return false;
        if (m_c.How == Stop::Pulled) {
            m_d.a.setOnLine([this](const QString& line) {
                if (!m_swapped && line == QLatin1String("muted ") + m_c.Frame)
                    m_swapped = m_d.PullAForB(m_link, {});
            });
        }
        return true;
    }

    // The message number of the question the command asks before it writes (Span has its window instead).
    int Question() const { return m_c.What == Command::PowerOff ? 5347 : 5309; }
    // The command's question (Span: its calibration window) is open: B takes A's place, once, if the row
    // stops it there.
    void AtQuestion()
    {
        if (m_c.How == Stop::SwapAtQuestion && !m_swapped)
            m_swapped = m_d.SwapToB(m_link, {});
    }

    // After the command: B took A's place as the row says and received nothing of the command; A received
    // the write frames toA (heads, repeats as one).
    void CheckWrites(const QStringList& toA)
    {
        if (m_c.How == Stop::SwapAtQuestion || m_c.How == Stop::Pulled)
            QVERIFY(m_swapped);
        // B, met after the command, received nothing of it.
        if (m_c.How == Stop::Pulled)
            QVERIFY(m_d.AwaitB(m_link));
        QCOMPARE(Heads(m_d.WritesToA()), toA);
        const bool withB =
            m_c.How == Stop::SwapAtQuestion || m_c.How == Stop::Pulled || m_c.How == Stop::FreshReadFails;
        if (withB)
            QCOMPARE(updatecases::Writes(updatecases::TwoDetectors::Sent(m_d.b)), QStringList{});
    }

    // The box's text told says each of the texts and names the frame that stopped the command.
    void CheckTold(const QString& told, const QList<int>& texts)
    {
        for (const int n : texts)
            QVERIFY2(updatecases::Says(told, n), qPrintable(QStringLiteral("%1 not in: %2").arg(n).arg(told)));
        QVERIFY2(told.contains(m_c.Frame), qPrintable(told));
    }

private:
    const Case& m_c;
    uclNvif& m_link;
    updatecases::TwoDetectors& m_d;
    std::function<bool(const QStringList&)> m_swapToB;
    bool m_swapped = false;
};

} // namespace stoppedcases

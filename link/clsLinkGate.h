// Whom a frame that changes a detector may reach: the detector a scope names, made sure of on the wire, for as
// long as nothing could have changed unseen. A detector leaves the cradle and another comes only through a time
// in which none answers; so a confirmation ends at any silence (an unanswered frame, a resend, a time-out),
// reconnect or identity write, at any quiet time on the line (no exchange outstanding) longer than kQuietMs by the
// clock, whether or not the program's timers ran meanwhile, and at any time as long in which the link did not run
// at all (a stalled program cannot know what came on the line meanwhile, outstanding exchange or not). Swaps
// faster than that, between two frames of a running exchange, are left to the end checks.
#pragma once

#include "link/LinkIdentity.h"
#include "platform/BoundedWait.h"

#include <QtGlobal>

#include <optional>

class clsLinkGate
{
public:
    // A quiet time longer than this ends a confirmation. Lifting one detector out of the cradle and setting
    // another in takes a second or more; no exchange of a running command leaves the line quiet for so long,
    // so only the waits (link delay, completion polls, question boxes) and a stalled program meet it.
    static constexpr qint64 kQuietMs = 500;

    // What the gate says of a frame about to leave.
    enum class Verdict
    {
        Send,         // it may leave
        Check,        // make sure of the detector first (then ask again)
        NoTarget,     // a changing frame outside a scope that names a detector
        Crossed,      // a changing frame of a connection that has ended
        NotConnected, // a changing frame while the link is not in command mode
    };

    clsLinkGate();
    // The monotonic clock quiet times are measured by (not owned; null: the steady clock). Tests set their own.
    void setClock(platform::WaitClock* clock);
    // The time by that clock, in milliseconds: for a bound only. What the line did is judged from Ran().
    qint64 NowMs() const { return Now(); }

    // --- Scopes ---
    // The changing frames from now go to expected; none: the command stands for no detector, and none leaves.
    void OpenWrite(std::optional<DetectorIdentity> expected);
    void CloseWrite();
    bool WriteScope() const { return m_writeScope; }
    const std::optional<DetectorIdentity>& Target() const { return m_target; }
    // An identity write changed what the detector says it is: the target follows, unconfirmed.
    void Retarget(const DetectorIdentity& changed);
    // The read frames from now stand for expected, made sure of right now in connection; whole: by every
    // identity field it holds, not by its serial number alone.
    void OpenRead(const DetectorIdentity& expected, quint64 connection, bool whole);
    void CloseRead();
    const std::optional<DetectorIdentity>& ReadOf() const { return m_readOf; }
    bool ReadWhole() const { return m_readWhole; }

    // --- What happens on the line ---
    // A silence: the detector may have changed since anything was made sure of.
    void Silence();
    // The link runs (an event reached it), before it does anything else: the one reading of the clock for the
    // event, which every judgment of the event takes (now). A time longer than the bound since the link last ran
    // is one in which the program did not run, and whatever came meanwhile may be another detector's: one
    // silence, whatever was outstanding. A hold-up between two readings is found here, by the later one, and so
    // is always the program's absence, never a quiet line.
    qint64 Ran();
    void Ran(qint64 now);
    // Bytes came, or a frame left, at now: the line is not quiet.
    void Heard(qint64 now);
    // The line as it stands at now; outstanding: an exchange waits for its answer (its time-out judges the
    // silence). A quiet time longer than the bound is one silence, however long it lasts.
    void Observe(bool outstanding, qint64 now);
    // Nothing was heard on the line for at least the bound before now.
    bool QuietForBound(qint64 now) const;
    // Every silence so far; a check that saw one inside it is no unbroken run of answers.
    quint64 Silences() const { return m_silences; }
    // The silences that were times in which the link did not run (the program held up): they say nothing of
    // the detector, only that the program could not watch the line.
    quint64 Stalls() const { return m_stalls; }
    // A changing frame of the write scope left.
    void Changed();
    // A silence or quiet time came after the scope's last changing frame left: a detector found on the line
    // now came in it, after every frame answered before it went to the detector confirmed then.
    bool BrokenSinceChange() const { return m_changeSent && m_silences > m_changedAt; }

    // --- Confirmation ---
    // The check found the expected detector in connection, with no silence since silences (Silences() then).
    void Confirm(quint64 connection, quint64 silences);
    void Unconfirm() { m_confirmed = false; }
    // Made sure of in connection, and nothing could have changed since (as last observed).
    bool Fresh(quint64 connection) const;

    // The verdict at now on a frame about to leave (the line's quiet time observed first: no exchange is
    // outstanding at that moment): changes (the command table says it changes or erases a detector), the
    // connection and link mode now, and the connection a write is bound to (none: unbound).
    Verdict Admit(bool changes, quint64 connection, bool commandMode, std::optional<quint64> binding, qint64 now);

private:
    qint64 Now() const;

    mutable platform::SteadyClock m_steady;
    platform::WaitClock* m_clock = nullptr;
    bool m_writeScope = false;
    std::optional<DetectorIdentity> m_target;
    std::optional<DetectorIdentity> m_readOf;
    bool m_readWhole = false;
    bool m_confirmed = false;
    quint64 m_confirmedIn = 0;
    quint64 m_confirmedAt = 0; // Silences() when confirmed
    quint64 m_silences = 0;
    quint64 m_stalls = 0;
    qint64 m_lastRan = 0;   // an event last reached the link
    qint64 m_lastHeard = 0; // bytes came or a frame left
    qint64 m_lastBusy = 0;  // an exchange was last seen outstanding
    bool m_quietCounted = false;
    bool m_changeSent = false;
    quint64 m_changedAt = 0; // Silences() when the scope's last changing frame left
};

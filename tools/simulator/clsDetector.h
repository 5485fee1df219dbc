// The simulated detector: answers the PC's command frames from its command table, with faults on request.
#pragma once

#include "clsFlash.h"
#include "clsInstrumentState.h"
#include "modSimFrame.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

class clsOutput;
class clsPty;

class clsDetector : public QObject
{
    Q_OBJECT
public:
    clsDetector(clsPty& pty, clsOutput& output, QObject* parent = nullptr);

    // Applies one control line ("fault checksum 2", "split 3", "silence on", "baud 9600",
    // "reply DN,R 1.0,2.0,3.0,4.0", "fault none", "off 5", "mute IN,W", "mute none", the flash lines of
    // clsFlash and the settings lines of clsInstrumentState). False with a reason for a line it does not
    // know. "mute <head>": from the first frame of that head on, the detector takes frames and answers
    // none (as one taken out of the cradle mid-write), and reports "muted <head>" once. "late <head>":
    // the next reply of that head is held back and goes out in one write with the detector's next reply
    // (as on a slow line: the answer to the first send comes with the answer to the resend); "late none";
    // "late <head> skip <n> with <k>": the reply after n more of that head, sent right before the k-th reply
    // that follows it.
    // "slow <head> <ms> [skip <n>]": the next reply of that head (after n more of them) goes out on its own ms
    // later, while the detector answers what comes meanwhile (a slow detector answers a frame after its time-out
    // and its resend too); "slow none".
    // "again <head> skip <n> after <k> [pieces <p>] [behind] [twice]": the reply to the frame of that head after n
    // more of them is not sent on time (with twice: it is, as well) but once on its own, right after the k-th frame
    // of that head that follows it and before that frame's answer (with behind: right after its answer), in pieces
    // of p bytes a few ms apart (0: whole); "again none". A late answer at a moment the test chooses, whatever
    // the time.
    // All apply to a block's raw bytes as to a frame.
    // "detector A|B [after <n>|at <head>] [gap <m>] [back <k>]": the other detector takes the cradle behind the same
    // open terminal, once n more frames have come, or for the first frame of head (neither: at once), and
    // the m frames after the change find an empty cradle (each reported "empty <frame>"); the change is
    // reported "swapped <A|B>"; with "back <k>" the first detector returns the same way (its own gap of m
    // frames) once the other has taken k frames. The settings lines act
    // on the detector in the cradle; the flash memory and the faults belong to the cradle.
    bool Apply(const QString& line, QString* reason);

private:
    enum class ReplyKind
    {
        Fields, // head, comma, the entry's fields
        Block,   // the raw bytes of a flash block, no frame
        Listing, // a chain of listing frames of the flash
    };
    struct CommandEntry
    {
        const char* Head;
        ReplyKind Kind;
        const char* Fields;
    };
    static const QList<CommandEntry>& CommandTable();
    // The lines "detector ..." and "fault ..." of Apply.
    bool ApplySwapLine(const QStringList& words, QString* reason);
    bool ApplyFaultLine(const QStringList& words, QString* reason);

    void OnBytes(const QByteArray& bytes);
    void OnFrame(const modSimFrame::Incoming& frame);
    void Answer(const QByteArray& head, const QByteArray& arguments);
    // Sends one reply frame through the faults: silence, drop, corrupted checksum.
    void SendReply(const QByteArray& frame);
    // Sends a block's raw bytes, late or slow as asked.
    void SendRaw(const QByteArray& head, const QByteArray& bytes);
    // A reply of head held back for a later one ("late") or sent after a pause ("slow"): true when taken.
    bool HoldOrDelay(const QByteArray& head, const QByteArray& bytes);
    // The held reply when the reply about to go is the one it goes before; else nothing.
    QByteArray TakeHeld();
    // The detector of index takes the cradle.
    void SwapTo(int index);

    clsPty& m_pty;
    clsOutput& m_output;
    QByteArray m_buffer;
    QByteArray m_lastReply;
    QList<QByteArray> m_chain; // further frames of a reply, each sent on the PC's ACK
    QHash<QByteArray, QByteArray> m_fields;
    clsFlash m_flash;
    // Detectors A and B (settings, clock, calibration, data clear, power-off); m_in is in the cradle.
    clsInstrumentState m_states[2] = {clsInstrumentState(), clsInstrumentState::OtherDetector()};
    int m_in = 0;
    int m_swapTo = -1;   // the detector a pending change brings in; -1: none
    int m_swapAfter = 0; // frames still to come before it
    QByteArray m_swapAt; // or the head of the first frame it takes
    int m_emptyLeft = 0; // frames that find the cradle empty
    int m_emptyFrames = 0;
    int m_swapBack = 0; // frames the other detector takes before the first one returns; 0: it stays

    bool m_silence = false;
    QByteArray m_muteHead; // "mute": the head that silences the detector; empty: none
    bool m_muted = false;
    QByteArray m_lateHead; // "late": the head whose next reply is held back; empty: none
    QByteArray m_held;     // the reply held back, sent before the m_heldFor-th reply from now
    int m_heldFor = 0;
    int m_lateSkip = 0; // replies of the late head still sent on time first
    int m_lateWith = 1; // the reply after the held one that it goes before
    QByteArray m_slowHead; // "slow": the head whose next reply goes out after m_slowMs; empty: none
    int m_slowMs = 0;
    int m_slowSkip = 0; // replies of that head still answered on time first
    // "again": the head, replies of it still answered on time first, the frames of it after which the copy goes
    // (counted once it is held), its pieces, after the answer rather than before, answered on time as well.
    bool ApplyAgainLine(const QStringList& words, QString* reason);
    // A frame of head came: the copy goes before its answer (true) or behind it (false), when its turn has come.
    void AgainBefore(const QByteArray& text);
    void AgainBehind(const QByteArray& text);
    QByteArray m_againHead;
    int m_againSkip = 0;
    int m_againAfter = 0;
    int m_againPieces = 0;
    bool m_againBehind = false;
    bool m_againTwice = false;
    QByteArray m_againCopy; // held until its moment
    bool m_againDue = false; // the k-th frame came; the copy goes behind its answer
    // After a power-off the detector is off for the next m_offFrames frames: it answers none of them.
    int m_offFrames = 0;
    int m_offLeft = 0;
    int m_dropCount = 0;     // replies still to drop; -1 every one
    int m_checksumCount = 0; // replies still to corrupt; -1 every one
};

// One report line on standard output ("rx RC,R,", "ok split 3").
void Report(const QString& line);

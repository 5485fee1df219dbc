// The simulated detector's settings and actions: what it answers to the settings reads, what the writes
// change, the clock, zero and span calibration, data clear and power-off, with refusals on request.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

class clsInstrumentState
{
public:
    // Starts with a detector of four gases (HC, OXY, H2S, CO) and plain settings.
    clsInstrumentState();
    // Detector B: the same gases, with another serial number, station, user and alarm points, and its own
    // latest calibration and bump test.
    static clsInstrumentState OtherDetector();

    // The reply bytes for a command of this class ("XZ,W" and its arguments); nothing for another head.
    std::optional<QByteArray> Answer(const QByteArray& head, const QByteArray& arguments);

    // Applies a control line of this class:
    //   set <code> <value>        the value a read of <code> ("XZ") answers, as written after the code
    //   get <code>                prints "value <code> <value>" (what the detector now holds)
    //   refuse <head> [count] [nak]  refuses <head> ("XS,W"): a read answers SUB without fields, an echo
    //                             write keeps its value and echoes the old one, a clock write echoes
    //                             the old clock, every other write or query answers SUB; an action
    //                             (RO,W, S1,W, SZ,W ...) refused with "nak" answers NAK instead
    //   refuse write <n>          answers the n-th write frame from now on (",W" of any head), and every
    //                             later write of its head, with SUB
    //   refuse none
    //   keep <head> [count]       a four-value write (A1,W ...) is answered with the values the detector
    //                             already holds, which it keeps
    //   keep none
    //   busy XC|SZ <n>            the next data clear or zero calibration reports "still running" to
    //                             n completion queries
    //   result SZ|S2 <four>|none  the zero result, or the span result sent after each span start
    //   result S1 <four>|none|empty  the span result carried in the span start's own reply (no ACK then);
    //                             empty: nothing after the head's comma
    //   result S1then <text>|sub|none  a further frame of the span start's head right behind its reply
    // handled is false for a line of another verb; false with a reason for a bad line of these verbs.
    bool Apply(const QStringList& words, const QString& line, QString* reason, bool* handled);

private:
    // How the detector answers a write of a setting.
    enum class WriteKind
    {
        None,       // read only
        Echo,       // stores the value and echoes it
        FourValues, // stores four gas values and echoes them
        Accept,     // stores the value and answers ACK
        FrameEcho,  // stores the value and echoes the whole frame (the clock)
    };
    struct Setting
    {
        const char* Code;
        WriteKind Write;
    };
    static const QList<Setting>& Settings();
    static const Setting* FindSetting(const QByteArray& code);

    // True when this answer to head is to be refused or kept (counts a limited one down).
    static bool TakeCount(QHash<QByteArray, int>& counts, const QByteArray& head);
    bool TakeRefusal(const QByteArray& head) { return TakeCount(m_refusals, head); }
    std::optional<QByteArray> AnswerSetting(const Setting& setting, const QByteArray& head, const QByteArray& arguments,
                                            bool refused);
    std::optional<QByteArray> AnswerAction(const QByteArray& head, const QByteArray& arguments, bool refused);

    QHash<QByteArray, QByteArray> m_values; // by code: the text a read answers with
    QHash<QByteArray, int> m_refusals;      // by head: answers still to refuse; -1 every one
    QSet<QByteArray> m_nakRefusals;         // heads of actions refused with NAK rather than SUB
    QHash<QByteArray, int> m_keeps;         // by head: four-value writes still to keep; -1 every one
    int m_writesBeforeRefusal = 0;          // write frames still to pass before the refused one; 0: none
    QByteArray m_refusedWrite;              // the head of the write refused by its place
    int m_clearBusy = 0;                    // "still running" answers after each data clear
    int m_clearLeft = 0;
    int m_zeroBusy = 0; // the same for each zero calibration
    int m_zeroLeft = 0;
    QByteArray m_zeroResult = "0000";
    QByteArray m_spanResult; // empty: no span result is sent
    QByteArray m_spanStartResult = "0000"; // the span start's result, as the zero's; empty: ACK alone
    QByteArray m_spanThen;                 // "result S1then"; empty: none
    bool m_spanStartBare = false;          // the span start's reply ends at its head's comma
};

// The one route of every command that changes a detector, in both programs (Update, Date/Time Set, Power Off and
// the automatic one, Data Clear by hand and in the automatic sequence, zero and span calibration). A page that
// stands for no detector is refused and told; the question; the link's scope naming the page's detector; the
// detector made sure of on the wire; the command's frames, which end with the link's one end check and the
// command's end line in the serial log; what stopped it told in the red line, the box and the serial log. A
// command gives its texts and its steps; none of them does any of these steps beside the route.
#pragma once

#include "common/CommandHost.h"
#include "link/LinkIdentity.h"

#include <QString>
#include <QtGlobal>

#include <functional>
#include <optional>

class uclNvif;

class DetectorCommand
{
public:
    // Where what stopped the command is shown as a box.
    enum class Box
    {
        Always,  // here, with the command's failure line where nothing more is known
        WithWhy, // here, only where the route or the command knows why
        Caller,  // by the caller, from Outcome::Why (a window of its own shows it)
    };

    struct Texts
    {
        QString Name;             // the command as the texts name it ("Date/Time Set")
        QString Title;            // the title of its boxes
        int Question = 0;         // its question's text and title; 0: it asks none (the automatic sequence)
        int QuestionTitle = 0;
        int FailedLine = 0;       // the serial log's end line of the command stopped before its frames (0: none)
        int FailedInfo = 0;       // the red line of a command whose frames did not go through (0: none)
        int NotConnectedInfo = 0; // with no detector connected: this red line and NotConnectedLine in the serial
        int NotConnectedLine = 0; // log, nothing sent; 0: the command goes on and the link refuses its frames
        Box Shown = Box::Always;
    };

    enum class Result
    {
        Declined,     // No to the question: nothing done, nothing written
        NotConnected, // no detector connected: nothing sent
        NotSent,      // stopped before any frame: the page stands for no detector, or another one is connected
        Done,         // the detector did it, and is still the one meant
        Failed,       // its frames did not all go through, or the end check found another detector
    };
    struct Outcome
    {
        Result Ended = Result::Declined;
        QString Why;          // what stopped it, as its box says
        bool Began = false;   // the frames were about to go (Begin ran)
        bool Swapped = false; // the link found another detector (or could not tell which one) on the line
    };

    // What the command's own preparations found.
    struct Prepared
    {
        bool Go = true;
        // Not Go: why nothing is sent, told as the route tells every command stopped before any frame (the serial
        // log with the command's end line, the red line, the box); empty: the step has told the user itself.
        QString Stop;
        // The connection the command is bound to; none: the link's connection after the preparations.
        std::optional<quint64> Connection;
    };

    // What the command does in its place. Body is the command; every other step may be left empty.
    struct Steps
    {
        // Whether the page stands for a detector the command may change; empty: the page's identity says.
        std::function<bool()> Stands;
        // After the page's check, before the question: the command's own preparations. Empty: it goes on.
        std::function<Prepared()> Prepare;
        // After Yes: the program's other commands wait from here.
        std::function<void()> Hold;
        // The detector made sure of: right before the frames (the progress window, the green line).
        std::function<void()> Begin;
        // The frames, through the link, bound to connection; true when the detector did what was asked (the
        // link's end check included).
        std::function<bool(quint64 connection)> Body;
        // What the frames sent, as the texts name them, for the text of a detector changed.
        std::function<QString()> Sent;
        // After frames that did not go through: why, as the command tells it; swapped is the route's text of a
        // detector changed (empty: none). Empty: the swap text, or the command's failure line.
        std::function<QString(const QString& swapped)> Why;
        // The red line of a failed command, where it depends on how it failed; empty: Texts::FailedInfo.
        std::function<int()> FailedInfo;
        // After the command, before its box (not after No): the program's own steps.
        std::function<void(const Outcome&)> End;
    };

    DetectorCommand(uclNvif& link, CommandHost& host, Texts texts);

    // page gives the detector the page stands for; it is asked again after Prepare.
    Outcome Run(const std::function<std::optional<DetectorIdentity>()>& page, const Steps& steps);

private:
    // Stopped before any frame: the serial log ends the command as the box does, the red line says why.
    void StoppedBeforeFrames(const QString& why);
    Outcome Finish(Outcome outcome, const Steps& steps);

    uclNvif& m_link;
    CommandHost& m_host;
    Texts m_texts;
};

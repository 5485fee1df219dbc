// The one route of every command that changes a detector, in both programs (Update, Date/Time Set, Power Off and
// the automatic one, Data Clear by hand and in the automatic sequence, zero and span calibration): the command's
// preparations; a page that stands for no detector refused; the question; the link's scope naming the page's
// detector; the detector made sure of on the wire; the command's frames, which end with the link's one end check
// and the command's end line in the serial log; what stopped it told in the red line, the box and the serial log.
// A command gives its texts and its steps, and its steps return what they found: the route alone tells it.
#pragma once

#include "common/CommandHost.h"
#include "link/LinkIdentity.h"
#include "link/uclNvif.h"

#include <QString>

#include <functional>
#include <optional>
#include <utility>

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
        // Why its frames stopped names the settings that went before the frame: kept beside a detector changed.
        bool WhyNamesWritten = false;
        // FailedInfo tells only of a frame the detector may have acted on (not one refused, nor one kept back).
        bool FailedInfoOnlyIfUnknown = false;
    };

    enum class Result
    {
        Declined,     // No to the question: nothing done, nothing written
        NotConnected, // no detector connected: nothing sent
        NotSent,      // stopped before any frame: by the preparations, the page, or another detector connected
        Done,         // the detector did it, and is still the one meant
        Failed,       // its frames did not all go through, or the end check found another detector
    };
    struct Outcome
    {
        Result Ended = Result::Declined;
        QString Why;          // what stopped it, as its box says
        bool Began = false;   // the frames were about to go (Body ran)
        bool Swapped = false; // the link found another detector (or could not tell which one) on the line
        // Once Body ran, as the link says: how the frames' last exchange ended, and whether the detector took one
        // that changes it (a write that had something to write).
        uclNvif::Ending Last = uclNvif::Ending::Done;
        bool Took = false;
    };

    // Why a command stops before its frames, and where the route tells it: the box under Title (empty: Texts::Title).
    struct Stop
    {
        // The red line, the box and the serial log with the command's end line (Texts::FailedLine).
        static Stop Everywhere(const QString& why) { return {why, true, true, true, {}}; }
        static Stop InRedLine(const QString& why) { return {why, true, false, false, {}}; }
        static Stop InBox(const QString& why, const QString& title) { return {why, false, true, false, title}; }
        static Stop InRedLineAndBox(const QString& why, const QString& title)
        {
            return {why, true, true, false, title};
        }
        static Stop Declined() { return {}; } // No to a question of the preparations: nothing is told
        QString Why;
        bool RedLine = false, Boxed = false, SerialLog = false;
        QString Title;
    };
    // What the command's preparations found.
    struct Prepared
    {
        Prepared() = default;
        // A step returns its stop as what it found.
        Prepared(Stop stop) : Stopped(std::move(stop)) {}
        explicit Prepared(std::optional<quint64> connection) : Connection(connection) {}
        std::optional<Stop> Stopped; // none: the command goes on
        // The connection the command is bound to; none: the link's connection after the preparations.
        std::optional<quint64> Connection;
    };
    // What the command's frames did.
    struct Frames
    {
        bool Done = false; // the detector did what was asked, the link's end check included
        QString Why;       // why they did not go through, as the command tells it; empty: not known
    };

    // What the command does in its place. Body is the command; every other step may be left empty.
    struct Steps
    {
        // Before the question: the command's own preparations; after them the route refuses a page that stands
        // for no detector. Empty: it goes on, bound to the link's connection.
        std::function<Prepared()> Prepare;
        // After Yes: the program's other commands wait from here.
        std::function<void()> Begin;
        // The detector made sure of: the frames, through the link, bound to connection.
        std::function<Frames(uclNvif::Bound connection)> Body;
        // After the command, before its box (not after No): the program's own steps.
        std::function<void(const Outcome&)> End;
    };

    DetectorCommand(uclNvif& link, CommandHost& host, Texts texts);

    // page gives the detector the page stands for, after the preparations.
    Outcome Run(const std::function<std::optional<DetectorIdentity>()>& page, const Steps& steps);

private:
    // Stopped before any frame: told where the stop says, nothing sent.
    Outcome Stopped(const Stop& stop, const Steps& steps);
    // The program's own steps, then the box of a command that did not go through (titled boxTitle; none: no box).
    Outcome Finish(Outcome outcome, const Steps& steps, const std::optional<QString>& boxTitle);

    uclNvif& m_link;
    CommandHost& m_host;
    Texts m_texts;
};

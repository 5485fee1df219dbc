// What a command that talks to the detector needs of the program that runs it, in both programs: the boxes,
// the information log and the progress window of a write. Update, Date/Time Set and Power Off go through it.
#pragma once

#include <QString>

class CommandHost
{
public:
    enum class Tone
    {
        Progress, // green
        Failure,  // red
    };

    // A box: a refusal (critical), a question (Yes/No; true for Yes), a completion (information).
    virtual void Refuse(const QString& text, const QString& title) = 0;
    virtual bool Ask(const QString& text, const QString& title) = 0;
    virtual void Inform(const QString& text, const QString& title) = 0;
    // One line of the information log.
    virtual void Log(const QString& text, Tone tone) = 0;
    // The progress window of a write, opened (with the start line of the serial log) and closed; the
    // program's other commands wait meanwhile.
    virtual void WriteStarted() = 0;
    virtual void WriteEnded() = 0;

protected:
    ~CommandHost() = default;
};

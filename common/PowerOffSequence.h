// Power Off, the one way both programs switch the connected detector off: ask, switch off the detector
// connected at the question (and no other that connects meanwhile), let the program start afresh, say how it
// went.
#pragma once

#include "common/CommandHost.h"

#include <QString>
#include <QtGlobal>

#include <functional>

class uclNvif;

class PowerOffSequence
{
public:
    // failedText: the program's information-log line of a power-off the detector did not take.
    PowerOffSequence(uclNvif& link, CommandHost& host, int failedText);

    // The question; the detector connected now is the one Power Off is for. True for Yes.
    bool Ask();

    enum class Result
    {
        NotConnected, // no detector: nothing sent
        Off,          // the detector took the power-off
        NotOff,       // refused, unanswered, or the detector went before it answered
        NotSent,      // the detector of the question is gone: nothing sent to the one connected now
    };
    // After Ask: the power-off and its lines. afterwards(acknowledged) runs once the frame went out (the port
    // is released then), before the outcome's lines, so that a program that starts afresh keeps them.
    Result SwitchOff(const std::function<void(bool acknowledged)>& afterwards);
    // After SwitchOff, once the program's commands are given back: the box of a power-off that did not
    // happen, with the reason its last line gave.
    void ShowStop();

private:
    uclNvif& m_link;
    CommandHost& m_host;
    int m_failedText;
    quint64 m_connection = 0;
    QString m_stop; // the reason of a power-off that did not happen
};

// The part of a message text before its first argument, to find its line whatever the date.
#pragma once

#include "messages/Messages.h"

#include <QString>

inline QString MessageLead(int number)
{
    return modMain::GetMessage(number, {QStringLiteral("\x01")}).section(QLatin1Char('\x01'), 0, 0);
}

// The configuration program's reply checking: the link's own, less the log downloads and the second span
// step, with the span result in the span command's reply, the calibration-limit display as a 1/0 switch
// and the user password beside its switch.
#pragma once

#include "link/clsReplyParser.h"

class clsConfigReplyParser : public clsReplyParser
{
public:
    // Layouts of this parser's own rows.
    static constexpr ReplyLayout DispCalLimitSwitch = static_cast<ReplyLayout>(1000);
    static constexpr ReplyLayout UserPasswordRead = static_cast<ReplyLayout>(1001);
    static constexpr ReplyLayout UserPasswordEcho = static_cast<ReplyLayout>(1002);
    static_assert(DispCalLimitSwitch >= ReplyLayout::FirstExtension);

    clsConfigReplyParser();

protected:
    bool ApplyLayout(uclNvif& link, const LinkCommandEntry& entry, const Reply& reply) override;
};

// The configuration program's reply checking: the link's own, less the log downloads and the second span
// step, with the span result in the span command's reply, the calibration-limit display as a 1/0 switch
// and the user password beside its switch.
//
// The alarm points and auto-calibration values keep the link's rows: a field there is a number or
// "*****", and on those the configuration program's TextToValue and the link's agree.
#include "link/clsConfigReplyParser.h"

#include "instrument/clsInstrument.h"
#include "instrument/modGasCommon.h"
#include "link/uclNvif.h"

namespace {

using K = ReplyKind;
using L = ReplyLayout;
using R = ReplyRule;

bool IsNumber(const QString& text)
{
    double number = 0.0;
    return modGasCommon::ParseDecimal(text, number);
}

// "1" when the switch is on, "0" when off.
QString SwitchText(qint16 value)
{
    return value != 0 ? QStringLiteral("1") : QStringLiteral("0");
}

} // namespace

clsConfigReplyParser::clsConfigReplyParser()
{
    LinkCommandTable& table = CommandTable();
    // This program downloads no logs and sends no second span step.
    for (const char* head : {"IH,R", "DR,R", "DJ,R", "VE,R", "TV,R", "DO,R", "S2,W", "S2,C"})
        table.removeEntry(head);
    // The span command's reply carries the four results itself.
    table.setEntry({"S1,W", K::Write, L::SpanResult, R::Layout});
    table.setEntry({"SD,R", K::Read, DispCalLimitSwitch, R::Layout});
    table.setEntry({"MP,R", K::Read, UserPasswordRead, R::Layout});
    table.setEntry({"MP,W", K::Write, UserPasswordEcho, R::Layout});
}

bool clsConfigReplyParser::ApplyLayout(uclNvif& link, const LinkCommandEntry& entry, const Reply& reply)
{
    const ReplyLayout layout = entry.Layout;
    if (layout != DispCalLimitSwitch && layout != UserPasswordRead && layout != UserPasswordEcho)
        return clsReplyParser::ApplyLayout(link, entry, reply);

    clsInstrument* inst = link.CurrentInstrument();
    const QString field0 = reply.Field(0);
    // Each of these rows starts with a number; anything else is refused with nothing stored.
    if (!inst || !IsNumber(field0))
        return false;

    if (layout == DispCalLimitSwitch) {
        // On when the field begins with "1", as the other switches read.
        inst->setDispCalLimit(field0.startsWith(u'1') ? 1 : 0);
        inst->setChange_DispCalLimit(false);
        return true;
    }
    if (layout == UserPasswordRead) {
        inst->setUserPassword(field0.startsWith(u'1') ? 1 : 0);
        inst->setUserPassword2(reply.Field(1)); // exactly as received, blanks and all
        inst->setChange_UserPassword(false);
        inst->setChange_UserPassword2(false);
        return true;
    }
    // The echo of a password write: the switch and the password as sent, letter case counting.
    return field0.trimmed() == SwitchText(inst->UserPassword()) && reply.Field(1).trimmed() == inst->UserPassword2();
}

// The texts of stopped commands.
#include "common/CommandStops.h"

#include "instrument/SettingItems.h"
#include "messages/Messages.h"
#include "platform/StringTable.h"

#include <QStringList>

namespace CommandStops {

namespace {

using Ending = uclNvif::Ending;

QString StopMessage(int number, const QVariantList& args = {})
{
    return modMain::GetMessage(number, args);
}

// A frame head as the texts show it: "A1,W".
QString HeadText(const QByteArray& head)
{
    return QString::fromLatin1(head);
}

QString ItemCaption(SettingItem item)
{
    return StopMessage(SettingItems::Of(item).Parts().front().Compare.Caption);
}

QString ItemHead(SettingItem item)
{
    return QLatin1String(SettingItems::Of(item).Command) + QStringLiteral(",W");
}

// The reads of what the detector reports beside its settings, by the caption the texts give them.
struct ReadCaption
{
    const char* Code;
    int Caption;
};
constexpr ReadCaption kReadCaptions[] = {
    {"HC", 30821}, // date and time
    {"VP", 31100}, // ROM number
    {"VS", 31101}, // program check sum
    {"HA", 31102}, // A/D converter values
    {"SO", 31103}, // latest calibration
    {"BO", 31104}, // latest bump test
    // The identity reads, where the program's own caption of the setting is not at hand.
    {"IN", 31140},
    {"HN", 31141},
    {"XS", 31142},
    {"XZ", 31143},
};

// A read as the user knows it: what it reads with its frame head, "Warning (A1,R)"; never a head alone.
QString ReadName(const QByteArray& head)
{
    const QByteArray code = head.left(2);
    // A read is never told without its name: a caption this program's tables do not hold falls to the next one.
    for (const SettingItem item : SettingItems::All()) {
        if (code != SettingItems::Of(item).Command)
            continue;
        bool found = false;
        platform::StringTableText(SettingItems::Of(item).Parts().front().Compare.Caption, &found);
        if (found)
            return StopMessage(30810, {ItemCaption(item), HeadText(head)});
        break;
    }
    for (const ReadCaption& read : kReadCaptions) {
        if (code == read.Code)
            return StopMessage(30810, {StopMessage(read.Caption), HeadText(head)});
    }
    return StopMessage(30810, {StopMessage(31105), HeadText(head)});
}

int CommandCaption(Command command)
{
    switch (command) {
    case Command::Clock: return 30821;
    case Command::PowerOff: return 30822;
    case Command::Span: return 30823;
    case Command::Zero: return 30824;
    case Command::DataClear: return 31150;
    }
    return 30821;
}

// What the detector was left with: the command was refused (not done), or its outcome is not known. A
// completion query refused after the erase was taken leaves it not known.
int Consequence(Command command, bool refused, const QByteArray& head)
{
    if (command == Command::DataClear && refused && !head.startsWith("XC,W"))
        refused = false;
    switch (command) {
    case Command::Clock: return refused ? 30825 : 30826;
    case Command::PowerOff: return refused ? 30827 : 30828;
    case Command::Span: return refused ? 30829 : 30830;
    case Command::Zero: return refused ? 30831 : 30832;
    case Command::DataClear: return refused ? 31151 : 31152;
    }
    return 30826;
}

} // namespace

QString WrittenList(const uclNvif::WriteReport& report)
{
    QStringList written;
    for (const SettingItem item : report.Written)
        written << StopMessage(30810, {ItemCaption(item), ItemHead(item)});
    return written.join(StopMessage(30762));
}

QString WriteName(const QByteArray& head, const QString& command)
{
    const QByteArray code = head.left(2);
    // A read is never told without its name: a caption this program's tables do not hold falls to the next one.
    for (const SettingItem item : SettingItems::All()) {
        if (code != SettingItems::Of(item).Command)
            continue;
        bool found = false;
        platform::StringTableText(SettingItems::Of(item).Parts().front().Compare.Caption, &found);
        if (found)
            return StopMessage(30810, {ItemCaption(item), HeadText(head)});
        break;
    }
    return StopMessage(30810, {command, HeadText(head)});
}

QString WriteText(const uclNvif::WriteReport& report)
{
    const QString list = WrittenList(report);
    const bool first = report.Written.empty();
    if (report.Closing) {
        switch (report.End) {
        case Ending::Refused: return StopMessage(30763, {list});
        case Ending::Unanswered: return StopMessage(30815, {list});
        case Ending::Unconfirmed: return StopMessage(30816, {list});
        case Ending::NotSent: return StopMessage(30808, {list});
        default: return {};
        }
    }
    if (!report.Stopped)
        return {};
    const QString caption = ItemCaption(*report.Stopped);
    const QString head = ItemHead(*report.Stopped);
    switch (report.End) {
    case Ending::Refused:
        return first ? StopMessage(30761, {caption, head}) : StopMessage(30760, {caption, head, list});
    case Ending::Unanswered:
        return first ? StopMessage(30811, {caption, head}) : StopMessage(30812, {caption, head, list});
    case Ending::Unconfirmed:
        return first ? StopMessage(30813, {caption, head}) : StopMessage(30814, {caption, head, list});
    case Ending::NotSent: return first ? StopMessage(30807) : StopMessage(30808, {list});
    default: return {};
    }
}

QString CommandName(Command command)
{
    return StopMessage(CommandCaption(command));
}

QString CommandText(Command command, const uclNvif::ExchangeReport& report)
{
    const QVariantList named{CommandName(command), HeadText(report.Head)};
    QString what;
    int then = 0;
    switch (report.End) {
    case Ending::Refused:
        what = StopMessage(30817, named);
        then = Consequence(command, true, report.Head);
        break;
    case Ending::Unanswered:
        what = StopMessage(30818, named);
        then = Consequence(command, false, report.Head);
        break;
    case Ending::Unconfirmed:
        what = StopMessage(30819, named);
        then = Consequence(command, false, report.Head);
        break;
    case Ending::NotSent:
        what = StopMessage(30820, named);
        then = 30833;
        break;
    default: return {};
    }
    return StopMessage(30834, {what, StopMessage(then)});
}

QString ReadText(const uclNvif::ExchangeReport& report, bool ranExchange, bool connectionEnded)
{
    if (connectionEnded)
        return StopMessage(30837);
    if (ranExchange) {
        switch (report.End) {
        case Ending::Refused: return StopMessage(30835, {ReadName(report.Head)});
        case Ending::Unanswered: return StopMessage(30836, {ReadName(report.Head)});
        case Ending::Unconfirmed:
        case Ending::NotSent: return StopMessage(30837);
        default: break;
        }
    }
    return StopMessage(30838);
}

QString LogStop(CommandHost& host, Command command, const uclNvif::ExchangeReport& report, int failedText,
                const QString& found)
{
    const QString failed = failedText != 0 ? StopMessage(failedText) : QString();
    if (!failed.isEmpty())
        host.Log(failed, CommandHost::Tone::Failure);
    const QString why = found.isEmpty() ? CommandText(command, report) : found;
    if (!why.isEmpty())
        host.Log(why, CommandHost::Tone::Failure);
    return why.isEmpty() ? failed.trimmed() : why;
}

} // namespace CommandStops

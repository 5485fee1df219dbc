// The texts that name a setting or a command, rendered for every item of the settings table and every
// command, in the language in use: the refused, unanswered and unconfirmed writes and reads, the stopped
// commands and the checks of a value. Each program's test walks them with its own string tables.
#pragma once

#include "common/CommandStops.h"
#include "common/SettingRules.h"
#include "instrument/SettingItems.h"
#include "link/uclNvif.h"
#include "messages/Messages.h"
#include "platform/StringTable.h"

#include <QSet>
#include <QStringList>

#include <span>

namespace namedtexts {

struct Named
{
    QString Name;
    QString Text;
};

// Kana, kanji and the Japanese punctuation and full-width forms.
inline bool IsJapanese(QChar c)
{
    return c.unicode() >= 0x3000;
}

// True when name stands in text with a blank between it and a Japanese character.
inline bool BlankAround(const QString& text, const QString& name)
{
    for (qsizetype at = text.indexOf(name); at >= 0; at = text.indexOf(name, at + 1)) {
        const qsizetype end = at + name.size();
        if (at >= 2 && text.at(at - 1) == u' ' && IsJapanese(text.at(at - 2)))
            return true;
        if (end + 1 < text.size() && text.at(end) == u' ' && IsJapanese(text.at(end + 1)))
            return true;
    }
    return false;
}

// Every text with the name it carries; captions the program's table lacks (held) are passed over.
inline QList<Named> Rendered(std::span<const platform::StringTableEntry> held)
{
    QSet<int> numbers;
    for (const platform::StringTableEntry& e : held)
        numbers.insert(e.number);
    using Ending = uclNvif::Ending;
    QList<Named> out;
    const Ending endings[] = {Ending::Refused, Ending::Unanswered, Ending::Unconfirmed, Ending::NotSent};
    for (const SettingItem item : SettingItems::All()) {
        const SettingItems::Entry& entry = SettingItems::Of(item);
        const int itemCaption = entry.Parts().front().Compare.Caption;
        if (numbers.contains(itemCaption)) {
            const QString caption = modMain::GetMessage(itemCaption);
            for (const Ending end : endings) {
                uclNvif::WriteReport first;
                first.Stopped = item;
                first.End = end;
                out << Named{caption, CommandStops::WriteText(first)};
                uclNvif::WriteReport later = first;
                later.Written = {item};
                out << Named{caption, CommandStops::WriteText(later)};
                uclNvif::WriteReport closing;
                closing.Written = {item};
                closing.Closing = true;
                closing.End = end;
                out << Named{caption, CommandStops::WriteText(closing)};
                const QByteArray read = QByteArray(entry.Command) + ",R";
                out << Named{caption, CommandStops::ReadText({read, end, 1}, true, false)};
            }
        }
        for (const SettingItems::Value& v : entry.Parts()) {
            if (!numbers.contains(v.Compare.Caption))
                continue;
            using F = SettingRules::Failure;
            for (const F why : {F::OutOfRange, F::Interval, F::Identity, F::AboveScale, F::Step}) {
                SettingRules::Fault fault;
                fault.Why = why;
                fault.Item = item;
                fault.Name = v.Name;
                fault.GasCaption = QStringLiteral("CO(100ppm)");
                out << Named{modMain::GetMessage(v.Compare.Caption), SettingRules::FaultText(fault)};
            }
        }
    }
    using C = CommandStops::Command;
    const QList<QPair<C, int>> commands{{C::Clock, 30821}, {C::PowerOff, 30822}, {C::Span, 30823}, {C::Zero, 30824}};
    for (const auto& [command, caption] : commands) {
        for (const Ending end : endings)
            out << Named{modMain::GetMessage(caption), CommandStops::CommandText(command, {"XX,W", end, 1})};
    }
    return out;
}

// The texts with a blank around their name, each with the name in front; named counts the texts walked
// that carry their name.
inline QStringList BlanksAroundNames(std::span<const platform::StringTableEntry> held, int* named)
{
    QStringList faults;
    *named = 0;
    for (const Named& t : Rendered(held)) {
        if (t.Name.isEmpty() || !t.Text.contains(t.Name))
            continue;
        ++*named;
        if (BlankAround(t.Text, t.Name))
            faults << t.Name + QStringLiteral(": ") + t.Text;
    }
    faults.removeDuplicates();
    return faults;
}

} // namespace namedtexts

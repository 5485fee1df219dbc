// The texts that name a setting or a command, rendered for every item of the settings table and every
// command, in the language in use: the refused, unanswered and unconfirmed writes and reads, the stopped
// commands and the checks of a value. Each program's test walks them with its own string tables. And the
// Japanese texts as a program's tables hold them: every text that inserts something, every text that joins
// a reason to its lead, every text that quotes.
#pragma once

#include "common/CommandStops.h"
#include "common/SettingRules.h"
#include "instrument/SettingItems.h"
#include "link/uclNvif.h"
#include "messages/Messages.h"
#include "platform/StringTable.h"

#include <QRegularExpression>
#include <QSet>
#include <QStringList>

#include <initializer_list>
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

// The texts a program shows in Japanese (its own table, then the shared texts it lacks) with a blank
// between something they insert ("~1" to "~9", bare or in double quotes) and a Japanese character, each as
// "number: text"; inserts counts the texts walked that insert something.
inline QStringList BlanksAroundInserts(std::span<const platform::StringTableEntry> program,
                                       std::span<const platform::StringTableEntry> shared, int* inserts)
{
    static const QRegularExpression insert(QStringLiteral("~[1-9]"));
    static const QRegularExpression blank(
        QStringLiteral("[\\x{3000}-\\x{FFFF}] \"?~[1-9]|~[1-9]\"? [\\x{3000}-\\x{FFFF}]"));
    QSet<int> own;
    for (const platform::StringTableEntry& e : program)
        own.insert(e.number);
    QStringList faults;
    *inserts = 0;
    const auto walk = [&](std::span<const platform::StringTableEntry> table, const QSet<int>& passedOver) {
        for (const platform::StringTableEntry& e : table) {
            const QString text = QString::fromUtf8(e.text);
            if (passedOver.contains(e.number) || !text.contains(insert))
                continue;
            ++*inserts;
            if (text.contains(blank))
                faults << QString::number(e.number) + QStringLiteral(": ") + text;
        }
    };
    walk(program, {});
    walk(shared, own);
    return faults;
}

// The Japanese texts a program shows (its own table, then the shared texts it lacks) that join a reason or
// a detail to their lead with a half-width colon and a blank (": ") where the Japanese texts write "：", each
// as "number: text". The serial log's "R : " and "W : " keep a blank on both sides, as in English; labels
// that carry a value are passed over. joined counts the texts walked that join with "：".
inline QStringList HalfWidthColonsInJapanese(std::span<const platform::StringTableEntry> program,
                                             std::span<const platform::StringTableEntry> shared,
                                             const QSet<int>& labels, int* joined)
{
    static const QRegularExpression halfWidth(QStringLiteral("[^ ]: "));
    static const QRegularExpression japanese(QStringLiteral("[\\x{3000}-\\x{FFFF}]"));
    QSet<int> own;
    for (const platform::StringTableEntry& e : program)
        own.insert(e.number);
    QStringList faults;
    *joined = 0;
    const auto walk = [&](std::span<const platform::StringTableEntry> table, const QSet<int>& passedOver) {
        for (const platform::StringTableEntry& e : table) {
            const QString text = QString::fromUtf8(e.text);
            if (passedOver.contains(e.number) || labels.contains(e.number) || !text.contains(japanese))
                continue;
            if (text.contains(u'\uFF1A'))
                ++*joined;
            if (text.contains(halfWidth))
                faults << QString::number(e.number) + QStringLiteral(": ") + text;
        }
    };
    walk(program, {});
    walk(shared, own);
    return faults;
}

// The texts of Japanese tables that quote with ASCII or typographic quotes where the Japanese texts write
// 「」 (a value, a file name suffix, a character the detector takes), each as "number: text"; a double
// quote anywhere, or a run in single quotes. quoted counts the texts walked that quote with 「」.
inline QStringList OtherQuotesInJapanese(std::initializer_list<std::span<const platform::StringTableEntry>> tables,
                                         int* quoted)
{
    static const QRegularExpression other(
        QStringLiteral("[\"\\x{201C}\\x{201D}\\x{201E}\\x{FF02}]|'[^']+'|"
                       "\\x{2018}[^\\x{2019}]+\\x{2019}|\\x{FF07}[^\\x{FF07}]+\\x{FF07}"));
    static const QRegularExpression japanese(QStringLiteral("「[^」]+」"));
    QStringList faults;
    *quoted = 0;
    for (const std::span<const platform::StringTableEntry> table : tables) {
        for (const platform::StringTableEntry& e : table) {
            const QString text = QString::fromUtf8(e.text);
            if (text.contains(japanese))
                ++*quoted;
            if (text.contains(other))
                faults << QString::number(e.number) + QStringLiteral(": ") + text;
        }
    }
    return faults;
}

// The check texts that name warning and alarm (their order, the auto-calibration value) in the words the
// program's settings grid heads them with, and the OXY alarm type as its setting is named; those that do
// not, each as "missing word: text".
inline QStringList OtherWordsForWarningAndAlarm()
{
    const QString warning = modMain::GetMessage(5650);
    const QString alarm = modMain::GetMessage(5651);
    const QString oxyType = modMain::GetMessage(8022);
    SettingRules::Fault order;
    order.Why = SettingRules::Failure::AlarmOrder;
    order.GasCaption = QStringLiteral("OXY(25.0VOL%)");
    order.Decimals = 1;
    order.Low = 20; // the warning
    order.Value = 19.5;
    const QString above = SettingRules::FaultText(order);
    std::swap(order.Low, order.Value);
    const QString below = SettingRules::FaultText(order);
    SettingRules::Fault autoCal = order;
    autoCal.Why = SettingRules::Failure::AutoCal;
    autoCal.Value = 20.9;
    autoCal.Low = 19.5;
    const QString autoCalText = SettingRules::FaultText(autoCal);
    QStringList faults;
    const auto need = [&faults](const QString& word, const QString& text) {
        if (word.isEmpty() || !text.contains(word))
            faults << word + QStringLiteral(": ") + text;
    };
    for (const QString& text : {above, below}) {
        need(warning, text);
        need(alarm, text);
    }
    need(oxyType, below);
    need(warning, autoCalText);
    return faults;
}

// The auto-calibration checks (its range on the cell, its rule against the warning) that do not name the
// value with the word its column heads it with, each as "column word: text".
inline QStringList OtherWordsForAutoCal()
{
    const QString column = modMain::GetMessage(SettingItems::ValueNamed("AutoCalib").Compare.Caption);
    SettingRules::Fault fault;
    fault.Item = SettingItem::AutoCalib;
    fault.Name = "AutoCalib";
    fault.GasCaption = QStringLiteral("CO(100ppm)");
    fault.Value = 150;
    fault.High = 100;
    fault.Low = 20;
    QStringList faults;
    for (const SettingRules::Failure why :
         {SettingRules::Failure::AboveScale, SettingRules::Failure::Step, SettingRules::Failure::AutoCal}) {
        fault.Why = why;
        const QString text = SettingRules::FaultText(fault);
        if (column.isEmpty() || !text.contains(column))
            faults << column + QStringLiteral(": ") + text;
    }
    return faults;
}

} // namespace namedtexts

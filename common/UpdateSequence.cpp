// The Update sequence both programs run.
#include "common/UpdateSequence.h"

#include "common/CommandStops.h"
#include "common/DetectorCheck.h"
#include "common/DetectorCommand.h"
#include "common/SettingRules.h"
#include "instrument/NoValue.h"
#include "instrument/SettingItems.h"
#include "instrument/clsInstrument.h"
#include "instrument/modGasCommon.h"
#include "messages/Messages.h"

#include <algorithm>

namespace {

QString Text(int number, const QVariantList& args = {})
{
    return modMain::GetMessage(number, args);
}

QString Caption(SettingItem item)
{
    return Text(SettingItems::Of(item).Parts().front().Compare.Caption);
}

// A gas kind as a message names it; a channel switched off as the page shows an unset value.
QString OrNone(const QString& kind)
{
    return kind.isEmpty() ? kNoValueShownText : kind;
}

QString KindOrNone(const clsInstrument& instrument, int channel)
{
    return OrNone(SettingRules::KindText(instrument, channel));
}

bool IsGasCell(const SettingCell& cell)
{
    return cell.Item != SettingItem::GasInfo && SettingItems::Of(cell.Item).PerGas();
}

// The channel's range as a message names it: its full scale and step with the gas's decimals.
QString RangeOf(const clsInstrument& instrument, int channel)
{
    const int decimals = instrument.GasPoint(channel);
    return Text(30841, {modGasCommon::FormatGasValue(instrument.GasFullScale(channel), decimals),
                        modGasCommon::FormatGasValue(instrument.GasDesit(channel), decimals)});
}

// The same gas kind on the channel, with another full scale or step.
bool RangeDiffers(const clsInstrument& a, const clsInstrument& b, int channel)
{
    return a.GasFullScale(channel) != b.GasFullScale(channel) || a.GasDesit(channel) != b.GasDesit(channel) ||
           a.GasPoint(channel) != b.GasPoint(channel);
}

// Whether the channel would carry another gas kind or range than the detector's own.
bool ChannelChanges(const clsInstrument& detector, const clsInstrument& page, int channel)
{
    const QString kind = SettingRules::KindText(page, channel);
    return kind != SettingRules::KindText(detector, channel) ||
           (!kind.isEmpty() && RangeDiffers(detector, page, channel));
}

// The detector's serial number and dummy serial go only where the page holds others than the read found:
// written over another detector, they would make it pass for this one.
void WriteIdentityOnlyWhereChanged(clsInstrument& page, const std::optional<DetectorIdentity>& read)
{
    if (!read)
        return;
    if (page.Change_SerialNo() && DetectorIdentity::OrBlank(page.SerialNo().trimmed()) == read->SerialNo)
        page.setChange_SerialNo(false);
    if (page.Change_DummySerial() && DetectorIdentity::OrBlank(page.DummySerial().trimmed()) == read->DummySerial)
        page.setChange_DummySerial(false);
}

// The box text that stops Update before anything is sent (its title is the next text); 0: none.
int UpdateRefusalText(SettingRules::UpdateRefusal refusal)
{
    switch (refusal) {
    case SettingRules::UpdateRefusal::AlarmOrder: return 5361;
    case SettingRules::UpdateRefusal::AutoCal: return 5380;
    case SettingRules::UpdateRefusal::NoSensor: return 5365;
    case SettingRules::UpdateRefusal::None: break;
    }
    return 0;
}

} // namespace

UpdateSequence::UpdateSequence(uclNvif& link, PageSource& source, UpdateHost& host, UpdateOptions options)
    : m_link(link), m_source(source), m_host(host), m_options(options)
{
}

QStringList UpdateSequence::SensorChanges(const clsInstrument& detector, const clsInstrument& page,
                                          const PageSource::Carried& carried)
{
    QStringList lines;
    for (int g = 0; g < clsInstrument::kGasCount; ++g) {
        const SettingCell kind{SettingItem::GasInfo, 0, quint8(g)};
        const auto holds = [&kind](const std::vector<SettingCell>& cells) {
            return std::any_of(cells.begin(), cells.end(),
                               [&kind](const SettingCell& c) { return c.Item == kind.Item && c.Gas == kind.Gas; });
        };
        if (!holds(carried.Edited) && !holds(carried.Master))
            continue;
        const QString was = SettingRules::KindText(detector, g);
        const QString becomes = SettingRules::KindText(page, g);
        if (was == becomes) {
            // The same gas with another full scale or step is another sensor as much as another gas is.
            if (!becomes.isEmpty() && RangeDiffers(detector, page, g))
                lines << Text(30840, {g + 1, was, RangeOf(detector, g), RangeOf(page, g)});
        } else if (becomes.isEmpty()) {
            lines << Text(30805, {g + 1, was});
        } else if (was.isEmpty()) {
            lines << Text(30806, {g + 1, becomes});
        } else {
            lines << Text(30804, {g + 1, was, becomes});
        }
    }
    return lines;
}

QString UpdateSequence::CellOnAnotherGas(const PageSource::Carried& carried, const clsInstrument& page,
                                         const clsInstrument& fresh, const clsInstrument& laid)
{
    for (const SettingCell& cell : carried.Edited) {
        QString setFor;
        QString carries;
        if (cell.Item == SettingItem::GasInfo) {
            setFor = OrNone(carried.KindBefore[cell.Gas]);
            carries = KindOrNone(fresh, cell.Gas);
        } else if (IsGasCell(cell)) {
            setFor = KindOrNone(page, cell.Gas);
            carries = KindOrNone(laid, cell.Gas);
        } else {
            continue;
        }
        if (setFor != carries)
            return Text(30801, {Caption(cell.Item), cell.Gas + 1, setFor, carries});
    }
    return {};
}

DetectorCommand::Stop UpdateSequence::Stopped(const QString& reason)
{
    return DetectorCommand::Stop::InRedLineAndBox(Text(30800, {reason}), Text(5310));
}

std::optional<DetectorCommand::Stop> UpdateSequence::ReadAfresh(clsInstrument& page, const PageSource::Carried& carried)
{
    const PageSource kept = m_source;
    const clsInstrument before = page;
    const quint64 connection = m_link.ConnectionId();
    clsInstrument fresh(page.ModelVariant());
    const auto restore = [&] {
        page = before;
        m_source = kept;
    };
    // A read that spans a reconnect may hold two detectors' values.
    const quint64 exchanges = m_link.LastExchange().Number;
    const bool read = m_host.ReadDetector(fresh);
    const bool ended = m_link.ConnectionId() != connection || !m_link.Connected();
    if (!read || ended) {
        restore();
        return Stopped(CommandStops::ReadText(m_link.LastExchange(), m_link.LastExchange().Number != exchanges, ended));
    }
    // A page read from a detector stands for that one, whatever connection it was read in: what was typed on it
    // goes to no other (a master file's page is a template for any).
    if (const std::optional<DetectorIdentity> meant = kept.ReadIdentity(); meant && !kept.MasterImported()) {
        const DetectorIdentity answering = DetectorIdentity::Whole(fresh);
        if (!meant->Names(answering)) {
            restore();
            return DetectorCommand::Stop::Everywhere(
                Text(31120, {Text(5310), DetectorCheck::TextBeside(answering, *meant),
                             DetectorCheck::TextBeside(*meant, answering)}));
        }
    }
    // The program may have shown the read in the page object meanwhile: the carried cells come from the page
    // as it was.
    clsInstrument laid = fresh;
    PageSource::CopyCarried(carried, laid, before);

    // Each carried cell goes only to the gas it was typed for, and passes this detector's checks.
    QString stop = CellOnAnotherGas(carried, before, fresh, laid);
    if (stop.isEmpty() && m_options.Kinds) {
        if (const int g = SettingRules::FirstGasNotOffered(laid, *m_options.Kinds, &fresh); g >= 0)
            stop = SettingRules::NotOfferedText(laid, *m_options.Kinds, &fresh, g);
    }
    for (const auto* cells : {&carried.Master, &carried.Edited}) {
        for (const SettingCell& cell : *cells) {
            if (!stop.isEmpty())
                break;
            const int gas = SettingItems::Of(cell.Item).PerGas() ? cell.Gas : -1;
            if (const std::optional<SettingRules::Fault> fault = SettingRules::CheckAt(laid, cell.Item, gas))
                stop = SettingRules::FaultText(*fault);
        }
    }
    // A channel given another gas or range takes it as a whole: the detector's own points on it, carried
    // or not, must suit it too.
    for (int g = 0; stop.isEmpty() && g < clsInstrument::kGasCount; ++g) {
        if (!ChannelChanges(fresh, laid, g))
            continue;
        for (const SettingCell& cell : PageSource::Cells()) {
            if (cell.Gas != g || !IsGasCell(cell) || cell.Part != 0)
                continue;
            if (const std::optional<SettingRules::Fault> fault = SettingRules::CheckAt(laid, cell.Item, g)) {
                stop = SettingRules::FaultText(*fault);
                break;
            }
        }
    }
    if (!stop.isEmpty()) {
        restore();
        return Stopped(stop);
    }
    // A sensor switched on or off, or given another kind, only when the user says so for this detector.
    if (const QStringList changes = SensorChanges(fresh, laid, carried); !changes.isEmpty()) {
        if (!m_host.Ask(Text(30802, {changes.join(QLatin1Char('\n'))}), Text(30803))) {
            restore();
            return DetectorCommand::Stop::Declined();
        }
    }
    m_source = kept;
    m_source.Read(fresh, connection);
    m_source.LayOver(carried, fresh, before);
    page = fresh;
    m_host.ShowPage();
    return std::nullopt;
}

UpdateSequence::Result UpdateSequence::Run(clsInstrument& page)
{
    using Route = DetectorCommand;
    Route::Texts texts;
    texts.Name = Text(5310);
    texts.Title = Text(5312);
    texts.Question = 5309;
    texts.QuestionTitle = 5310;
    texts.FailedLine = 5538;
    texts.FailedInfo = m_options.FailedText;
    texts.WhyNamesWritten = true;
    Route::Steps steps;
    steps.Prepare = [&]() -> Route::Prepared {
        // The blank page, or one left half-filled by a failed read, would overwrite the detector with nothing
        // real.
        if (m_options.NoSettingsText != 0 && (!m_source.HasSettings() || !m_link.Connected()))
            return Route::Stop::InRedLine(Text(m_options.NoSettingsText));
        // What the user typed belongs to the detector the page stands for (none: the route refuses it); a master
        // file's page is a template for any detector.
        if (m_link.Connected() && !m_source.ReadIdentity() && !m_source.MasterImported())
            return {};
        // What the user typed and a master file set, counted before anything replaces the page.
        const PageSource::Carried carried = m_source.Carry(page);
        // A page that does not rest on a read of the detector connected now, or that carries a master file
        // (each detector it is written to is read first), is read afresh: the detector keeps every value
        // neither the master file nor the user set.
        if (!m_source.ReadInConnection(m_link.ConnectionId()) || m_source.MasterImported()) {
            if (std::optional<Route::Stop> stop = ReadAfresh(page, carried))
                return *stop;
        }
        if (m_options.WriteEverySetting)
            page.SetChangeFlags(true);
        WriteIdentityOnlyWhereChanged(page, m_source.ReadIdentity());
        if (const int refusal = UpdateRefusalText(SettingRules::CheckUpdate(page)); refusal != 0)
            return Route::Stop::InBox(Text(refusal), Text(refusal + 1));
        // Bound to the connection the page was read in (afresh: now).
        return Route::Prepared(m_source.ReadConnection());
    };
    // The progress window and the green line as the frames start.
    steps.Body = [&](uclNvif::Bound connection) {
        m_host.WriteStarted();
        m_host.Log(Text(5428), UpdateHost::Tone::Progress);
        Route::Frames frames;
        frames.Done = m_link.SetInstrumentOutcome(&page, connection) != uclNvif::WriteOutcome::Failed;
        const uclNvif::WriteReport& report = m_link.LastWrite();
        m_source.Written(page, report.Written);
        frames.Why = CommandStops::WriteText(report);
        return frames;
    };
    steps.End = [&](const Route::Outcome& result) {
        if (result.Ended == Route::Result::Done) {
            // Something was written, not nothing to write.
            if (result.Took)
                m_host.Written(page);
            m_host.Log(Text(5429), UpdateHost::Tone::Progress);
        }
        if (result.Began)
            m_host.WriteEnded();
        // The page no longer stands for the detector connected now.
        if (result.Swapped) {
            m_source.Cleared(page);
            m_host.ShowPage();
        }
    };
    const Route::Outcome result = Route(m_link, m_host, texts).Run([this] { return m_source.ReadIdentity(); }, steps);
    switch (result.Ended) {
    case Route::Result::Declined:
    case Route::Result::NotConnected:
    case Route::Result::NotSent: return Result::Stopped;
    case Route::Result::Failed: return Result::Failed;
    case Route::Result::Done: break;
    }
    if (!result.Took)
        return Result::NothingToSend;
    m_host.Inform(Text(5311), Text(5312));
    return Result::Written;
}

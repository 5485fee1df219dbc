// Update, the one way both programs write a settings page to the connected detector: keep what was typed,
// read afresh where the page does not rest on this connection's read, lay over, check, ask, write, report.
// The programs differ only in what they show (UpdateHost) and in a few texts and choices (UpdateOptions).
#pragma once

#include "common/CommandHost.h"
#include "common/DetectorCommand.h"
#include "common/PageSource.h"
#include "link/uclNvif.h"

#include <QString>
#include <QStringList>

class GasTable;
class clsInstrument;

// What the sequence needs of the program that runs it beyond any command's boxes and lines.
class UpdateHost : public CommandHost
{
public:
    // Reads the connected detector into fresh, with the program's own lines and progress window; false when
    // the read failed (the program has logged its own lines; the sequence says why where the user is). The
    // page object is as it was, and shown so, afterwards.
    virtual bool ReadDetector(clsInstrument& fresh) = 0;
    // The page object changed: the pages show it again.
    virtual void ShowPage() = 0;
    // The detector took the whole write of page: what the program keeps of it (the settings record).
    virtual void Written(const clsInstrument& page) = 0;

protected:
    ~UpdateHost() = default;
};

struct UpdateOptions
{
    // Every setting of the page is written, not only what was changed; the identity a fresh read brought
    // is written back only when the user typed another.
    bool WriteEverySetting = false;
    // Update needs a page that was read or loaded from a master file; this line when it has none.
    int NoSettingsText = 0;
    // The information-log line of a write the detector did not take.
    int FailedText = 0;
    // The gas kinds the page may give a channel (see SettingRules::OfferedKinds); none: any.
    const GasTable* Kinds = nullptr;
};

class UpdateSequence
{
public:
    enum class Result
    {
        Written,       // the detector took every write
        NothingToSend, // no setting was changed
        Stopped,       // refused, answered No, or the fresh read failed: nothing was sent
        Failed,        // a write was refused or not sent; what went before it was written
    };

    UpdateSequence(uclNvif& link, PageSource& source, UpdateHost& host, UpdateOptions options);

    // Runs Update on page, the object the program's pages show.
    Result Run(clsInstrument& page);

    // The channels whose sensor (on or off, or kind) page would change on the detector it was read from:
    // one line each, in channel order.
    static QStringList SensorChanges(const clsInstrument& detector, const clsInstrument& page,
                                     const PageSource::Carried& carried);
    // The first cell the user set for a gas that the detector carries no longer on that channel: a gas's
    // kind (or on/off) changed where the detector (fresh) carries another kind than the channel did before,
    // or a value set where the page as it would be written (laid) carries another kind than the page did.
    // The line that says so, or an empty text.
    static QString CellOnAnotherGas(const PageSource::Carried& carried, const clsInstrument& page,
                                    const clsInstrument& fresh, const clsInstrument& laid);

private:
    // The page laid over a fresh read of the connected detector, checked as it would be written. What stopped
    // it (page and source as they were): the read failed, a check, another detector, or the user's No.
    std::optional<DetectorCommand::Stop> ReadAfresh(clsInstrument& page, const PageSource::Carried& carried);
    // A stop of the page's values, as Update tells it: the red line and the box.
    static DetectorCommand::Stop Stopped(const QString& reason);

    uclNvif& m_link;
    PageSource& m_source;
    UpdateHost& m_host;
    UpdateOptions m_options;
};

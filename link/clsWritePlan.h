// What a settings write sends and in which order: the link takes a plan as it takes its reply checking,
// so one write loop serves both programs.
#pragma once

#include "link/modSettingsWrite.h"

#include <QStringList>

#include <vector>

class clsInstrument;

// A run of write rows. Every pass sends, in order, the rows not yet done; a row is done once the detector
// acknowledged it, or with EchoMustMatch once the last frame received equals the frame sent. Only a done
// row lowers its flags.
struct WriteStage
{
    std::vector<modSettingsWrite::WriteRow> Rows;
    int Passes = 1;
    bool EchoMustMatch = false;
};

class clsWritePlan
{
public:
    virtual ~clsWritePlan() = default;
    // The stages for the instrument's raised flags. A value that does not fit its field adds one sentence
    // to problems; the link then sends nothing.
    virtual std::vector<WriteStage> Stages(const clsInstrument& instrument, bool bumpSupported,
                                           QStringList& problems) const = 0;
};

// The logger's write: every row once, in the logger's order.
class clsStandardWritePlan : public clsWritePlan
{
public:
    std::vector<WriteStage> Stages(const clsInstrument& instrument, bool bumpSupported,
                                   QStringList& problems) const override
    {
        return {WriteStage{modSettingsWrite::BuildRows(instrument, bumpSupported, problems)}};
    }
};

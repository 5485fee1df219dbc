// The configuration program's settings write: its own order, the warning, alarm and auto-calibration
// values in up to three passes until the detector echoes them unchanged, and the user password text.
#pragma once

#include "link/clsWritePlan.h"

class clsConfigWritePlan : public clsWritePlan
{
public:
    std::vector<WriteStage> Stages(const clsInstrument& instrument, bool bumpSupported,
                                   QStringList& problems) const override;
};

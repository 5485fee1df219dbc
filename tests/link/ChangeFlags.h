// The instrument's change flags that are not per gas, in the instrument's order, with their names: for the
// tests that raise, list or compare all of them.
#pragma once

#include "instrument/clsInstrument.h"

struct ChangeFlag
{
    const char* Name;
    bool (clsInstrument::*Get)() const;
    void (clsInstrument::*Set)(bool);
};

// clang-format off
#define NIVORA_CHANGE_FLAG(X) ChangeFlag{#X, &clsInstrument::X, &clsInstrument::set##X}
inline const ChangeFlag kChangeFlags[] = {
    NIVORA_CHANGE_FLAG(Change_UserID),          NIVORA_CHANGE_FLAG(Change_StationID),
    NIVORA_CHANGE_FLAG(Change_SerialNo),        NIVORA_CHANGE_FLAG(Change_DummySerial),
    NIVORA_CHANGE_FLAG(Change_AlarmMode),       NIVORA_CHANGE_FLAG(Change_Interval),
    NIVORA_CHANGE_FLAG(Change_DispCalLimit),    NIVORA_CHANGE_FLAG(Change_CalLimit),
    NIVORA_CHANGE_FLAG(Change_CalCheck),        NIVORA_CHANGE_FLAG(Change_BumpFunction),
    NIVORA_CHANGE_FLAG(Change_DispBumpLimit),   NIVORA_CHANGE_FLAG(Change_BumpLimit),
    NIVORA_CHANGE_FLAG(Change_BumpCheck),       NIVORA_CHANGE_FLAG(Change_BumpTime),
    NIVORA_CHANGE_FLAG(Change_BumpThreshold),   NIVORA_CHANGE_FLAG(Change_BumpFailAfter),
    NIVORA_CHANGE_FLAG(Change_BumpFailCalTime), NIVORA_CHANGE_FLAG(Change_LogOverWrite),
    NIVORA_CHANGE_FLAG(Change_LcdBackLight),    NIVORA_CHANGE_FLAG(Change_AlarmO2),
    NIVORA_CHANGE_FLAG(Change_AutoZero),        NIVORA_CHANGE_FLAG(Change_DemandZero),
    NIVORA_CHANGE_FLAG(Change_UserPassword),    NIVORA_CHANGE_FLAG(Change_SpecType),
};
#undef NIVORA_CHANGE_FLAG
// clang-format on

// The page's settings object put together directly, as a read or a load would leave it, for a test to start
// from; the program itself changes it only through the controller's methods.
#pragma once

#include "config/core/ConfigController.h"
#include "instrument/clsInstrument.h"

namespace config {

struct PageSetup
{
    static clsInstrument& Page(ConfigController& controller) { return controller.m_detector; }
    // The page as a whole read in the link's connection leaves it: it stands for that detector.
    static void Read(ConfigController& controller)
    {
        controller.m_source.Read(controller.m_detector, controller.m_link.ConnectionId());
    }
};

} // namespace config

// The logger's detector model on a link that is not opened, for a page that shows the connected detector.
#pragma once

#include "common/AppContext.h"
#include "link/uclNvif.h"
#include "logger/pagelogic/LoggerDetector.h"

struct ConnectedDetector
{
    explicit ConnectedDetector(const AppContext& app) : detector(link, app.GasLocked) {}

    uclNvif link;
    LoggerDetector detector;
};

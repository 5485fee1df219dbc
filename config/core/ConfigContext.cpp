// The configuration program's context.
#include "config/core/ConfigContext.h"

namespace config {

ConfigContext::ConfigContext()
{
    // The main window's designed size until a settings file or the window itself gives another (twips).
    MainWindowState = 0;
    MainWindowWidth = 11640.0f;
    MainWindowHeight = 8250.0f;
}

} // namespace config

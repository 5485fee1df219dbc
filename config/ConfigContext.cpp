// The configuration program's context.
#include "config/ConfigContext.h"

namespace config {

ConfigContext::ConfigContext()
{
    // The main window's designed size until a settings file or the window itself gives another (twips).
    MainWindowState = 0;
    MainWindowWidth = 11640.0f;
    MainWindowHeight = 8250.0f;
}

clsInstrument& ConfigContext::DetectorInstrument()
{
    if (!m_detector)
        m_detector.emplace(clsInstrument::Variant::Config);
    return *m_detector;
}

clsInstrument& ConfigContext::MasterInstrument()
{
    if (!m_master)
        m_master.emplace(clsInstrument::Variant::Config);
    return *m_master;
}

} // namespace config

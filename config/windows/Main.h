// The configuration program's start-up: one copy only, the splash, the access code, then the gate.
#pragma once

#include <functional>

namespace platform {
class SingleInstance;
}

namespace config {

struct ConfigContext;
class ConfigSession;
class frmPassword;

// Refuses a second copy (message 99 under the program's title; nothing else runs, nullptr). Otherwise sets
// the display font's size, shows the splash for its time under the hourglass, reads the access code from
// the settings file in app.AppFolder, closes the session's password gate and shows the gate modelessly; the gate deletes itself when it
// closes. showMain runs when the gate is passed.
frmPassword* Main(ConfigContext& app, ConfigSession& session, platform::SingleInstance& instance,
                  std::function<void()> showMain);

} // namespace config

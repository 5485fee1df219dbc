// Named steps at which a test can make the program stop dead, to prove that a stop anywhere leaves
// whole stores. Inert unless NIVORA_CRASH_AT names the step.
#pragma once

class QFileDevice;

namespace platform {

// Calls abort() when NIVORA_CRASH_AT holds step ("step" for its first pass, "step:N" for its N-th pass).
// Otherwise does nothing beyond counting the step's passes while a crash is asked for at all.
void CrashPoint(const char* step);

// When NIVORA_FAULT_AT names step, the open file's later writes fail as on a full disk (its descriptor then
// leads to /dev/full; Linux only). Read at every call, so a test can ask for it and stop again in its own
// process. Otherwise does nothing.
void FullDiskPoint(const char* step, QFileDevice& file);

} // namespace platform

// Named steps at which a test can make the program stop dead, to prove that a stop anywhere leaves
// whole stores. Inert unless NIVORA_CRASH_AT names the step.
#pragma once

namespace platform {

// Calls abort() when NIVORA_CRASH_AT holds step ("step" for its first pass, "step:N" for its N-th pass).
// Otherwise does nothing beyond counting the step's passes while a crash is asked for at all.
void CrashPoint(const char* step);

} // namespace platform

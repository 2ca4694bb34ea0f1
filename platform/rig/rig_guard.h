// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// A guard process beside a rig with PTT by command: when the program ends in a way that runs
// none of its own code (kill -9, a crash, the OOM killer), the pipe from the program reads
// end-of-file and the guard runs Hamlib's rigctl once to take PTT off, on a connection of its
// own. At an end where the rig did not confirm PTT off, the program asks it to do so at once;
// otherwise the guard is stopped.

#include <sys/types.h>

#include <chrono>

#include "platform/pc/end_watch.h"
#include "platform/rig/rig_options.h"

namespace trelvik {

// The guard's process name, without "trelvik" in it (see nameGuardProcess).
inline constexpr const char* RIG_GUARD_NAME = "tvk-pttguard";

class RigPttGuard {
  public:
    // Does nothing (active() false) without rigctl on the PATH or where no process can be made.
    explicit RigPttGuard(const RigOptions& options);
    ~RigPttGuard();
    RigPttGuard(const RigPttGuard&) = delete;
    RigPttGuard& operator=(const RigPttGuard&) = delete;

    bool active() const { return watch_.pid > 0; }
    pid_t pid() const { return watch_.pid; }
    // PTT off now through the guard's rigctl; true when rigctl confirmed it within the time.
    // The guard is used up either way (a rigctl still waiting for the rig is left to finish).
    bool takePttOff(std::chrono::milliseconds within = std::chrono::seconds(5));

  private:
    EndWatch watch_;
};

}  // namespace trelvik

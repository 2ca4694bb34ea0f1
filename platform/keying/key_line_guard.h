// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// A small guard process beside a keying port: it holds the port's descriptor and a pipe from
// the program; when the program ends by any means (kill -9, a crash, the OOM killer) the pipe
// reads end-of-file and the guard lowers DTR and RTS at once and exits. HUPCL alone cannot do
// that while anything else holds the port open.

#include <sys/types.h>

#include "platform/pc/end_watch.h"

namespace trelvik {

// The guard's process name, without "trelvik" in it (see nameGuardProcess).
inline constexpr const char* KEY_LINE_GUARD_NAME = "tvk-keyguard";

class KeyLineGuard {
  public:
    // Starts the guard on the port's descriptor; does nothing (active() false) where the
    // process cannot be made.
    explicit KeyLineGuard(int portFd);
    // Lets the guard lower the lines and end, and waits for it.
    ~KeyLineGuard();
    KeyLineGuard(const KeyLineGuard&) = delete;
    KeyLineGuard& operator=(const KeyLineGuard&) = delete;

    bool active() const { return watch_.pid > 0; }
    pid_t pid() const { return watch_.pid; }

  private:
    EndWatch watch_;
};

}  // namespace trelvik

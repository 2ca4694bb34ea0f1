// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Keying edges on the real clock must not wait for the scheduler: the keying thread asks for
// real-time scheduling and locked memory when the process is allowed them, and goes on quietly
// without them when it is not.

namespace trelvik {

struct KeyingPriority {
    bool realTime = false;
    bool memoryLocked = false;
};

// For the calling thread; the previous policy is not restored (the program ends or restarts
// from the terminal).
KeyingPriority prepareForPreciseKeying();

}  // namespace trelvik

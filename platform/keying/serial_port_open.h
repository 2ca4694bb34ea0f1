// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Opening a keying port as serial programs on Linux do: for this program alone (flock on the
// device and TIOCEXCL), both lines low at once, and, on a port that is not the machine's
// console, the stored speed left at B0 so that no later open raises DTR and RTS.

#include <string>
#include <vector>

namespace trelvik {

// Whether the device is one of the machine's consoles (/proc/consoles), or that cannot be told:
// a console's line settings are never changed.
bool isConsoleDevice(const std::string& device);

// The processes that hold the device open or locked, as far as /proc shows them.
std::vector<int> portHolders(const std::string& device);

// Opens the device non-blocking and close-on-exec and takes it for this program. Throws
// std::runtime_error naming the device, and the holder where it can be known, when the port
// is missing or in use.
int openPortExclusively(const std::string& device);

// Settings of a keying port that is not a console: HUPCL, so the lines drop at the last close,
// and the speed B0, which the kernel keeps for the next open (which then raises nothing).
// Returns 0 or the errno of the failed call; a console is left as it is.
int quietPortSettings(int fd, const std::string& device);

}  // namespace trelvik

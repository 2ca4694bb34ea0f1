// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/frontend/tty_front_end.h"

namespace trelvik {

// Always fails with a reason and null, so callers handle a build without ncurses like an unusable
// terminal.
std::unique_ptr<FrontEnd> makeTtyFrontEnd(const PlatformOptions&, Clock&, std::string& error) {
    error = "this build has no terminal front end (install libncurses-dev and rebuild)";
    return nullptr;
}

}  // namespace trelvik

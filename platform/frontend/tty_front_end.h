// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The terminal front end (ncurses). Built as a stand-in that reports itself unavailable when
// ncurses is not installed.

#include <memory>
#include <string>

#include "platform/pc/front_end.h"
#include "platform/pc/options.h"

namespace trelvik {

class Clock;

// Returns null with the reason in error when the terminal cannot be used.
std::unique_ptr<FrontEnd> makeTtyFrontEnd(const PlatformOptions& options, Clock& clock,
                                          std::string& error);

}  // namespace trelvik

// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The window front end (SDL2). Built as a stand-in that reports itself unavailable when SDL2
// is not installed.

#include <memory>
#include <string>

#include "platform/pc/front_end.h"
#include "platform/pc/options.h"

namespace trelvik {

class Clock;

// Returns null with the reason in error when no window can be opened.
std::unique_ptr<FrontEnd> makeSdlFrontEnd(const PlatformOptions& options, Clock& clock,
                                          std::string& error);

}  // namespace trelvik

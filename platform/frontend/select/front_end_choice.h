// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Chooses and makes the front end: --frontend, else the window when a display can be opened,
// else the terminal when standard input is one. Headless needs --script. --clock makes the
// headless front end's clock the script's, and starts the other front ends' real clock then.

#include <memory>
#include <string>

#include "platform/pc/front_end.h"
#include "platform/pc/options.h"

namespace trelvik {

class Clock;

struct FrontEndChoice {
    std::unique_ptr<Clock> clock;
    std::unique_ptr<FrontEnd> frontEnd;
    std::string error;  // set when nothing could be made
};

FrontEndChoice makeFrontEnd(const PlatformOptions& options);

}  // namespace trelvik

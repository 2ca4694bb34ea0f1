// SPDX-License-Identifier: GPL-3.0-or-later

#include "terminal/rig_display.h"

#include <cstdio>

#include "platform/pc/pc.h"
#include "platform/rig/rig.h"
#include "platform/time/clock_sync.h"
#include "terminal/operating_terminal.h"
#include "ui/console.h"

namespace trelvik {

namespace {

constexpr std::size_t FREE_TEXT_LENGTH = 12;
constexpr int BANNER_FREE_TEXT_COLUMN = 22;

}  // namespace

// A frequency that is zero, negative or NaN leaves the place to the clock check. Otherwise
// 144360000 Hz with mode CW gives " 144.360 CW", eleven characters, fitted to twelve.
std::string bannerFreeText(Clock& clock, const RigReading& rig) {
    // With the rig's frequency here, a clock warning goes to row 24.
    if (!(rig.frequencyHz > 0.0)) return clockCheckText(clock);
    char mhz[24];
    std::snprintf(mhz, sizeof mhz, " %.3f", rig.frequencyHz / 1e6);
    return fittedTo(std::string(mhz) + (rig.mode.empty() ? "" : " " + rig.mode), FREE_TEXT_LENGTH);
}

std::string rigProblemLine(const std::string& problem, bool pttMayBeOn) {
    // PTT that may still be on takes precedence, and the line then drops the words about going on.
    if (pttMayBeOn) return fittedTo("RIG: PTT NOT CONFIRMED OFF: " + problem, 78);
    return fittedTo("RIG: " + problem + " - going on without it", 78);
}

void OperatingTerminal::showRigState() {
    // Leaving before shownRig_ is set keeps a changed reading due for drawing once the banner is
    // revealed.
    if (!records_.bannerRevealed) return;
    const RigReading reading = pc_.rig().reading();
    if (reading.frequencyHz == shownRig_.frequencyHz && reading.mode == shownRig_.mode) return;
    shownRig_ = reading;
    printAt(25, BANNER_FREE_TEXT_COLUMN, bannerFreeText(pc_.clock, reading), 7);
}

}  // namespace trelvik

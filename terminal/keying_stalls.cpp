// SPDX-License-Identifier: GPL-3.0-or-later
// The late keying edges of a transmit period: counted by the keyer, shown on the operating
// screen while the last period had any, written to the log with the period.

#include <string>

#include "terminal/operating_terminal.h"
#include "ui/console.h"

namespace trelvik {

namespace {
constexpr int STALL_ROW = 9;
constexpr int STALL_COLUMN = 2;
constexpr int STALL_WIDTH = 30;
}  // namespace

void OperatingTerminal::takeKeyingStalls() {
    const long stalls = loops_.takeStalls();
    const bool shown = state_.keyingStalls > 0;
    state_.keyingStalls = stalls;
    if (stalls == 0 && !shown) return;
    std::string text = stalls > 0 ? "Keying stalls:" + numberText(stalls) + "last XMIT" : "";
    text.resize(STALL_WIDTH, ' ');
    printAt(STALL_ROW, STALL_COLUMN, text, 12);
    console_.setColour(7, textBackground());
}

}  // namespace trelvik

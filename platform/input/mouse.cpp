// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/input/mouse.h"

namespace trelvik {

void Mouse::reset() {
    // The driver's reset hides the pointer and forgets a pending click; the position stays
    // where the device last put it.
    state_.buttons = 0;
    releaseAfterRead_ = false;
    clickReadsLeft_ = 0;
    visible_ = false;
}

MouseReading Mouse::read() {
    const MouseReading reading = state_;
    if (clickReadsLeft_ > 0) --clickReadsLeft_;
    if (releaseAfterRead_) {
        state_.buttons = 0;
        releaseAfterRead_ = false;
    }
    return reading;
}

void Mouse::moveTo(int x, int y) {
    state_.x = x;
    state_.y = y;
}

void Mouse::setButtons(int buttons) {
    state_.buttons = buttons;
    releaseAfterRead_ = false;
    clickReadsLeft_ = 0;
}

void Mouse::click(int x, int y, int buttons) {
    state_ = MouseReading{buttons, x, y};
    releaseAfterRead_ = true;
    clickReadsLeft_ = 2;
}

}  // namespace trelvik

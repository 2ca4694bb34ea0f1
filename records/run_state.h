// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// What the program shell keeps for one run: made at start-up, replaced by a restart. The
// other areas keep records of their own, which the program holds beside this one.

#include <cstdint>

#include "keyer/keying_timing.h"
#include "station/station_parameters.h"

namespace trelvik {

struct RunState {
    StationParameters station;
    MachineClass machineClass = AT_CLASS;
    int currentYear = 0;  // from the date string, for the calculator
    bool startAnimationPlayed = false;
};

// XT_CLASS for the model bytes 255, 254 and 251, AT_CLASS for every other.
MachineClass machineClassOf(int modelByte);

}  // namespace trelvik

// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// What the setup program holds while it runs.

#include <cstdint>
#include <string>

#include "station/station_parameters.h"

namespace trelvik {

inline constexpr std::int16_t ITEM_SAVE_AND_EXIT = -4;

struct SetupProgramState {
    StationParameters station;
    std::int16_t selectedItem = ITEM_SAVE_AND_EXIT;  // -4 to 11
    std::string usSReportChoice = "N";  // "Y" or "N"; becomes usSReports only when saving
    bool exitFlag = false;
};

}  // namespace trelvik

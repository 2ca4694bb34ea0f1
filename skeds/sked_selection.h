// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The values a selected sked gives the terminal, before they are written into its records.

#include <cstdint>
#include <string>

#include "skeds/sked_record.h"

namespace trelvik {

struct SkedSelection {
    std::string skedInfoLine;  // the sked as one line for the operating screen
    std::string partnerCall;   // the call without "/"
    std::int16_t msSpeedLpm = 1000;
    std::int16_t partnerSpeedLpm = 0;  // the partner's own speed (rxsp); 0 when not given
    std::int16_t skedIsSsb = 0;
    std::string skedStartTime;   // "HH:MM:00"
    std::string skedStartDate;   // "MM-DD-YYYY" in the current year
    std::string partnerLocator;  // "" when the info names none
};

// dateString is the PC's "MM-DD-YYYY" of today.
SkedSelection selectionOf(const SkedRecord& sked, const std::string& dateString);

}  // namespace trelvik

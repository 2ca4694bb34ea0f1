// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The parts of a contact that each side must copy (both calls, a report, a roger) and 73, and
// what a period's copy holds of each.

#include <array>
#include <cstddef>
#include <string>

#include "assistant/period_copy.h"

namespace trelvik {

enum class ContactItem { PARTNER_CALL, OWN_CALL, REPORT, ROGER, SEVENTY_THREE };
inline constexpr std::size_t CONTACT_ITEM_COUNT = 5;

inline std::size_t indexOf(ContactItem item) {
    return static_cast<std::size_t>(item);
}

struct HeardItem {
    float weight = 0.0f;  // the least vote weight of the item's characters; 0: not heard
    std::string value;    // REPORT: "26" or "S5"; ROGER: "R" (with a report) or "RRR"
};
using HeardItems = std::array<HeardItem, CONTACT_ITEM_COUNT>;

// What the copy holds whole: on a form, its parts where the votes agree with the form (the
// report's digits summed over its repeats); without one, the whole calls and the message forms
// found in its text.
HeardItems heardIn(const PeriodCopy& copy, const std::string& partnerCall,
                   const std::string& ownCall);

// A report as the partner sends it: two digits, burst 1-5 and strength 6-9, or S and a digit.
bool isReportValue(const std::string& value);

}  // namespace trelvik

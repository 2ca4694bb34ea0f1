// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The texts of a contact that the partner's pings may hold, as the partner keys them, for the
// finder to match by their keyed pattern: both calls; a report (burst 1-5 and strength 6-9)
// twice over, as in the two and three repeats, alone and after R (RR when the partner's call
// ends in R); with the calls, each call followed by an S-report (S1-S9), alone and after R, as US
// S-reports are keyed; the final rogers, the 73 forms, and the partner's CQ. A report is keyed
// at least twice, so a lone two-character text, which noise and other calls fit too often, is
// never matched.

#include <string>
#include <vector>

namespace trelvik {

// A call given as "" is left out (with the texts that hold it); calls are taken in capitals.
std::vector<std::string> contactTexts(const std::string& ownCall, const std::string& partnerCall);

}  // namespace trelvik

// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The "MS CW STARTING PARAMETER SET-UP" screen: the run's calls, period, log switch, sked start
// and QRT times and the automatic sequencer, before the operating screen.

namespace trelvik {

struct TerminalContext;

// Returns when "Accept parameters" is chosen; the run values, msLogOn, manualMode and
// periodSeconds are then set, and the screen is ready for the operating screen.
void runStartingParameters(TerminalContext& context);

// The next period length of the cycle 2.5, 5, 0.25, 1, 2; a length outside the cycle stays.
float nextPeriodMinutes(float minutes);

}  // namespace trelvik

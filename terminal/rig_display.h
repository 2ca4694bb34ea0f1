// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// What the operating screen shows of the rig: its frequency and mode in the banner's free text
// (the clock check's place), and the line for a rig that does not answer.

#include <string>

namespace trelvik {

class Clock;
struct RigReading;

// The twelve characters after "Compact Trelvik V4.4": the rig's frequency in MHz and its mode
// (" 144.360 CW "), else the clock check's text (its warning when the clock is off).
std::string bannerFreeText(Clock& clock, const RigReading& rig);
// The message line for a rig that does not answer; another when PTT may have stayed on.
std::string rigProblemLine(const std::string& problem, bool pttMayBeOn);

}  // namespace trelvik

#pragma once
// What the operating screen shows of the rig: its frequency and mode in the banner's free text
// (the clock check's place), and one message when it does not answer.

#include <string>

namespace trelvik {

class Clock;
struct RigReading;

// The twelve characters after "Compact Trelvik V4.4": the clock check's warning when the clock
// is off, else the rig's frequency in MHz and its mode (" 144.360 CW "), else the usual text.
std::string bannerFreeText(Clock& clock, const RigReading& rig);
// The message line for a rig that does not answer.
std::string rigProblemLine(const std::string& problem);

}  // namespace trelvik

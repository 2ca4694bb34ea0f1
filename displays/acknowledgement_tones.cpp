// SPDX-License-Identifier: GPL-3.0-or-later

#include "displays/acknowledgement_tones.h"

#include <string>

#include "ui/console.h"

namespace trelvik {

namespace {

// Plays a short Morse greeting when the clock hour falls in a window chosen by longitude. The
// first two digits of the console's time give the hour, the band table gives the window, and the
// steps then go to the console one by one as tones.
struct Band {
    float lowDeg;
    bool lowIncluded;
    float highDeg;
    bool highIncluded;
    int afterHour;   // the window holds the hours after this one...
    int beforeHour;  // ...and before this one, around midnight when it is the smaller
};

// The first matching band wins: -10 lies in two bands and takes the window 2 to 9.
constexpr Band BANDS[] = {
    {-10, true, 10, false, 2, 9},   {10, true, 30, false, 0, 7},    {30, true, 50, false, 22, 5},
    {50, true, 70, false, 20, 3},   {70, true, 90, false, 18, 1},   {-30, false, -10, true, 5, 11},
    {-50, false, -30, true, 7, 13}, {-70, false, -50, true, 9, 15}, {-90, false, -70, true, 11, 17},
};

constexpr double TONE_HZ = 600.0;
constexpr double SILENCE_HZ = 32000.0;

}  // namespace

bool morningHour(float longitudeDeg, int hour) {
    for (const Band& band : BANDS) {
        bool aboveLow = band.lowIncluded ? longitudeDeg >= band.lowDeg : longitudeDeg > band.lowDeg;
        bool belowHigh =
            band.highIncluded ? longitudeDeg <= band.highDeg : longitudeDeg < band.highDeg;
        if (!aboveLow || !belowHigh) continue;
        // Both limits are exclusive. At longitude 40 the window 22 to 5 wraps past midnight, so 23
        // and 4 pass while 22 and 5 do not.
        if (band.afterHour < band.beforeHour) {
            return hour > band.afterHour && hour < band.beforeHour;
        }
        return hour > band.afterHour || hour < band.beforeHour;
    }
    return false;
}

void playAcknowledgementTones(Console& console, float longitudeDeg) {
    std::string time = console.timeString();
    int hour =
        (time.size() >= 2 && time[0] >= '0' && time[0] <= '9' && time[1] >= '0' && time[1] <= '9')
            ? (time[0] - '0') * 10 + (time[1] - '0')
            : -1;
    if (!morningHour(longitudeDeg, hour)) return;
    // G (dash dash dot) and M (dash dash) in clock ticks.
    const struct {
        bool sound;
        double ticks;
    } steps[] = {{false, 3}, {true, 3},  {false, 1}, {true, 3},  {false, 1},
                 {true, 1},  {false, 3}, {true, 3},  {false, 1}, {true, 3}};
    // Pauses are tones too, at a pitch above hearing, so one call times both. A dash lasts 3
    // ticks, a dot 1, the gap inside a letter 1 and between letters 3.
    for (const auto& step : steps) console.tone(step.sound ? TONE_HZ : SILENCE_HZ, step.ticks);
}

}  // namespace trelvik

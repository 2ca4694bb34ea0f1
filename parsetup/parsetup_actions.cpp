// SPDX-License-Identifier: GPL-3.0-or-later

#include "parsetup/parsetup_actions.h"

#include <cfenv>
#include <cmath>
#include <cstdint>
#include <limits>

#include "parsetup/parsetup_field_editor.h"
#include "platform/text/ascii.h"
#include "station/item_reader.h"
#include "station/line_forms.h"
#include "station/locator_coordinates.h"

namespace trelvik {

namespace {

// Carries out what the operator chose on the setup screen. performItemAction picks the action by
// item number: some items step a value through fixed choices, others open the field editor and
// pass the typed text to a helper that checks or converts it. The result goes into the shared
// program state. The typed helpers write through their reference only on success, so a refused
// entry leaves the earlier value to be shown again. Item -4 only raises the exit flag.
constexpr std::string_view FALLBACK_LOCATOR = "JO12AB";

// Converting a finite double beyond float's range is undefined in C++, so this is asked before the
// cast. The comparison is also false for NaN.
bool fitsSingle(double value) {
    return std::fabs(value) <= static_cast<double>(std::numeric_limits<float>::max());
}

// Expects a value already rounded: 32767.4 would fail here, while its rounded form 32767 passes.
bool fitsInteger(double value) {
    return value >= std::numeric_limits<std::int16_t>::min() &&
           value <= std::numeric_limits<std::int16_t>::max();
}

// A typed number beyond its field's type leaves the value as it was, with a beep, instead of
// ending the program with the operator's changes unsaved.
bool typedSingle(SetupConsole& console, std::string_view text, float& value) {
    const std::optional<double> number = numericValue(text);
    if (!number || !fitsSingle(*number)) {
        console.beep();
        return false;
    }
    value = static_cast<float>(*number);
    return true;
}

// Leaves range limits to the caller, because the items treat an out-of-range number differently:
// some refuse it, others replace it.
bool typedRounded(SetupConsole& console, std::string_view text, double& value) {
    const std::optional<double> number = numericValue(text);
    if (!number) {
        console.beep();
        return false;
    }
    value = roundHalfEven(*number);
    return true;
}

bool typedInteger(SetupConsole& console, std::string_view text, std::int16_t& value) {
    double rounded = 0.0;
    // typedRounded has already beeped when it fails, so returning at once avoids a second beep.
    if (!typedRounded(console, text, rounded)) return false;
    if (!fitsInteger(rounded)) {
        console.beep();
        return false;
    }
    value = static_cast<std::int16_t>(rounded);
    return true;
}

void toggle(std::string& value, std::string_view a, std::string_view b) {
    // A value read from a file that is neither becomes the first one, the default.
    value = value == a ? std::string(b) : std::string(a);
}

void cyclePeriod(float& period) {
    // Exact comparison works because all five periods have exact binary forms. The cycle is 2.5,
    // 5, 0.25, 1, 2 and back to 2.5.
    if (period == 2.5f) {
        period = 5.0f;
    } else if (period == 5.0f) {
        period = 0.25f;
    } else if (period == 0.25f) {
        period = 1.0f;
    } else if (period == 1.0f) {
        period = 2.0f;
    } else {
        period = 2.5f;  // 2, and any value a file brought that is none of the five
    }
}

}  // namespace

std::optional<double> numericValue(std::string_view text) {
    double value = 0.0;
    if (!leadingNumber(text, value)) return std::nullopt;
    return value;
}

// nearbyint follows the current rounding mode, so the mode is set to nearest for this call and
// then put back for other arithmetic. 2.5 gives 2 and 3.5 gives 4.
double roundHalfEven(double value) {
    const int mode = std::fegetround();
    std::fesetround(FE_TONEAREST);
    const double rounded = std::nearbyint(value);
    std::fesetround(mode);
    return rounded;
}

void applyLocator(SetupConsole& console, StationParameters& station, std::string_view typed) {
    // Upper case comes before the check, so "jo12ab" is tested and stored as "JO12AB".
    const std::string locator = asciiUpperCase(typed);
    if (!isLocatorInUse(locator)) {
        console.beep();
        station.myLocator = FALLBACK_LOCATOR;
        console.printAt(11, 18, station.myLocator);
        return;
    }
    station.myLocator = locator;
    locatorToCoordinates(station.myLocator, station.longitudeDeg, station.latitudeDeg);
    console.printBlanks(11, 18, 7);
    console.printAt(11, 18, station.myLocator);
}

void performItemAction(SetupConsole& console, SetupProgramState& state, int item) {
    StationParameters& s = state.station;
    // Set before the switch so that the items print in the same colours; the field editor also
    // keeps this background.
    console.setColour(7, 1);
    switch (item) {
        case -4:
            state.exitFlag = true;
            break;
        case -3:
            // 2 becomes 3 and 3 becomes 2; any other stored count goes to 3.
            s.reportRepeats = s.reportRepeats == 2 ? 3 : s.reportRepeats == 3 ? 2 : 3;
            console.printBlanks(23, 75, 2);
            console.printAt(23, 75, integerLineText(s.reportRepeats));
            break;
        case -2: {
            console.printBlanks(21, 25, 10);
            // The result can be ignored: after a refused number the gain is unchanged, and the
            // print below shows it again.
            typedSingle(console, editSetupField(console, 21, 25, 29), s.antennaGainDbd);
            console.printAt(21, 24, floatLineText(s.antennaGainDbd));
            break;
        }
        case -1:
            toggle(s.autoSequencer, "ON", "OFF");
            console.printBlanks(21, 65, 4);
            console.printAt(21, 65, s.autoSequencer);
            break;
        case 0:
            console.printBlanks(19, 30, 10);
            typedSingle(console, editSetupField(console, 19, 31, 35), s.txPowerW);
            console.printAt(19, 30, floatLineText(s.txPowerW));
            break;
        case 1: {
            console.printBlanks(19, 63, 10);
            double speed = 0.0;
            if (typedRounded(console, editSetupField(console, 19, 63, 66), speed)) {
                // A typed 60 becomes 100. A speed above 32767 is refused with a beep and the old
                // one stays.
                if (speed < 100.0) speed = 100.0;
                if (fitsInteger(speed)) {
                    s.cwIdSpeedLpm = static_cast<std::int16_t>(speed);
                } else {
                    console.beep();
                }
            }
            console.printAt(19, 62, integerLineText(s.cwIdSpeedLpm));
            break;
        }
        case 2: {
            console.printBlanks(17, 24, 10);
            double speed = 0.0;
            if (typedRounded(console, editSetupField(console, 17, 24, 28), speed)) {
                // Rounding came first, so 39.5 counts as 40 and stays, while 39 is replaced by
                // 1000. These bounds also make the result fit 16 bits.
                if (speed > 9999.0 || speed < 40.0) speed = 1000.0;
                s.msSpeedLpm = static_cast<std::int16_t>(speed);
            }
            console.printAt(17, 23, integerLineText(s.msSpeedLpm));
            break;
        }
        case 3:
            toggle(s.msLog, "ON", "OFF");
            console.printBlanks(17, 56, 10);
            console.printAt(17, 57, s.msLog);
            break;
        case 4:
            cyclePeriod(s.periodMinutes);
            console.printBlanks(15, 13, 6);
            console.printAt(15, 12, floatLineText(s.periodMinutes));
            break;
        case 5:
            console.printBlanks(15, 57, 12);
            s.cwIdCall = asciiUpperCase(editSetupField(console, 15, 57, 69));
            // Cleared a second time because the typed letters may be lower case; the stored
            // upper-case call takes their place.
            console.printBlanks(15, 57, 14);
            console.printAt(15, 57, s.cwIdCall);
            break;
        case 6:
            console.printBlanks(13, 14, 10);
            s.myCall = asciiUpperCase(editSetupField(console, 13, 14, 24));
            console.printAt(13, 14, s.myCall);
            break;
        case 7:
            s.keyingPort = s.keyingPort == 1 ? 2 : 1;  // any other value becomes COM1
            console.printBlanks(13, 68, 2);
            console.printAt(13, 68, integerLineText(s.keyingPort));
            break;
        case 8:
            console.printBlanks(11, 18, 12);
            // Columns 18 to 23 hold six characters, so a full locator ends the edit without Enter.
            applyLocator(console, s, editSetupField(console, 11, 18, 24));
            break;
        case 9:
            console.printBlanks(11, 62, 3);
            // The typed text stays on the screen; only a refused number is shown again.
            if (!typedInteger(console, editSetupField(console, 11, 62, 65), s.frequencyMhz)) {
                console.printBlanks(11, 62, 3);
                console.printAt(11, 61, integerLineText(s.frequencyMhz));
            }
            break;
        case 10:
            // H goes to V, V to C, and C or any other stored text to H.
            s.polarisation = s.polarisation == "H" ? "V" : s.polarisation == "V" ? "C" : "H";
            console.printBlanks(9, 20, 5);
            console.printAt(9, 20, s.polarisation);
            break;
        case 11:
            state.usSReportChoice = state.usSReportChoice == "Y" ? "N" : "Y";
            console.printBlanks(9, 63, 2);
            console.printAt(9, 63, state.usSReportChoice);
            break;
        default:
            break;
    }
}

}  // namespace trelvik

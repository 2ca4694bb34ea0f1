// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// What the prediction calculator keeps for the whole run, and what it is handed to run:
// the console, the station, the propagation records and the areas it opens.

#include <cstdint>
#include <functional>
#include <string>

#include "platform/pc/run_time_error.h"
#include "propagation/propagation_state.h"
#include "station/station_parameters.h"

namespace trelvik {

class Console;

inline constexpr std::int16_t SHOWER_MENU_MAJOR = 9;
inline constexpr std::int16_t SHOWER_MENU_MINOR = 10;
inline constexpr std::int16_t SHOWER_MENU_MANUAL = 11;
inline constexpr std::int16_t SHOWER_MENU_AFRESH = 21;

// A shower peak chosen in a shower list or the peak calculator; day 0 means none.
struct SelectedPeak {
    std::int16_t day = 0;
    std::int16_t month = 0;
    std::int16_t year = 0;
    std::string timeText;
};

enum class CalcView { GRAPH, SUMMARY };

struct CalculatorState {
    SelectedPeak selectedPeak;
    std::string calcCommand;  // "", "+", "-", "L", "O", "+-RA,DE", "OFFSET" or the date answer
    CalcView calcView = CalcView::GRAPH;
    std::int16_t showerMenuItem = SHOWER_MENU_AFRESH;
};

// The drawings and areas the calculator calls but does not own; an empty entry does nothing.
struct CalculatorHooks {
    std::function<void()> drawTitleScreen;
    std::function<void()> drawGlobeAndPlanet;
    std::function<void()> drawVectorTitle;
    std::function<void()> skedEditor;  // "S" in the text summary
};

struct CalculatorContext {
    Console& console;
    const StationParameters& station;
    PropagationState& propagation;  // partner path, shower, day table, setErpKw
    ErrorHandler& errors;
    CalculatorState& calculator;
    CalculatorHooks hooks;
};

// The station's display decides the layouts: "CGA" two colours, anything else 16 colours.
inline bool isCgaDisplay(const StationParameters& station) {
    return station.displayType == "CGA";
}

}  // namespace trelvik

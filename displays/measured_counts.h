// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The measured activity display opened from the peak calculator: the "SET SCALES" screen and
// the page-by-page graph of a shower's measured-counts recording, with its year stepping.

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/pc/run_time_error.h"

namespace trelvik {

class Console;

// The vertical scales in the order Enter steps through them; the multiplier applies to the
// total reflection time and the bursts.
struct YScale {
    const char* text = "";
    float multiplier = 1.0f;
    bool logBursts = false;
};
inline constexpr std::array<YScale, 6> Y_SCALES{{
    {"12 min/h, 1000 b/h", 1.0f, false},
    {"6 min/h, 500 b/h", 2.0f, false},
    {"72 s/h, 100 b/h", 10.0f, false},
    {"60 min/h, 10000 b/h log", 0.2f, true},
    {"60 min/h, 5000 b/h", 0.2f, false},
    {"24 min/h, 2000 b/h", 0.5f, false},
}};
// The scale of a text; the first one for a text not in the table.
const YScale& yScaleOf(std::string_view text);
std::string nextYScaleText(std::string_view text);

// Kept for the whole run.
struct MeasuredSettings {
    float xScaleHours = 96.0f;  // hours of recording per page, 1..96
    std::string yScaleText = Y_SCALES[0].text;
    std::string clearOldTrace = "Y";
};

struct MeasuredActivityContext {
    Console& console;
    ErrorHandler& errors;
    std::filesystem::path dataDirectory;  // holds the "msdata" folder
    std::string showerName;               // the highlighted shower of the peak calculator
    std::int16_t peakYear = 0;
    MeasuredSettings& settings;
};

// "SET SCALES" and then the graph; returns to the peak calculator.
void showMeasuredActivity(MeasuredActivityContext& context);

// What the settings screen was left with.
enum class SettingsExit { ACCEPT, RETURN };
SettingsExit setScales(Console& console, MeasuredSettings& settings);

// The graph of the recordings from the given file on, with the year stepping; returns when
// the operator leaves it or a file is missing (after the file-missing screen).
void showMeasuredCounts(MeasuredActivityContext& context, const std::string& prefix,
                        std::string yearText);

}  // namespace trelvik

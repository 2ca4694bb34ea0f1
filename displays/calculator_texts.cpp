// SPDX-License-Identifier: GPL-3.0-or-later

#include <cmath>

#include "displays/calculator.h"
#include "ui/console.h"

namespace trelvik {

namespace {

// The number-to-text form: a leading blank when not negative, no trailing blank.
std::string valueText(float value) {
    std::string text = numberText(value);
    if (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

}  // namespace

// 350 and 58 give "RA,DE= 350, 58", as valueText keeps the leading blank. The views recognise a
// manual radiant by the "RA,DE=" prefix, so both places must agree on it.
std::string manualRadiantText(float raDeg, float deDeg) {
    return "RA,DE=" + valueText(raDeg) + "," + valueText(deDeg);
}

bool manualRadiantInRange(float raDeg, float deDeg) {
    return raDeg >= 0.0f && raDeg <= 360.0f && deDeg >= -90.0f && deDeg <= 90.0f;
}

std::string maxEfficiencyHourText(float hours) {
    const float whole = std::floor(hours);
    // Turns decimal hours into an hhmm number: 13.5 gives 13 * 100 + 0.5 * 60 = 1330.
    std::string text = valueText(whole * 100.0f + (hours - whole) * 60.0f);
    // The blank must go before the length is tested: 9.5 gives " 930", which already counts four
    // characters and would miss its zero. With the blank removed it becomes "0930".
    if (!text.empty() && text.front() == ' ') text = text.substr(1);
    if (text.size() < 4) text = std::string(4 - text.size(), '0') + text;
    return text;
}

std::string summaryClickCommand(int row, int column, float& offsetDeg) {
    // Row 12 stands for 10 degrees and row 20 for 90. offsetDeg is written only in this branch.
    if (column > 60 && row >= 12 && row <= 20) {
        offsetDeg = static_cast<float>((row - 11) * 10);
        return "OFFSET";
    }
    struct Target {
        int row;
        int firstColumn;
        int lastColumn;
        const char* command;
    };
    static constexpr Target TARGETS[] = {
        {2, 71, 71, "G"}, {3, 71, 71, "L"}, {4, 71, 71, "W"},  {5, 71, 71, "E"},  {6, 71, 71, "R"},
        {8, 71, 71, "+"}, {8, 74, 74, "-"}, {23, 74, 74, "O"}, {24, 74, 74, "M"}, {7, 71, 76, "S"},
    };
    for (const Target& target : TARGETS) {
        if (row == target.row && column >= target.firstColumn && column <= target.lastColumn) {
            return target.command;
        }
    }
    // Not empty, yet no command: the caller sees an answer that matches none of its keys.
    return " ";
}

bool commandKeepsLocator(const std::string& calcCommand) {
    return calcCommand == "+" || calcCommand == "-" || calcCommand == "L" || calcCommand == "O" ||
           calcCommand == "+-RA,DE" || calcCommand == "OFFSET";
}

}  // namespace trelvik

// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The setup screen: where each of the sixteen items stands, and how the screen is drawn.

#include <array>
#include <string_view>

#include "parsetup/parsetup_console.h"
#include "parsetup/parsetup_state.h"

namespace trelvik {

struct SetupItemPlace {
    int item = 0;
    std::string_view caption;
    int row = 0;
    int blockColumn = 0;
    int captionColumn = 0;  // where the caption stands, and is highlighted
    int valueColumn = 0;    // 0: the item shows no value
};

// Even items in the left column, odd ones in the right; item i on row 19 - i (even) or 20 - i.
inline constexpr std::array<SetupItemPlace, 16> SETUP_ITEMS = {{
    {10, "Polarisation : ", 9, 2, 5, 20},
    {11, "US S-report: ", 9, 47, 50, 63},
    {8, "My Locator : ", 11, 2, 5, 18},
    {9, "Frequency :", 11, 47, 50, 61},
    {6, "My call: ", 13, 2, 5, 14},
    {7, "CW keying COM1/2: ", 13, 47, 50, 68},
    {4, "Period:", 15, 2, 5, 12},
    {5, "CW ID: ", 15, 47, 50, 57},
    {2, "MS CW speed (LPM):", 17, 2, 5, 23},
    {3, "Ms_log ", 17, 47, 50, 57},
    {0, "Transmitter RF power (W):", 19, 2, 5, 30},
    {1, "CW ID speed:", 19, 47, 50, 62},
    {-2, "Antenna Gain (dBd):", 21, 2, 5, 24},
    {-1, "Auto sequencer ", 21, 47, 50, 65},
    {-4, "Save settings and exit", 23, 2, 5, 0},
    {-3, "Send report 2 or 3 times:", 23, 47, 50, 75},
}};

inline constexpr std::string_view SETUP_BANNER =
    "         COMPACT TRELVIK-PC DEFAULT PARAMETER FILE CREATOR UTILITY V4.4         ";

// The place of item -4 to 11.
const SetupItemPlace& setupItemPlace(int item);
// The item whose blocks are at this text cell (columns 1 to 3 on the left, 47 and 48 on the
// right), or false.
bool itemAtBlocks(int row, int column, int& item);

// The value of an item as it is printed (numbers with their sign position and trailing blank).
std::string itemValueText(const SetupProgramState& state, int item);

void drawBanner(SetupConsole& console);
// The caption at its highlight column: colour 26 on 1 when highlighted, else 7 on 1.
void drawCaption(SetupConsole& console, int item, bool highlighted);
// Banner, the sixteen labels with their values, and the hint row.
void drawSetupScreen(SetupConsole& console, const SetupProgramState& state);

}  // namespace trelvik

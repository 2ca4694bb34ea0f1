// SPDX-License-Identifier: GPL-3.0-or-later

#include "parsetup/parsetup_help.h"

#include <array>
#include <string>

#include "parsetup/parsetup_layout.h"

namespace trelvik {

namespace {

// Keeps the help texts and shows the one for an item in a framed box on the top four rows.
// showHelpBox looks the text up, draws it and the frame, waits for a key, then wipes the rows and
// has the banner drawn again. The key that closed the box goes back to the caller, which can still
// act on it.
constexpr std::array<SetupHelpText, 16> HELP_TEXTS = {{
    {-4, " Select one of the items first and then hit F1 for help", "", 3},
    {-3, "Sets how many times the report is sent in between callsigns.",
     "Three times is the recommendation, some expeditions prefer two times.", 3},
    {-2, "Set your antenna gain over a dipole here in desiBels.", "", 3},
    {-1, "Set OFF if you wish to operate sequencing manually.", "", 3},
    {0, "Set your TX RF output power at the antenna feedpoint in Watts.", "", 3},
    {1, "Set speed of CW identification callsign here.", "", 3},
    {2, "Set a value for the MS (high speed) speed in LPM (letters/minute) here.", "", 3},
    {3, "ON, if you normally use it. OFF, if you don't use the automatic MS log.", "", 3},
    {4, "Select mostly used period lenght.", "", 3},
    {5, "Set your normal speed CW identification callsign here.",
     "Maximum lenght is 12 characters. This will be used as default.", 3},
    {6, "Set your high speed CW callsign here.",
     "Maximum lenght is 10 characters. This will be used as default.", 3},
    {7, "Select the serial communications port for the keying interface.", "", 3},
    {8, "Set your own W.W. locator (in US the grid) in the full 2+2+2 format.",
     "This will be used used for calculation of propagation path etc.", 3},
    {9, "Set preferred operating frequency band in MHz.", "  Proper range is from 50 to 250 MHz.",
     1},
    {10, "Set your antennas polarisation here. Has effect on path loss calculation",
     " C = Circular, H = Horizontal, V = Vertical.", 1},
    {11, "Select Y if you wish to use the S# reports in Region 2.",
     "Select N if you wish to use Region 1 reporting system.", 3},
}};

constexpr char DOUBLE_HORIZONTAL = '\xCD';  // 205
constexpr char DOUBLE_VERTICAL = '\xBA';    // 186

// One corner, 73 line characters and the other corner make 75 columns, so the right corner lines
// up with the side drawn at column 75.
std::string edge(char left, char right) {
    std::string text(1, left);
    text.append(73, DOUBLE_HORIZONTAL);
    text += right;
    return text;
}

}  // namespace

const SetupHelpText& setupHelpText(int item) {
    // Searched by item number, since the numbers start at -4 and are not array positions.
    for (const SetupHelpText& help : HELP_TEXTS) {
        if (help.item == item) return help;
    }
    // An unknown item gets the first entry, so the text for item -4 must stay at the front.
    return HELP_TEXTS.front();
}

std::string showHelpBox(SetupConsole& console, int item) {
    const SetupHelpText& help = setupHelpText(item);
    console.setColour(12, 1);
    console.printAt(2, 3, help.firstLine);
    if (!help.secondLine.empty()) console.printAt(3, help.secondColumn, help.secondLine);
    console.printAt(1, 1, edge('\xC9', '\xBB'));  // 201, 187
    for (int row = 2; row <= 3; ++row) {
        console.printAt(row, 1, std::string(1, DOUBLE_VERTICAL));
        console.printAt(row, 75, std::string(1, DOUBLE_VERTICAL));
    }
    console.printAt(4, 1, edge('\xC8', '\xBC'));  // 200, 188
    // This blocks until a key comes; if the run ends here, EndOfRun passes through and the box is
    // not wiped.
    const std::string key = console.waitKey();
    console.setColour(7, 1);
    // 76 blanks cover the 75 columns of the frame.
    for (int row = 1; row <= 4; ++row) console.printBlanks(row, 1, 76);
    drawBanner(console);
    // This colour stays set for whatever the caller prints next.
    console.setColour(26, 1);
    return key;
}

}  // namespace trelvik

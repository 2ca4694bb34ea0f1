// SPDX-License-Identifier: GPL-3.0-or-later

#include <string>

#include "displays/menu_graphics.h"
#include "ui/console.h"

namespace trelvik {

namespace {

// Draws the slanted title as DRAW strings and lets it grow step by step up to scale 4. Each
// character begins with an absolute move, so it keeps its place while its relative strokes grow
// with the scale. The scale reached stays in the caller's state, so a later call finds 4 there and
// draws the title just once.
constexpr const char* LETTER_C = "M-2,+2 M-3,+4 M-5,0 M-4,-4 M+5,-13 M+5,-4 M+6,0 M+2,+3 M-1,+3";
constexpr const char* LETTER_P = "M+8,-21 M+6,0 M+2,+3 M-1,+3 M-4,+2 M-5,0";

struct TitleCharacter {
    const char* start;  // empty for a blank
    const char* strokes;
};

// "COMPACT TRELVIK PC", one slanted character after the other.
constexpr TitleCharacter TITLE[] = {
    {"BM100,327", LETTER_C},
    {"BM119,330", "M-3,+3 M-6,0 M-4,-4 M+5,-13 M+6,-4 M+6,0 M+2,+3 M-5,+14"},
    {"BM126,333", "M+8,-21 M+3,+8 M+7,-8 M-8,+21"},
    {"BM146,333", LETTER_P},
    {"BM159,333", "M+14,-21 M+4,0 M+0,+21 M-0,-8 M-7,0"},
    {"BM198,326", LETTER_C},
    {"BM210,333", "M+8,-21 M-5,0 M+10,0"},
    {"", ""},
    {"BM240,333", "M+8,-21 M-5,0 M+10,0"},
    {"BM255,333", "M+8,-21 M+6,0 M+2,+3 M-1,+3 M-4,+2 M-5,0 M+5,+13"},
    {"BM275,333", "M+8,-21 M+9,0 BM-13,+10 M+7,0 BM-11,+11 M+9,0"},
    {"BM295,333", "M+8,-21 BM-8,+21 M+9,0"},
    {"BM310,312", "M+3,+21 M+11,-21"},
    {"BM330,333", "M+8,-21"},
    {"BM343,333", "M+8,-21 BM+7,+0 M-11,+11 M+6,+10"},
    {"", ""},
    {"BM395,333", LETTER_P},
    {"BM425,326", LETTER_C},
};

void drawTitleOnce(Screen& screen, int colour, int scale) {
    const std::string pen = "C" + std::to_string(colour) + " S" + std::to_string(scale);
    for (const TitleCharacter& c : TITLE) {
        if (c.start[0] == '\0') continue;
        screen.draw(pen + " " + c.start + " " + c.strokes);
    }
    // Back to S4, one pixel per unit, so that a scale set here does not carry over into later
    // strings.
    screen.draw("S4");
}

}  // namespace

void drawVectorTitle(Console& console, MenuGraphicsState& state) {
    Screen& screen = console.screen();
    if (state.titleScale == 0) state.titleScale = 1;
    drawTitleOnce(screen, 14, state.titleScale);
    while (state.titleScale < 4) {
        // The old size is wiped by repeating the same strokes in colour 0; this must come before
        // the scale changes.
        drawTitleOnce(screen, 0, state.titleScale);
        ++state.titleScale;
        drawTitleOnce(screen, 14, state.titleScale);
    }
}

}  // namespace trelvik

// SPDX-License-Identifier: GPL-3.0-or-later

#include <initializer_list>
#include <string>

#include "displays/menu_graphics.h"
#include "ui/console.h"

namespace trelvik {

namespace {

// Paints the main menu picture in layers: globe and ringed planet, spacecraft, buttons, then the
// title. Shapes are outlined first and flood-filled up to the outline's colour, so the order of
// calls decides what a fill can reach and what covers what. The globe's land comes from a table,
// the spacecraft from DRAW command strings that pass pen position and colour from one string to
// the next, and the buttons from a local list.
struct Land {
    bool filled;
    int x1, y1, x2, y2;
    int colour;
};

// Continents on the globe: boxes and short strokes inside the radius-22 disc around (100,60),
// with a few strokes of sea colour cut into them as bays.
constexpr Land LAND[] = {
    {true, 80, 58, 84, 64, 14},   {true, 84, 66, 94, 70, 14},    {true, 88, 54, 96, 58, 2},
    {true, 82, 52, 86, 57, 2},    {true, 86, 50, 92, 53, 2},     {false, 80, 56, 80, 62, 6},
    {false, 81, 65, 83, 68, 6},   {true, 85, 59, 88, 65, 14},    {true, 89, 59, 91, 63, 6},
    {false, 90, 64, 92, 66, 14},  {true, 92, 71, 96, 73, 2},     {false, 88, 72, 91, 74, 6},
    {false, 95, 66, 97, 69, 6},   {true, 102, 50, 108, 54, 2},   {true, 104, 55, 112, 58, 14},
    {true, 109, 49, 114, 52, 6},  {true, 113, 53, 118, 57, 2},   {false, 100, 56, 103, 59, 14},
    {true, 106, 59, 110, 64, 6},  {true, 111, 59, 116, 62, 14},  {false, 117, 59, 119, 63, 2},
    {true, 104, 65, 108, 69, 2},  {true, 109, 64, 112, 68, 14},  {false, 113, 64, 115, 68, 6},
    {false, 102, 70, 106, 72, 6}, {true, 107, 70, 110, 73, 14},  {false, 111, 70, 113, 72, 2},
    {false, 98, 61, 98, 66, 6},   {false, 96, 60, 99, 60, 2},    {false, 80, 60, 82, 60, 2},
    {false, 79, 63, 81, 63, 14},  {true, 118, 63, 120, 66, 6},   {false, 94, 50, 98, 49, 6},
    {true, 97, 52, 100, 55, 14},  {false, 114, 69, 117, 66, 14}, {true, 97, 73, 101, 75, 6},
    {false, 90, 48, 93, 48, 6},   {true, 113, 48, 115, 50, 14},  {false, 86, 69, 88, 71, 2},
    {false, 120, 57, 121, 60, 6}, {true, 100, 62, 103, 64, 2},   {false, 91, 55, 91, 57, 6},
    {true, 94, 62, 96, 64, 2},    {false, 99, 68, 102, 68, 14},  {false, 108, 74, 110, 74, 2},
    {false, 86, 61, 87, 63, 9},   {false, 106, 56, 108, 56, 9},  {false, 110, 60, 110, 62, 9},
    {false, 83, 54, 84, 55, 9},
};

void draw(Screen& screen, std::initializer_list<const char*> commands) {
    for (const char* command : commands) screen.draw(command);
}

struct Button {
    int x1, y1, x2, y2;
    int colour;
    struct Text {
        int row;
        int column;
        const char* text;
    };
    // An initializer_list does not own its elements. They live as long as the buttons array in
    // drawMenuButtons, so a Button copied out of that function would point at dead storage.
    std::initializer_list<Text> texts;
    int fillX, fillY;
};

}  // namespace

void drawGlobeAndPlanet(Console& console) {
    Screen& s = console.screen();
    s.circle(100, 60, 22, 9);
    // The fill stops at colour 9, so the circle in that colour has to be closed before it.
    s.paint(98, 60, 9, 9);
    s.circle(101, 46, 5, 7, 0.0, 6.283185307179586, 0.4285714);
    s.paint(101, 46, 15, 7);
    // Land goes on after the sea is filled, and later entries cover earlier ones where they
    // overlap.
    for (const Land& land : LAND) {
        if (land.filled) {
            s.filledBox(land.x1, land.y1, land.x2, land.y2, land.colour);
        } else {
            s.line(land.x1, land.y1, land.x2, land.y2, land.colour);
        }
    }
    s.circle(100, 60, 24, 1);
    s.circle(100, 60, 22, 14, 3.0, 4.35);
    s.circle(100, 60, 21, 14, 2.9, 4.0);
    for (int radius : {13, 14, 15}) s.circle(100, 60, radius, 14, 5.1, 6.0, 1.0);
    s.circle(100, 60, 22, 2, 0.4, 1.1);
    // These arcs span 2.0 to 4.2 radians, round the left side of the globe. Moving the centre one
    // pixel at a time makes them a shaded band, drawn over the land.
    for (int cx : {108, 107, 106}) s.circle(cx, 60, 24, 8, 2.0, 4.2);
    for (int cx = 105; cx >= 101; --cx) s.circle(cx, 60, 24, 0, 2.0, cx % 2 == 1 ? 4.3 : 4.2);
    // The ringed planet; the gaps in the rings let it pass in front of them.
    s.circle(480, 35, 6, 8);
    // The disc is filled before the rings are drawn: they use colour 8 too, and their lines across
    // the disc would stop the fill.
    s.paint(480, 35, 2, 8);
    s.circle(480, 35, 8, 8, 0.0, 1.0, 0.25);
    s.circle(480, 35, 8, 8, 2.1, 6.27, 0.25);
    s.circle(480, 35, 12, 8, 0.0, 1.5, 0.25);
    s.circle(480, 35, 12, 8, 1.8, 6.27, 0.25);
}

void drawSpacecraft(Console& console) {
    Screen& s = console.screen();
    // S4 is the scale at which one DRAW unit is one pixel. The three shapes in the loop name no
    // colour and take C8 from here.
    s.draw("C8 S4");
    for (const char* start : {"BM95,213", "BM95,223", "BM95,233"}) {
        draw(s, {start, "M+18,+5", "M+0, +5", "M-18, +5", "M+0, -13"});
    }
    // The moves add up to 353,213, just past the start at 350,213, so the outline is closed.
    // BM-40,-2 then lifts the pen to 313,211, inside the shape, where P8,8 fills up to border
    // colour 8.
    draw(s, {"C8", "BM350,213", "M-125, -21", "M-100, -70", "M-15, -3", "M-7, +94", "M+250, 0",
             "BM-40,-2", "P8,8"});
    draw(s, {"BM350,248", "M-125, +21", "M-100, +70", "M-15, +3", "M-7, -94", "M+250, 0",
             "BM-40,+2", "P8,8"});
    draw(s,
         {"C8", "BM441,215", "M+55,+14", "M+0, +3", "M-55, +14", "M+0, -32", "Bd3", "Br3", "P8,8"});
    // There is no BM here: the strokes start at 444,217, where Bd3 and Br3 left the pen for the
    // fill before. They must directly follow that string.
    draw(s, {"C0", "M+47,+12", "M+0, +3", "M-47, +12"});
    // The cockpit window: ten strokes round, then filled from inside.
    draw(s, {"BM440,221", "M+8,+0", "M+5,+0", "M+5,+5", "M+0,+5", "M-5,+5", "M-8,+0", "M-5,+0",
             "M-5,-5", "M+0,-5", "M+5,-5", "BM+6,+7", "P0,0"});
    // Names no colour, so it is drawn in the colour 0 set by C0 above; the same holds for the next
    // string.
    draw(s, {"BM100,130", "M+22,0", "M+0,+38", "M-23,0", "M+23,0", "M+0,+42", "M-25,0"});
    draw(s, {"BM100,331", "M+22,0", "M+0,-38", "M-23,0", "M+23,0", "M+0,-42", "M-25,0"});
    draw(s, {"C7", "BM115,233", "M-60,0", "M-2,-2", "M+2,-2", "M+60,0"});
    // Wing markings.
    draw(s, {"C1", "BM136,172", "M+4,-8", "M+4,+8", "M-8,0", "BM+2,+3", "M+4,0"});
    draw(s, {"C1", "BM136,288", "M+4,+8", "M+4,-8", "M-8,0", "BM+2,-3", "M+4,0"});
}

void drawMenuButtons(Console& console) {
    Screen& s = console.screen();
    const Button buttons[] = {
        {110,
         215,
         440,
         246,
         11,
         {{17, 16, "Peak <P>"}, {17, 25, "Gradient <G>"}, {17, 38, "MS CW <M>"}},
         132,
         228},
        {124, 195, 225, 210, 11, {{15, 17, "Edit log <L>"}}, 125, 196},
        {124, 251, 241, 266, 11, {{19, 17, "Skeds <S>"}}, 126, 252},
        {380, 222, 427, 238, 14, {{17, 49, "V4.4"}}, 381, 223},
    };
    for (const Button& b : buttons) {
        s.box(b.x1, b.y1, b.x2, b.y2, b.colour);
        console.setColour(b.colour);
        for (const Button::Text& t : b.texts) console.printAt(t.row, t.column, t.text);
        // Edge and letters are both in b.colour, so the fill flows round the text and stays within
        // the button. Text and box must therefore come first. The box is then redrawn in 8, which
        // lets its edge merge with the fill.
        s.paint(b.fillX, b.fillY, 8, b.colour);
        s.box(b.x1, b.y1, b.x2, b.y2, 8);
    }
    console.setColour(9);
    console.printAt(25, 1, "Alt+X -> DOS");
    console.locate(1, 1);
}

void drawMainMenu(Console& console, MenuGraphicsState& state) {
    drawGlobeAndPlanet(console);
    drawSpacecraft(console);
    // The buttons lie on top of the hull, so they have to come after the spacecraft.
    drawMenuButtons(console);
    drawVectorTitle(console, state);
}

}  // namespace trelvik

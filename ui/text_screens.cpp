// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/text_screens.h"

#include <string>

#include "ui/console.h"

namespace trelvik {

namespace {

// Draws two fixed screens by walking tables of row, column and text and printing each entry at its
// place. The title sets text mode and clears the screen first; the menu does neither, so it goes
// over whatever is already shown. The title ends with colour 7 on 0, while the menu leaves 14 set.
struct Placed {
    int row;
    int column;
    const char* text;
};

}  // namespace

void drawTextTitleScreen(Console& console) {
    console.setTextMode();
    console.clearScreen();
    console.setColour(9, 0);
    console.clearScreen();
    // Dots at columns 15 and 62 with 46 blanks between. The table holds only the pointer from
    // c_str(), so this string must stay alive and unchanged until the loop has printed it.
    const std::string firstRow = "." + std::string(46, ' ') + ".";
    const Placed stars[] = {
        {2, 15, firstRow.c_str()},
        {3, 29, "."},
        {6, 38, "*"},
        {7, 25, "*"},
        {8, 9, ".*       *                                   .              ."},
        {9, 40, "*"},
        {10, 31, "*                      ."},
        {11, 4, "*               .                          .                ."},
        {13, 11, ".            .        .     .           .                   ."},
        {14, 8, ".       .        .                 .     .       .          ."},
        {20, 2, ".            .     .                           .              ."},
        {23, 5, ".                      .           ..                   .         .     ."},
    };
    for (const Placed& p : stars) console.printAt(p.row, p.column, p.text);
    console.setColour(7, 0);
}

void drawTextMainMenu(Console& console) {
    console.setColour(9);
    const Placed items[] = {
        {15, 17, "Edit log <L>"}, {17, 16, "Peak <P>"},  {17, 25, "Gradient <G>"},
        {17, 38, "MS CW <M>"},    {19, 17, "Skeds <S>"}, {25, 1, "Alt+X -> DOS"},
    };
    for (const Placed& p : items) console.printAt(p.row, p.column, p.text);
    console.setColour(14);
    console.printAt(17, 49, "V4.4");
    console.setColour(14);
    console.printAt(23, 14, "TRELVIK v4.4");
}

}  // namespace trelvik

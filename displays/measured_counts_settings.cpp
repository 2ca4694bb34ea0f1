// SPDX-License-Identifier: GPL-3.0-or-later
// The "SET SCALES" screen in front of the measured-counts graph.

#include <string>

#include "displays/measured_counts.h"
#include "propagation/data_items.h"
#include "ui/console.h"
#include "ui/field_input.h"

namespace trelvik {

// Runs the screen on which the operator sets the scales before the graph is drawn, and looks up
// the vertical scales by their text. setScales loops over keys and clicks, moves a highlight
// through five items and changes the settings in place, so changes remain even when the operator
// returns to the calculator. drawSettingsScreen paints the whole screen once; after that writeItem
// repaints single items over it, so both must agree on rows and columns. The Y-scale is kept as
// text, which yScaleOf turns back into a table entry for the graph.
const YScale& yScaleOf(std::string_view text) {
    for (const YScale& scale : Y_SCALES) {
        if (text == scale.text) return scale;
    }
    return Y_SCALES[0];
}

// The last scale is followed by the first, and a text that is not in the table also leads to the
// first.
std::string nextYScaleText(std::string_view text) {
    for (std::size_t i = 0; i < Y_SCALES.size(); ++i) {
        if (text == Y_SCALES[i].text) return Y_SCALES[(i + 1) % Y_SCALES.size()].text;
    }
    return Y_SCALES[0].text;
}

namespace {

// The numbers rise from the bottom of the screen to the top without a gap. setScales moves by
// adding or subtracting 1, and clickedItem loops over the range, so a new item needs the next
// number in line.
constexpr int ITEM_X_SCALE = 3;
constexpr int ITEM_Y_SCALE = 2;
constexpr int ITEM_RETURN = 1;
constexpr int ITEM_CLEAR = 0;
constexpr int ITEM_ACCEPT = -1;

constexpr int ITEM_COLOUR = 2;
constexpr int SELECTED_COLOUR = 18;  // blinking green
constexpr int SCREEN_BACKGROUND = 1;

// Printed after one blank, so the two blocks stand in columns 6 and 7, or 23 and 24 for the accept
// item. clickedItem tests these same columns.
const std::string BLOCKS = "\xDB\xDB";

// Used for both repainting and click testing; drawSettingsScreen has the same rows as literals.
int itemRow(int item) {
    switch (item) {
        case ITEM_X_SCALE:
            return 5;
        case ITEM_Y_SCALE:
            return 8;
        case ITEM_RETURN:
            return 11;
        case ITEM_CLEAR:
            return 14;
        default:
            return 22;
    }
}

void writeItem(Console& console, const MeasuredSettings& settings, int item, int colour) {
    console.setColour(colour, SCREEN_BACKGROUND);
    const int row = itemRow(item);
    switch (item) {
        case ITEM_X_SCALE:
            console.locate(row, 9);
            console.print("X-scale   :");
            console.printNumber(settings.xScaleHours);
            break;
        case ITEM_Y_SCALE:
            // The trailing blanks wipe the rest of a longer text: the logarithmic scale's text is
            // five characters longer than the one that follows it.
            console.printAt(row, 9, "Y-scale   : " + settings.yScaleText + "        ");
            break;
        case ITEM_RETURN:
            console.printAt(row, 9, "Return to calculator");
            break;
        case ITEM_CLEAR:
            console.printAt(row, 9, "Clear old trace : " + settings.clearOldTrace);
            break;
        default:
            console.printAt(row, 26, "Accept settings");
            break;
    }
}

void drawSettingsScreen(Console& console, const MeasuredSettings& settings) {
    console.mouseHide();
    console.setColour(5, 1);
    console.clearScreen();
    console.setColour(5, 0);
    console.printAt(1, 1, "               SET SCALES" + std::string(55, ' '));
    console.setColour(2, 1);
    console.locate(5, 5);
    console.print(" " + BLOCKS + " X-scale   :");
    console.printNumber(settings.xScaleHours);
    console.printAt(8, 5, " " + BLOCKS + " Y-scale   : " + settings.yScaleText);
    console.printAt(11, 5, " " + BLOCKS + " Return to calculator");
    console.printAt(14, 5, " " + BLOCKS + " Clear old trace : " + settings.clearOldTrace);
    console.printAt(22, 22, " " + BLOCKS + " Accept settings");
    console.setColour(1, 3);
    console.printAt(25, 1, "  <Press \x18\x19 to move, Enter to change>   ");
    console.mouseShow();  // the blocks of the items are clicked
}

// Reads hours at row 5 until they lie in 1..96.
void enterXScale(Console& console, MeasuredSettings& settings) {
    FieldInput input;
    input.inputRow = 5;
    input.inputStartColumn = 21;
    input.inputEndColumn = 28;
    input.inputMode = INPUT_NUMERIC;
    for (;;) {
        console.setColour(ITEM_COLOUR, SCREEN_BACKGROUND);
        input.inputDefault.clear();
        editField(console, input);
        double hours = 0.0;
        // The lower limit keeps the span above zero, by which sampleX divides. Anything unreadable
        // or out of range beeps and asks again, leaving the old setting untouched.
        if (parseDecimalNumber(input.inputResult, hours) && hours >= 1.0 && hours <= 96.0) {
            settings.xScaleHours = static_cast<float>(hours);
            break;
        }
        console.beep();
    }
    console.printAt(5, 20, std::string(24, ' '));
    console.locate(5, 21);
    console.print(numberText(settings.xScaleHours) + std::string(6, ' '));
}

// The item whose two block characters were clicked, or none.
bool clickedItem(int row, int column, int& item) {
    if (row == 22 && column >= 23 && column <= 24) {
        item = ITEM_ACCEPT;
        return true;
    }
    if (column < 6 || column > 7) return false;
    for (int candidate = ITEM_CLEAR; candidate <= ITEM_X_SCALE; ++candidate) {
        if (row == itemRow(candidate)) {
            item = candidate;
            return true;
        }
    }
    return false;
}

}  // namespace

SettingsExit setScales(Console& console, MeasuredSettings& settings) {
    drawSettingsScreen(console, settings);
    // Starting on the accept item lets a single Enter go on with the settings as they are.
    int selected = ITEM_ACCEPT;
    for (;;) {
        // Repainted on each turn, which also shows the new value after a change made in the switch
        // below.
        writeItem(console, settings, selected, SELECTED_COLOUR);
        std::string key = console.readKey();
        console.pollMouseText();
        const int before = selected;
        bool change = false;
        // The length is given because the leading zero byte would otherwise end the string. These
        // are the two-byte codes of the up and down arrow keys.
        if (key == std::string("\0H", 2)) {
            if (selected < ITEM_X_SCALE) ++selected;
        } else if (key == std::string("\0P", 2)) {
            if (selected > ITEM_ACCEPT) --selected;
        } else if (key == "\r") {
            change = true;
        }
        int clicked = 0;
        if (console.mouse.mouseButton == 1 &&
            clickedItem(console.mouse.mouseRow, console.mouse.mouseColumn, clicked)) {
            // A click selects the item and acts on it in one go, where the keyboard needs a move
            // and then Enter.
            selected = clicked;
            change = true;
        }
        // The item left behind loses its highlight before the change is carried out, since that
        // may end this function.
        if (selected != before) writeItem(console, settings, before, ITEM_COLOUR);
        if (!change) continue;
        console.setColour(ITEM_COLOUR, SCREEN_BACKGROUND);
        switch (selected) {
            case ITEM_ACCEPT:
                return SettingsExit::ACCEPT;
            case ITEM_CLEAR:
                settings.clearOldTrace = settings.clearOldTrace == "Y" ? "N" : "Y";
                break;
            case ITEM_RETURN:
                console.mouseHide();
                return SettingsExit::RETURN;
            case ITEM_Y_SCALE:
                settings.yScaleText = nextYScaleText(settings.yScaleText);
                break;
            default:
                enterXScale(console, settings);
                break;
        }
    }
}

}  // namespace trelvik

// SPDX-License-Identifier: GPL-3.0-or-later

#include "displays/calculator.h"
#include "displays/calculator_input.h"
#include "displays/calculator_views.h"
#include "displays/screen_keys.h"
#include "displays/shower_lists.h"
#include "platform/text/ascii.h"
#include "propagation/shower_data.h"
#include "ui/console.h"
#include "ui/field_input.h"

namespace trelvik {

namespace {

// Runs the calculator as a loop of three steps: the date question, the shower menu, and the table
// with its views. The steps pass nothing to each other directly; the date, shower, chosen peak and
// last command live in the shared context. An empty shower text sends the loop to the menu instead
// of the table, and only the views can end it.
constexpr const char* CALCULATOR_TITLE =
    "              GRADIENT & EFFICIENCY FOR MAJOR AND Minor SHOWERS";

void clearForCalculator(CalculatorContext& context) {
    Console& console = context.console;
    useCalculatorScreen(context);
    if (!isCgaDisplay(context.station)) console.setColour(7, 1);
    console.clearScreen();
}

// Waits for a key or a click; button 1 counts as Y and button 2 as N. The keyboard is flushed
// first so that a key typed on an earlier screen does not answer. Single characters are
// upper-cased, longer key codes are returned unchanged.
std::string dateAnswer(Console& console) {
    console.mouseShow();
    console.flushKeyboard();
    while (true) {
        std::string key = console.readKey();
        if (!key.empty()) {
            if (key.size() == 1) {
                key[0] = asciiUpper(key[0]);
            }
            return key;
        }
        pollMouse(console);
        if (console.mouse.mouseButton == 1) return "Y";
        if (console.mouse.mouseButton == 2) return "N";
    }
}

// Entry steps 1 to 5: the date question, and the prediction date.
void askDate(CalculatorContext& context) {
    Console& console = context.console;
    CalculatorState& calculator = context.calculator;
    console.mouseHide();
    calculator.showerMenuItem = SHOWER_MENU_AFRESH;
    clearForCalculator(context);
    drawCalculatorPictures(context, true, true);
    console.printAt(1, 1, std::string(CALCULATOR_TITLE) + std::string(17, ' '));
    console.printAt(2, 1, std::string(80, '\xC4'));
    const SelectedPeak& peak = calculator.selectedPeak;
    // Day 0 stands for no selected peak, in which case the PC's date is offered.
    const bool peakSelected = peak.day != 0;
    if (peakSelected) {
        console.printAt(3, 19, "Shower peaks @ ");
        console.printNumber(peak.day);
        console.print("-");
        console.printNumber(peak.month);
        console.print("-");
        console.printNumber(peak.year);
        console.print(" (DD-MM-YYYY)");
    } else {
        const std::string today = console.dateString();  // MM-DD-YYYY
        console.printAt(3, 20,
                        "For today " + today.substr(3, 2) + "-" + today.substr(0, 2) + "-" +
                            today.substr(6, 4));
    }
    console.printAt(4, 25, " DATE OK?<*/N>");
    // Only N opens the date fields; any other key accepts the date shown. The answer stays in
    // calcCommand, where computeDay later reads it to decide whether the partner locator is kept.
    calculator.calcCommand = dateAnswer(console);
    CalendarDate date;
    if (calculator.calcCommand == "N") {
        // Forty blanks cover columns 19 to 58 and wipe the offered date before a new one is typed.
        console.printAt(3, 19, std::string(40, ' '));
        console.printAt(4, 22, " DATE? [DD-MM-YYYY]");
        date = readDateFields(console, 4, 42);
    } else if (peakSelected) {
        date = {peak.day, peak.month, peak.year};
    } else {
        date = pcDate(console);
    }
    setPredictionDate(context.propagation, date);
}

// The index and the mode are set before the selection call, which works on the same state.
// runCalculator then looks at the shower text to choose its next step.
void freshShower(CalculatorContext& context) {
    PropagationState& state = context.propagation;
    state.time.halfHourIndex = 0;
    state.evaluationMode = TABLE_MODE;
    selectCurrentShower(state, context.station, context.errors);
}

constexpr const char* MENU_TEXTS[] = {" Major Shower List", " Minor Shower List",
                                      " Manual RIGHT ASCENSION/DECLINATION"};

// All three rows are redrawn plain before the chosen one is drawn over in bright white with an
// arrow, which erases the old mark. The menu constants are screen rows and also index the texts,
// so they must stay consecutive and in the order of the texts.
void drawShowerMenu(Console& console, int chosen) {
    console.setColour(12);
    console.printAt(13, 2,
                    " NOTE: ZHR profiles NOT available with Minor Shower List, or Manual RA/DE!");
    console.setColour(7);
    for (int row = SHOWER_MENU_MAJOR; row <= SHOWER_MENU_MANUAL; ++row) {
        console.printAt(row, 23, std::string(" ") + MENU_TEXTS[row - SHOWER_MENU_MAJOR]);
    }
    console.setColour(15);
    console.printAt(chosen, 23, std::string("\x1A") + MENU_TEXTS[chosen - SHOWER_MENU_MAJOR]);
    console.setColour(7);
}

// Returns the screen row of the chosen item. Up and Down stop at the ends instead of wrapping, and
// each move redraws the menu.
std::int16_t chooseFromShowerMenu(CalculatorContext& context) {
    Console& console = context.console;
    CalculatorState& calculator = context.calculator;
    console.mouseHide();
    clearForCalculator(context);
    drawCalculatorPictures(context, true, false);
    calculator.showerMenuItem = SHOWER_MENU_MAJOR;
    drawShowerMenu(console, calculator.showerMenuItem);
    console.mouseShow();
    while (true) {
        const std::string key = console.readKey();
        if (key == keys::UP && calculator.showerMenuItem > SHOWER_MENU_MAJOR) {
            --calculator.showerMenuItem;
            drawShowerMenu(console, calculator.showerMenuItem);
        } else if (key == keys::DOWN && calculator.showerMenuItem < SHOWER_MENU_MANUAL) {
            ++calculator.showerMenuItem;
            drawShowerMenu(console, calculator.showerMenuItem);
        } else if (key == keys::ENTER) {
            return calculator.showerMenuItem;
        }
        pollMouse(console);
        const MouseState& mouse = console.mouse;
        if (mouse.mouseButton != 1) continue;
        // The list texts are 18 characters plus one for the arrow, hence columns 23 to 41. Clicks
        // elsewhere are ignored.
        const bool listRow =
            (mouse.mouseRow == SHOWER_MENU_MAJOR || mouse.mouseRow == SHOWER_MENU_MINOR) &&
            mouse.mouseColumn >= 23 && mouse.mouseColumn <= 41;
        const bool manualRow = mouse.mouseRow == SHOWER_MENU_MANUAL && mouse.mouseColumn >= 23 &&
                               mouse.mouseColumn <= 57;
        if (listRow || manualRow) {
            calculator.showerMenuItem = mouse.mouseRow;
            drawShowerMenu(console, calculator.showerMenuItem);
            return calculator.showerMenuItem;
        }
    }
}

enum class Step { ENTRY, SHOWER_MENU, COMPUTE };

// The shower menu and what it leads to.
Step showerMenu(CalculatorContext& context) {
    Console& console = context.console;
    const std::int16_t item = chooseFromShowerMenu(context);
    // Manual entry brings its own date, so it goes straight to the table without the date
    // question. If it leaves the shower text empty, the menu comes up again.
    if (item == SHOWER_MENU_MANUAL) {
        const ManualRadiantResult manual = enterManualRadiant(context);
        setPredictionDate(context.propagation, {manual.day, manual.month, manual.year});
        return context.propagation.shower.currentShowerText.empty() ? Step::SHOWER_MENU
                                                                    : Step::COMPUTE;
    }
    if (item == SHOWER_MENU_MAJOR) {
        showMajorShowerList(console, context.calculator);
    } else {
        showMinorShowerList(console, context.calculator, context.propagation.shower);
    }
    console.clearScreen();
    console.mouseShow();
    // After either list the date question is asked again, offering the selected peak's date if
    // there is one.
    return Step::ENTRY;
}

}  // namespace

void runCalculator(CalculatorContext& context) {
    Step step = Step::ENTRY;
    while (true) {
        switch (step) {
            case Step::ENTRY:
                askDate(context);
                if (context.calculator.showerMenuItem == SHOWER_MENU_AFRESH) {
                    freshShower(context);
                }
                step = context.propagation.shower.currentShowerText.empty() ? Step::SHOWER_MENU
                                                                            : Step::COMPUTE;
                break;
            case Step::SHOWER_MENU:
                step = showerMenu(context);
                break;
            case Step::COMPUTE:
                computeDay(context);
                // Any exit from the views other than to the main menu leads to the shower menu,
                // not back to the date question.
                if (runCalculatorViews(context) == ViewsExit::MAIN_MENU) return;
                step = Step::SHOWER_MENU;
                break;
        }
    }
}

}  // namespace trelvik

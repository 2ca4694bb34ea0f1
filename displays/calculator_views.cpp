// SPDX-License-Identifier: GPL-3.0-or-later

#include "displays/calculator_views.h"

#include <algorithm>

#include "displays/calculator.h"
#include "displays/calculator_input.h"
#include "displays/prediction_graph.h"
#include "displays/reflection_map.h"
#include "displays/scattering_view.h"
#include "displays/shower_lists.h"
#include "platform/text/ascii.h"
#include "propagation/locator.h"
#include "propagation/prediction_table.h"
#include "propagation/shower_data.h"
#include "ui/console.h"
#include "ui/field_input.h"

namespace trelvik {

namespace {

// Runs the loop between graph and text summary once a day has been computed. Keys and clicks are
// reduced to the same short command strings, so one chain of comparisons serves both. Commands
// that change the input store it in PropagationState, record the command in calcCommand and call
// computeDay, after which the loop draws a view from the new results. The loop ends only with R,
// for the main menu, or W, for the shower menu.
CalcView defaultView(const CalculatorContext& context) {
    return isCgaDisplay(context.station) ? CalcView::SUMMARY : CalcView::GRAPH;
}

// Longer strings are left as they are, so a multi-character key code is not altered.
std::string upperCased(std::string key) {
    if (key.size() == 1) key[0] = asciiUpper(key[0]);
    return key;
}

// rfind with position 0 can match only at the start, which makes this a prefix test.
bool isManualRadiant(const std::string& showerText) {
    return showerText.rfind("RA,DE=", 0) == 0;
}

// The 16-colour graph with its readout, day buttons and radiant buttons; returns when any
// other key or click asks for the text summary.
void graphView(CalculatorContext& context) {
    Console& console = context.console;
    const StationParameters& station = context.station;
    PropagationState& state = context.propagation;
    // On a CGA display there is no key loop here: control goes back as soon as drawDayGraph
    // returns, and the caller moves on to the summary.
    if (isCgaDisplay(station)) {
        drawDayGraph(console, station, state);
        return;
    }
    console.mouseHide();
    useCalculatorScreen(context);
    console.setColour(7, 0);
    console.clearScreen();
    drawDayGraph(console, station, state);
    while (true) {
        std::string key = upperCased(console.readKey());
        console.pollMouseVga();
        // A copy, so that all tests in this pass see the same row, column and button.
        const MouseState mouse = console.mouse;
        showGraphReadout(console, station, state.day);
        // A click on a day button replaces whatever key was read in the same pass.
        if (mouse.mouseButton == 1 && mouse.mouseRow == 1 && mouse.mouseColumn == 65) key = "-";
        if (mouse.mouseButton == 1 && mouse.mouseRow == 1 && mouse.mouseColumn == 68) key = "+";
        if (key == "+" || key == "-") {
            stepPredictionDay(context, key);
            drawDayGraph(console, station, state);
            continue;
        }
        // The radiant buttons work only for a manual radiant. For any other shower the same click
        // falls through to the test below and leaves the graph.
        if (mouse.mouseButton != 0 && isManualRadiant(state.shower.currentShowerText) &&
            radiantButton(context, mouse.mouseRow, mouse.mouseColumn, mouse.mouseButton)) {
            drawDayGraph(console, station, state);
            continue;
        }
        if (!key.empty() || mouse.mouseButton != 0) return;
    }
}

// Waits for a key or a left click, and a key wins if both are there. A click on the sidescatter
// list also stores the chosen angle in state.reflection.offsetDeg, which the OFFSET command then
// computes with.
std::string summaryKey(Console& console, PropagationState& state) {
    while (true) {
        const std::string key = console.readKey();
        if (!key.empty()) return upperCased(key);
        pollMouse(console);
        if (console.mouse.mouseButton == 1) {
            return summaryClickCommand(console.mouse.mouseRow, console.mouse.mouseColumn,
                                       state.reflection.offsetDeg);
        }
    }
}

void newLocator(CalculatorContext& context) {
    Console& console = context.console;
    console.setColour(11);
    while (true) {
        console.printAt(4, 14, "TO LOCATOR :........        ");
        FieldInput input;
        input.inputRow = 4;
        input.inputStartColumn = 35;
        input.inputEndColumn = 41;
        editField(console, input);
        const ResolvedLocator resolved =
            resolveEnteredLocator(context.propagation, context.station, input.inputResult, false);
        // The beep and the acceptance are separate answers, so an entry may beep and still be
        // taken.
        if (resolved.beep) console.beep();
        if (resolved.accepted) break;
    }
    console.setColour(7);
}

void newErp(CalculatorContext& context) {
    Console& console = context.console;
    console.setColour(11);
    while (true) {
        console.printAt(6, 14, "SET ERP (kW):.......                ");
        FieldInput input;
        input.inputRow = 6;
        input.inputStartColumn = 35;
        input.inputEndColumn = 38;
        input.inputMode = INPUT_NUMERIC;
        editField(console, input);
        const float erpKw = leadingValue(input.inputResult);
        // A negative power has no waiting time; 0 stands for the station's own ERP.
        if (erpKw >= 0.0f) {
            context.propagation.setErpKw = erpKw;
            break;
        }
        console.beep();
    }
    console.setColour(7);
}

// The command is stored before computeDay runs, because computeDay gets it through the context.
// The old summary is reset first, so the new day does not build on it.
void recompute(CalculatorContext& context, const std::string& command) {
    context.calculator.calcCommand = command;
    resetDaySummary(context.propagation.day);
    context.console.clearScreen();
    computeDay(context);
}

}  // namespace

void stepPredictionDay(CalculatorContext& context, const std::string& command) {
    PropagationState& state = context.propagation;
    // The new date must be in place before selectCurrentShower, which picks the shower from this
    // state, and the shower before computeDay. stepDay takes anything but '+' as a step back, so
    // callers pass only "+" or "-".
    setPredictionDate(state, stepDay(predictionDate(state), command[0]));
    resetDaySummary(state.day);
    state.time.halfHourIndex = 0;
    state.evaluationMode = TABLE_MODE;
    selectCurrentShower(state, context.station, context.errors);
    context.calculator.calcCommand = command;
    computeDay(context);
}

bool radiantButton(CalculatorContext& context, int row, int column, int button) {
    // Returns before anything is changed, so a False answer leaves radiant and table as they were.
    if (row != 25 || (button != 1 && button != 2)) return false;
    const bool ra = column == 26 || column == 27;
    const bool de = column == 29 || column == 30;
    if (!ra && !de) return false;
    CurrentShower& shower = context.propagation.shower;
    const float step = button == 1 ? -1.0f : 1.0f;
    if (ra) shower.raDeg += step;
    if (de) shower.deDeg += step;
    // Right ascension wraps round: 0 lowered by 1 becomes 359, and 359 raised by 1 becomes 360 and
    // then 0. Declination does not wrap; it stops at -90 and 90.
    if (shower.raDeg < 0.0f) shower.raDeg = 359.0f;
    if (shower.raDeg > 359.0f) shower.raDeg = 0.0f;
    shower.deDeg = std::clamp(shower.deDeg, -90.0f, 90.0f);
    // The text must be rebuilt with the numbers, since it is what names the shower on the screens.
    shower.currentShowerText = manualRadiantText(shower.raDeg, shower.deDeg);
    context.calculator.calcCommand = "+-RA,DE";
    computeDay(context);
    return true;
}

ViewsExit runCalculatorViews(CalculatorContext& context) {
    Console& console = context.console;
    PropagationState& state = context.propagation;
    CalculatorState& calculator = context.calculator;
    calculator.calcView = defaultView(context);
    while (true) {
        if (calculator.calcView == CalcView::GRAPH) {
            graphView(context);
            calculator.calcView = CalcView::SUMMARY;
            continue;
        }
        showCalculatorSummary(context);
        const std::string key = summaryKey(console, state);
        // The default view is set before the key is examined. On a 16-colour display an unknown
        // key, a click beside the targets or a return from the map therefore leads to the graph,
        // while a day step overrides this and stays in the summary.
        calculator.calcView = defaultView(context);
        if (key == "+" || key == "-") {
            stepPredictionDay(context, key);
            calculator.calcView = CalcView::SUMMARY;
        } else if (key == "L") {
            newLocator(context);
            recompute(context, key);
        } else if (key == "W") {
            resetDaySummary(state.day);
            // The shower name is dropped so that a new one can be chosen. Unlike R, this leaves
            // selectedPeak alone.
            state.shower.currentShowerText.clear();
            calculator.calcCommand = key;
            return ViewsExit::SHOWER_MENU;
        } else if (key == "E") {
            newErp(context);
            recompute(context, key);
        } else if (key == "OFFSET") {
            recompute(context, key);
        } else if (key == "O") {
            console.mouseHide();
            showScatteringView(console, context.station, state, context.errors);
            console.mouseShow();
        } else if (key == "M") {
            console.mouseHide();
            showReflectionAreaMap(console, state);
            console.mouseShow();
        } else if (key == "R") {
            state.shower.currentShowerText.clear();
            calculator.selectedPeak = SelectedPeak{};
            return ViewsExit::MAIN_MENU;
        } else if (key == "G") {
            calculator.calcView = CalcView::GRAPH;
        } else if (key == "S") {
            if (context.hooks.skedEditor) context.hooks.skedEditor();
        }
    }
}

}  // namespace trelvik

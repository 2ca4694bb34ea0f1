// SPDX-License-Identifier: GPL-3.0-or-later

#include "displays/calculator.h"
#include "propagation/locator.h"
#include "propagation/prediction_table.h"
#include "ui/console.h"
#include "ui/field_input.h"

namespace trelvik {

namespace {

// Prepares and builds the day's prediction table. The partner's locator is asked for first,
// through a text field at columns 35 to 41, unless the command keeps a six-character locator
// already held. The day summary is then cleared and the table built from the shared propagation
// state.
std::string locatorEntry(Console& console, int row) {
    FieldInput input;
    input.inputRow = static_cast<std::int16_t>(row);
    input.inputStartColumn = 35;
    input.inputEndColumn = 41;
    input.inputMode = INPUT_ANY_TEXT;
    editField(console, input);
    return input.inputResult;
}

void askLocator(CalculatorContext& context) {
    Console& console = context.console;
    PropagationState& state = context.propagation;
    console.printAt(6, 25, " SHOWER: " + state.shower.currentShowerText);
    if (!state.locator.defaultLocator.empty()) {
        console.printAt(8, 43, " Default " + state.locator.defaultLocator);
    }
    // Only an accepted entry ends the loop; there is no way to cancel here.
    while (true) {
        console.printAt(8, 25, " LOCATOR?          ");
        const std::string entry = locatorEntry(console, 8);
        // Cleared before each try, so a flag left by an earlier entry cannot bring up the examples
        // again.
        state.locator.locatorInvalid = 0;
        const ResolvedLocator resolved = resolveEnteredLocator(state, context.station, entry, true);
        if (resolved.beep) console.beep();
        if (resolved.accepted) break;
        if (state.locator.locatorInvalid == 1) {
            for (std::size_t i = 0; i < EXAMPLE_LOCATORS.size(); ++i) {
                console.printAt(9 + static_cast<int>(i), 25, EXAMPLE_LOCATORS[i]);
            }
        }
    }
    console.printAt(15, 20, "WAIT....computing...");
}

}  // namespace

void computeDay(CalculatorContext& context) {
    PropagationState& state = context.propagation;
    const std::string& command = context.calculator.calcCommand;
    // A key that keeps the partner locator still needs one to keep.
    if (!commandKeepsLocator(command) || state.path.partnerLocator.size() != 6) {
        askLocator(context);
    }
    // Each table starts its own best efficiency and lowest waiting time.
    resetDaySummary(state.day);
    // The last argument is false for the OFFSET command alone. The build must follow the locator
    // prompt and the reset, since all three work on the same state.
    buildPredictionTable(state, context.station, context.console.pc().clock, context.errors,
                         command != "OFFSET");
}

}  // namespace trelvik

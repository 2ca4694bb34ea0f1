// SPDX-License-Identifier: GPL-3.0-or-later

#include "terminal/starting_parameters.h"

#include <string>

#include "platform/pc/pc.h"
#include "platform/text/ascii.h"
#include "terminal/run_terminal.h"
#include "terminal/time_entry.h"
#include "ui/console.h"
#include "ui/field_input.h"

namespace trelvik {

namespace {

constexpr const char* BLOCK = "\xDB\xDB";

std::string onOff(bool on) {
    return on ? "ON" : "OFF";
}

// Even indexes are the left column and odd ones the right, and the rows run from the bottom up. So
// adding 2 goes one row up, and adding 1 to an even index goes right.
struct Item {
    int row;
    int blockColumn;
    const char* label;
};

// Index 0 to 7; the label stands two columns after the block sign.
constexpr Item ITEMS[8] = {
    {20, 2, "Accept parameters"}, {20, 47, "Auto sequencer"}, {15, 2, "Sked strt time:"},
    {15, 47, "QRT time:"},        {10, 2, "Period:"},         {10, 47, "Ms-log"},
    {5, 2, "My call:"},           {5, 47, "CW ID:"},
};

// Holds only references, so the context must outlive it. Each change goes into the run values or
// station parameters as soon as it is made; there is no way to leave that takes the changes back,
// and finish only fills what is still empty and derives the terminal state.
class StartingParameterScreen {
  public:
    explicit StartingParameterScreen(TerminalContext& context)
        : context_(context),
          console_(context.console),
          station_(context.station),
          run_(context.terminal.run) {
        // Only "OFF" in the station file turns it off.
        run_.autoSequencer = station_.autoSequencer != "OFF";
    }

    // A movement key is read at the end of one pass and acted on at the start of the next, just
    // before the current label is highlighted. Enter and clicks act in the pass that reads them.
    void run() {
        draw();
        int current = 0;
        std::string key;
        for (;;) {
            // The length 2 is needed because the string starts with a zero byte; without it the
            // constructor would stop there and give an empty string. The limit keeps the index
            // inside the table: Up from 4 goes to 6, while 6 and 7 are already the top row.
            if (key == std::string("\0H", 2) && current < 6) move(current, current + 2);
            if (key == std::string("\0P", 2) && current > 1) move(current, current - 2);
            if (key == std::string("\0M", 2) && current % 2 == 0) move(current, current + 1);
            if (key == std::string("\0K", 2) && current % 2 == 1) move(current, current - 1);
            if (key == std::string("\0;", 2)) showHelp();
            // Drawn on every pass, so the mark follows each move and comes back after an action
            // has printed over the label.
            label(current, 26);
            key = console_.readKey();
            console_.pollMouseText();
            bool act = key == "\r";
            if (console_.mouse.mouseButton == 1) {
                const int clicked = clickedItem();
                // A click off the blocks gives -1 and changes nothing. On a block it selects the
                // item and acts on it at once, as moving there and pressing Enter would.
                if (clicked >= 0) {
                    move(current, clicked);
                    label(current, 26);
                    act = true;
                }
            }
            // Works whichever item is current, and no key on this screen takes it back.
            if (key == "X" || key == "x") context_.terminal.machineClass = XT_CLASS;
            if (act) {
                // Accepting ends the loop here, so actOn is never called with index 0.
                if (current == 0) break;
                actOn(current);
            }
        }
        finish();
    }

  private:
    void draw() {
        console_.setTextMode();
        console_.setColour(5, 0);
        console_.clearScreen();
        // The period starts from the station's value each time the screen is drawn, while a call
        // the run already has is kept and shown.
        run_.runPeriodMinutes = station_.periodMinutes;
        console_.setColour(14, 0);
        console_.printAt(
            1, 1, std::string(25, ' ') + "MS CW STARTING PARAMETER SET-UP" + std::string(24, ' '));
        console_.setColour(7, 0);
        console_.printAt(5, 2, std::string(BLOCK) + " My call: ");
        console_.printAt(5, 47, std::string(BLOCK) + " CW ID: ");
        console_.printAt(10, 2, std::string(BLOCK) + " Period:");
        console_.printNumber(run_.runPeriodMinutes);
        console_.printAt(10, 17, "min");
        console_.printAt(10, 47, std::string(BLOCK) + " Ms-log ");
        console_.printAt(10, 57, station_.msLogOn ? "ON" : "OFF");
        console_.printAt(15, 2, std::string(BLOCK) + " Sked strt time:");
        console_.printAt(15, 47, std::string(BLOCK) + " QRT time:");
        showCall();
        showIdCall();
        console_.printAt(20, 2, std::string(BLOCK) + " Accept parameters");
        console_.printAt(20, 47,
                         std::string(BLOCK) + " Auto sequencer " + onOff(run_.autoSequencer));
        console_.setColour(1, 3);
        // The codes 18, 19, 1B and 1A are the arrow signs of the PC's code page 437. The text is
        // then padded with blanks so that the coloured bar reaches column 79.
        std::string help = "  Use <\x18\x19 \x1B\x1A> to move, <Enter> to change, <F1>=Help";
        help.resize(79, ' ');
        console_.printAt(25, 1, help);
        console_.setColour(7, 0);
        console_.locate(3, 3);
        console_.mouseShow();
    }

    // Shows the station's call while the run has none of its own, the same choice finish makes, so
    // what stands on the screen is what will be used.
    void showCall() {
        console_.setColour(7, 0);
        console_.locate(5, 14);
        console_.printUsing("\\         \\",
                            {run_.runMyCall.empty() ? station_.myCall : run_.runMyCall});
    }

    void showIdCall() {
        console_.setColour(7, 0);
        console_.printAt(5, 57, std::string(14, ' '));
        console_.locate(5, 57);
        console_.printUsing("\\             \\",
                            {run_.runIdCall.empty() ? station_.cwIdCall : run_.runIdCall});
    }

    // The block sign takes two columns and a blank follows, so a label starts three columns after
    // the block's first: column 5 on the left, 50 on the right.
    void label(int index, int colour) {
        console_.setColour(colour, 0);
        console_.printAt(ITEMS[index].row, ITEMS[index].blockColumn + 3, ITEMS[index].label);
        // The period's unit is part of its label: the new value's blanks cover it.
        if (index == 4) console_.printAt(10, 17, "min");
        console_.setColour(7, 0);
    }

    // The old label must go back to the plain colour before the index changes, as afterwards its
    // place is no longer known. The new one is highlighted by the caller.
    void move(int& current, int next) {
        label(current, 7);
        current = next;
    }

    // Only the block signs are click targets, not their labels. On the left column 1 counts too,
    // beside the block's own 2 and 3; on the right just 47 and 48.
    int clickedItem() const {
        const int row = console_.mouse.mouseRow;
        const int column = console_.mouse.mouseColumn;
        for (int i = 0; i < 8; ++i) {
            if (ITEMS[i].row != row) continue;
            const bool left = ITEMS[i].blockColumn == 2;
            if (left && column >= 1 && column <= 3) return i;
            if (!left && (column == 47 || column == 48)) return i;
        }
        return -1;
    }

    // The hints stand one row below their items, so they overwrite no value, and no later step
    // here takes them away again.
    void showHelp() {
        console_.setColour(7, 0);
        console_.printAt(6, 5, "[Max. 10 characters]");
        console_.printAt(11, 5, "[1 2 2.5 or 5]");
        console_.printAt(16, 5, "[HH:MM:SS]");
        console_.printAt(6, 50, "[Max. 12 characters]");
        console_.printAt(11, 50, "[On or off]");
        console_.printAt(16, 50, "[Stops @ first possible");
        console_.printAt(17, 50, " Rcv period HH:MM:SS]");
        console_.printAt(21, 50, "[Off=operate T-R-T manually]");
    }

    void actOn(int index) {
        switch (index) {
            case 1:
                // Only the run value changes here; manualMode is derived from it once, in finish.
                run_.autoSequencer = !run_.autoSequencer;
                console_.setColour(7, 0);
                console_.locate(20, 65);
                console_.printUsing("\\  \\", {onOff(run_.autoSequencer)});
                break;
            case 2:
                enterTime(21, run_.skedStartTime);
                break;
            case 3:
                enterTime(60, run_.qrtTime);
                break;
            case 4:
                run_.runPeriodMinutes = nextPeriodMinutes(run_.runPeriodMinutes);
                console_.setColour(7, 0);
                console_.printAt(10, 13, std::string(6, ' '));
                console_.locate(10, 12);
                console_.printUsing("##.##", {static_cast<double>(run_.runPeriodMinutes)});
                break;
            case 5:
                // Any value but 0 counts as on and becomes 0. Unlike the calls and the period,
                // this switch is changed in the station parameters themselves.
                station_.msLogOn = station_.msLogOn ? 0 : 1;
                console_.setColour(7, 0);
                console_.printAt(10, 56, std::string(10, ' '));
                console_.printAt(10, 57, station_.msLogOn ? "ON" : "OFF");
                break;
            case 6:
                enterCall(14, 24, run_.runMyCall, station_.myCall);
                break;
            case 7:
                enterCall(57, 69, run_.runIdCall, station_.cwIdCall);
                break;
            default:
                break;
        }
    }

    // Opens the field with the call now in force and stores the result in upper case without
    // trailing blanks. An emptied field leaves the run's value empty, which brings the station's
    // call back, on the screen at once and in finish for the run.
    void enterCall(int start, int end, std::string& target, const std::string& fallback) {
        FieldInput input;
        input.inputRow = 5;
        input.inputStartColumn = static_cast<std::int16_t>(start);
        input.inputEndColumn = static_cast<std::int16_t>(end);
        input.inputMode = INPUT_ANY_TEXT;
        input.inputDefault = target.empty() ? fallback : target;
        editField(console_, input);
        std::string result = asciiUpperCase(input.inputResult);
        while (!result.empty() && result.back() == ' ') result.pop_back();
        target = result;
        // The start column tells the two fields apart: 14 is the own call, any other the
        // identification.
        if (start == 14) {
            showCall();
        } else {
            showIdCall();
        }
    }

    // Repeats timeEntryStep until the entry is accepted or given up. The old time is blanked at
    // the start and not offered again, and both ways of failing empty the target, so opening the
    // field and pressing a key that is no digit is how a time is removed.
    void enterTime(int column, std::string& target) {
        TimeEntry entry;
        entry.timeRow = 15;
        entry.timeStartColumn = static_cast<std::int16_t>(column);
        entry.timeCursorColumn = entry.timeStartColumn;
        entry.timeEntryActive = 0;
        console_.printAt(15, column, std::string(8, ' '));
        for (;;) {
            switch (timeEntryStep(console_, entry, 7, 0)) {
                case TimeEntryStep::PENDING:
                    // Inside the switch this goes on with the enclosing for loop, to the next step
                    // of the same entry.
                    continue;
                case TimeEntryStep::REFUSED:
                    target.clear();
                    return;
                case TimeEntryStep::CANCELLED:
                    console_.setColour(7, 0);
                    // A cancelled entry still has its digits on the screen, whereas a refused one
                    // has already been blanked by the step itself.
                    console_.printAt(15, column, std::string(8, ' '));
                    target.clear();
                    return;
                case TimeEntryStep::ACCEPTED:
                    target = entry.timeText;
                    console_.setColour(7, 0);
                    return;
            }
        }
    }

    // Fills in the station's calls where the run has none, then sets the screen mode, and last
    // derives the terminal state, after every edit is done.
    void finish() {
        if (run_.runMyCall.empty()) run_.runMyCall = station_.myCall;
        if (run_.runIdCall.empty()) run_.runIdCall = station_.cwIdCall;
        if (run_.runPeriodMinutes == 0.0f) run_.runPeriodMinutes = station_.periodMinutes;
        console_.mouseHide();
        if (station_.displayType == "VGA") {
            console_.clearScreen();
            console_.setGraphicsMode();
            console_.setColour(7, 0);
        } else {
            console_.setColour(7, 0);
            console_.clearScreen();
        }
        TerminalState& state = context_.terminal.state;
        state.manualMode = !run_.autoSequencer;
        state.periodSeconds = periodSecondsFor(run_.runPeriodMinutes);
    }

    TerminalContext& context_;
    Console& console_;
    StationParameters& station_;
    TerminalRunValues& run_;
};

}  // namespace

// Comparing floats for equality works here because 0.25, 1, 2, 2.5 and 5 are all exact in binary.
// Each call makes one step: 5 gives 0.25, and 0.25 gives 1.
float nextPeriodMinutes(float minutes) {
    if (minutes == 2.5f) return 5.0f;
    if (minutes == 5.0f) return 0.25f;
    if (minutes == 0.25f) return 1.0f;
    if (minutes == 1.0f) return 2.0f;
    if (minutes == 2.0f) return 2.5f;
    return minutes;
}

void runStartingParameters(TerminalContext& context) {
    StartingParameterScreen(context).run();
}

}  // namespace trelvik

// SPDX-License-Identifier: GPL-3.0-or-later
// The peak calculator's screen, its keys and its clicks.

#include <string>

#include "displays/monthly_averages.h"
#include "displays/peak_calculator.h"
#include "displays/zhr_history.h"
#include "platform/text/ascii.h"
#include "propagation/major_peaks.h"
#include "propagation/radiant.h"
#include "ui/console.h"

namespace trelvik {

namespace {

// Runs the peak calculator as a text screen with a key loop. Clicks are translated into a shower
// number or a key, so mouse and keyboard end in the same actions, and Enter alone ends the loop.
// Each full redraw chooses the highlighted shower afresh, so a sub-display or a year step first
// stores the selection to be remembered. Stepping the year recomputes the peak table before the
// redraw. The first computation decides whether the screen opens at all.
const std::string UP_KEY("\0H", 2);
// The length is given because the leading zero byte would end a plain C string before the key's
// letter.
const std::string DOWN_KEY("\0P", 2);
constexpr char SHADE = '\xB1';
constexpr int ITEM_COLOUR = 7;
constexpr int HIGHLIGHT_COLOUR = 26;  // blinking light green
constexpr int LIST_BACKGROUND = 1;
constexpr int FRAME_COLOUR = 8;
constexpr int INFORMATION_COLOUR = 10;

class PeakCalculatorScreen {
  public:
    explicit PeakCalculatorScreen(PeakCalculatorContext& context)
        : c_(context), console_(context.console), state_(context.peaks) {}

    // The key is read before the mouse is polled, and a click wins: the key read in the same pass
    // is dropped. One-character keys are folded to upper case, so "z" works as "Z"; the
    // two-character arrow keys pass unchanged.
    void run() {
        drawWholeScreen();
        for (;;) {
            std::string key = console_.readKey();
            if (key.size() == 1) {
                key[0] = asciiUpper(key[0]);
            }
            console_.pollMouseText();
            if (console_.mouse.mouseButton == 1) {
                // The pointer is hidden while the click changes the screen, and stays hidden when
                // the click was on Enter.
                console_.mouseHide();
                const PeakClick click = peakCalculatorClick(
                    console_.mouse.mouseRow, console_.mouse.mouseColumn, isCgaDisplay(c_.station));
                if (click.shower != 0) changeSelection(click.shower);
                if (!click.key.empty() && handleKey(click.key)) return;
                console_.mouseShow();
                continue;
            }
            if (handleKey(key)) return;
        }
    }

  private:
    bool vga() const { return c_.station.displayType == "VGA"; }

    // Numbers run from 1. A number past the loaded rows gives the blank shower, so the returned
    // reference is valid even with a short table.
    const MajorShower& shower(int number) const {
        const auto& rows = c_.propagation.tables.majorShowers;
        const std::size_t i = static_cast<std::size_t>(number - 1);
        return i < rows.size() ? rows[i] : noShower_;
    }

    // Works on a copy, so the year filled in for an entry with peakYear 0 does not reach the
    // table. The number must lie within the table.
    MajorPeak peak(int number) const {
        const PeakTable& table = c_.propagation.peakTable;
        MajorPeak p = table.peaks[static_cast<std::size_t>(number - 1)];
        if (p.peakYear == 0) p.peakYear = table.peakYear;
        return p;
    }

    // Six showers to a column, on every second row: number 9 goes to row 14, column 45. The zones
    // of peakCalculatorClick rely on these positions. The caller sets the colour, which is what
    // tells the highlighted item from the rest.
    void printItem(int number) {
        const int row = 10 + 2 * ((number - 1) % 6);
        const int column = number <= 6 ? 7 : 45;
        console_.locate(row, column);
        console_.printUsing("\\             \\\\           \\",
                            {shower(number).name, std::string()});
    }

    void clearInformationRows() {
        console_.setColour(FRAME_COLOUR, 0);
        for (int row = 4; row <= 6; ++row) {
            console_.printAt(row, 3,
                             std::string(2, SHADE) + std::string(71, ' ') + std::string(2, SHADE));
        }
    }

    // Each row ends at the screen's edge, so a long text never runs into the next row.
    void printInformationRow(int row, const std::string& text) {
        console_.printAt(row, 5, text.substr(0, Screen::COLUMNS - 4));
    }

    // Prints the item in the colour already set, so the highlight colour must be in force on
    // entry. The rows are blanked before printing, or the tail of a longer text would remain.
    void writeInformation() {
        printItem(state_.selection);
        clearInformationRows();
        console_.setColour(INFORMATION_COLOUR, 0);
        const PeakInformation rows =
            peakInformation(shower(state_.selection), peak(state_.selection));
        printInformationRow(4, rows.peakRow);
        printInformationRow(5, rows.widthRow);
        printInformationRow(6, rows.zhrRow);
    }

    void changeSelection(std::int16_t number) {
        console_.setColour(ITEM_COLOUR, LIST_BACKGROUND);
        // The old item is reprinted in the plain colour while selection still names it; after the
        // assignment its number would be lost.
        printItem(state_.selection);
        state_.selection = number;
        console_.setColour(HIGHLIGHT_COLOUR, LIST_BACKGROUND);
        printItem(state_.selection);
        writeInformation();
    }

    void drawFrame() {
        console_.setColour(FRAME_COLOUR, 0);
        const std::string shades(75, SHADE);
        for (int row = 4; row <= 6; ++row) {
            console_.printAt(row, 3,
                             std::string(2, SHADE) + std::string(71, ' ') + std::string(2, SHADE));
        }
        console_.printAt(3, 3, shades);
        console_.printAt(7, 5, std::string(71, '\xCD'));
        // The shading covers the whole list area first; the box lines and items are then printed
        // over it.
        for (int row = 8; row <= 24; ++row) console_.printAt(row, 3, shades);
        console_.printAt(9, 5, "\xDA" + std::string(69, '\xC4') + "\xBF");
        console_.printAt(23, 5, "\xC0" + std::string(69, '\xC4') + "\xD9");
        for (int row = 10; row <= 22; ++row) {
            console_.printAt(row, 5, "\xB3");
            console_.printAt(row, 75, "\xB3");
        }
    }

    void drawWholeScreen() {
        console_.setTextMode();
        console_.setColour(FRAME_COLOUR, 0);
        console_.clearScreen();
        drawFrame();
        console_.setColour(ITEM_COLOUR, LIST_BACKGROUND);
        for (int number = 1; number <= 12; ++number) printItem(number);
        if (!isCgaDisplay(c_.station)) {
            console_.printAt(22, 7, " Z ZHR history");
            console_.printAt(22, 22, " A Activity ");
            console_.printAt(22, 36, " M Report ");
        }
        console_.printAt(22, 47, "+ Year");
        console_.printAt(22, 54, "- Year");
        console_.printAt(22, 61, " ENTER  Exit ");
        const int month = readPcDateTime(console_.pc().clock).month;
        // A remembered selection wins over the month, which is how the highlight survives a
        // sub-display or a year step.
        state_.selection =
            initialPeakSelection(c_.propagation.peakTable, month, state_.rememberedSelection);
        console_.setColour(HIGHLIGHT_COLOUR, LIST_BACKGROUND);
        printItem(state_.selection);
        console_.mouseShow();
        writeInformation();
    }

    void accept() {
        // Taken through peak(), so a year of 0 in the table is replaced by the table's year before
        // it is handed on.
        const MajorPeak p = peak(state_.selection);
        c_.selectedPeak.day = p.peakDay;
        c_.selectedPeak.month = p.peakMonth;
        c_.selectedPeak.year = p.peakYear;
        c_.selectedPeak.timeText = p.peakTimeText;
        // With nothing remembered, the next opening starts from the current month again.
        state_.rememberedSelection = 0;
        c_.propagation.peakTable.peakYearKept = false;
        if (vga()) {
            console_.setGraphicsMode();
            console_.setColour(7, 1);
            console_.clearScreen();
        } else {
            console_.setColour(7);
        }
    }

    void openSubDisplay(char key) {
        // Stored before leaving, since drawWholeScreen sets the selection anew on return.
        state_.rememberedSelection = state_.selection;
        const ShowerTables& tables = c_.propagation.tables;
        const std::string& name = shower(state_.selection).name;
        if (key == 'Z') {
            showZhrHistory(console_, name,
                           tables.zhrHistory[static_cast<std::size_t>(state_.selection - 1)]);
        } else if (key == 'A') {
            MeasuredActivityContext activity{console_,
                                             c_.errors,
                                             tables.dataDirectory,
                                             name,
                                             c_.propagation.peakTable.peakYear,
                                             state_.measuredSettings};
            showMeasuredActivity(activity);
        } else {
            showMonthlyAverages(console_, tables.dataDirectory, state_.selection);
        }
        drawWholeScreen();
    }

    // The caller has checked the year limits. The new year and its flag are set before the peaks
    // are computed, and the highlight is remembered for the redraw.
    void stepYear(int step) {
        PeakTable& table = c_.propagation.peakTable;
        table.peakYear = static_cast<std::int16_t>(table.peakYear + step);
        table.peakYearKept = true;
        state_.rememberedSelection = state_.selection;
        computePeaksOnScreen(c_);
        drawWholeScreen();
    }

    // true when the screen is left.
    bool handleKey(const std::string& key) {
        const std::int16_t year = c_.propagation.peakTable.peakYear;
        if (key == DOWN_KEY) {
            // The selection stops at 12 and at 1; it does not wrap round.
            if (state_.selection < 12)
                changeSelection(static_cast<std::int16_t>(state_.selection + 1));
        } else if (key == UP_KEY) {
            if (state_.selection > 1)
                changeSelection(static_cast<std::int16_t>(state_.selection - 1));
        } else if (key == "\r") {
            accept();
            return true;
        } else if (key == "Z" || key == "A" || key == "M") {
            if (vga()) openSubDisplay(key[0]);
        } else if (key == "+") {
            // At the last year the key does nothing, just as "-" does nothing at the first.
            if (year < LAST_PEAK_YEAR) stepYear(1);
        } else if (key == "-") {
            if (year > FIRST_PEAK_YEAR) stepYear(-1);
        }
        return false;
    }

    PeakCalculatorContext& c_;
    Console& console_;
    PeakCalculatorState& state_;
    // Lives as long as the screen object, because shower() hands out a reference to it.
    MajorShower noShower_;
};

}  // namespace

void showPeakCalculator(PeakCalculatorContext& context) {
    PeakCalculatorScreen(context).run();
}

bool computePeaksOnScreen(PeakCalculatorContext& context) {
    Console& console = context.console;
    const MajorPeaksResult result =
        computeMajorPeaks(context.propagation, context.station, console.pc().clock, context.errors);
    if (!result.yearAccepted) {
        console.beep();
        return false;
    }
    for (int row = 4; row <= 6; ++row) console.printAt(row, 5, std::string(70, ' '));
    console.printAt(
        5, 10, "Computing..... for " + numberText(long{context.propagation.peakTable.peakYear}));
    for (std::size_t i = 0; i < MAJOR_SHOWER_COUNT; ++i) {
        const PeakOutcome outcome = result.outcomes[i];
        if (outcome != PeakOutcome::PeakBeforeWindow && outcome != PeakOutcome::PeakAfterWindow) {
            continue;
        }
        const std::string sign = outcome == PeakOutcome::PeakBeforeWindow ? "-" : "+";
        console.printAt(6, 5,
                        "NO GOOD: Change peak date " + sign +
                            "1 day in PEAKDAT*.DAT file for shower" +
                            numberText(static_cast<long>(i + 1)));
        // Keys other than Enter are swallowed, so each message stays until it is acknowledged and
        // the next one may overwrite row 6.
        while (console.readKey() != "\r") {
        }
    }
    return true;
}

void runPeakCalculator(PeakCalculatorContext& context) {
    if (computePeaksOnScreen(context)) showPeakCalculator(context);
}

}  // namespace trelvik

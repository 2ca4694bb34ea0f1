// SPDX-License-Identifier: GPL-3.0-or-later

#include "terminal/time_entry.h"

#include "platform/text/ascii.h"
#include "terminal/period_clock.h"
#include "ui/console.h"

namespace trelvik {

TimeEntryStep timeEntryStep(Console& console, TimeEntry& t, int colour, int background) {
    console.setColour(colour, background);
    // Lengths 2 and 5 are where a separator belongs: "12" becomes "12:" before the next digit is
    // read.
    if (t.timeText.size() == 2 || t.timeText.size() == 5) {
        t.timeText += ':';
        console.printAt(t.timeRow, t.timeCursorColumn, ":");
        ++t.timeCursorColumn;
    }
    // The check comes in the call after the one that took the last digit, and reads no key itself.
    if (t.timeText.size() >= 8) {
        if (validTimeText(t.timeText)) return TimeEntryStep::ACCEPTED;
        console.beep();
        console.printAt(t.timeRow, t.timeStartColumn, std::string(8, ' '));
        t.timeText.clear();
        t.timeCursorColumn = t.timeStartColumn;
        return TimeEntryStep::REFUSED;
    }
    console.printAt(t.timeRow, t.timeCursorColumn, "_");
    const std::string key = console.readKey();
    if (key.empty()) return TimeEntryStep::PENDING;
    // Extended keys are two characters long, so an arrow cancels just as a letter does.
    if (key.size() != 1 || !isAsciiDigit(key[0])) {
        // The digits stay on the screen and the cursor column is not reset; both are left to the
        // caller.
        t.timeText.clear();
        console.beep();
        return TimeEntryStep::CANCELLED;
    }
    console.printAt(t.timeRow, t.timeCursorColumn, key);
    t.timeText += key;
    ++t.timeCursorColumn;
    return TimeEntryStep::PENDING;
}

}  // namespace trelvik

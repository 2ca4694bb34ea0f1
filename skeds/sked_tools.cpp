// SPDX-License-Identifier: GPL-3.0-or-later
// Delete, Find, Count and Sort on the list.

#include <algorithm>
#include <string>

#include "platform/text/ascii.h"
#include "skeds/sked_editor_parts.h"
#include "ui/field_input.h"

namespace trelvik {

namespace {

constexpr std::string_view ENTER = "\r";

// Left and Right step through the first `choices` field names shown at (22, column); Enter
// takes the one shown.
SkedField chooseField(Console& console, int column, int choices, SkedField start) {
    // The index is used both for the name table and as the SkedField value, so the two must keep
    // the same order, and start must be below choices.
    int index = static_cast<int>(start);
    while (true) {
        console.setColour(0, 12);
        console.printAt(22, column, SKED_FIELD_NAMES[static_cast<std::size_t>(index)]);
        console.setColour(7, 1);
        const std::string key = console.waitKey();
        // Adding choices - 1 steps back without going negative: from 0 with three choices it gives
        // 2, the last one. Other keys redraw the same name.
        if (key == extendedKey(SCAN_LEFT)) index = (index + choices - 1) % choices;
        if (key == extendedKey(SCAN_RIGHT)) index = (index + 1) % choices;
        if (key == ENTER) return static_cast<SkedField>(index);
    }
}

// The search text of Find and Count: the date field's editor pads with blanks.
std::string searchText(const FieldInput& input, SkedField field, bool upper) {
    std::string text = upper ? asciiUpperCase(input.inputResult) : input.inputResult;
    if (field == SkedField::DATE_TIME) {
        // For a text of blanks find_last_not_of gives npos, and npos + 1 is 0, so everything is
        // erased. Without the trimming "25-03" with blanks behind it would match no sked, as the
        // text is compared with the start of dateTime.
        text.erase(text.find_last_not_of(' ') + 1);
    }
    return text;
}

FieldInput askWhat(Console& console, int column, std::int16_t start, std::int16_t end,
                   std::int16_t mode) {
    console.setColour(1);
    // The question takes six columns, so callers pass a start column six further on: 32 and 38, or
    // 40 and 46.
    console.printAt(21, column, "What? ");
    console.setColour(7, 1);
    FieldInput input;
    input.inputRow = 21;
    input.inputStartColumn = start;
    input.inputEndColumn = end;
    input.inputMode = mode;
    input.inputDefault = "";
    input.escapeAllowed = false;
    editField(console, input);
    return input;
}

}  // namespace

void sortByDate(SkedEditor& editor) {
    // Puts the list in the order that findNextSked needs for its first pass.
    sortSkeds(editor.list, SkedField::DATE_TIME);
    soundSortDone(editor.console());
}

void deleteSked(SkedEditor& editor) {
    Console& console = editor.console();
    drawFunctionLabel(editor, ListAction::DELETE);
    console.setColour(7, 1);
    console.printAt(4, 50, std::string(29, ' '));
    console.setColour(12);
    console.printAt(4, 50, "**Delete this sked? (Y/N)");
    console.setColour(7, 1);
    FieldInput input;
    input.inputRow = 4;
    input.inputStartColumn = 76;
    input.inputEndColumn = 77;
    input.inputMode = INPUT_ANY_TEXT;
    input.inputDefault = "";
    input.escapeAllowed = false;
    editField(console, input);
    const int old = editor.current;
    // Anything but a first letter Y or y means no, an empty answer included; the length test must
    // come before the character is read.
    const bool yes =
        !input.inputResult.empty() && (input.inputResult[0] == 'Y' || input.inputResult[0] == 'y');
    if (yes) {
        // Positions count from 1, so old - 1 is the index. The list must not be empty and current
        // must lie within it, as erase needs an existing element.
        editor.list.skeds.erase(editor.list.skeds.begin() + (old - 1));
        console.printAt(4, 5, std::string(55, ' '));
    } else {
        console.printAt(4, 5, std::string(19, ' '));
    }
    // From here on the steps run for either answer.
    saveList(editor);
    sortByDate(editor);
    // The limit by count is applied last: deleting the one remaining sked gives max(1, 0) = 1 and
    // then 0, which marks an empty list. Deleting position 5 moves to 4.
    editor.current = std::min(std::max(1, old - 1), editor.list.count());
    fullRedraw(editor);
}

void findInList(SkedEditor& editor) {
    Console& console = editor.console();
    drawFunctionLabel(editor, ListAction::FIND);
    // Three choices are offered, the ones findMatches tells apart.
    const SkedField field = chooseField(console, 32, 3, SkedField::CALL);
    FieldInput input;
    if (field == SkedField::DATE_TIME) {
        input = askWhat(console, 32, 38, 48, INPUT_DATE_TIME);
    } else if (field == SkedField::FREQ) {
        input = askWhat(console, 32, 38, 41, INPUT_DIGITS);
    } else {
        input = askWhat(console, 32, 38, 47, INPUT_ANY_TEXT);
    }
    // The typed text is put in capitals but the skeds are not, so a call stored in small letters
    // is not found.
    const int found = findSked(editor.list, editor.current, field, searchText(input, field, true));
    // Positions start at 1, so 0 can mean no match; the current sked then stays where it was.
    if (found == 0) {
        console.printAt(22, 39, "Not found!");
        console.beep();
        console.waitKey();
    } else {
        editor.current = found;
    }
    fullRedraw(editor);
}

void countInList(SkedEditor& editor) {
    Console& console = editor.console();
    drawFunctionLabel(editor, ListAction::COUNT);
    const SkedField field = chooseField(console, 40, 7, SkedField::CALL);
    const FieldInput input = field == SkedField::DATE_TIME
                                 ? askWhat(console, 40, 46, 56, INPUT_DATE_TIME)
                                 : askWhat(console, 40, 46, 62, INPUT_ANY_TEXT);
    // Info is free text and is compared as typed, so capitals matter there; the other fields use
    // capitals.
    const std::string text = searchText(input, field, field != SkedField::INFO);
    const int matches = countSkeds(editor.list, field, text);
    // The share is taken of all records, separator lines included.
    const int percentage = countPercentage(matches, editor.list.count());
    console.setColour(12, 1);
    console.printAt(21, 57, std::string(24, ' '));
    // After the six characters of "Found:" the 18 of the text run from column 63 to 80, the edge
    // of the screen.
    console.printAt(21, 57, "Found:" + text.substr(0, 18));
    console.printAt(22, 63, std::string(18, ' '));
    console.printAt(23, 65, std::string(16, ' '));
    console.printAt(22, 66, numberText(static_cast<long>(matches)) + "pcs");
    console.printAt(23, 66, numberText(static_cast<long>(percentage)) + "%");
    console.setColour(7, 1);
    console.waitKey();
    // Counting leaves the last sked as the current one, or 0 when the list is empty.
    editor.current = editor.list.count();
    fullRedraw(editor);
}

void sortList(SkedEditor& editor) {
    Console& console = editor.console();
    drawFunctionLabel(editor, ListAction::SORT);
    const SkedField field = chooseField(console, 49, 7, SkedField::DATE_TIME);
    // Changes the order in memory; this command does not call saveList.
    sortSkeds(editor.list, field);
    soundSortDone(console);
    editor.current = 1;
    fullRedraw(editor);
}

}  // namespace trelvik

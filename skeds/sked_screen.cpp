// SPDX-License-Identifier: GPL-3.0-or-later
// The editor's screen: title rows, the function labels, the free-memory figure and the list.

#include <string>

#include "platform/pc/pc.h"
#include "skeds/sked_editor_parts.h"

namespace trelvik {

namespace {

// Rows 4 to 22 hold 19 skeds. The questions of Find and Count overwrite rows 21 and 22, which is
// why those commands finish with fullRedraw.
constexpr int FIRST_LIST_ROW = 4;
constexpr int LAST_LIST_ROW = 22;
constexpr std::int64_t LOW_MEMORY_BYTES = 2000;

// A negative count would turn into a huge size in the cast, so times must be 0 or more. The
// unsigned parameter takes codes above 127, such as 196 and 205, as plain numbers.
std::string repeated(int times, unsigned char character) {
    return std::string(static_cast<std::size_t>(times), static_cast<char>(character));
}

struct Label {
    ListAction function;
    int column;
    const char* text;
};
constexpr Label FUNCTION_LABELS[] = {
    {ListAction::ADD, 5, "F1=Add"},        {ListAction::CHANGE, 12, "F2=Change"},
    {ListAction::DELETE, 22, "F3=Delete"}, {ListAction::FIND, 32, "F4=Find"},
    {ListAction::COUNT, 40, "F5=Count"},   {ListAction::SORT, 49, "F6=Sort"},
};

void drawSkedRow(SkedEditor& editor, int row, const SkedRecord& sked) {
    Console& console = editor.console();
    // A separator record has no call: the row becomes one rule over columns 3 to 78 and its other
    // fields are not shown.
    if (sked.call.empty()) {
        console.printAt(row, 3, repeated(76, 196));
        return;
    }
    // Each text is cut to end before the next column begins: 12 characters from 3 end at 14, the
    // call from 15 ends at 26, and 30 characters of info from 50 end at 79.
    console.printAt(row, 3, sked.dateTime.substr(0, 12));
    console.printAt(row, 15, sked.call.substr(0, 12));
    console.printAt(row, 27, sked.freq.substr(0, 5));
    printSpeed(console, row, 32, sked.speed);
    printSpeed(console, row, 38, sked.rxsp);
    console.printAt(row, 45, sked.str.substr(0, 5));
    const auto offset = static_cast<std::size_t>(editor.infoOffset - 1);
    // infoOffset counts from 1 and scrolls the info sideways. The test is needed because substr
    // throws when it starts beyond the end; an info shorter than the offset leaves its cell blank.
    if (offset < sked.info.size()) console.printAt(row, 50, sked.info.substr(offset, 30));
}

}  // namespace

std::string dayMonthYear(const std::string& dateString) {
    // "MM-DD-YYYY" -> "DD-MM-YYYY"
    if (dateString.size() < 10) return dateString;
    // The last part starts at the second dash and brings it along: "03-25-2024" gives "25", "-",
    // "03" and "-2024".
    return dateString.substr(3, 2) + "-" + dateString.substr(0, 2) + dateString.substr(5);
}

void printSpeed(Console& console, int row, int column, std::int16_t speed) {
    // Nothing is printed over the cell for 0, so the row must have been blanked before, as
    // drawSkedList does.
    if (speed == 0) return;
    console.printAt(row, column, numberText(static_cast<long>(speed)));
}

void drawFunctionLabel(SkedEditor& editor, ListAction function) {
    for (const Label& label : FUNCTION_LABELS) {
        // A function without an entry in the table draws nothing. After a match the colour is left
        // at 7 on 1 for the caller's next output.
        if (label.function != function) continue;
        editor.console().setColour(7, 4);
        editor.console().printAt(23, label.column, label.text);
        editor.console().setColour(7, 1);
    }
}

void drawEditorScreen(SkedEditor& editor) {
    Console& console = editor.console();
    console.setColour(7, 1);
    console.clearScreen();
    console.setColour(0, 3);
    console.printAt(1, 1, repeated(22, ' ') + "METEOR-SCATTER SKED EDITOR            ");
    console.printAt(2, 1, repeated(22, ' ') + repeated(26, 205) + repeated(32, ' '));
    console.setColour(7, 0);
    console.printAt(1, 1, repeated(1, 24));
    console.printAt(25, 1, repeated(1, 25));
    console.printAt(3, 1,
                    "  DD-MM.TIME  Call        Freq   Spd  Rxsp  Str  Info" + repeated(27, ' '));
    console.setColour(1, 11);
    console.printAt(1, 61, dayMonthYear(console.dateString()) + " ");
    // The labels stand at the same columns as in FUNCTION_LABELS, so that drawFunctionLabel can
    // recolour one in place. A changed text here needs the table's columns changed too.
    console.printAt(23, 5, "F1=Add F2=Change F3=Delete F4=Find F5=Count F6=Sort End=Exit");
    if (editor.selectOffered) {
        console.setColour(16);
        console.printAt(23, 65, " F8=Select");
    }
    const std::int64_t freeBytes = console.pc().memory->freeBytes();
    const std::string freeText = numberText(static_cast<long>(freeBytes));
    console.setColour(1, 11);
    console.printAt(2, 1, repeated(17, ' ') + freeText + "bytes free");
    console.printAt(2, 50,
                    "B=backup sh.TAB " + repeated(1, 18) + " " + repeated(1, 27) + repeated(1, 26) +
                        " PgUp PgDw");
    if (freeBytes < LOW_MEMORY_BYTES) {
        console.setColour(16, 11);
        // Overprints the words already on the row: they begin after 17 blanks and the figure, so a
        // figure of four characters puts them at column 22.
        console.printAt(2, 18 + static_cast<int>(freeText.size()), "bytes free");
        soundMemoryLow(console);
    }
    console.setColour(7, 1);
    console.mouseShow();
}

void drawSkedList(SkedEditor& editor) {
    Console& console = editor.console();
    console.setColour(0, 3);
    console.printAt(1, 2, numberText(static_cast<long>(editor.list.count())) + "skeds in file");
    console.setColour(7, 1);
    // Every list row is cleared, also those below the last sked.
    for (int row = FIRST_LIST_ROW; row <= LAST_LIST_ROW; ++row) {
        console.printAt(row, 1, repeated(80, ' '));
    }
    // With no skeds there is no current one to mark; this return also keeps a current of 0 away
    // from the index below.
    if (editor.list.count() == 0) return;
    console.printAt(FIRST_LIST_ROW, 2, repeated(1, 16));
    // The current sked is at the top, beside the mark in row 4. With 30 skeds and current at 20,
    // rows 4 to 14 show positions 20 to 30. current must be at least 1 here, as position - 1 is
    // the index.
    int position = editor.current;
    for (int row = FIRST_LIST_ROW; row <= LAST_LIST_ROW && position <= editor.list.count();
         ++row, ++position) {
        drawSkedRow(editor, row, editor.list.skeds[static_cast<std::size_t>(position - 1)]);
    }
}

void fullRedraw(SkedEditor& editor) {
    // This clears the whole screen, so the list has to be drawn after it.
    drawEditorScreen(editor);
    drawSkedList(editor);
}

}  // namespace trelvik

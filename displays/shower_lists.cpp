// SPDX-License-Identifier: GPL-3.0-or-later

#include "displays/shower_lists.h"

#include <vector>

#include "displays/screen_keys.h"
#include "ui/console.h"

namespace trelvik {

namespace {

// Shows the shower lists as text menus and stores the row the user picks. A ListPage is built from
// the row tables and drawn by drawPage, then a loop moves a highlight by key or mouse until Enter
// or a click on a row ends it. The selection is a 1-based item number, and item 1 is on screen row
// FIRST_ROW. Both lists end in acceptRow, which sets the peak date; the minor list also sets the
// current shower.
constexpr int FIRST_ROW = 3;
constexpr int PLAIN = 7;
constexpr int HIGHLIGHT = 10;
constexpr int BLUE = 1;

const char* const MAJOR_TITLE = "       List  of  Major  Meteor  Showers";
const char* const MAJOR_HEADER =
    "   Shower            ZHR Type      Peak   Active (DD-MM)    RA, DE    r";
const std::array<const char*, 7> MAJOR_NOTES = {
    "",
    " Periodic showers sometimes produce high(er) rates.",
    " ZHR shown is the normal rate.",
    "",
    " r value is the shower's population index.",
    " Lower value means brighter meteors and better reflections.",
    " r value of 3 is an average for sporadic meteors.",
};
const char* const MINOR_HEADER =
    "   Shower             ZHR Type     Peak   Active (DD-MM)    RA, DE";
const char* const MINOR_TITLES[2] = {
    "       LIST OF MINOR METEOR SHOWERS,  ZHR ...15  page 1(2)",
    "       LIST OF MINOR METEOR SHOWERS,  ZHR ...15  page 2(2)",
};
const char* const MINOR_BOTTOMS[2] = {
    "Periodic showers sometimes produce high(er) rates.     Next page. <Page Down>",
    "Periodic showers sometimes produce high(er) rates.     Prev page. <Page Up  >",
};

// Holds pointers to constant text only, so a page can be replaced while a row taken from it stays
// valid.
struct ListPage {
    const char* title = "";
    const char* header = "";
    std::vector<const char*> rows;
    const char* bottom = nullptr;  // minor list only
};

ListPage majorPage() {
    return {
        MAJOR_TITLE, MAJOR_HEADER, {MAJOR_SHOWER_ROWS.begin(), MAJOR_SHOWER_ROWS.end()}, nullptr};
}

// page must be 1 or 2, since page - 1 indexes the titles and the bottom lines.
ListPage minorPage(int page) {
    ListPage list{MINOR_TITLES[page - 1], MINOR_HEADER, {}, MINOR_BOTTOMS[page - 1]};
    if (page == 1) {
        list.rows.assign(MINOR_SHOWER_ROWS_PAGE_1.begin(), MINOR_SHOWER_ROWS_PAGE_1.end());
    } else {
        list.rows.assign(MINOR_SHOWER_ROWS_PAGE_2.begin(), MINOR_SHOWER_ROWS_PAGE_2.end());
    }
    return list;
}

// Prints the same text again in the same place, so only the colour changes. Item 1 goes to row 3
// and is element 0 of rows.
void writeItem(Console& console, const ListPage& list, int item, int colour) {
    console.setColour(colour, BLUE);
    console.printAt(FIRST_ROW + item - 1, 1, list.rows[static_cast<std::size_t>(item - 1)]);
}

void drawPage(Console& console, const ListPage& list, bool majorNotes) {
    // The pointer is hidden while the screen changes beneath it and shown again once the page is
    // complete.
    console.mouseHide();
    console.setTextMode();
    console.setColour(14, BLUE);
    console.clearScreen();
    console.printAt(1, 1, list.title);
    console.setColour(2, BLUE);
    console.printAt(2, 1, list.header);
    for (std::size_t i = 0; i < list.rows.size(); ++i) {
        console.setColour(i == 0 ? 2 : PLAIN, BLUE);
        console.printAt(FIRST_ROW + static_cast<int>(i), 1, list.rows[i]);
    }
    if (majorNotes) {
        console.setColour(PLAIN, BLUE);
        for (std::size_t i = 0; i < MAJOR_NOTES.size(); ++i) {
            // The 12 major showers fill rows 3 to 14, so the notes can start at 15. A longer list
            // would need them moved down.
            console.printAt(15 + static_cast<int>(i), 1, MAJOR_NOTES[i]);
        }
    }
    // A fresh page has its first item highlighted, so the caller's selection has to be 1 after
    // this call.
    writeItem(console, list, 1, HIGHLIGHT);
    if (list.bottom != nullptr) {
        console.setColour(13, BLUE);
        console.printAt(24, 1, list.bottom);
        console.locate(1, 1);
    }
    console.mouseShow();
}

// Does not check the range: callers test that the new item exists. The old item is repainted
// first, while selection still names it.
void moveSelection(Console& console, const ListPage& list, int& selection, int step) {
    writeItem(console, list, selection, PLAIN);
    selection += step;
    writeItem(console, list, selection, HIGHLIGHT);
}

int currentYear(Console& console) {
    const std::string date = console.dateString();  // MM-DD-YYYY
    // For "08-12-1998" this takes "1998"; a shorter date gives an empty text and so the year 0.
    // The temporary string lives until the end of the statement, long enough for the view passed
    // to leadingValue.
    return static_cast<int>(leadingValue(date.size() >= 10 ? date.substr(6, 4) : ""));
}

void acceptRow(Console& console, CalculatorState& calculator, const char* row) {
    const ShowerListChoice choice = choiceFromRow(row);
    calculator.selectedPeak.day = choice.peakDay;
    calculator.selectedPeak.month = choice.peakMonth;
    // The rows give only day and month, so the year comes from the console's date.
    calculator.selectedPeak.year = static_cast<std::int16_t>(currentYear(console));
    // A row has no time of day, so a time left from an earlier peak is dropped.
    calculator.selectedPeak.timeText.clear();
}

}  // namespace

void showMajorShowerList(Console& console, CalculatorState& calculator) {
    const ListPage list = majorPage();
    drawPage(console, list, true);
    int selection = 1;
    const int count = static_cast<int>(list.rows.size());
    while (true) {
        const std::string key = console.readKey();
        if (key == keys::UP && selection > 1) moveSelection(console, list, selection, -1);
        if (key == keys::DOWN && selection < count) moveSelection(console, list, selection, 1);
        // Enter leaves before the mouse is read, so the highlighted row counts even if a button is
        // down.
        if (key == keys::ENTER) break;
        console.pollMouseText();
        const MouseState& mouse = console.mouse;
        // Only rows that hold an item count, here 3 to 14. A click on row 9 picks item 9 - 3 + 1 =
        // 7, PERSEIDS, and accepts it without Enter.
        if (mouse.mouseButton == 1 && mouse.mouseRow >= FIRST_ROW &&
            mouse.mouseRow < FIRST_ROW + count) {
            writeItem(console, list, selection, PLAIN);
            selection = mouse.mouseRow - FIRST_ROW + 1;
            writeItem(console, list, selection, HIGHLIGHT);
            break;
        }
    }
    acceptRow(console, calculator, list.rows[static_cast<std::size_t>(selection - 1)]);
}

void showMinorShowerList(Console& console, CalculatorState& calculator, CurrentShower& shower) {
    int page = 1;
    ListPage list = minorPage(page);
    drawPage(console, list, false);
    int selection = 1;
    // Page, list and selection have to change together: drawPage highlights item 1, and an old
    // selection could lie beyond the rows of the new page.
    auto showPage = [&](int newPage) {
        page = newPage;
        list = minorPage(page);
        drawPage(console, list, false);
        selection = 1;
    };
    while (true) {
        // Taken anew on each turn because the pages have 17 and 19 rows.
        const int count = static_cast<int>(list.rows.size());
        const std::string key = console.readKey();
        if (key == keys::UP && selection > 1) moveSelection(console, list, selection, -1);
        if (key == keys::DOWN) {
            if (selection < count) {
                moveSelection(console, list, selection, 1);
            } else {
                // Down on the last item goes to the first item of the other page, from page 2 back
                // to page 1 as well. Up has no such step and stops at item 1.
                showPage(page == 1 ? 2 : 1);
            }
        }
        if (key == keys::PAGE_DOWN && page == 1) showPage(2);
        if (key == keys::PAGE_UP && page == 2) showPage(1);
        if (key == keys::ENTER) break;
        console.pollMouseText();
        const MouseState& mouse = console.mouse;
        if (mouse.mouseButton != 1) continue;
        // Columns 68 to 76 are the nine letters and blanks between the angle brackets of the
        // bottom line, the same place on both pages.
        if (mouse.mouseRow == 24 && mouse.mouseColumn >= 68 && mouse.mouseColumn <= 76) {
            showPage(page == 1 ? 2 : 1);
        } else if (mouse.mouseRow >= FIRST_ROW && mouse.mouseRow < FIRST_ROW + count) {
            writeItem(console, list, selection, PLAIN);
            selection = mouse.mouseRow - FIRST_ROW + 1;
            writeItem(console, list, selection, HIGHLIGHT);
            // The line right under page 1, row 20, also leads on to page 2.
            break;
        } else if (page == 1 && mouse.mouseRow == FIRST_ROW + count) {
            showPage(2);
        }
    }
    const char* row = list.rows[static_cast<std::size_t>(selection - 1)];
    acceptRow(console, calculator, row);
    // acceptRow keeps only the date, so the row is read once more for name and radiant. The name
    // goes in as cut, with its leading blank and the padding behind it.
    const ShowerListChoice choice = choiceFromRow(row);
    shower.currentShowerText = choice.showerText;
    shower.raDeg = choice.raDeg;
    shower.deDeg = choice.deDeg;
}

}  // namespace trelvik

// SPDX-License-Identifier: GPL-3.0-or-later

#include "parsetup/parsetup_field_editor.h"

#include "platform/input/key_codes.h"
#include "platform/pc/pc.h"

namespace trelvik {

namespace {

// Edits one line of text in place on the screen. editSetupField draws the cursor, reads a key
// without blocking, applies it to the text and cursor in Field, and repeats until Enter or the end
// column. The position p stays between 1 and one past the text's length, where typing appends.
// Whatever moves the cursor must first restore the character under it or redraw over it, or the
// cursor block would remain on the screen.
struct Field {
    SetupConsole& console;
    int row = 0;
    int firstColumn = 0;
    std::string text;
    std::size_t p = 1;  // cursor position in the text, from 1

    int column() const { return firstColumn + static_cast<int>(p) - 1; }
    char characterAt(std::size_t position) const {
        return position <= text.size() ? text[position - 1] : ' ';
    }
    void colourNormal() { console.setColour(7, console.pc().screen.background()); }
    void drawCursor() {
        const char shown = characterAt(p);
        console.setColour(15, console.pc().screen.background());
        // A blank would be invisible as a cursor, so a solid block stands in for it; other
        // characters are only shown brighter.
        console.printAt(row, column(), std::string(1, shown == ' ' ? '\xDB' : shown));
        colourNormal();
        console.locate(row, column());
    }
    // Puts the character at p back in place of the cursor block.
    void redrawAtCursor() { console.printAt(row, column(), std::string(1, characterAt(p))); }
    // The text from position `from` onwards and one blank, to cover what was removed.
    void redrawFrom(std::size_t from) {
        const std::string rest = from <= text.size() ? text.substr(from - 1) : std::string();
        // With "ABC" and the cursor at 3, Backspace leaves "AC" and p 2; printing "C " from there
        // covers the old "BC".
        console.printAt(row, firstColumn + static_cast<int>(from) - 1, rest + " ");
        console.locate(row, column());
    }
};

}  // namespace

std::string editSetupField(SetupConsole& console, int row, int firstColumn, int endColumn) {
    Field field{console, row, firstColumn, std::string(), 1};
    field.colourNormal();
    console.locate(row, firstColumn);
    // For columns 24 to 28, the fourth character moves p to 5 and the column to 28, which ends the
    // loop.
    while (field.column() < endColumn) {
        field.drawCursor();
        const std::string key = console.readKey();
        // No key yet: the loop goes round and draws the cursor again.
        if (key.empty()) continue;
        if (key.size() == 2 && key[0] == '\0') {
            switch (key[1]) {
                case SCAN_RIGHT:
                    if (field.p <= field.text.size()) {
                        field.redrawAtCursor();
                        ++field.p;
                    }
                    break;
                case SCAN_LEFT:
                    if (field.p > 1) {
                        field.redrawAtCursor();
                        --field.p;
                    }
                    break;
                case SCAN_HOME:
                    field.redrawAtCursor();
                    field.p = 1;
                    break;
                case SCAN_END:
                    field.redrawAtCursor();
                    field.p = field.text.size() + 1;
                    break;
                case SCAN_INSERT:
                    console.beep();  // typing always overwrites
                    break;
                case SCAN_DELETE:
                    if (field.p <= field.text.size()) {
                        field.text.erase(field.p - 1, 1);
                        field.redrawFrom(field.p);
                    }
                    break;
                default:
                    break;
            }
            continue;
        }
        // A plain char may be signed, which would make codes above 127 negative and fail the range
        // test below.
        const auto code = static_cast<unsigned char>(key[0]);
        if (code == KEY_ENTER) {
            field.redrawAtCursor();
            break;
        }
        if (code == KEY_BACKSPACE) {
            if (field.p == 1) {
                // Nothing lies to the left of the first position; a lone character is replaced by
                // a blank, so the text keeps its length of 1.
                if (field.text.size() == 1) field.text = " ";
                field.redrawFrom(1);
            } else {
                field.text.erase(field.p - 2, 1);
                --field.p;
                field.redrawFrom(field.p);
            }
            continue;
        }
        if (code < 32 || code > 175) continue;
        console.printAt(row, field.column(), key.substr(0, 1));
        // Inside the text the character is replaced; one past the end it is appended, so no gap
        // can arise.
        if (field.p <= field.text.size()) {
            field.text[field.p - 1] = key[0];
        } else {
            field.text += key[0];
        }
        ++field.p;
    }
    // Ended by itself, full: the Enter that may follow out of habit only confirms it.
    if (field.column() >= endColumn) console.pc().keyboard.dropEnterIfNextKey();
    field.colourNormal();
    return field.text;
}

}  // namespace trelvik

// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/field_input.h"

#include <string_view>

#include "platform/input/key_codes.h"
#include "platform/pc/pc.h"
#include "ui/console.h"

namespace trelvik {

namespace {

// Runs a one-line editor on the screen and writes the text and the way it was left back into the
// FieldInput. The run loop repeats turn, which places date separators, checks whether the cursor
// has reached an end, draws the cursor, then reads and handles one key. The screen cursor is part
// of the state: separators, scrolling and completion go by its column, so drawing steps must put
// it back. A field at LONG_FIELD_START_COLUMN shows a 30-character window on a longer line.
constexpr char BLOCK = static_cast<char>(219);
constexpr int CURSOR_COLOUR = 15;
constexpr int TEXT_COLOUR = 7;

constexpr int LONG_ROW = 4;
constexpr int WINDOW = 30;
constexpr int COUNTER_ROW = 3;
constexpr int COUNTER_COLUMN = 66;
constexpr std::string_view LINE_FULL = "-----line full!!!!----        ";

class FieldEditor {
  public:
    FieldEditor(Console& console, FieldInput& input) : c_(console), in_(input) {}

    void run() {
        text_ = in_.inputDefault;
        // An empty date starts as ten blanks, so digits and separators overwrite places that
        // already exist.
        if (text_.empty() && (in_.inputMode == INPUT_DATE || in_.inputMode == INPUT_DATE_TIME)) {
            text_ = std::string(10, ' ');
        }
        p_ = 1;
        // Stays in force when the field ends by itself, by reaching its last column or by a full
        // line.
        in_.inputExit = INPUT_EXIT_ENTER;
        windowEnd_ = WINDOW;
        origin_ = in_.inputStartColumn;
        c_.locate(in_.inputRow, in_.inputStartColumn);
        while (!turn()) {
        }
        // The text is stored after an escape too. Nothing here sets inputEscaped back to false, so
        // the caller must do that before the call.
        in_.inputResult = text_;
    }

  private:
    bool isLong() const { return in_.inputStartColumn == LONG_FIELD_START_COLUMN; }
    int length() const { return static_cast<int>(text_.size()); }
    bool pastEnd() const { return p_ > length(); }
    char charAtP() const { return pastEnd() ? ' ' : text_[static_cast<std::size_t>(p_ - 1)]; }
    std::string shownAtP() const { return pastEnd() ? std::string() : std::string(1, charAtP()); }
    int column() { return c_.currentColumn(); }
    int row() { return c_.currentRow(); }
    void cursorTo(int column) { c_.locate(row(), column); }

    // One pass of the editor; true when the field is left.
    bool turn() {
        // Must come before the end check: a separator moves the cursor, and the check goes by its
        // column.
        separators();
        if (complete()) {
            c_.pc().keyboard.dropEnterIfNextKey();
            return true;
        }
        drawCursor();
        std::string key = c_.readKey();
        if (key.empty()) return false;
        // Written before the key acts, so the counter shows the position at which the key was
        // pressed.
        if (isLong()) showPosition();
        return handle(key);
    }

    void separators() {
        if (in_.inputMode != INPUT_DATE && in_.inputMode != INPUT_DATE_TIME) return;
        int start = in_.inputStartColumn;
        // With a start column of 10, the separators stand in columns 12 and 15 and the cursor
        // jumps to 13 and 16. The column decides, so an arrow key landing there triggers this as
        // well.
        if (column() == start + 2) {
            putSeparator('-', start + 3);
        } else if (column() == start + 5) {
            putSeparator(in_.inputMode == INPUT_DATE ? '-' : '.', start + 6);
        }
    }

    void putSeparator(char separator, int nextColumn) {
        c_.print(std::string(1, separator));
        if (pastEnd()) {
            text_ += separator;
        } else {
            text_[static_cast<std::size_t>(p_ - 1)] = separator;
        }
        ++p_;
        cursorTo(nextColumn);
    }

    bool complete() {
        int col = column();
        if (isLong()) {
            // Scroll on arriving at an edge only: a cursor resting at the far end of the last
            // window would otherwise beep at every pass.
            bool arrived = col != previousColumn_;
            previousColumn_ = col;
            if (!arrived) return false;
            if (col == in_.inputEndColumn) {
                scrollRight();
            } else if (col == in_.inputStartColumn - 1) {
                scrollLeft();
            }
            return false;
        }
        // For dates inputEndColumn is the last column that takes a character; for other short
        // fields it is the first one beyond. Ten characters from column 10 therefore need 19 for a
        // date and 20 otherwise.
        if ((in_.inputMode == INPUT_DATE || in_.inputMode == INPUT_DATE_TIME) &&
            col == in_.inputEndColumn + 1) {
            return true;
        }
        return col == in_.inputEndColumn;
    }

    void drawCursor() {
        int col = column();
        char shown = charAtP();
        c_.setColour(CURSOR_COLOUR);
        // A blank would show no cursor, so a solid block stands in for it; other characters are
        // just brightened.
        c_.print(std::string(1, shown == ' ' ? BLOCK : shown));
        c_.setColour(TEXT_COLOUR);
        cursorTo(col);
    }

    void redrawAtP() {
        int col = column();
        c_.print(std::string(1, charAtP()));
        cursorTo(col);
    }

    void showPosition() {
        int r = row();
        int col = column();
        c_.locate(COUNTER_ROW, COUNTER_COLUMN);
        // numberText brings its own blanks, so position 12 shows as " 12 /90 ".
        c_.print(numberText(static_cast<long>(p_)) + "/90 ");
        c_.setColour(TEXT_COLOUR);
        c_.locate(r, col);
    }

    void leaveLine() {
        int col = column();
        // Wipes the cursor block first; past the end of the text there is no character to print
        // over it.
        c_.print(" ");
        cursorTo(col);
        c_.print(shownAtP());
    }

    bool handle(const std::string& key) {
        if (key.size() == 2 && key[0] == '\0')
            return handleExtended(static_cast<unsigned char>(key[1]));
        char k = key[0];
        // Where escape is not allowed, the key falls through to type, which drops it as a control
        // code.
        if (k == KEY_ESCAPE && in_.escapeAllowed) {
            in_.inputEscaped = true;
            return true;
        }
        if (k == KEY_ENTER || k == KEY_TAB) {
            leaveLine();
            in_.inputExit = k == KEY_TAB ? INPUT_EXIT_TAB : INPUT_EXIT_ENTER;
            return true;
        }
        if (k == KEY_BACKSPACE) {
            backspace();
            return false;
        }
        // Tested before the key is typed: the key that finds the line over its limit ends the
        // field and is not stored.
        if (lineFull()) return true;
        type(static_cast<unsigned char>(k));
        return false;
    }

    bool handleExtended(unsigned char scan) {
        switch (scan) {
            case SCAN_SHIFT_TAB:
                leaveLine();
                in_.inputExit = INPUT_EXIT_SHIFT_TAB;
                return true;
            case SCAN_RIGHT:
                // The cursor may go one place past the text, where typing appends. If it lands on
                // an edge column, the next pass scrolls a long line or ends a short field.
                if (!pastEnd()) {
                    redrawAtP();
                    ++p_;
                    cursorTo(origin_ + p_ - 1);
                }
                return false;
            case SCAN_LEFT:
                if (p_ > 1) {
                    redrawAtP();
                    --p_;
                    cursorTo(origin_ + p_ - 1);
                }
                return false;
            case SCAN_HOME:
                home();
                return false;
            case SCAN_END:
                end();
                return false;
            case SCAN_INSERT:
                c_.beep();
                return false;
            case SCAN_DELETE:
                erase();
                return false;
            default:
                return lineFull();
        }
    }

    void home() {
        // The block goes before the window moves, so it cannot blank a cell of the new window.
        redrawAtP();
        if (isLong()) {
            int l = length();
            // These tests run on from one another: with 70 characters and window 61-90, the first
            // scroll makes windowEnd_ 60, which lets the second go on to 30.
            if (windowEnd_ == 90 && l >= 60 && l <= 90) scrollLeft();
            if (windowEnd_ == 60 && l >= 60 && l <= 90) scrollLeft();
            if (windowEnd_ == 60 && l >= 30 && l <= 59) scrollLeft();
        }
        p_ = 1;
        cursorTo(origin_);
    }

    void end() {
        redrawAtP();
        int l = length();
        if (isLong()) {
            if (windowEnd_ == 30 && l >= 30 && l <= 59) scrollRight();
            // With 70 characters two scrolls lead from window 1-30 to 61-90. windowEnd_ is then
            // 90, so the last test does not scroll again.
            if (windowEnd_ == 30 && l >= 60 && l <= 90) {
                scrollRight();
                scrollRight();
            }
            if (windowEnd_ == 60 && l >= 60 && l <= 90) scrollRight();
        }
        // On a line of exactly the maximum length the cursor rests on the last character, not on
        // the place after it.
        p_ = l == LONG_FIELD_MAX_LENGTH ? LONG_FIELD_MAX_LENGTH : l + 1;
        cursorTo(origin_ + p_ - 1);
    }

    // The characters of the line from position `from` that the field shows.
    std::string visibleFrom(int from) const {
        if (from > length()) return {};
        std::string rest = text_.substr(static_cast<std::size_t>(from - 1));
        if (isLong()) {
            // Keeps the print inside the window: with window 31-60 and from = 55, at most 6
            // characters are shown.
            int shown = windowEnd_ - from + 1;
            if (shown < 0) shown = 0;
            if (static_cast<int>(rest.size()) > shown) rest.resize(static_cast<std::size_t>(shown));
        }
        return rest;
    }

    void erase() {
        if (pastEnd()) return;
        text_.erase(static_cast<std::size_t>(p_ - 1), 1);
        int col = column();
        // The rest moves one place left, and the added blank covers the cell freed at its end.
        c_.print(visibleFrom(p_) + " ");
        cursorTo(col);
    }

    void backspace() {
        if (p_ == 1) {
            // A single character cannot be deleted from its left, so it is blanked instead and the
            // next pass draws the block there.
            if (length() == 1) text_ = " ";
            return;
        }
        int col = column();
        // Must be taken before the erase: with 5 characters and p_ = 5, the shortened line would
        // already count as past its end.
        bool wasPastEnd = pastEnd();
        text_.erase(static_cast<std::size_t>(p_ - 2), 1);
        if (wasPastEnd) {
            c_.print(" ");  // the block goes; the cursor comes back one place
        } else {
            cursorTo(col - 1);
            c_.print(visibleFrom(p_ - 1) + " ");
        }
        --p_;
        cursorTo(origin_ + p_ - 1);
    }

    bool lineFull() {
        if (length() <= LONG_FIELD_MAX_LENGTH) return false;
        c_.printAt(LONG_ROW, LONG_FIELD_START_COLUMN, LINE_FULL);
        c_.beep();
        return true;
    }

    void type(unsigned char k) {
        if (k < 32 || k > 175) return;
        bool digit = k >= '0' && k <= '9';
        if ((in_.inputMode == INPUT_DATE || in_.inputMode == INPUT_DIGITS) && !digit) return;
        // Codes 45 to 57 are "-", ".", "/" and the digits; a "+" or a comma is dropped.
        if (in_.inputMode == INPUT_NUMERIC && (k < 45 || k > 57)) return;
        c_.print(std::string(1, static_cast<char>(k)));
        if (pastEnd()) {
            text_ += static_cast<char>(k);
        } else {
            text_[static_cast<std::size_t>(p_ - 1)] = static_cast<char>(k);
        }
        // Printing has already moved the screen cursor on by one, so only p_ has to follow.
        ++p_;
    }

    void redrawWindow() {
        // Blanked first, because the new window may hold fewer characters than the old one showed.
        c_.printAt(LONG_ROW, LONG_FIELD_START_COLUMN, std::string(WINDOW, ' '));
        int from = windowEnd_ - (WINDOW - 1);
        // substr throws if it starts beyond the end of the string, so a window lying past the text
        // is left blank.
        std::string shown = from <= length()
                                ? text_.substr(static_cast<std::size_t>(from - 1), WINDOW)
                                : std::string();
        c_.printAt(LONG_ROW, LONG_FIELD_START_COLUMN, shown);
    }

    void scrollRight() {
        if (windowEnd_ == 90) {
            c_.beep();
            return;
        }
        windowEnd_ += WINDOW;
        // Position p_ stands in column origin_ + p_ - 1. Moving the origin back by 30 puts
        // position 31 on the field's first column, where the cursor is set below, so p_ need not
        // change.
        origin_ -= WINDOW;
        redrawWindow();
        c_.locate(LONG_ROW, LONG_FIELD_START_COLUMN);
    }

    void scrollLeft() {
        if (windowEnd_ == WINDOW) {
            c_.beep();
            return;
        }
        windowEnd_ -= WINDOW;
        origin_ += WINDOW;
        redrawWindow();
        // Position 30, the last one of the window on the left, stands here.
        c_.locate(LONG_ROW, LONG_FIELD_START_COLUMN + WINDOW - 1);
    }

    Console& c_;
    FieldInput& in_;
    std::string text_;
    // Counts from 1 and runs up to one past the length of text_.
    int p_ = 1;
    int origin_ = 1;
    // The last position the window shows: 30, 60 or 90.
    int windowEnd_ = WINDOW;
    // Zero is no screen column, so the first pass counts as an arrival.
    int previousColumn_ = 0;
};

}  // namespace

void editField(Console& console, FieldInput& input) {
    FieldEditor(console, input).run();
}

}  // namespace trelvik

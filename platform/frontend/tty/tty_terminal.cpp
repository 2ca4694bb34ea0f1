// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/frontend/tty/tty_terminal.h"

#include <langinfo.h>
#include <ncurses.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <iostream>

#include "platform/frontend/tty/terminal_key_map.h"
#include "platform/frontend/tty_front_end.h"
#include "platform/keying/key_line_safety.h"
#include "platform/pc/pc.h"

namespace trelvik {

namespace {

// Runs a Screen on an ncurses terminal and feeds its keys and mouse reports to the Pc. The
// constructor takes the terminal over or leaves a reason in error_. pump() drains the input, then
// calls draw(), which sends the cells that picture_ reports as changed; a change the pacing
// refuses is tried again on a later call. active_ and suspended_ gate both directions, and leave()
// gives the terminal back and prints the notes gathered in missing_.
constexpr int ESCAPE_DELAY_MILLIS = 25;
// The note that library messages went to their file: on row 24, for ten seconds.
constexpr int LIBRARY_NOTE_ROW = 23;
constexpr auto LIBRARY_NOTE_SHOWN = std::chrono::seconds(10);
constexpr auto LIBRARY_NOTE_CHECK = std::chrono::milliseconds(250);

// PC colour order (blue, green, cyan, red...) to the terminal's (red, green, yellow, blue...).
constexpr int CURSES_COLOUR[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                  COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

// Asks about the LC_CTYPE locale in force at the moment, so the answer can differ before and after
// a setlocale() call.
bool utf8Locale() {
    const char* codeset = nl_langinfo(CODESET);
    return codeset != nullptr && std::strcmp(codeset, "UTF-8") == 0;
}

// Where a click in a terminal cell lands in the driver's plane: the centre of that cell.
void cellCentre(const Screen& screen, int row, int column, int& x, int& y) {
    // Text screens count 8 units a row whatever the font: row 2, column 3 gives x = 28, y = 20. A
    // graphics screen with 14-line cells gives y = 35 for the same row.
    const int cellHeight = screen.isGraphics() ? screen.cellHeight() : 8;
    x = column * 8 + 4;
    y = row * cellHeight + cellHeight / 2;
}

// A glyph for a terminal without UTF-8.
char asciiFor(char32_t glyph) {
    if (glyph < 127) return static_cast<char>(glyph);
    // The plain lines must be tested before the whole box-drawing range below, which would turn
    // them into '+' as well.
    if (glyph == U'\u2500' || glyph == U'\u2550') return '-';
    if (glyph == U'\u2502' || glyph == U'\u2551') return '|';
    if (glyph >= U'\u2500' && glyph <= U'\u257F') return '+';
    if (glyph >= U'\u2580' && glyph <= U'\u259F') return '#';
    return '?';
}

}  // namespace

// Every early return leaves active_ false, which turns the other methods into no-ops; the caller
// learns of it through error_ alone.
TtyFrontEnd::TtyFrontEnd() {
    if (isatty(STDIN_FILENO) == 0 || isatty(STDOUT_FILENO) == 0) {
        error_ = "standard input and output are not a terminal";
        return;
    }
    // The locale has to be set before newterm(), since ncurses takes the character encoding from
    // it.
    std::setlocale(LC_CTYPE, "");
    if (!utf8Locale() && std::setlocale(LC_CTYPE, "C.UTF-8") == nullptr) {
        utf8_ = false;
        missing_.push_back(
            "the terminal's character set is not UTF-8: lines and blocks are shown in ASCII");
    }
    // Asked again because the fallback to C.UTF-8 may have changed the locale; this result is the
    // one putCell() goes by.
    utf8_ = utf8Locale();
    // ncurses waits this long after an Esc byte for the rest of a key sequence; its default of a
    // second would make a lone Esc feel stuck.
    set_escdelay(ESCAPE_DELAY_MILLIS);
    // newterm() returns null for an unknown terminal, where initscr() would end the program.
    terminal_ = newterm(nullptr, stdout, stdin);
    if (terminal_ == nullptr) {
        const char* type = std::getenv("TERM");
        error_ =
            std::string("the terminal type \"") + (type != nullptr ? type : "") + "\" is not known";
        return;
    }
    set_term(terminal_);
    // tigetstr() has two failure values: null when the terminal lacks the capability, -1 when the
    // name is not a string capability.
    const char* cursorAddress = tigetstr(const_cast<char*>("cup"));
    if (cursorAddress == nullptr || cursorAddress == reinterpret_cast<char*>(-1)) {
        // active_ is still false, so leave() will not call endwin() for this path; the destructor
        // still frees terminal_.
        endwin();
        const char* type = std::getenv("TERM");
        error_ = std::string("the terminal type \"") + (type != nullptr ? type : "") +
                 "\" cannot place the cursor";
        return;
    }
    active_ = true;
    // In raw mode Ctrl+C and Ctrl+Z arrive as keys instead of raising signals.
    raw();
    noecho();
    // Keeps Enter as carriage return (13) instead of turning it into newline (10).
    nonl();
    keypad(stdscr, TRUE);
    meta(stdscr, TRUE);
    // getch() then returns ERR when nothing is waiting, which is what ends the loop in pump().
    nodelay(stdscr, TRUE);
    curs_set(0);
    if (has_colors()) {
        start_color();
        colours_ = COLORS >= 16 ? 16 : 8;
        if (colours_ == 8) {
            missing_.push_back("the terminal has 8 colours: bright colours are shown bold");
        }
    } else {
        missing_.push_back("the terminal has no colours");
    }
    pairs_.assign(16 * 16, 0);
    // With no click interval ncurses reports presses and releases as they come, without holding
    // them back to combine them into clicks.
    mouseinterval(0);
    const mmask_t wanted = BUTTON1_PRESSED | BUTTON1_RELEASED | BUTTON3_PRESSED | BUTTON3_RELEASED;
    mouse_ = mousemask(wanted, nullptr) != 0;
    if (!mouse_) missing_.push_back("the terminal has no mouse reporting: no mouse");
    // Comes after the last failing return, because leave() calls giveBack() only when active_ was
    // set.
    libraryMessages_.divert();
}

// leave() goes first: endwin() needs the screen that delscreen() frees.
TtyFrontEnd::~TtyFrontEnd() {
    leave();
    if (terminal_ != nullptr) delscreen(terminal_);
}

// Works once: finish() and the destructor both come here, and the second call finds active_ false.
void TtyFrontEnd::leave() {
    if (!active_) return;
    active_ = false;
    // suspend() has already ended curses mode. The notes below have to wait until the normal
    // screen is back, or they would be lost in the picture.
    if (!suspended_) endwin();
    libraryMessages_.giveBack();
    if (libraryMessages_.anyWritten()) {
        missing_.push_back("messages of the sound and display libraries are in " +
                           libraryMessages_.path());
    }
    for (const std::string& note : missing_)
        std::cerr << program_invocation_short_name << ": " << note << "\n";
    missing_.clear();
}

int TtyFrontEnd::colourPair(int foreground, int background) {
    // One slot for each combination, so bright white (15) on blue (1) is slot 31.
    int& pair = pairs_[background * 16 + foreground];
    if (pair == 0) {
        // The low three bits choose the hue through the table and bit 8 the brightness: PC colour
        // 9 becomes 4 + 8 = 12 with 16 colours and plain 4 with 8.
        const int fg = CURSES_COLOUR[foreground & 7] + (colours_ == 16 ? (foreground & 8) : 0);
        const int bg = CURSES_COLOUR[background & 7] + (colours_ == 16 ? (background & 8) : 0);
        pair = alloc_pair(fg, bg);
        // Falls back to the default colours. As 0 also means not made yet, the next use of this
        // combination asks again.
        if (pair < 0) pair = 0;
    }
    return pair;
}

int TtyFrontEnd::attributesFor(const TerminalCell& cell, int& pair) {
    int attributes = cell.blink ? A_BLINK : A_NORMAL;
    pair = 0;
    if (colours_ == 0) {
        // Monochrome: light on dark is normal, dark on light reversed.
        if (cell.background != 0 && cell.background != 8 && cell.foreground < cell.background) {
            // Black (0) on grey (7) is reversed; grey (7) on blue (1) is not, its foreground
            // number being the higher.
            attributes |= A_REVERSE;
        }
        if (cell.foreground >= 8) attributes |= A_BOLD;
        return attributes;
    }
    // Bold stands in for a bright foreground; the bright bit of a background is dropped in
    // colourPair().
    if (colours_ == 8 && cell.foreground >= 8) attributes |= A_BOLD;
    pair = colourPair(cell.foreground, cell.background);
    return attributes;
}

void TtyFrontEnd::drawTooSmall(int lines, int columns) {
    erase();
    attrset(A_NORMAL);
    const std::string message[] = {
        "Trelvik needs a terminal of at least",
        "80 columns and 25 lines.",
        "This one has " + std::to_string(columns) + " columns and " + std::to_string(lines) +
            " lines:",
        "please make it larger.",
    };
    int row = 0;
    for (const std::string& line : message) {
        // A terminal of two lines gets the first two lines of the message, each cut to its width.
        if (row >= lines) break;
        mvaddnstr(row++, 0, line.c_str(), columns);
    }
    refresh();
}

// Takes the cell from picture_, so picture_ must be up to date first. It writes to the curses
// window only; the caller must refresh(). Index 165 is row 2, column 5.
void TtyFrontEnd::putCell(int index) {
    const TerminalCell& cell = picture_.picture()[index];
    const int row = index / Screen::COLUMNS;
    const int column = index % Screen::COLUMNS;
    int pair = 0;
    const int attributes = attributesFor(cell, pair);
    if (utf8_) {
        wchar_t text[2] = {static_cast<wchar_t>(cell.glyph), L'\0'};
        cchar_t character;
        setcchar(&character, text, static_cast<attr_t>(attributes), static_cast<short>(pair),
                 nullptr);
        mvadd_wch(row, column, &character);
    } else {
        // These attributes stay set on the window, hence the attrset(A_NORMAL) that callers do
        // after their last cell.
        attrset(static_cast<attr_t>(attributes) | COLOR_PAIR(pair));
        mvaddch(row, column, static_cast<chtype>(asciiFor(cell.glyph)));
    }
}

// The note goes straight to the window and picture_ knows nothing of it, so draw() has to write it
// again over fresh cells.
void TtyFrontEnd::showLibraryNote() {
    const std::string note = " Library messages: see " + std::string(LIBRARY_MESSAGES_FILE) + " ";
    attrset(A_REVERSE);
    mvaddnstr(LIBRARY_NOTE_ROW, 0, note.c_str(), Screen::COLUMNS);
    attrset(A_NORMAL);
}

void TtyFrontEnd::updateLibraryNote() {
    const auto now = std::chrono::steady_clock::now();
    // libraryNoteChecked_ holds the time of the next check, not of the last one.
    if (libraryNote_ == LibraryNote::NONE && now >= libraryNoteChecked_) {
        libraryNoteChecked_ = now + LIBRARY_NOTE_CHECK;
        if (!libraryMessages_.anyWritten()) return;
        // Said once, for a while; the picture under it comes back after.
        libraryNote_ = LibraryNote::SHOWN;
        libraryNoteEnds_ = now + LIBRARY_NOTE_SHOWN;
        showLibraryNote();
        refresh();
    } else if (libraryNote_ == LibraryNote::SHOWN && now >= libraryNoteEnds_) {
        // Nothing leads out of DONE, so later messages bring no second note.
        libraryNote_ = LibraryNote::DONE;
        if (drawnAny_ && !tooSmall_) {
            for (int column = 0; column < Screen::COLUMNS; ++column) {
                putCell(LIBRARY_NOTE_ROW * Screen::COLUMNS + column);
            }
            attrset(A_NORMAL);
            refresh();
        }
    }
}

void TtyFrontEnd::draw(const Screen& screen, bool force) {
    if (!active_ || suspended_) return;
    const bool changed = !drawnAny_ || screen.version() != drawnVersion_;
    if (!changed && !force && !redrawAll_) return;
    // Set before the pacing decides, so that waitForInput() can compare a held change with the
    // terminal. The pointer does not own the Screen, which must outlive its use here.
    heldScreen_ = &screen;
    // On refusal drawnVersion_ stays as it was, so the next call still sees the change.
    if (!pacing_.drawNow(std::chrono::steady_clock::now(), force || redrawAll_)) return;
    int lines = 0;
    int columns = 0;
    getmaxyx(stdscr, lines, columns);
    if (lines < Screen::ROWS || columns < Screen::COLUMNS) {
        // Said once per size; the picture comes back when the terminal is large enough.
        if (!tooSmall_ || redrawAll_) drawTooSmall(lines, columns);
        tooSmall_ = true;
        // drawnVersion_ is left alone here too. The next resize sets redrawAll_ again, and the
        // message is then rewritten with the new size.
        redrawAll_ = false;
        return;
    }
    bool wholePicture = !drawnAny_;
    if (tooSmall_ || redrawAll_) {
        erase();
        // Makes the next refresh() clear and repaint the real terminal, whatever curses believes
        // is on it.
        clearok(curscr, TRUE);
        tooSmall_ = false;
        redrawAll_ = false;
        wholePicture = true;
    }
    drawnVersion_ = screen.version();
    drawnAny_ = true;
    // Only the cells that changed go to the terminal, unless it was cleared.
    const std::vector<int>& changedCells = picture_.update(screen);
    if (wholePicture) {
        // The changed list is relative to the previous picture, which a cleared window no longer
        // shows.
        for (int index = 0; index < Screen::ROWS * Screen::COLUMNS; ++index) putCell(index);
    } else {
        for (int index : changedCells) putCell(index);
    }
    if (libraryNote_ == LibraryNote::SHOWN) showLibraryNote();  // over what was drawn
    attrset(A_NORMAL);
    if (screen.cursorVisible()) {
        curs_set(1);
        // The Screen counts from 1 and curses from 0. This comes after the cells because writing
        // them moves the cursor.
        move(screen.cursorRow() - 1, screen.cursorColumn() - 1);
    } else {
        curs_set(0);
    }
    refresh();
}

void TtyFrontEnd::present(const Screen& screen) {
    draw(screen, false);
}

void TtyFrontEnd::pump(Pc& pc) {
    if (!active_ || suspended_) return;
    // Held buttons stay down once a read has seen the press.
    if (heldButtons_ != 0 && !pc.mouse.clickPending()) pc.mouse.setButtons(heldButtons_);
    std::vector<int> burst;
    for (int code = getch(); code != ERR; code = getch()) {
        if (code == KEY_RESIZE) {
            // ncurses has already resized its window when this code arrives; only the repaint is
            // left to do.
            redrawAll_ = true;
            continue;
        }
        if (code == KEY_MOUSE) {
            takeMouse(pc);
            continue;
        }
        burst.push_back(code);
    }
    // Called for an empty burst too, so that a held Esc can be released once its window has
    // passed.
    for (KeyEvent& event : input_.take(burst, std::chrono::steady_clock::now())) {
        pc.keyboard.push(std::move(event));
    }
    // A change held back by the rate limit, or a resize, is drawn here.
    draw(pc.screen, false);
    if (drawnAny_ && !tooSmall_) updateLibraryNote();
}

void TtyFrontEnd::waitForInput(std::int64_t timeoutMicros) {
    // Keys and mouse reports arrive on standard input; a resize interrupts the wait. A change
    // held back by the pacing is drawn when due; a held Esc goes alone at the end of its window.
    if (pacing_.holding() && heldScreen_ != nullptr && picture_.isOf(*heldScreen_)) {
        // The screen has gone back to what the terminal shows, so there is nothing left to draw or
        // wake up for.
        pacing_.letGo();
    }
    timeoutMicros = pacing_.waitMicros(timeoutMicros, std::chrono::steady_clock::now());
    if (input_.holdingEscape()) {
        const auto left = std::chrono::duration_cast<std::chrono::microseconds>(
                              input_.escapeReleaseAt() - std::chrono::steady_clock::now())
                              .count();
        // An Esc already overdue gives a negative time, which becomes 0: no wait at all.
        timeoutMicros = std::clamp<std::int64_t>(left, 0, timeoutMicros);
    }
    // A signal asking for the end wakes it too, whichever thread took the signal.
    pollfd inputs[2] = {{STDIN_FILENO, POLLIN, 0}, {endSignalWakeFd(), POLLIN, 0}};
    ::poll(inputs, 2, static_cast<int>((timeoutMicros + 999) / 1000));
}

void TtyFrontEnd::takeMouse(Pc& pc) {
    MEVENT event{};
    while (getmouse(&event) == OK) {
        if (event.x < 0 || event.y < 0 || event.x >= Screen::COLUMNS || event.y >= Screen::ROWS) {
            continue;
        }
        int x = 0;
        int y = 0;
        cellCentre(pc.screen, event.y, event.x, x, y);
        const mmask_t state = event.bstate;
        // Bit 1 is left and bit 2 right: with left held (1), pressing right gives 3, and letting
        // go of left then gives 2.
        int buttons = heldButtons_;
        bool press = false;
        if ((state & BUTTON1_PRESSED) != 0) buttons |= 1, press = true;
        if ((state & BUTTON3_PRESSED) != 0) buttons |= 2, press = true;
        if ((state & BUTTON1_RELEASED) != 0) buttons &= ~1;
        if ((state & BUTTON3_RELEASED) != 0) buttons &= ~2;
        heldButtons_ = buttons;
        if (press) {
            // Seen by one read at least, even when let go before the next poll.
            pc.mouse.click(x, y, buttons);
        } else {
            pc.mouse.moveTo(x, y);
            // While a click is unread its buttons must stay, or a quick release would wipe out the
            // press; pump() sets held buttons later.
            if (!pc.mouse.clickPending()) pc.mouse.setButtons(buttons);
        }
    }
}

void TtyFrontEnd::suspend() {
    if (!active_ || suspended_) return;
    // Saves the curses terminal modes for resume(); it has to come before endwin() puts the normal
    // ones back.
    def_prog_mode();
    endwin();
    libraryMessages_.giveBack();  // the program started in the terminal writes to it
    suspended_ = true;
}

void TtyFrontEnd::resume() {
    if (!active_ || !suspended_) return;
    libraryMessages_.divert();
    reset_prog_mode();
    suspended_ = false;
    // Other output may have covered the picture, so the next draw() clears and sends every cell.
    redrawAll_ = true;
    refresh();
}

void TtyFrontEnd::finish(const Screen& screen) {
    // Forced, so that the rate limit cannot swallow the last picture before the terminal is given
    // back.
    draw(screen, true);
    leave();
}

std::unique_ptr<FrontEnd> makeTtyFrontEnd(const PlatformOptions&, Clock&, std::string& error) {
    auto frontEnd = std::make_unique<TtyFrontEnd>();
    // On failure the half-made front end is destroyed on return, which frees any curses screen it
    // had.
    if (!frontEnd->error().empty()) {
        error = frontEnd->error();
        return nullptr;
    }
    return frontEnd;
}

}  // namespace trelvik

// SPDX-License-Identifier: GPL-3.0-or-later
// The operating screen: layout, frames and star field, values, phase label, message line,
// key-label highlight and the banner.

#include <algorithm>
#include <cmath>

#include "platform/pc/pc.h"
#include "terminal/operating_terminal.h"
#include "terminal/rig_display.h"
#include "ui/console.h"

namespace trelvik {

namespace {

// Draws the terminal's 80 by 25 text screen and, on VGA, the lines and stars around it.
// drawOperatingScreen lays down the fixed labels, and the show functions then print the changing
// values into the gaps, so a full redraw has to run in that order. Text goes through printAt,
// which cuts it at the screen edge and leaves its colour set on the console; functions that print
// therefore often put colour 7 back at the end. The state, station, run and propagation records
// are read here, while a few remembered values such as clockShown_ and lastBarFraction_ tell what
// the screen already holds.
constexpr const char* BANNER = "Compact Trelvik V4.4";  // and the clock check: 32 characters
constexpr int BANNER_LENGTH = 32;
constexpr int MESSAGE_FIELD_WIDTH = 43;
// The EGA palette values of the 16 text colours, for the screen's background.
constexpr int EGA_OF_COLOUR[16] = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};

// Returns exactly width characters, cut or padded with blanks, so a short value wipes out a longer
// one printed before it.
std::string fitted(const std::string& text, std::size_t width) {
    std::string out = text.substr(0, std::min(text.size(), width));
    out.resize(width, ' ');
    return out;
}

}  // namespace

void OperatingTerminal::printAt(int row, int column, const std::string& text, int colour) {
    // Nothing runs past column 79 of row 25, so the screen never scrolls.
    const int room = (row == 25 ? 79 : 80) - column + 1;
    // A column beyond the edge leaves no room and nothing is printed. Column 77 of row 25 leaves
    // 79 - 77 + 1 = 3 characters, column 77 of another row 4.
    if (room <= 0) return;
    console_.setColour(colour, textBackground());
    console_.locate(row, column);
    console_.print(
        text.substr(0, std::min<std::size_t>(text.size(), static_cast<std::size_t>(room))));
}

int OperatingTerminal::textBackground() const {
    return vga_ ? 0 : console_.backgroundColour;
}

void OperatingTerminal::applyBackgroundColour() {
    if (vga_) {
        // The mask keeps the index within the 16 entries of the table. Text already on the screen
        // is not printed again; its background follows the palette entry.
        pc_.screen.setPaletteEntry(0, EGA_OF_COLOUR[console_.backgroundColour & 15]);
    }
}

// Prints over whatever is there and does not clear first; redrawWholeScreen does that. Labels
// whose wording depends on a setting are chosen here, so a changed setting shows only after
// another draw.
void OperatingTerminal::drawOperatingScreen() {
    printAt(1, 27, "In QSO with:" + std::string(15, ' '), 7);
    printAt(3, 2, "Message:", 7);
    printAt(4, 2, std::string(74, ' '), 7);
    printAt(7, 2, "Running @", 7);
    printAt(7, 16, "min. period #:", 7);
    printAt(8, 2, "Speed:...", 7);
    printAt(8, 17, "LPM. Report:...    ", 7);
    printAt(9, 42, " Automatic period sequencer", 7);
    printAt(11, 2, "PATH and SHOWER DATA to:", 7);
    printAt(12, 2, "QTF elev QRB:", 7);
    printAt(
        13, 2,
        propagation_.reflection.reflectionFlag == 5 ? "Shower QTF...          " : "Sporadic, HR:",
        7);
    printAt(14, 2, "Pathloss,T-wait:", 7);
    printAt(15, 2, "Efficiency:..", 7);
    printAt(16, 2, "Radiant az,el, ZHR:", 7);
    // The ERP and signal rows appear only with both a current shower and a non-zero level at the
    // partner; otherwise rows 17 and 18 are left untouched.
    if (!propagation_.shower.currentShowerText.empty() &&
        propagation_.reflection.levelAtPartnerDbm != 0) {
        printAt(17, 2, "ERP:", 7);
        printAt(17, 16, "-->Rx sig:", 7);
        printAt(18, 2, "Rx sig:", 7);
        printAt(18, 17, "<--ERP:", 7);
    }
    printAt(11, 42, std::string("LOG:       ") + (station_.msLogOn ? "hit <L> for rcvd text" : ""),
            7);
    // Lands in the blanks of the "LOG:" label: that text starts at column 42 and the hint after it
    // at column 53, so columns 47 to 49 are free for ON or OFF. It must come after the label,
    // which would blank it.
    printAt(11, 47, station_.msLogOn ? "ON" : "OFF", 14);
    printAt(20, 2, " F1    F2    F3    F4       F5    F6    F7    F8       F9    F10  PgUp     S",
            7);
    printAt(21, 2, "CALLS CALLS CALLS FINAL    R73R   CQ   TEXT  XMIT    Set CW  Set   Set   SKED ",
            7);
    printAt(22, 2, "      +RPRT R RPR RRRRR    +CALL       INP   RCV     SPEED   LOC   TIME editor",
            7);
    printAt(24, 2, state_.skedInfoLine, state_.skedIsSsb ? 12 : 7);
    showStandingProblems(true);
    printAt(25, 40,
            std::string("Alt+X B P Ctrl+R Ctrl+T ") +
                (records_.machineClass == XT_CLASS ? "XT-" : "AT-") + "Keying Com",
            3);
    printAt(25, 77, numberText(static_cast<long>(station_.keyingPort)), 14);
    if (vga_) {
        drawVgaFrame();
        // In blocks the stars would stand among the text.
        if (!records_.starFieldDrawn && !pc_.frontEnd.picturesInBlocks()) drawStarField();
    } else {
        for (int row : {2, 6, 10, 19, 23}) printAt(row, 1, std::string(80, '\xC4'), 7);
    }
    showBanner();
    console_.setColour(7, textBackground());
}

// The palette and text colours are set before the clearing so that the empty screen already has
// the operator's background. Received lines come last, since they are kept in the records and not
// drawn by the layout.
void OperatingTerminal::redrawWholeScreen() {
    applyBackgroundColour();
    console_.setColour(7, textBackground());
    console_.clearScreen();
    // Back to its initial value, because the bar it describes went with the cleared screen.
    lastBarFraction_ = -1.0f;
    drawOperatingScreen();
    showOperatingValues();
    showPhasePrompt();
    showReceivedLines();
}

void OperatingTerminal::redrawAfterError() {
    if (!errors_.screenTaken) return;
    // Cleared before the redraw, so one taken screen leads to one redraw and a later call returns
    // at once.
    errors_.screenTaken = false;
    redrawWholeScreen();
}

void OperatingTerminal::drawVgaFrame() {
    Screen& s = pc_.screen;
    s.line(0, 14, 640, 14, 7);
    s.filledBox(0, 15, 640, 17, 8);
    s.line(200, 0, 200, 14, 7);
    s.box(0, 80, 640, 135, 7);
    s.box(0, 136, 640, 252, 7);
    s.line(320, 80, 320, 252, 7);
    s.line(639, 80, 639, 252, 7);
    s.filledBox(300, 137, 319, 249, console_.backgroundColour);
    for (int y : {260, 310}) {
        s.line(0, y, 200, y, 7);
        s.line(220, y, 410, y, 7);
        s.line(430, y, 640, y, 7);
    }
    s.filledBox(220, 311, 410, 313, 8);
    s.filledBox(430, 311, 640, 313, 8);
    s.filledBox(0, 311, 200, 313, 8);
    s.line(220, 311, 410, 311, 8);
    s.line(430, 311, 640, 311, 8);
    for (int x : {0, 50, 100, 150, 200, 220, 265, 310, 360, 410, 430, 481, 531, 580, 639}) {
        s.line(x, 260, x, 310, 7);
    }
    s.filledBox(201, 260, 204, 313, 8);
    s.filledBox(216, 260, 219, 313, 8);
    s.filledBox(411, 260, 414, 313, 8);
    s.filledBox(426, 260, 429, 313, 8);
    s.line(200, 310, 204, 313, 7);
    s.line(219, 310, 217, 313, 7);
    s.line(410, 310, 414, 313, 7);
    s.line(430, 310, 426, 313, 7);
    s.line(0, 335, 640, 335, 7);
}

void OperatingTerminal::drawStarField() {
    records_.starFieldDrawn = true;
    // The seed comes from the timer in hundredths, so the pattern depends on the moment of
    // drawing.
    pc_.random.seed(static_cast<std::uint32_t>(console_.timer() * 100.0f));
    struct Band {
        float height;
        float top;
    };
    // Random values from 0 to 1 put the stars at heights 17 to 77 and 255 to 335, clear of the
    // framed text between them. Each band gets 35 + 10 + 35 + 10 = 90 points.
    for (Band band : {Band{60.0f, 17.0f}, Band{80.0f, 255.0f}}) {
        for (auto [count, colour] : {std::pair{35, 9}, {10, 11}, {35, 15}, {10, 5}}) {
            for (int i = 0; i < count; ++i) {
                const int x = static_cast<int>(std::lround(pc_.random.next() * 640.0f));
                const int y =
                    static_cast<int>(std::lround(pc_.random.next() * band.height + band.top));
                pc_.screen.setPoint(x, y, colour);
            }
        }
    }
}

void OperatingTerminal::showBanner() {
    // The reading is kept in shownRig_, so the member holds what the banner was built from.
    shownRig_ = pc_.rig().reading();
    std::string banner = BANNER + bannerFreeText(pc_.clock, shownRig_);
    // Cuts or pads to exactly 32 characters; the substr calls below rely on that length.
    banner.resize(BANNER_LENGTH, ' ');
    if (records_.bannerRevealed) {
        printAt(25, 2, banner, 7);
        return;
    }
    records_.bannerRevealed = true;
    // Uncovers the text from its right end, each character already in its final column: step 1
    // prints the last character at column 33, step 32 the whole banner at column 2. Later calls
    // take the branch above and print it in one go.
    for (int shown = 1; shown <= BANNER_LENGTH; ++shown) {
        printAt(25, 2 + BANNER_LENGTH - shown,
                banner.substr(static_cast<std::size_t>(BANNER_LENGTH - shown)), 7);
        console_.tone(SILENT_TONE_HZ, 1.0);
    }
}

void OperatingTerminal::showPhaseLabel() {
    // A pause ("P") keeps the phase but nothing is sent until F8 or the sked start.
    const TerminalPhase shown = loop_ == Loop::WAITING ? PHASE_WAITING : state_.phase;
    // The three labels are all 19 characters long, so each fully covers the one before. Any other
    // phase leaves the old label standing.
    switch (shown) {
        case PHASE_TRANSMIT:
            printAt(1, 2, "XMIT PERIOD        ", 12);
            break;
        case PHASE_RECEIVE:
            printAt(1, 2, "RECEIVE PERIOD     ", 2);
            break;
        case PHASE_WAITING:
            printAt(1, 2, "STBY, waiting start", 10);
            break;
        default:
            break;
    }
    // The PgUp and S labels hold only outside a transmit period.
    const bool transmit = state_.phase == PHASE_TRANSMIT;
    // These follow the real phase and not the label shown above, so a pause within a transmit
    // period still blanks them. Each blank string is as long as the label it replaces.
    printAt(21, 69, transmit ? "   " : "Set", 7);
    printAt(21, 74, transmit ? "     " : "SKED ", 7);
    printAt(22, 69, transmit ? "    " : "TIME", 7);
    printAt(22, 74, transmit ? "      " : "Editor", 7);
    console_.setColour(7, textBackground());
}

void OperatingTerminal::showMessageLine() {
    // Without a message the line stays as it is, which keeps the "SELECT FIRST MESSAGE" prompt
    // that showPhasePrompt prints in the same place.
    if (state_.messageText.empty()) return;
    printAt(3, 11, fitted(state_.messageText, MESSAGE_FIELD_WIDTH), 14);
    console_.setColour(7, textBackground());
}

void OperatingTerminal::showOperatingValues() {
    showPhaseLabel();
    printAt(1, 40, fitted(state_.partnerCall, 28), 14);
    printAt(1, 69, "UT", 7);
    showClock(true);
    if (!run_.skedStartTime.empty() || !run_.qrtTime.empty()) {
        printAt(9, 2, "Sked time ", 7);
        printAt(9, 12, run_.skedStartTime + "-" + run_.qrtTime + " UT", 7);
    }
    printAt(9, 70, run_.autoSequencer ? "ON" : "OFF", 7);
    printAt(7, 11, numberText(run_.runPeriodMinutes), 7);
    printAt(7, 31, numberText(static_cast<long>(state_.periodNumber)), 7);
    if (state_.skedIsSsb != 0) {
        // Nine characters from column 11 reach column 19 and so also cover the "LPM" of the
        // layout.
        printAt(8, 11, " SSB     ", 7);
    } else {
        // Up to "LPM" at column 17, so a shorter speed clears a longer one.
        printAt(8, 10, fitted(numberText(static_cast<long>(station_.msSpeedLpm)), 7), 7);
    }
    showReport();
    const std::string& locator =
        state_.partnerLocatorKnown ? propagation_.path.partnerLocator : station_.myLocator;
    printAt(11, 27, fitted(locator, 7), 7);
    showPathValues();
    highlightKeyLabel();
    showAssistant();
    // The ping window stays open across the periods: it is drawn again over the values.
    if (pingWindow_.open) drawPingWindow();
    console_.setColour(7, textBackground());
}

void OperatingTerminal::showClock(bool force) {
    const std::string time = console_.timeString();
    // The clock is printed only when its text changes. A redraw must force it, because after a
    // cleared screen clockShown_ can still equal the current time.
    if (!force && time == clockShown_) return;
    clockShown_ = time;
    printAt(1, 72, time, 7);
    console_.setColour(7, textBackground());
}

void OperatingTerminal::showReport() {
    printAt(8, 33, fitted(state_.reportToSend, 2), 7);
}

void OperatingTerminal::highlightKeyLabel() {
    static constexpr struct {
        const char* label;
        int column;
    } LABELS[] = {{"F1", 3},  {"F2", 9},  {"F3", 15}, {"F4", 21}, {"F5", 30},
                  {"F6", 36}, {"F7", 42}, {"F9", 57}, {"F10", 63}};
    // Only F1 to F7 are reset, the first seven entries. F8 has no entry, so a position in the
    // table is not always the key number less one.
    for (int i = 0; i < 7; ++i) printAt(20, LABELS[i].column, LABELS[i].label, 7);
    const int field = records_.entry.fieldNumber;
    int index = -1;
    // Fields 1 to 7 match their keys directly: field 3 gives index 2, the F3 label at column 15.
    // These stay highlighted after the entry closes, since editing is only checked for index 7 and
    // 8.
    if (field >= 1 && field <= 7) index = field - 1;
    if (field == FIELD_SPEED) index = 7;
    if (field == FIELD_LOCATOR) index = 8;
    if (index < 0) return;
    int colour = 10;
    if (state_.phase == PHASE_TRANSMIT) colour = 12;
    if (index >= 7) colour = 7;
    if (index >= 7 && records_.entry.editing == 0) return;
    printAt(20, LABELS[index].column, LABELS[index].label, colour);
}

void OperatingTerminal::showPhasePrompt() {
    switch (state_.phase) {
        case PHASE_IDLE:
            printAt(3, 11, "SELECT FIRST MESSAGE!!! (F1)", 14);
            printAt(4, 11, "or change background colour (arrow up/dwn) NOW!", 14);
            break;
        case PHASE_WAITING:
            showPhaseLabel();  // "STBY, waiting start", as before the sked editor
            break;
        default:
            showPhaseLabel();
            break;
    }
    // Comes last, so an existing message replaces the idle prompt on row 3.
    showMessageLine();
}

}  // namespace trelvik

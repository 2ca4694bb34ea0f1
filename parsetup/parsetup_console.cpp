// SPDX-License-Identifier: GPL-3.0-or-later

#include "parsetup/parsetup_console.h"

#include <cmath>

#include "platform/frontend/headless.h"
#include "platform/pc/program_exit.h"

namespace trelvik {

namespace {

// Gives the setup program its screen, keyboard, beep and mouse on one Pc object, running
// pc_.service() before a device is used. Key reading is also where the run can end: readKey throws
// EndOfRun, so a caller waiting for input must let that exception pass. pollMouse turns the raw
// button state into clicks kept in the public mouse report.
constexpr char SCAN_ALT_X = 45;

}  // namespace

void SetupConsole::setTextMode() {
    pc_.service();
    pc_.screen.setMode(ScreenMode::TEXT_80X25);
}

bool SetupConsole::setGraphicsMode() {
    pc_.service();
    if (!pc_.frontEnd.graphicsAvailable()) return false;
    pc_.screen.setMode(ScreenMode::GRAPHICS_640X350);
    return true;
}

void SetupConsole::clearScreen() {
    pc_.service();
    pc_.screen.clear();
}

void SetupConsole::setColour(int foreground, int background) {
    pc_.service();
    pc_.screen.setColour(foreground, background);
}

void SetupConsole::locate(int row, int column) {
    pc_.service();
    pc_.screen.locate(row, column);
}

void SetupConsole::print(std::string_view text) {
    pc_.service();
    pc_.screen.print(text);
}

void SetupConsole::printAt(int row, int column, std::string_view text) {
    locate(row, column);
    print(text);
}

void SetupConsole::printBlanks(int row, int column, int count) {
    printAt(row, column, std::string(static_cast<std::size_t>(count), ' '));
}

void SetupConsole::beep() {
    pc_.service();
    pc_.speaker.beep();
}

std::string SetupConsole::timeString() {
    pc_.service();
    return pc_.clock.timeString();
}

std::string SetupConsole::readKey() {
    pc_.service();
    std::string key = pc_.keyboard.readKey();
    if (key.empty()) {
        // Idling and the check for ended input happen only when no key waits, so keys still queued
        // are delivered first.
        pc_.idle();
        endWhenInputHasEnded();
    }
    // Closing the window arrives as Alt+X: the program ends, leaving the file as it was.
    if (key.size() == 2 && key[0] == '\0' && key[1] == SCAN_ALT_X) throw EndOfRun{};
    return key;
}

std::string SetupConsole::waitKey() {
    while (true) {
        std::string key = readKey();
        if (!key.empty()) return key;
    }
}

void SetupConsole::endWhenInputHasEnded() {
    // With another kind of front end the cast gives null and nothing happens.
    const auto* headless = dynamic_cast<const HeadlessFrontEnd*>(&pc_.frontEnd);
    if (headless != nullptr && headless->endRequested()) throw EndOfRun{};
}

void SetupConsole::mouseShow() {
    pc_.service();
    pc_.mouse.show();
}

void SetupConsole::mouseHide() {
    pc_.service();
    pc_.mouse.hide();
}

void SetupConsole::pollMouse() {
    pc_.service();
    const MouseReading reading = pc_.mouse.read();
    const auto code = static_cast<std::int16_t>(reading.buttons & 3);
    if (code == 0) {
        mouse.button = 0;
        mouse.latch = 0;
        return;
    }
    // The latch is 1 whatever was pressed, so only code 1 is held back; codes 2 and 3 are reported
    // on each poll.
    if (code == mouse.latch) {
        mouse.button = 0;  // the left button still held from the reported press
        return;
    }
    mouse.latch = 1;
    mouse.button = code;
    // Turns pixels into cells counted from 1: x 15 is column 2, x 16 is column 3.
    mouse.column = static_cast<std::int16_t>(std::floor(reading.x / 8.0 + 1.0));
    mouse.row = static_cast<std::int16_t>(std::floor(reading.y / 8.0 + 1.0));
}

}  // namespace trelvik

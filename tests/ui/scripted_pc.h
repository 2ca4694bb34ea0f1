// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// A PC on the simulated clock whose keys are pushed by the test. When the program polls for a
// key that was never pushed the front end throws, so a test that would hang fails instead.

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/input/keyboard.h"
#include "platform/pc/front_end.h"
#include "platform/pc/pc.h"
#include "platform/time/clock.h"
#include "ui/console.h"

namespace trelvik::shell_test {

struct OutOfKeys : std::runtime_error {
    OutOfKeys() : std::runtime_error("the program waited for a key the test did not give") {}
};

class ScriptedFrontEnd : public FrontEnd {
  public:
    std::string name() const override { return "test"; }
    // With no key waiting, the next later action (a key, a click) is given, one per poll.
    void idle(Pc& pc) override {
        if (!pc.keyboard.empty()) return;
        if (!later.empty()) {
            std::function<void(Pc&)> action = std::move(later.front());
            later.pop_front();
            emptyPolls = 0;
            action(pc);
            return;
        }
        if (++emptyPolls > patience) throw OutOfKeys();
    }
    void soundOn(double frequencyHz) override { tones.push_back(frequencyHz); }
    int beeps() const {
        int count = 0;
        for (double hz : tones) count += hz == 800.0 ? 1 : 0;
        return count;
    }
    std::deque<std::function<void(Pc&)>> later;
    int emptyPolls = 0;
    int patience = 50;
    std::vector<double> tones;
};

// 2026-12-24 12:04:00 UT.
inline constexpr std::int64_t FIXTURE_START_MICROS = 1798113840LL * 1000000LL;

struct PcFixture {
    PcFixture() : clock(FIXTURE_START_MICROS), pc(clock, frontEnd), console(pc) {}

    void press(const std::string& name, bool caps = false, bool num = false) {
        KeyEvent event;
        ASSERT_TRUE(keyEventForName(name, caps, num, event)) << name;
        pc.keyboard.push(event);
    }
    void type(const std::string& text) {
        for (char c : text) press(std::string(1, c));
    }
    // Given when the program next polls and finds nothing waiting.
    void thenPress(const std::string& name, bool caps = false, bool num = false) {
        frontEnd.later.push_back([name, caps, num](Pc& p) {
            KeyEvent event;
            ASSERT_TRUE(keyEventForName(name, caps, num, event)) << name;
            p.keyboard.push(event);
        });
    }
    void thenType(const std::string& text) {
        for (char c : text) thenPress(std::string(1, c));
    }
    // A left click at a text cell of the current mode.
    void thenClick(int row, int column) {
        frontEnd.later.push_back([row, column](Pc& p) {
            int cellHeight = p.screen.isGraphics() ? 14 : 8;
            p.mouse.click((column - 1) * 8 + 4, (row - 1) * cellHeight + 3, 1);
        });
    }
    void pushByte(unsigned char code) {
        KeyEvent event;
        event.code = std::string(1, static_cast<char>(code));
        pc.keyboard.push(event);
    }
    // The characters of a row from a column, as code page 437 bytes.
    std::string row(int row, int column = 1, int length = -1) const {
        std::string text;
        int last = length < 0 ? Screen::COLUMNS : column + length - 1;
        for (int c = column; c <= last && c <= Screen::COLUMNS; ++c) {
            text += static_cast<char>(pc.screen.cell(row, c).character);
        }
        return text;
    }
    // The whole row with trailing blanks removed.
    std::string trimmedRow(int r) const {
        std::string text = row(r);
        while (!text.empty() && text.back() == ' ') text.pop_back();
        return text;
    }

    SimulatedClock clock;
    ScriptedFrontEnd frontEnd;
    Pc pc;
    Console console;
};

}  // namespace trelvik::shell_test

// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// A PC on the simulated clock fed from a queue of steps (keys, clicks, checks): each step is
// taken when the program next polls and finds no input, so a check sees the screen exactly as
// the program left it while waiting. A program that waits past the last step fails the test.

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <stdexcept>
#include <string>

#include "displays/calculator.h"
#include "platform/display/render.h"
#include "platform/input/keyboard.h"
#include "platform/pc/front_end.h"
#include "platform/pc/pc.h"
#include "platform/time/clock.h"
#include "tests/propagation/propagation_fixture.h"
#include "ui/console.h"

namespace trelvik::displays_test {

struct OutOfSteps : std::runtime_error {
    OutOfSteps() : std::runtime_error("the program waited for input the test did not give") {}
};

class QueueFrontEnd : public FrontEnd {
  public:
    std::string name() const override { return "test"; }
    void idle(Pc& pc) override {
        if (!pc.keyboard.empty()) return;
        // A click gets one more turn to be read before the next step comes.
        if (pc.mouse.clickPending() && !clickTurnGiven_) {
            clickTurnGiven_ = true;
            return;
        }
        clickTurnGiven_ = false;
        if (steps.empty()) throw OutOfSteps();
        std::function<void(Pc&)> step = std::move(steps.front());
        steps.pop_front();
        step(pc);
    }
    void soundOn(double frequencyHz) override {
        if (frequencyHz == 800.0) ++beeps;
    }
    std::deque<std::function<void(Pc&)>> steps;
    int beeps = 0;

  private:
    bool clickTurnGiven_ = false;
};

// 1998-08-14 12:00:00 UT.
inline constexpr std::int64_t FIXTURE_MICROS = 903096000LL * 1000000LL;

struct CalculatorFixture {
    explicit CalculatorFixture(const std::string& locator = "KP20ME",
                               const std::string& display = "VGA")
        : station(testing::stationAt(locator)),
          clock(FIXTURE_MICROS),
          pc(clock, frontEnd),
          console(pc),
          context{console, station, state, errors, calculator, {}} {
        station.displayType = display;
        state.tables.dataDirectory = testing::repositoryData();
    }

    void key(const std::string& name) {
        frontEnd.steps.push_back([name](Pc& p) {
            KeyEvent event;
            if (!keyEventForName(name, false, false, event)) throw std::invalid_argument(name);
            p.keyboard.push(event);
        });
    }
    void type(const std::string& text) {
        for (char c : text) key(std::string(1, c));
    }
    void click(int row, int column, int buttons = 1) {
        // One turn with the button up first, so the poll's latch lets the new press through.
        frontEnd.steps.push_back([](Pc&) {});
        frontEnd.steps.push_back([row, column, buttons](Pc& p) {
            const int height = p.screen.mode() == ScreenMode::GRAPHICS_640X350 ? 14 : 8;
            p.mouse.click((column - 1) * 8 + 4, (row - 1) * height + height / 2, buttons);
        });
    }
    // A key pressed while the mouse button goes down: the key is read first.
    void keyWithClick(const std::string& name, int row, int column) {
        key(name);
        auto press = std::move(frontEnd.steps.back());
        frontEnd.steps.pop_back();
        frontEnd.steps.push_back([press = std::move(press), row, column](Pc& p) {
            press(p);
            const int height = p.screen.mode() == ScreenMode::GRAPHICS_640X350 ? 14 : 8;
            p.mouse.click((column - 1) * 8 + 4, (row - 1) * height + height / 2, 1);
        });
    }
    void check(std::function<void()> f) {
        frontEnd.steps.push_back([f = std::move(f)](Pc&) { f(); });
    }
    // Runs the calculator until it returns to the menu.
    void run() { runCalculator(context); }

    std::string row(int r, int column = 1, int length = -1) const {
        std::string text;
        const int last = length < 0 ? Screen::COLUMNS : column + length - 1;
        for (int c = column; c <= last && c <= Screen::COLUMNS; ++c) {
            text += static_cast<char>(pc.screen.cell(r, c).character);
        }
        return text;
    }
    std::string trimmedRow(int r) const {
        std::string text = row(r);
        while (!text.empty() && text.back() == ' ') text.pop_back();
        return text;
    }

    StationParameters station;
    SimulatedClock clock;
    QueueFrontEnd frontEnd;
    Pc pc;
    Console console;
    PropagationState state;
    testing::RecordingErrorHandler errors;
    CalculatorState calculator;
    CalculatorContext context;
};

// Compares a crop of the screen with a reviewed image in tests/displays/golden/;
// TRELVIK_UPDATE_GOLDEN=1 writes the image instead.
void expectGolden(const Screen& screen, const std::string& name, int x, int y, int width,
                  int height);

}  // namespace trelvik::displays_test

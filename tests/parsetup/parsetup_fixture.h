// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Runs the setup program in-process on the simulated clock with a headless script, in a
// folder of its own, and reads the screen it ended on.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "parsetup/parsetup_program.h"
#include "platform/frontend/headless.h"
#include "platform/pc/pc.h"
#include "platform/time/clock.h"

namespace trelvik::testing_parsetup {

// Counts beeps and can say that the display has no 640x350 mode.
class CountingFrontEnd : public HeadlessFrontEnd {
  public:
    using HeadlessFrontEnd::HeadlessFrontEnd;
    void soundOn(double frequencyHz) override {
        if (frequencyHz > 0.0 && frequencyHz < SILENT_TONE_HZ) ++beeps;
    }
    bool graphicsAvailable() const override { return graphics; }
    int beeps = 0;
    bool graphics = true;
};

enum class Ending { END_OF_RUN, END_AT_ONCE };

class ParsetupTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Runs the program until its script has ended; start is "YYYY-MM-DDTHH:MM:SS".
    Ending run(const std::string& script, const std::string& start = "2026-12-24T12:00:00");

    std::string textAt(int row, int column, int length) const;
    int foregroundAt(int row, int column) const;
    // The item whose caption is highlighted; -99 when none or more than one is.
    int highlightedItem() const;
    std::string stationFile() const;
    void writeStationFile(const std::string& text) const;

    std::filesystem::path dir_;
    SetupEnvironment environment_;
    bool graphics_ = true;
    std::function<void(Pc&)> beforeRun_;  // called on each fresh PC before the program starts
    std::unique_ptr<SimulatedClock> clock_;
    std::unique_ptr<CountingFrontEnd> frontEnd_;
    std::unique_ptr<Pc> pc_;
};

// Keys that move the selection from "Save settings and exit" to item.
std::string selectItem(int item);
// Keys that select item and press Enter on it.
std::string enterItem(int item);

}  // namespace trelvik::testing_parsetup

// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// A station folder in a temporary directory with the major-shower files and an "msdata"
// folder, a PC on the simulated clock driven by a headless script, and the records the peak
// calculator and the measured displays work on.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "displays/peak_calculator.h"
#include "platform/display/render.h"
#include "platform/frontend/headless.h"
#include "platform/pc/pc.h"
#include "platform/pc/program_exit.h"
#include "platform/time/clock.h"
#include "shell/run_time_errors.h"
#include "testing/golden_image.h"
#include "ui/console.h"

namespace trelvik::peaks_test {

// The headless front end, also counting beeps and telling the screen's version at each poll
// that found no input, so a test can see whether a key redrew anything.
class CountingFrontEnd : public HeadlessFrontEnd {
  public:
    using HeadlessFrontEnd::HeadlessFrontEnd;
    void idle(Pc& pc) override {
        versions.push_back(pc.screen.version());
        HeadlessFrontEnd::idle(pc);
    }
    void soundOn(double frequencyHz) override {
        if (frequencyHz == 800.0) ++beeps;
    }
    std::vector<std::uint64_t> versions;
    int beeps = 0;
};

inline std::int64_t utcMicrosOf(const std::string& text) {
    std::int64_t micros = 0;
    EXPECT_TRUE(parseClockStart(text, micros)) << text;
    return micros;
}

// A folder of the running test's own: its suite and name and the process.
inline std::filesystem::path freshFolder() {
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string("trelvik_peaks_") + test->test_suite_name() + "_" +
                       test->name() + "_" + std::to_string(::getpid());
    for (char& c : name) {
        if (c == '/') c = '_';
    }
    std::filesystem::path dir = std::filesystem::temp_directory_path() / name;
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "msdata");
    return dir;
}

inline void writeText(const std::filesystem::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

inline std::string readText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

// The whole 640x350 picture against tests/displays/golden/NAME; TRELVIK_UPDATE_GOLDEN=1
// writes it instead.
inline void expectGoldenScreen(const Screen& screen, const std::string& name) {
    test_support::expectGoldenImage(
        screen, std::string(TRELVIK_SOURCE_DIR) + "/tests/displays/golden/" + name);
}

// How many pixels of the rectangle have the colour.
inline int pixelsOfColour(const Screen& screen, int x1, int y1, int x2, int y2, int colour) {
    int count = 0;
    for (int y = y1; y <= y2; ++y) {
        for (int x = x1; x <= x2; ++x) count += screen.pixel(x, y) == colour ? 1 : 0;
    }
    return count;
}

struct PeakSession {
    PeakSession(const std::string& clockStart, const std::string& script)
        : folder(freshFolder()),
          clock(utcMicrosOf(clockStart)),
          frontEnd(parsed(script), (folder / "snaps").string(), &clock),
          pc(clock, frontEnd),
          console(pc),
          errors(console) {
        std::filesystem::create_directories(folder / "snaps");
        for (const char* name : {"peakdatn.dat", "zhrdatan.dat"}) {
            std::filesystem::copy_file(std::filesystem::path(TRELVIK_SOURCE_DIR) / "data" / name,
                                       folder / name);
        }
        station.latitudeDeg = 55.0f;
        propagation.tables.dataDirectory = folder;
    }
    ~PeakSession() {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    static std::vector<ScriptStep> parsed(const std::string& script) {
        std::vector<ScriptStep> steps;
        std::string error;
        EXPECT_TRUE(parseScript(script, steps, error)) << error;
        return steps;
    }

    PeakCalculatorContext context() {
        return PeakCalculatorContext{console, station, propagation, errors, peaks, selected};
    }

    // Runs an area; false when the script ran out before the area returned.
    bool run(const std::function<void()>& area) {
        try {
            area();
            return true;
        } catch (const EndAtOnce&) {
            return false;
        }
    }
    bool runPeakCalculator() {
        return run([this] {
            PeakCalculatorContext c = context();
            trelvik::runPeakCalculator(c);
        });
    }

    // A row of a text snapshot taken by the script ("snap NAME"), back in code page 437 so
    // that column c is text[c - 1].
    std::string snapRow(const std::string& name, int row) const {
        std::istringstream lines(readText(folder / "snaps" / (name + ".txt")));
        std::string line;
        for (int r = 1; r <= row; ++r) std::getline(lines, line);
        return utf8ToCp437(line);
    }
    std::string snapText(const std::string& name, int row, int column, int length) const {
        return snapRow(name, row).substr(static_cast<std::size_t>(column - 1),
                                         static_cast<std::size_t>(length));
    }
    // The screen now, in code page 437.
    std::string screenText(int row, int column, int length) const {
        std::string text;
        for (int c = column; c < column + length && c <= Screen::COLUMNS; ++c) {
            text += static_cast<char>(pc.screen.cell(row, c).character);
        }
        return text;
    }

    std::filesystem::path folder;
    SimulatedClock clock;
    CountingFrontEnd frontEnd;
    Pc pc;
    Console console;
    RunTimeErrorHandler errors;
    StationParameters station;
    PropagationState propagation;
    PeakCalculatorState peaks;
    SelectedPeak selected;
};

}  // namespace trelvik::peaks_test

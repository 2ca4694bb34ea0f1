// SPDX-License-Identifier: GPL-3.0-or-later

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>

#include "platform/pc/devices.h"
#include "platform/pc/program_exit.h"
#include "records/run_state.h"
#include "shell/end_of_run.h"
#include "shell/main_menu.h"
#include "shell/run_time_errors.h"
#include "shell/start_up.h"
#include "station/setup_par_file.h"
#include "tests/ui/scripted_pc.h"

namespace trelvik {
namespace {

using shell_test::PcFixture;

// Drives startProgram from start-up to exit on a scripted PC and checks what the screen shows and
// how the run ended. A test typically writes a station file, queues keys and clicks, and calls
// runProgram, which turns the exception that ends the run into a word and keeps a copy of the run
// state. Hooks stand in for menu areas and graphics, so checks inside them see the screen as the
// program enters an area. External commands are recorded here instead of run.
class RecordingShell : public Shell {
  public:
    int run(const std::vector<std::string>& argv) override {
        runs.push_back(argv);
        return 0;
    }
    std::vector<std::vector<std::string>> runs;
};

// A station folder made for the test and entered for its duration.
class StationTest : public ::testing::Test, public PcFixture {
  protected:
    // The station file goes by a relative name, so the test has to run inside its own folder.
    void SetUp() override {
        saved = std::filesystem::current_path();
        std::random_device seed;
        folder =
            std::filesystem::temp_directory_path() / ("trelvik-shell-" + std::to_string(seed()));
        std::filesystem::create_directories(folder);
        std::filesystem::current_path(folder);
        auto shell = std::make_unique<RecordingShell>();
        // The pointer is taken before the move, since pc.shell owns the object afterwards; it
        // stays good only while pc.shell is not replaced.
        commands = shell.get();
        pc.shell = std::move(shell);
        hooks.writeEndOfRunLog = [this] { ++logLines; };
    }
    void TearDown() override {
        // The process leaves the folder before it is deleted; otherwise the next current_path()
        // would ask for a folder that is gone.
        std::filesystem::current_path(saved);
        std::filesystem::remove_all(folder);
    }
    void writeStation(const std::string& displayType) {
        StationParameters s = setupDefaults();
        s.longitudeDeg = 2.041667f;
        s.latitudeDeg = 52.0625f;
        s.displayType = displayType;
        s.msSpeedLpm = 1500;
        ASSERT_EQ(saveStationParameters(s), 0);
    }
    // Runs the program until it leaves; returns what it left by.
    std::string runProgram() {
        // Run state and error handler are new for each call, while console, PC, hooks and recorded
        // tones belong to the fixture and carry over to a second run in the same test.
        RunState run;
        RunTimeErrorHandler errors(console);
        ShellContext shell{console, run, errors, hooks};
        try {
            startProgram(shell);
        } catch (const EndOfRun&) {
            lastRun = run;
            return "end";
        } catch (const RestartProgram&) {
            lastRun = run;
            return "restart";
        } catch (const EndAtOnce&) {
            lastRun = run;
            return "at once";
        }
        return "returned";
    }
    int startTunes() const {
        // The start-up tune begins with G sharp of octave 2.
        int count = 0;
        // Written as i + 1 < size() because with no tones size() - 1 would wrap to a huge unsigned
        // number and the loop would read past the end.
        for (std::size_t i = 0; i + 1 < frontEnd.tones.size(); ++i) {
            // A pair marks the tune: a tone within 1 of 207.65 and then one between 150 and 160,
            // so a lone G sharp does not count.
            if (std::abs(frontEnd.tones[i] - 207.65) < 1.0 && frontEnd.tones[i + 1] > 150 &&
                frontEnd.tones[i + 1] < 160) {
                ++count;
            }
        }
        return count;
    }

    std::filesystem::path saved;
    std::filesystem::path folder;
    RecordingShell* commands = nullptr;
    ProgramHooks hooks;
    int logLines = 0;
    std::optional<RunState> lastRun;
};

TEST_F(StationTest, WithoutTheStationFileTheThreeLinesShowAndTheProgramEnds) {
    EXPECT_EQ(runProgram(), "at once");
    EXPECT_EQ(trimmedRow(1), " File missing:");
    EXPECT_EQ(trimmedRow(2), " SETUP.PAR file is NOT found on the disk.");
    EXPECT_EQ(trimmedRow(3), " Restore the file and try again!");
    EXPECT_EQ(startTunes(), 1);

    // A SETUP.PAR of two short lines exists, yet ends in the same message as no file at all.
    std::ofstream("SETUP.PAR") << " 0 \r\nJO12AB\r\n";
    EXPECT_EQ(runProgram(), "at once");
    EXPECT_EQ(trimmedRow(2), " SETUP.PAR file is NOT found on the disk.");
}

TEST_F(StationTest, TextMenuAtItsPlacesAndQEndsTheRun) {
    writeStation("CGA");
    type("q");
    EXPECT_EQ(runProgram(), "end");
    ASSERT_TRUE(lastRun);
    EXPECT_EQ(lastRun->currentYear, 2026);
    EXPECT_EQ(lastRun->machineClass, AT_CLASS);
    EXPECT_EQ(lastRun->station.stationMsSpeedLpm, 1500);
    EXPECT_EQ(lastRun->station.keyingPortAddress, 1020);
    std::string line = trimmedRow(1);
    // rfind with position 0 matches only at the start of the line. The seconds are left open:
    // prefix, 8-character ending and total length together allow exactly two characters between
    // them.
    EXPECT_EQ(line.rfind("    Trelvik terminated @ 12:04:", 0), 0u) << line;
    EXPECT_EQ(line.substr(line.size() - 8), ", bye...");
    EXPECT_EQ(line.size(), std::string("    Trelvik terminated @ 12:04:00, bye...").size());
    EXPECT_EQ(logLines, 1);
    EXPECT_FALSE(pc.screen.isGraphics());
}

TEST_F(StationTest, TheTextFormsOfTitleAndMenu) {
    writeStation("CGA");
    // The checks sit in the hook because the menu is still on the screen when P enters the area.
    // The q that ends the run is typed only here, so "end" also shows that the hook ran.
    hooks.menu.peakList = [this] {
        // What the menu showed when the area was entered.
        EXPECT_EQ(row(15, 17, 12), "Edit log <L>");
        EXPECT_EQ(row(17, 16, 8), "Peak <P>");
        EXPECT_EQ(row(17, 25, 12), "Gradient <G>");
        EXPECT_EQ(row(17, 38, 9), "MS CW <M>");
        EXPECT_EQ(row(17, 49, 4), "V4.4");
        EXPECT_EQ(row(19, 17, 9), "Skeds <S>");
        EXPECT_EQ(row(23, 14, 12), "TRELVIK v4.4");
        EXPECT_EQ(row(25, 1, 12), "Alt+X -> DOS");
        EXPECT_EQ(pc.screen.cell(17, 38).foreground, 9);
        EXPECT_EQ(pc.screen.cell(17, 49).foreground, 14);
        EXPECT_EQ(row(2, 15, 48), "." + std::string(46, ' ') + ".");
        EXPECT_EQ(row(8, 9, 2), ".*");
        EXPECT_EQ(row(23, 5, 3), ".  ");
        EXPECT_EQ(pc.screen.cell(8, 9).foreground, 9);
        EXPECT_FALSE(pc.screen.isGraphics());
        console.clearScreen();
        type("q");
    };
    type("p");
    EXPECT_EQ(runProgram(), "end");
}

TEST_F(StationTest, AnyOtherDisplayShowsNoTitleButTheTextMenu) {
    writeStation("MDA");
    hooks.menu.skedEditor = [this] {
        EXPECT_EQ(row(2, 15, 48), std::string(48, ' '));
        EXPECT_EQ(row(17, 38, 9), "MS CW <M>");
        type("q");
    };
    type("s");
    EXPECT_EQ(runProgram(), "end");
}

TEST_F(StationTest, AltXOnTheTitleOrInTheMenuEndsWithTheClosingLine) {
    writeStation("CGA");
    press("Alt+X");
    EXPECT_EQ(runProgram(), "end");
    EXPECT_EQ(trimmedRow(1).substr(0, 25), "    Trelvik terminated @ ");
    // The log hook decides on its own; it is asked exactly once.
    EXPECT_EQ(logLines, 1);
}

TEST_F(StationTest, AltXIsHeldWhileTheGraphicMenuIsDrawn) {
    writeStation("VGA");
    bool endedWhileDrawing = false;
    bool drawing = false;
    hooks.graphics.drawTitleScreen = [this] { console.setGraphicsMode(); };
    // If Alt+X were acted on at the print, the end-of-run hook would run with drawing still true
    // and endedWhileDrawing would be set. No other key is queued, so "end" shows that the held
    // press is served later.
    hooks.graphics.drawMainMenu = [&] {
        drawing = true;
        press("Alt+X", false, true);
        console.print("x");  // a step: traps would be served here
        drawing = false;
    };
    hooks.writeEndOfRunLog = [&] { endedWhileDrawing = drawing; };
    EXPECT_EQ(runProgram(), "end");
    EXPECT_FALSE(endedWhileDrawing);
}

TEST_F(StationTest, ClicksOnTheMenuActAsTheirKeys) {
    for (const char* display : {"CGA", "VGA"}) {
        writeStation(display);
        int terminalEntries = 0;
        hooks.graphics.drawTitleScreen = [this] { console.setGraphicsMode(); };
        hooks.graphics.drawMainMenu = [] {};
        hooks.menu.terminal = [&] {
            ++terminalEntries;
            thenPress("Q");
        };
        // Just beside the item nothing happens; its first and last columns enter the terminal.
        thenClick(17, 37);
        thenType("q");
        EXPECT_EQ(runProgram(), "end") << display;
        EXPECT_EQ(terminalEntries, 0) << display;
        // "MS CW <M>" is 9 characters from column 38, so 38 and 46 are its ends. No q is queued
        // for these runs; the Q from the terminal hook ends them.
        thenClick(17, 38);
        EXPECT_EQ(runProgram(), "end") << display;
        EXPECT_EQ(terminalEntries, 1) << display;
        thenClick(17, 46);
        EXPECT_EQ(runProgram(), "end") << display;
        EXPECT_EQ(terminalEntries, 2) << display;
    }
}

TEST_F(StationTest, ExitAreaAndHitTable) {
    struct Case {
        int row;
        int column;
        MenuHit hit;
    };
    // An area need not equal its printed text: "Edit log <L>" fills columns 17 to 28 but its area
    // runs to 29, and "Peak <P>" starts at 16 while its area starts at 15. The last case has a
    // terminal column on the wrong row.
    const Case cases[] = {
        {15, 16, MenuHit::NONE}, {15, 17, MenuHit::LOG},      {15, 29, MenuHit::LOG},
        {15, 30, MenuHit::NONE}, {19, 17, MenuHit::SKEDS},    {19, 30, MenuHit::SKEDS},
        {17, 14, MenuHit::NONE}, {17, 15, MenuHit::PEAK},     {17, 23, MenuHit::PEAK},
        {17, 24, MenuHit::NONE}, {17, 25, MenuHit::GRADIENT}, {17, 36, MenuHit::GRADIENT},
        {17, 37, MenuHit::NONE}, {17, 38, MenuHit::TERMINAL}, {17, 46, MenuHit::TERMINAL},
        {17, 47, MenuHit::NONE}, {17, 49, MenuHit::README},   {17, 52, MenuHit::README},
        {17, 53, MenuHit::NONE}, {5, 12, MenuHit::MOREON},    {5, 14, MenuHit::MOREON},
        {5, 15, MenuHit::NONE},  {25, 1, MenuHit::EXIT},      {25, 12, MenuHit::EXIT},
        {25, 13, MenuHit::NONE}, {16, 38, MenuHit::NONE},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(menuHitAt(c.row, c.column), c.hit) << c.row << "," << c.column;
    }
    writeStation("CGA");
    thenClick(25, 5);
    EXPECT_EQ(runProgram(), "end");
}

TEST_F(StationTest, EditLogRunsTheEditorOnTheLogAndRestarts) {
    writeStation("CGA");
    const char* oldVisual = std::getenv("VISUAL");
    // Copied at once, as setenv may invalidate the pointer getenv returned.
    std::string keep = oldVisual ? oldVisual : "";
    setenv("VISUAL", "myedit --flag", 1);
    type("l");
    EXPECT_EQ(runProgram(), "restart");
    // Restored before the ASSERT below, which would leave the test on failure. A variable that was
    // unset is unset again, not set to an empty string.
    if (oldVisual) {
        setenv("VISUAL", keep.c_str(), 1);
    } else {
        unsetenv("VISUAL");
    }
    ASSERT_EQ(commands->runs.size(), 1u);
    EXPECT_EQ(commands->runs[0], (std::vector<std::string>{"myedit", "--flag", "ms-log.txt"}));
    // A fresh start plays the start-up tune again.
    type("q");
    EXPECT_EQ(runProgram(), "end");
    EXPECT_EQ(startTunes(), 2);
}

TEST_F(StationTest, AreasThatReturnGetTheMenuBackAndEmptyAreasAreIgnored) {
    writeStation("CGA");
    int peaks = 0;
    hooks.menu.peakList = [&] {
        ++peaks;
        console.clearScreen();
        console.printAt(17, 38, "elsewhere");
    };
    // p runs the hook and comes back; no hook is set for m, g or s. The run must get past these, x
    // and Enter to reach the Q.
    thenType("pmgsx");
    thenPress("Enter");
    thenType("Q");
    EXPECT_EQ(runProgram(), "end");
    EXPECT_EQ(peaks, 1);
}

TEST_F(StationTest, HelpTextsOpenFromTheirAreasAndReturnToTheMenu) {
    writeStation("CGA");
    {
        std::ofstream out("README43");
        for (int i = 1; i <= 60; ++i) out << "manual line " << i << "\r\n";
    }
    std::ofstream("MOREON43") << "hints\r\n";
    int entries = 0;
    hooks.menu.peakList = [&] {
        ++entries;
        EXPECT_EQ(row(17, 38, 9), "MS CW <M>");
        type("q");
    };
    // Queues a check among the scripted keys, so that it sees the screen between two of them. The
    // text is captured by value, as the check runs after this call has returned.
    auto expectTop = [this](std::string text) {
        frontEnd.later.push_back([this, text](Pc&) { EXPECT_EQ(trimmedRow(1), text); });
    };
    thenClick(17, 50);
    expectTop("manual line 1");
    thenPress("PgDn");
    expectTop("manual line 25");
    thenPress("End");
    expectTop("manual line 37");
    thenPress("Up");
    expectTop("manual line 36");
    thenPress("Esc");
    // One poll with the button up, as between any two real clicks.
    frontEnd.later.push_back([](Pc&) {});
    thenClick(5, 13);
    expectTop("hints");
    thenPress("Esc");
    thenType("p");
    EXPECT_EQ(runProgram(), "end");
    EXPECT_EQ(entries, 1);
}

}  // namespace
}  // namespace trelvik

// SPDX-License-Identifier: GPL-3.0-or-later
// The calculator reached from the main menu in a headless run driven by a script, as an
// operator would go through it; the snapshots are what he would have seen.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "displays/calculator.h"
#include "platform/frontend/headless.h"
#include "platform/pc/program_exit.h"
#include "records/run_state.h"
#include "shell/main_menu.h"
#include "shell/start_up.h"
#include "tests/displays/calculator_fixture.h"

namespace trelvik::displays_test {
namespace {

// Each "snap" line names the screen picture the test reads back later, so renaming one here means
// renaming it in the checks too. The last R has to bring the menu back before the script runs out.
constexpr const char* SCRIPT = R"(# main menu, "G", today's date, a locator, the summary
snap menu
key G
snap date
key Y
type JO65AA
snap graph
# The first Enter only confirms the full locator field.
key Enter
key Enter
snap summary
key +
snap next_day
key L
type JO43XN
snap other_locator
key Enter
key Enter
key M
key Space
snap map
key Esc
key Enter
key O
key Space
snap view
key Esc
key Enter
key R
snap back
)";

// A missing file gives no lines at all. The conversion to CP437 makes one byte of each character,
// so that an offset in a line is a screen column less one even after a degree sign or a block.
std::vector<std::string> snapshotLines(const std::filesystem::path& dir, const std::string& name) {
    std::ifstream in(dir / (name + ".txt"));
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(utf8ToCp437(line));
    return lines;
}

TEST(CalculatorHeadlessRunTest, MenuToCalculatorAndBack) {
    std::vector<ScriptStep> steps;
    std::string error;
    ASSERT_TRUE(parseScript(SCRIPT, steps, error)) << error;
    const std::filesystem::path dir =
        std::filesystem::path(TRELVIK_BINARY_DIR) / "calculator-headless-run";
    // Pictures left by an earlier run could otherwise satisfy the checks below.
    std::filesystem::remove_all(dir);

    // The fixed clock is what makes "today" 14-08-1998 in the expected rows.
    SimulatedClock clock(FIXTURE_MICROS);
    HeadlessFrontEnd frontEnd(std::move(steps), dir.string(), &clock);
    Pc pc(clock, frontEnd);
    Console console(pc);
    RunState run;
    run.station = testing::stationAt("KP20ME");
    run.station.displayType = "VGA";
    testing::RecordingErrorHandler errors;
    PropagationState propagation;
    propagation.tables.dataDirectory = testing::repositoryData();
    CalculatorState calculator;
    ProgramHooks hooks;
    int calculatorRuns = 0;
    // The calculator's state lives outside the hook and is captured by reference; only the context
    // is built afresh for each run.
    hooks.menu.calculator = [&] {
        CalculatorContext context{console, run.station, propagation, errors, calculator, {}};
        runCalculator(context);
        ++calculatorRuns;
    };
    ShellContext shell{console, run, errors, hooks};
    // Alt+X at the end of the script ends the run.
    pc.keyboard.defineKeyTrap(21, 8, 45);
    // The exception is the way out of the menu, and it unwinds through whatever is running when
    // the trap fires.
    pc.keyboard.onKeyTrap(21, [] { throw EndOfRun(); });
    pc.keyboard.keyTrapOn(21);
    drawTitleAndMenu(shell);
    EXPECT_THROW(mainMenu(shell, hooks.menu), EndOfRun);
    // The count goes up only after runCalculator has returned, so 1 proves that R led back to the
    // menu and that the end of the run did not cut the calculator short.
    EXPECT_EQ(calculatorRuns, 1);
    EXPECT_TRUE(errors.reports.empty());

    // Rows count from 1 as on the screen, hence row - 1. A row beyond the end of the picture reads
    // as an empty string.
    auto line = [&](const std::string& snap, int row) {
        const std::vector<std::string> lines = snapshotLines(dir, snap);
        return lines.size() >= static_cast<std::size_t>(row) ? lines[row - 1] : std::string();
    };
    EXPECT_NE(line("menu", 17).find("Gradient <G>"), std::string::npos);
    EXPECT_NE(line("date", 3).find("For today 14-08-1998"), std::string::npos);
    EXPECT_EQ(line("graph", 1).substr(0, 52),
              "Trail Efficiency, Path Loss, Twait, ZHR 14-  8- 1998");
    EXPECT_EQ(line("graph", 25).substr(0, 6), "JO65AA");
    EXPECT_EQ(line("summary", 4).substr(13, 27), "TO LOCATOR :........ JO65AA");
    // One "+" moved the date on from 14 to 15 August.
    EXPECT_EQ(line("next_day", 2).substr(13, 35), "DATE :(DD-MM-YYYY).. 15 - 8 - 1998 ");
    EXPECT_EQ(line("other_locator", 25).substr(0, 6), "JO43XN");
    EXPECT_EQ(line("map", 1).substr(29, 19), "Reflection Area Map");
    EXPECT_EQ(line("map", 23).substr(21, 4), "0030");
    EXPECT_EQ(line("view", 2).substr(0, 34), "Midline scattering area view. QRB:");
    EXPECT_EQ(line("view", 2).substr(62, 5), " 0 UT");
    EXPECT_NE(line("back", 17).find("Gradient <G>"), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(dir / "graph.png"));
}

}  // namespace
}  // namespace trelvik::displays_test

// SPDX-License-Identifier: GPL-3.0-or-later

#include "tests/parsetup/parsetup_fixture.h"

#include <stdlib.h>

#include <fstream>
#include <iterator>

#include "parsetup/parsetup_layout.h"
#include "platform/pc/program_exit.h"
#include "station/setup_par_file.h"

namespace trelvik::testing_parsetup {

namespace fs = std::filesystem;

// Gives each test a temporary folder and runs the setup program there from a key script, keeping
// the finished Pc so that its screen can be read afterwards. Each run builds a new clock, front
// end and Pc, while the folder lasts until TearDown, so one run can read what another saved. Tests
// set graphics_ and beforeRun_ before calling run, and use the screen readers only after it, since
// pc_ is empty until then.
void ParsetupTest::SetUp() {
    std::string pattern = (fs::temp_directory_path() / "parsetup-test-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    environment_.dir = dir_;
    environment_.machine.simulatedPassMicros = 1000.0;  // N = 5 already takes 7.8 s
}

void ParsetupTest::TearDown() {
    pc_.reset();
    fs::remove_all(dir_);
}

Ending ParsetupTest::run(const std::string& script, const std::string& start) {
    std::vector<ScriptStep> steps;
    std::string error;
    EXPECT_TRUE(parseScript(script, steps, error)) << error;
    std::int64_t startMicros = 0;
    EXPECT_TRUE(parseClockStart(start, startMicros));
    // The old Pc was built on the old clock and front end, so it goes before they are replaced.
    pc_.reset();
    clock_ = std::make_unique<SimulatedClock>(startMicros);
    frontEnd_ = std::make_unique<CountingFrontEnd>(steps, (dir_ / "snaps").string(), clock_.get());
    frontEnd_->graphics = graphics_;
    pc_ = std::make_unique<Pc>(*clock_, *frontEnd_);
    if (beforeRun_) beforeRun_(*pc_);
    try {
        runSetupProgram(*pc_, environment_);
    } catch (const EndAtOnce&) {
        return Ending::END_AT_ONCE;
    } catch (const ProgramExit&) {
    }
    // Reached after a plain return as well as after ProgramExit.
    return Ending::END_OF_RUN;
}

std::string ParsetupTest::textAt(int row, int column, int length) const {
    std::string text;
    // Columns count from 1; text past the right edge is cut, so the result can be shorter than
    // length.
    for (int c = column; c < column + length && c <= Screen::COLUMNS; ++c) {
        text += static_cast<char>(pc_->screen.cell(row, c).character);
    }
    return text;
}

int ParsetupTest::foregroundAt(int row, int column) const {
    return pc_->screen.cell(row, column).foreground;
}

int ParsetupTest::highlightedItem() const {
    int found = -99;
    int count = 0;
    for (const SetupItemPlace& place : SETUP_ITEMS) {
        if (foregroundAt(place.row, place.captionColumn) == 26) {
            found = place.item;
            ++count;
        }
    }
    // -99 cannot be mistaken for an item, whereas small negative numbers such as -4 are items.
    return count == 1 ? found : -99;
}

std::string ParsetupTest::stationFile() const {
    std::ifstream in(stationFilePath(dir_), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void ParsetupTest::writeStationFile(const std::string& text) const {
    std::ofstream(dir_ / "SETUP.PAR", std::ios::binary) << text;
}

std::string selectItem(int item) {
    std::string keys;
    // Up moves by two, so Right first switches to the odd items. Item 3 takes Right to -3, then
    // three Ups over -1 and 1 to 3.
    int at = -4;
    if (item % 2 != 0) {
        keys += "key Right\n";
        at = -3;
    }
    for (; at < item; at += 2) keys += "key Up\n";
    return keys;
}

std::string enterItem(int item) {
    return selectItem(item) + "key Enter\n";
}

}  // namespace trelvik::testing_parsetup

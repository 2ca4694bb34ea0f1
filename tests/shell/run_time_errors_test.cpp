// SPDX-License-Identifier: GPL-3.0-or-later

#include "shell/run_time_errors.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <vector>

#include "platform/pc/program_exit.h"
#include "tests/ui/scripted_pc.h"

namespace trelvik {
namespace {

using shell_test::PcFixture;

// Feeds error numbers to RunTimeErrorHandler and checks the three ways it can finish: show a
// message, take one key and return; show it, take one key and throw EndAtOnce; or show it and
// throw without taking a key. For file errors the message and the way out depend on
// missingFileKind, which the caller sets before handleRunTimeError. Cases in a loop build their
// own PcFixture, so that screen and queued keys start fresh each time.
class RunTimeErrorsTest : public ::testing::Test, public PcFixture {
  protected:
    std::vector<std::string> rows(int first, int last) {
        std::vector<std::string> out;
        for (int r = first; r <= last; ++r) out.push_back(trimmedRow(r));
        return out;
    }
};

TEST_F(RunTimeErrorsTest, DiskAndPrinterFaultsWaitForAKeyAndResume) {
    struct Case {
        int error;
        std::vector<std::string> shown;
    };
    // The text is compared from row 1 down, for as many rows as the case lists: two for 72, one
    // for 61.
    const Case cases[] = {
        {25, {" Device fault:", " Turn the printer ON and ON LINE, then try again!"}},
        {27, {" Printer out of paper. Correct problem!"}},
        {70, {"Write protect ON!. Not able to save anything on the diskette!"}},
        {61, {" Disk full!"}},
        {71, {" Disk not ready!"}},
        {72, {" Media error:", " A bad disk!"}},
    };
    for (const Case& c : cases) {
        PcFixture f;
        f.console.printAt(20, 1, "left over");
        // Two keys are queued so that the number taken can be told: x goes to the handler and y
        // must still be there afterwards.
        f.type("x");
        f.type("y");
        RunTimeErrorHandler handler(f.console);
        handler.handleRunTimeError(c.error);
        std::vector<std::string> shown;
        for (std::size_t i = 0; i < c.shown.size(); ++i) {
            shown.push_back(f.trimmedRow(static_cast<int>(i) + 1));
        }
        EXPECT_EQ(shown, c.shown) << c.error;
        EXPECT_EQ(f.trimmedRow(20), "") << "the screen is cleared first";
        EXPECT_EQ(f.pc.keyboard.readKey(), "y") << "exactly one key is taken";
    }
}

TEST_F(RunTimeErrorsTest, FatalErrorsWaitForAKeyThenEnd) {
    struct Case {
        int error;
        std::vector<std::string> shown;
    };
    const Case cases[] = {
        {11,
         {" Division by zero in some algorithm!",
          "It is likely that one of the parameters in setup file is 0,",
          "or a shower data file is corrupted."}},
        {5,
         {" Illegal function call has occurred.", " Usually a hardware related problem.",
          "Shorter than 3 character callsign also causes this."}},
        {14, {" Out of string space!"}},
    };
    for (const Case& c : cases) {
        PcFixture f;
        RunTimeErrorHandler handler(f.console);
        // Without a key it keeps waiting.
        EXPECT_THROW(handler.handleRunTimeError(c.error), shell_test::OutOfKeys) << c.error;
        // A second PC with one key shows the other half: the key is taken, then EndAtOnce is
        // thrown. The screen outlives the throw, so its text can be read afterwards.
        PcFixture g;
        g.type("k");
        RunTimeErrorHandler second(g.console);
        EXPECT_THROW(second.handleRunTimeError(c.error), EndAtOnce) << c.error;
        std::vector<std::string> shown;
        for (std::size_t i = 0; i < c.shown.size(); ++i) {
            shown.push_back(g.trimmedRow(static_cast<int>(i) + 1));
        }
        EXPECT_EQ(shown, c.shown) << c.error;
        EXPECT_TRUE(g.pc.keyboard.empty());
    }
}

TEST_F(RunTimeErrorsTest, UnlistedNumbersAndAMissingDirectoryEndAtOnce) {
    struct Case {
        int error;
        std::vector<std::string> shown;
    };
    // The number stands in the text with one blank before it and two after, as in "error# 6  has".
    // 76 has a message of its own.
    const Case cases[] = {
        {6, {" An unanticipated error# 6  has occurred :", " Execution stopped."}},
        {75, {" An unanticipated error# 75  has occurred :", " Execution stopped."}},
        {76, {" A whole directory is missing!"}},
    };
    for (const Case& c : cases) {
        PcFixture f;
        f.type("k");
        RunTimeErrorHandler handler(f.console);
        EXPECT_THROW(handler.handleRunTimeError(c.error), EndAtOnce);
        std::vector<std::string> shown;
        for (std::size_t i = 0; i < c.shown.size(); ++i) {
            // Reads only as many columns as the expected text has, so anything farther right in
            // the row is not compared.
            shown.push_back(f.row(static_cast<int>(i) + 1, 1, static_cast<int>(c.shown[i].size())));
        }
        EXPECT_EQ(shown, c.shown) << c.error;
        EXPECT_EQ(f.pc.keyboard.readKey(), "k") << "no key is waited for";
    }
}

TEST_F(RunTimeErrorsTest, MissingStationFileShowsTheThreeSetupParLines) {
    // All three numbers lead to the same screen once the file kind is the station file. The queued
    // k must remain, as no key is waited for.
    for (int error : {53, 62, 64}) {
        PcFixture f;
        f.type("k");
        RunTimeErrorHandler handler(f.console);
        handler.missingFileKind = FILE_KIND_SETUP;
        EXPECT_THROW(handler.handleRunTimeError(error), EndAtOnce);
        std::vector<std::string> shown = {f.trimmedRow(1), f.trimmedRow(2), f.trimmedRow(3)};
        EXPECT_EQ(shown, (std::vector<std::string>{
                             " File missing:", " SETUP.PAR file is NOT found on the disk.",
                             " Restore the file and try again!"}));
        EXPECT_FALSE(f.pc.keyboard.empty());
    }
}

class InDataFolder : public RunTimeErrorsTest {
  protected:
    // The working folder is part of what is tested: the station folder gets an msdata folder below
    // it, and the tests step into that before raising an error.
    void SetUp() override {
        saved = std::filesystem::current_path();
        std::random_device seed;
        station =
            std::filesystem::temp_directory_path() / ("trelvik-err-" + std::to_string(seed()));
        std::filesystem::create_directories(station / "msdata");
        std::filesystem::current_path(station);
    }
    void TearDown() override {
        std::filesystem::current_path(saved);
        std::filesystem::remove_all(station);
    }
    std::filesystem::path saved;
    std::filesystem::path station;
};

TEST_F(InDataFolder, ShowerDataFilesAreNamedAndEndTheProgram) {
    struct Case {
        std::int16_t kind;
        const char* line;
    };
    const Case cases[] = {
        {FILE_KIND_PEAKDAT, " PEAKDAT*.DAT file is corrupted, or NOT found on the disk."},
        {FILE_KIND_ZHRDATA, " ZHRDATA*.DAT file is corrupted, or NOT found on the disk."},
        {FILE_KIND_SHOWER_LIST,
         " EURO/FLORIDA/AUSTRAL.DAT file is corrupted, or NOT found on the disk."},
    };
    for (const Case& c : cases) {
        PcFixture f;
        RunTimeErrorHandler handler(f.console);
        // Entered again for each case, since the handler has gone back to the station folder by
        // the end of the one before.
        std::filesystem::current_path(station / "msdata");
        handler.missingFileKind = c.kind;
        EXPECT_THROW(handler.handleRunTimeError(53), EndAtOnce);
        EXPECT_EQ(f.row(12, 30, 14), " File missing:");
        // The text starts with a blank in column 30, so column 31 holds the F.
        EXPECT_EQ(f.pc.screen.cell(12, 31).foreground, 12);
        EXPECT_EQ(f.trimmedRow(13), c.line);
        EXPECT_EQ(f.trimmedRow(14), " Restore the file and try again!");
        // equivalent compares the folders themselves, not their spelling, so a link in the
        // temporary path does no harm.
        EXPECT_TRUE(std::filesystem::equivalent(std::filesystem::current_path(), station));
    }
}

TEST_F(InDataFolder, MeasuredDataScreenWaitsAndResumes) {
    type("k");
    RunTimeErrorHandler handler(console);
    std::filesystem::current_path(station / "msdata");
    handler.missingFileKind = FILE_KIND_MSDATA;
    // 62 ends the program when the station file is missing, but for FILE_KIND_MSDATA it takes a
    // key and returns.
    handler.handleRunTimeError(62);
    EXPECT_TRUE(pc.keyboard.empty());
    EXPECT_EQ(row(12, 30, 19), "      File missing:");
    EXPECT_EQ(trimmedRow(13),
              "      This year's MSDATA file for this shower was NOT found on the disk.");
    EXPECT_EQ(trimmedRow(14), "");
    EXPECT_EQ(trimmedRow(15),
              "      To get updates on msdata, msreport, showerdata and ZHRdata files:");
    EXPECT_EQ(trimmedRow(16), "      Use Internet's WWW (See manual),");
    EXPECT_EQ(trimmedRow(17), "      or join mailing list:");
    EXPECT_EQ(trimmedRow(18), handler.updateContactLine);
    EXPECT_TRUE(std::filesystem::equivalent(std::filesystem::current_path(), station));
}

}  // namespace
}  // namespace trelvik

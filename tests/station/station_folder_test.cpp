// SPDX-License-Identifier: GPL-3.0-or-later
// Making a station folder from a folder of data files, and where the data files are looked for.

#include "station/station_folder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace trelvik {
namespace {

namespace fs = std::filesystem;

// Reads in binary mode, so line ends are compared as they are on disk. A missing file gives an
// empty string.
std::string bytesOf(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Makes the parent folders first, so a test can name a file in a station folder that does not
// exist yet. An existing file is overwritten.
void writeBytes(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// The entries of dir whose name is upperName whatever its case.
int entriesNamed(const fs::path& dir, const std::string& upperName) {
    int count = 0;
    for (const auto& entry : fs::directory_iterator(dir)) {
        std::string name = entry.path().filename().string();
        // The cast to unsigned char is needed because toupper is undefined for negative values,
        // which a plain char can hold. Only the entry's name is raised, so upperName must already
        // be in capitals.
        for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (name == upperName) ++count;
    }
    return count;
}

class MakeStation : public ::testing::Test {
  protected:
    void SetUp() override {
        root_ = fs::temp_directory_path() /
                ("trelvik-make-station-" + std::to_string(::getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Process number and test name keep tests running side by side apart. Clearing the folder
        // first removes what an earlier run with the same number may have left. station_ is only
        // named here, not created, so makeStationFolder has to make it together with its parent.
        fs::remove_all(root_);
        data_ = root_ / "share" / "trelvik";
        station_ = root_ / "stations" / "club";
        writeBytes(data_ / "peakdatn.dat", "peaks, new\r\n");
        writeBytes(data_ / "EURO.DAT", "euro, new\r\n");
        writeBytes(data_ / "msdata" / "AVR01.txt", "january\r\n");
        // Files under default are starting files, copied only when the station lacks them. The
        // others are data files, brought up to date on each run.
        writeBytes(data_ / "default" / "SETUP.PAR", "default station\r\n");
        writeBytes(data_ / "default" / "MS-SKEDS.TXT", "sample skeds\r\n");
    }
    void TearDown() override { fs::remove_all(root_); }

    fs::path root_;
    fs::path data_;
    fs::path station_;
};

TEST_F(MakeStation, ANewFolderGetsTheDataAndTheStartingFiles) {
    std::string error;
    ASSERT_TRUE(makeStationFolder(data_, station_, error)) << error;
    EXPECT_EQ(bytesOf(station_ / "peakdatn.dat"), "peaks, new\r\n");
    EXPECT_EQ(bytesOf(station_ / "msdata" / "AVR01.txt"), "january\r\n");
    EXPECT_EQ(bytesOf(station_ / "SETUP.PAR"), "default station\r\n");
    EXPECT_EQ(bytesOf(station_ / "MS-SKEDS.TXT"), "sample skeds\r\n");
    // The contents of default go straight into the station folder; the folder itself is not
    // copied.
    EXPECT_FALSE(fs::exists(station_ / "default"));
    for (const auto& entry : fs::recursive_directory_iterator(station_)) {
        EXPECT_NE(entry.path().extension(), ".tmp") << "a temporary file is left";
    }
}

TEST_F(MakeStation, AStationsOwnFilesAreKeptWhateverTheirCase) {
    writeBytes(station_ / "setup.par", "my station\r\n");
    writeBytes(station_ / "ms-log.txt", "my log\r\n");
    writeBytes(station_ / "Euro.dat", "euro, old\r\n");
    writeBytes(station_ / "msdata" / "per26.m", "my counts\r\n");
    std::string error;
    ASSERT_TRUE(makeStationFolder(data_, station_, error)) << error;
    EXPECT_EQ(bytesOf(station_ / "setup.par"), "my station\r\n");
    // One entry means that no SETUP.PAR from default was put beside the station's setup.par.
    EXPECT_EQ(entriesNamed(station_, "SETUP.PAR"), 1);
    EXPECT_EQ(bytesOf(station_ / "MS-SKEDS.TXT"), "sample skeds\r\n") << "the one it lacked";
    EXPECT_EQ(bytesOf(station_ / "ms-log.txt"), "my log\r\n");
    EXPECT_EQ(bytesOf(station_ / "msdata" / "per26.m"), "my counts\r\n");
    // A data file is brought up to date under the name it already has.
    EXPECT_EQ(bytesOf(station_ / "Euro.dat"), "euro, new\r\n");
    EXPECT_EQ(entriesNamed(station_, "EURO.DAT"), 1);

    // The first run supplied this file from default. Once the owner has changed it, a second run
    // must treat it as the station's own.
    writeBytes(station_ / "MS-SKEDS.TXT", "my skeds\r\n");
    ASSERT_TRUE(makeStationFolder(data_, station_, error)) << error;
    EXPECT_EQ(bytesOf(station_ / "MS-SKEDS.TXT"), "my skeds\r\n") << "kept on a second run";
}

TEST_F(MakeStation, FailuresNameWhatFailed) {
    std::string error;
    // A plain file stands where the station folder should be, so no folder can be made there.
    writeBytes(root_ / "a-file", "x");
    EXPECT_FALSE(makeStationFolder(data_, root_ / "a-file", error));
    EXPECT_NE(error.find("a-file"), std::string::npos) << error;

    // Emptied so that the text found below can only come from the second call.
    error.clear();
    EXPECT_FALSE(makeStationFolder(root_ / "no-data", station_, error));
    EXPECT_NE(error.find("no-data"), std::string::npos) << error;
}

TEST(DataFolder, InstalledBesideBinElseTheBuildFoldersLink) {
    // The first candidate is one level above the program's folder, in share/trelvik; the second is
    // trelvik-data right beside the program.
    const auto candidates = dataFolderCandidates("/usr/local/bin/trelvik");
    ASSERT_EQ(candidates.size(), 2u);
    EXPECT_EQ(candidates[0], fs::path("/usr/local/share/trelvik"));
    EXPECT_EQ(candidates[1], fs::path("/usr/local/bin/trelvik-data"));
    // The tests run from the build folder, whose link leads to the checkout's data files.
    const auto found = findDataFolder();
    ASSERT_TRUE(found.has_value());
    // Compares what the paths lead to and not how they are spelled, so a link to the data folder
    // counts as that folder.
    EXPECT_TRUE(fs::equivalent(*found, fs::path(TRELVIK_SOURCE_DIR) / "data"));
}

}  // namespace
}  // namespace trelvik

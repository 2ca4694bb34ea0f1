// SPDX-License-Identifier: GPL-3.0-or-later
// The station file on a read-only file or disk and on a full disk: the setup program's
// write-protect lines and retries, the file as it was, and trelvik still starting from it.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/pc/run_time_error.h"
#include "station/setup_par_file.h"
#include "testing/fault_small_disk.h"
#include "testing/temporary_files.h"
#include "tests/parsetup/parsetup_fixture.h"

namespace trelvik {
namespace {

namespace fs = std::filesystem;

class RecordingHandler : public ErrorHandler {
  public:
    void handleRunTimeError(int errorNumber) override { errors.push_back(errorNumber); }
    std::vector<int> errors;
};

std::string readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A station file as a hand edit leaves it (LF line ends), so any rewrite shows.
std::string handEditedStationFile() {
    StationParameters station = setupDefaults();
    station.myCall = "OH2XYZ";
    std::string text = stationFileText(station);
    for (std::size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at)) {
        text.erase(at, 1);
    }
    return text;
}

// trelvik's start-up read of the file in dir: no error, the call as written.
void expectTrelvikStarts(const fs::path& dir) {
    StationParameters station;
    RecordingHandler errors;
    loadStationParameters(station, errors, dir);
    EXPECT_TRUE(errors.errors.empty()) << errors.errors.front();
    EXPECT_EQ(station.myCall, "OH2XYZ");
}

using testing_parsetup::ParsetupTest;

TEST_F(ParsetupTest, ReadOnlyStationFileIsKeptAndEachKeyRetries) {
    const std::string before = handEditedStationFile();
    writeStationFile(before);
    ::chmod((dir_ / "SETUP.PAR").c_str(), 0444);
    run("key Enter\nkey x\n");  // save, then one retry; the input ends on the second refusal
    const std::string first = " Write protect ON, can not save parameter file on disk!";
    const std::string second = " Set write protect off and hit any key for a retry.";
    EXPECT_EQ(textAt(21, 5, static_cast<int>(first.size())), first);
    EXPECT_EQ(textAt(22, 5, static_cast<int>(second.size())), second);
    EXPECT_EQ(readBytes(dir_ / "SETUP.PAR"), before);
    EXPECT_EQ(test::temporaryFilesIn(dir_), std::vector<std::string>{});
    expectTrelvikStarts(dir_);
}

TEST(StationFileOnASmallDisk, FullOrReadOnlyDiskKeepsTheFile) {
    test::SmallDisk disk("station", 64 * 1024);
    if (!disk.available()) GTEST_SKIP() << disk.why() << " (the injected failures are tested)";
    const std::string before = handEditedStationFile();
    std::ofstream(disk.dir() / "SETUP.PAR", std::ios::binary) << before;
    StationParameters changed = setupDefaults();
    changed.myCall = "DL1ABC";

    disk.fill();
    EXPECT_EQ(saveStationParameters(changed, disk.dir()), ERR_DISK_FULL);
    EXPECT_EQ(readBytes(disk.dir() / "SETUP.PAR"), before);
    EXPECT_EQ(test::temporaryFilesIn(disk.dir()), std::vector<std::string>{});
    expectTrelvikStarts(disk.dir());

    ASSERT_TRUE(disk.makeReadOnly());
    EXPECT_EQ(saveStationParameters(changed, disk.dir()), ERR_PERMISSION_DENIED);
    EXPECT_EQ(readBytes(disk.dir() / "SETUP.PAR"), before);
    expectTrelvikStarts(disk.dir());
}

}  // namespace
}  // namespace trelvik

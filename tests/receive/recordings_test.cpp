// SPDX-License-Identifier: GPL-3.0-or-later
// The recordings in rx/: their names, the disk bound that removes the oldest first and never
// another file, and a full disk reported.

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <vector>

#include "platform/audio/wav_file.h"
#include "platform/files/files.h"
#include "platform/pc/run_time_error.h"
#include "receive/recordings.h"

namespace trelvik {
namespace {

namespace fs = std::filesystem;

// Microseconds since the Unix epoch, for 12:00:00 UTC; the cases below add their offsets in the
// same unit.
constexpr std::int64_t NOON_24_DEC_2026 = 1798113600LL * 1000000;

TEST(RecordingName, StartCallAndPeriod) {
    struct Case {
        std::int64_t start;
        const char* call;
        int period;
        const char* name;
    };
    // 330 s after noon gives 120530. 999999 microseconds are cut off and not rounded up, so the
    // name keeps 120000. 43199 s give 235959, the last second of the day. Letters become capitals,
    // and slashes and dots become dashes, so "../x" cannot lead out of the folder. An empty call
    // becomes NOCALL.
    const Case cases[] = {
        {NOON_24_DEC_2026 + 330000000, "EF2GH", 3, "2026-12-24_120530_EF2GH_p3.wav"},
        {NOON_24_DEC_2026 + 999999, "oh/dl1abc", 12, "2026-12-24_120000_OH-DL1ABC_p12.wav"},
        {NOON_24_DEC_2026 + 43199000000, "", 1, "2026-12-24_235959_NOCALL_p1.wav"},
        {NOON_24_DEC_2026, "../x", 2, "2026-12-24_120000_---X_p2.wav"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(recordingName(c.start, c.call, c.period), c.name);
        EXPECT_TRUE(isRecordingName(c.name)) << c.name;
    }
    // The whole name must fit the pattern: an added ending, a missing period number or one
    // character in front is enough to refuse it.
    for (const char* other : {"notes.wav", "2026-12-24_120000_EF2GH_p3.wav.tmp",
                              "2026-12-24_120000_EF2GH.wav", "x2026-12-24_120000_A_p1.wav"}) {
        EXPECT_FALSE(isRecordingName(other)) << other;
    }
}

class RecordingsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::random_device seed;
        // The rx folder itself is not made here; the first storeRecording has to create it.
        dir = fs::temp_directory_path() / ("trelvik-rx-" + std::to_string(seed())) / "rx";
    }
    void TearDown() override {
        // The injected failure outlives a test that stops early, so it is cleared here for the
        // next one.
        injectWriteFailure(0);
        fs::remove_all(dir.parent_path());
    }
    std::vector<std::string> files() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir)) {
            names.push_back(entry.path().filename().string());
        }
        // A directory is listed in no particular order, so the names are sorted before they are
        // compared.
        std::sort(names.begin(), names.end());
        return names;
    }
    fs::path dir;
    std::vector<float> second = std::vector<float>(8000, 0.25f);  // 16044 bytes at 8000 Hz
};

TEST_F(RecordingsTest, TheBoundRemovesTheOldestRecordingsOnly) {
    const std::int64_t size = 44 + 2 * 8000;
    // Three fit; the fourth makes room by removing the one written first. The clock was set
    // back in between, so the names' order is not the files' age.
    const auto now = fs::file_time_type::clock::now();
    const struct {
        const char* name;
        int minutesAgo;
    } written[] = {
        {"2026-12-24_121000_EF2GH_p3.wav", 30},
        {"2026-12-24_120000_EF2GH_p1.wav", 20},
        {"2026-12-24_120500_EF2GH_p2.wav", 10},
    };
    for (const auto& w : written) {
        const StoredRecording stored = storeRecording(dir, w.name, second, 8000, 3 * size);
        ASSERT_EQ(stored.error, 0);
        EXPECT_TRUE(stored.removed.empty());
        fs::last_write_time(dir / w.name, now - std::chrono::minutes(w.minutesAgo));
    }
    // Other files, also ones that look like temporary files, are the operator's; only what a
    // killed save of ours left goes.
    std::ofstream(dir / "operator-notes.txt") << std::string(100000, 'x');
    std::ofstream(dir / "2026-12-24_120200_EF2GH_p9.wav.tmp") << "the operator's";
    std::ofstream(dir / "2026-12-24_120300_EF2GH_p8.wav.trelvik-Ab12Cd.tmp") << "a killed save";
    const StoredRecording stored =
        storeRecording(dir, "2026-12-24_115500_EF2GH_p4.wav", second, 8000, 3 * size);
    ASSERT_EQ(stored.error, 0);
    ASSERT_EQ(stored.removed.size(), 1u);
    EXPECT_EQ(stored.removed[0].filename(), "2026-12-24_121000_EF2GH_p3.wav");
    EXPECT_EQ(files(), (std::vector<std::string>{
                           "2026-12-24_115500_EF2GH_p4.wav", "2026-12-24_120000_EF2GH_p1.wav",
                           "2026-12-24_120200_EF2GH_p9.wav.tmp", "2026-12-24_120500_EF2GH_p2.wav",
                           "operator-notes.txt"}));
    WavContents back;
    std::string problem;
    ASSERT_TRUE(readWav(dir / "2026-12-24_115500_EF2GH_p4.wav", back, problem)) << problem;
    EXPECT_EQ(back.samples.size(), second.size());
    EXPECT_EQ(back.bitsPerSample, 16);

    // A recording larger than the whole bound is not written and removes nothing.
    const StoredRecording huge =
        storeRecording(dir, "2026-12-24_122000_EF2GH_p5.wav", second, 8000, size - 1);
    EXPECT_TRUE(huge.tooLarge);
    EXPECT_TRUE(huge.removed.empty());
    EXPECT_EQ(files().size(), 5u);
}

TEST_F(RecordingsTest, AFullDiskIsReportedAndLeavesNoPartFile) {
    injectWriteFailure(ENOSPC);
    // The bound is far above the 16044 bytes needed, so the injected failure is the only reason
    // left to fail.
    const StoredRecording stored =
        storeRecording(dir, "2026-12-24_120000_EF2GH_p1.wav", second, 8000, 1000000);
    EXPECT_EQ(stored.error, ERR_DISK_FULL);
    injectWriteFailure(0);
    EXPECT_TRUE(files().empty());
}

}  // namespace
}  // namespace trelvik

// SPDX-License-Identifier: GPL-3.0-or-later
// The file layer on a disk that fills up and on read-only files: a failed rewrite leaves the
// old file whole, a failed append leaves the log as it was, and nothing marked read-only is
// replaced.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/files/files.h"
#include "platform/pc/run_time_error.h"
#include "testing/fault_small_disk.h"
#include "testing/file_bytes.h"
#include "testing/temporary_files.h"

namespace trelvik {
namespace {

namespace fs = std::filesystem;

std::string skedLines(int count) {
    std::string text;
    for (int i = 0; i < count; ++i) {
        text += "\"24-12.0" + std::to_string(100 + i % 800) +
                "\",\"OH5AB\",\"144\",1000,1000,\"S\",\"KP30EX 2*9EL 500W\"\r\n";
    }
    return text;
}

TEST(FullDisk, RewriteKeepsTheOldFileWhole) {
    test::SmallDisk disk("rewrite", 64 * 1024);
    if (!disk.available()) GTEST_SKIP() << disk.why() << " (the injected failure is tested)";
    const fs::path file = disk.dir() / "MS-SKEDS.TXT";
    const std::string old = skedLines(40);
    ASSERT_EQ(writeFileAtomically(file, old), 0);
    disk.fill();
    EXPECT_EQ(writeFileAtomically(file, skedLines(400)), ERR_DISK_FULL);
    EXPECT_EQ(test::fileBytes(file), old);
    EXPECT_EQ(test::temporaryFilesIn(disk.dir()), std::vector<std::string>{})
        << "the temporary file is removed";
}

// The disk fills in the middle of an append: part of the line would fit in the last block.
TEST(FullDisk, AppendThatDoesNotFitLeavesTheLogAsItWas) {
    test::SmallDisk disk("append", 64 * 1024);
    std::string previous;
    fs::path log;
    if (disk.available()) {
        log = disk.dir() / "ms-log.txt";
        previous = "12:05:00 p1  T EF2GH AB1CD\r\n";
        ASSERT_EQ(appendToFile(log, previous), 0);
        disk.fill();
    } else {
        log = fs::temp_directory_path() / ("trelvik-append-" + std::to_string(::getpid()));
        previous = "12:05:00 p1  T EF2GH AB1CD\r\n";
        test::writeFileBytes(log, previous);
        injectWriteFailure(ENOSPC);
    }
    EXPECT_EQ(appendToFile(log, std::string(9000, 'R') + "\r\n"), ERR_DISK_FULL);
    injectWriteFailure(0);
    EXPECT_EQ(test::fileBytes(log), previous) << "no part of the failed line is left";
    if (!disk.available()) fs::remove(log);
}

class ReadOnlyFile : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("trelvik-readonly-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
};

// A file the operator marked read-only is not replaced behind his back, whoever runs the
// program: the write-protect error, and the file as it was.
TEST_F(ReadOnlyFile, RewriteAndAppendAreRefused) {
    const fs::path skeds = dir / "MS-SKEDS.TXT";
    const fs::path log = dir / "ms-log.txt";
    test::writeFileBytes(skeds, "old\r\n");
    test::writeFileBytes(log, "one\r\n");
    ::chmod(skeds.c_str(), 0444);
    ::chmod(log.c_str(), 0444);
    EXPECT_EQ(writeFileAtomically(skeds, "new\r\n"), ERR_PERMISSION_DENIED);
    EXPECT_EQ(appendToFile(log, "two\r\n"), ERR_PERMISSION_DENIED);
    EXPECT_EQ(test::fileBytes(skeds), "old\r\n");
    EXPECT_EQ(test::fileBytes(log), "one\r\n");
    EXPECT_EQ(test::temporaryFilesIn(dir), std::vector<std::string>{});
    // Made writable again, the same calls work.
    ::chmod(skeds.c_str(), 0644);
    ::chmod(log.c_str(), 0644);
    EXPECT_EQ(writeFileAtomically(skeds, "new\r\n"), 0);
    EXPECT_EQ(appendToFile(log, "two\r\n"), 0);
    EXPECT_EQ(test::fileBytes(skeds), "new\r\n");
    EXPECT_EQ(test::fileBytes(log), "one\r\ntwo\r\n");
}

TEST(ReadOnlyDisk, WritesGiveWriteProtect) {
    test::SmallDisk disk("readonly", 64 * 1024);
    if (!disk.available()) GTEST_SKIP() << disk.why();
    test::writeFileBytes(disk.dir() / "SETUP.PAR", "kept\r\n");
    ASSERT_TRUE(disk.makeReadOnly());
    EXPECT_EQ(writeFileAtomically(disk.dir() / "SETUP.PAR", "new\r\n"), ERR_PERMISSION_DENIED);
    EXPECT_EQ(appendToFile(disk.dir() / "ms-log.txt", "line\r\n"), ERR_PERMISSION_DENIED);
    EXPECT_EQ(test::fileBytes(disk.dir() / "SETUP.PAR"), "kept\r\n");
}

}  // namespace
}  // namespace trelvik

// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/pc/devices.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>

#include "platform/files/files.h"
#include "platform/pc/run_time_error.h"

namespace trelvik {
namespace {

namespace fs = std::filesystem;

// Gives each test a directory of its own with an empty bin, and puts PATH back afterwards. PATH
// decides which lp the printer finds, so a test can supply a fake one or none at all.
class DevicesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Process number and test name keep tests that run side by side apart.
        dir_ = fs::temp_directory_path() /
               ("trelvik-devices-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "bin");
        const char* path = std::getenv("PATH");
        // Copied, because a later setenv may invalidate the pointer; getenv gives null when PATH
        // is not set.
        oldPath_ = path != nullptr ? path : "";
    }
    void TearDown() override {
        ::setenv("PATH", oldPath_.c_str(), 1);
        fs::remove_all(dir_);
    }
    // A stand-in "lp" that keeps its arguments and input, exiting with status.
    void fakeLp(int status) {
        const fs::path lp = dir_ / "bin" / "lp";
        // The script writes its arguments, each followed by "|", to one file and its standard
        // input to another. The stream is a temporary that closes at the end of the statement, so
        // the script is complete before it is run.
        std::ofstream(lp) << "#!/bin/sh\nprintf '%s|' \"$@\" > \"" << (dir_ / "args").string()
                          << "\"\ncat > \"" << (dir_ / "printed").string() << "\"\nexit " << status
                          << "\n";
        // The script needs the execute permission to be found as a program. The system directories
        // stay in PATH behind bin, because the script calls cat.
        fs::permissions(lp, fs::perms::owner_all);
        ::setenv("PATH", ((dir_ / "bin").string() + ":/usr/bin:/bin").c_str(), 1);
    }
    std::string read(const fs::path& path) {
        std::string text;
        EXPECT_EQ(readWholeFile(path, text), 0) << path;
        return text;
    }
    fs::path dir_;
    std::string oldPath_;
};

TEST_F(DevicesTest, PrinterFeedsLpRawOnItsStandardInput) {
    fakeLp(0);
    SystemPrinter printer(dir_ / "PRN.TXT");
    EXPECT_EQ(printer.print("SKED LIST\r\n\f"), 0);
    EXPECT_EQ(read(dir_ / "args"), "-o|raw|");
    EXPECT_EQ(read(dir_ / "printed"), "SKED LIST\r\n\f");
    // The file is only the way out when there is no lp; a job that lp took must not appear in it
    // as well.
    EXPECT_FALSE(fs::exists(dir_ / "PRN.TXT"));
    fakeLp(1);
    EXPECT_EQ(printer.print("x"), ERR_DEVICE_FAULT);
}

TEST_F(DevicesTest, PrinterWithoutLpAppendsToTheFile) {
    ::setenv("PATH", (dir_ / "bin").string().c_str(), 1);
    // PATH now names only the empty bin, so no lp can be found. The second print must add to the
    // file, not replace it.
    SystemPrinter printer(dir_ / "PRN.TXT");
    EXPECT_EQ(printer.print("one\r\n"), 0);
    EXPECT_EQ(printer.print("two\r\n"), 0);
    EXPECT_EQ(read(dir_ / "PRN.TXT"), "one\r\ntwo\r\n");
    // The directory does not exist, so the file cannot be opened either and the printer has no way
    // left.
    SystemPrinter nowhere(dir_ / "missing" / "PRN.TXT");
    EXPECT_EQ(nowhere.print("x"), ERR_DEVICE_FAULT);
}

TEST_F(DevicesTest, ShellRunsArgumentListsWithoutAShell) {
    Shell shell;
    const std::string out = (dir_ / "out").string();
    // The argument reaches the program as one word, its ";" and blanks untouched.
    EXPECT_EQ(shell.run({"sh", "-c", "printf '%s' \"$1\" > \"$2\"", "sh", "a b; exit 9", out}), 0);
    EXPECT_EQ(read(out), "a b; exit 9");
    // The program's exit status comes back as it is, while -1 stands for a program that could not
    // be started and for an empty list.
    EXPECT_EQ(shell.run({"sh", "-c", "exit 3"}), 3);
    EXPECT_EQ(shell.run({"trelvik-no-such-program"}), -1);
    EXPECT_EQ(shell.run({}), -1);
}

TEST_F(DevicesTest, CopyFileOverwritesAndReportsFailures) {
    Shell shell;
    std::ofstream(dir_ / "MS-SKEDS.TXT") << "new";
    // Longer than the new text, so a copy that did not cut the old file short would leave a rest
    // behind.
    std::ofstream(dir_ / "MS-SKED.BAK") << "old and longer";
    EXPECT_EQ(shell.copyFile(dir_ / "MS-SKEDS.TXT", dir_ / "MS-SKED.BAK"), "");
    EXPECT_EQ(read(dir_ / "MS-SKED.BAK"), "new");
    EXPECT_NE(shell.copyFile(dir_ / "none", dir_ / "x"), "");
}

TEST(Memory, FreeBytesIsPlausible) {
    const std::int64_t free = Memory().freeBytes();
    EXPECT_GT(free, 1 << 20);
    // The wider type is needed, since shifting a plain int by 50 bits would overflow.
    EXPECT_LT(free, std::int64_t{1} << 50);
}

TEST(Random, UniformBelowOneAndSeeded) {
    Random a(42);
    Random b(42);
    std::set<float> values;
    double sum = 0.0;
    for (int i = 0; i < 10000; ++i) {
        const float x = a.next();
        ASSERT_GE(x, 0.0f);
        ASSERT_LT(x, 1.0f);
        // Two generators with the same seed must give the same sequence. ASSERT ends the test at
        // the first difference instead of reporting thousands.
        ASSERT_EQ(x, b.next());
        values.insert(x);
        sum += x;
    }
    // Allows for a few repeats, as a float has a limited number of values between 0 and 1.
    EXPECT_GT(values.size(), 9900u);
    EXPECT_NEAR(sum / 10000, 0.5, 0.02);
    a.seed(7);
    b.seed(8);
    EXPECT_NE(a.next(), b.next());
}

}  // namespace
}  // namespace trelvik

// SPDX-License-Identifier: GPL-3.0-or-later
// The parsetup program as the operator starts it: headless, on the simulated clock, in a
// station folder of its own.

#include <grp.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "station/setup_par_file.h"

namespace trelvik {
namespace {

namespace fs = std::filesystem;

constexpr uid_t NOBODY = 65534;
// The child's exit status when no way was found to make the station folder read-only for it.
constexpr int NO_READ_ONLY_FOLDER = 125;

// In a mount namespace of the calling process's own, binds the folder over itself read-only:
// root passes over mode bits, but not over a read-only mount. False where namespaces are denied.
bool mountReadOnlyHere(const char* folder) {
    return ::unshare(CLONE_NEWNS) == 0 &&
           ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
           ::mount(folder, folder, nullptr, MS_BIND, nullptr) == 0 &&
           ::mount(nullptr, folder, nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0;
}

std::string fileText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Line `row` (from 1) of a text snapshot.
std::string snapshotRow(const fs::path& path, int row) {
    std::istringstream in(fileText(path));
    std::string line;
    for (int i = 0; i < row && std::getline(in, line); ++i) {
    }
    return line;
}

class ParsetupBinaryTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "parsetup-binary-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        station_ = dir_ / "station";
        fs::create_directory(station_);
    }
    void TearDown() override {
        ::chmod(station_.c_str(), 0755);
        fs::remove_all(dir_);
    }

    // Runs parsetup in the station folder with the script; returns its exit status.
    // With readOnlyStation the program meets a station folder it cannot write: the folder's
    // mode bits stop an ordinary user; root gets a read-only bind mount of the folder, or, where
    // it may not mount, runs as the user nobody a copy of the program that nobody can reach
    // (the build folder may lie in a checkout that only its owner can enter).
    int run(const std::string& script, bool readOnlyStation = false) {
        std::ofstream(dir_ / "script.txt") << script;
        const std::string built = TRELVIK_BINARY_DIR "/parsetup";
        const bool root = ::geteuid() == 0;
        const std::string copied = (dir_ / "parsetup").string();
        if (readOnlyStation) {
            ::chmod(station_.c_str(), 0555);
            if (root) {
                ::chmod(dir_.c_str(), 0755);
                std::error_code error;
                fs::copy_file(built, copied, fs::copy_options::overwrite_existing, error);
                ::chmod(copied.c_str(), 0755);
            }
        }
        std::vector<std::string> args = {built,
                                         "--frontend",
                                         "headless",
                                         "--clock",
                                         "2026-12-24T12:00:00",
                                         "--script",
                                         (dir_ / "script.txt").string(),
                                         "--snap-dir",
                                         (dir_ / "snaps").string()};
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        const std::string output = (dir_ / "output.txt").string();
        const pid_t pid = ::fork();
        if (pid == 0) {
            const int fd = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
            if (fd < 0 || ::dup2(fd, 1) < 0 || ::dup2(fd, 2) < 0) ::_exit(127);
            const char* program = built.c_str();
            if (readOnlyStation && root && !mountReadOnlyHere(station_.c_str())) {
                if (::setgroups(0, nullptr) != 0 || ::setgid(NOBODY) != 0 ||
                    ::setuid(NOBODY) != 0) {
                    ::_exit(NO_READ_ONLY_FOLDER);
                }
                program = copied.c_str();
                if (::access(program, X_OK) != 0) ::_exit(NO_READ_ONLY_FOLDER);
            }
            if (::chdir(station_.c_str()) != 0) ::_exit(127);
            ::execv(program, argv.data());
            ::_exit(127);
        }
        int status = 0;
        if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
        return WEXITSTATUS(status);
    }

    fs::path snap(const std::string& name) const { return dir_ / "snaps" / (name + ".txt"); }

    fs::path dir_;
    fs::path station_;
};

TEST_F(ParsetupBinaryTest, SessionWritesTheFileThatTrelvikReads) {
    const int status =
        run("snap start\n"
            "key Up\nkey Up\nkey Up\nkey Up\nkey Up\nkey Enter\ntype dl1abc\nkey Enter\n"
            "click 23 2\n"  // the blocks of "Save settings and exit"
            "snap closing\n"
            "key Enter\n");
    ASSERT_EQ(status, 0) << fileText(dir_ / "output.txt");
    EXPECT_EQ(fileText(dir_ / "output.txt"), "");
    const std::string callRow = " \u2588\u2588 My call: NOCALL ";
    EXPECT_EQ(snapshotRow(snap("start"), 13).substr(0, callRow.size()), callRow);
    EXPECT_EQ(snapshotRow(snap("closing"), 11).substr(19, 25), "COMPUTER SPEED INDEX:  20");
    EXPECT_EQ(snapshotRow(snap("closing"), 16).substr(19),
              "Hit any key to exit setup." + std::string(35, ' '));
    EXPECT_TRUE(fs::exists(snap("final")));

    // A machine of index 21 on the simulated clock measures 500 patterns in 18 whole seconds.
    const std::string file = fileText(station_ / "SETUP.PAR");
    EXPECT_EQ(file,
              " 0 \r\nJO12AB\r\n 2.041667 \r\n 52.0625 \r\nDL1ABC\r\n-\r\n 2.5 \r\n 1000 \r\n"
              " 20 \r\n 1 \r\nVGA\r\n 120 \r\nON\r\nON\r\n 3 \r\n 10 \r\n 200 \r\n 144 \r\nH\r\n");
    StationParameters read;
    ASSERT_EQ(parseStationParameters(file, read), 0);
    computeDerivedValues(read);
    EXPECT_EQ(read.myCall, "DL1ABC");
    EXPECT_EQ(read.speedIndex, 20.0f);
    EXPECT_EQ(read.keyingPortAddress, 1020);
    EXPECT_FLOAT_EQ(read.erpKw, 2.0f);

    // COM2 carried N + 1 patterns of four writes for N = 5, 50 and 500, and ended off.
    std::istringstream keying(fileText(dir_ / "snaps" / "keying.tsv"));
    std::string line;
    int writes = 0;
    std::string last;
    while (std::getline(keying, line)) {
        ++writes;
        last = line.substr(line.find('\t') + 1);
    }
    EXPECT_EQ(writes, 4 * (6 + 51 + 501));
    EXPECT_EQ(last, "0");
}

TEST_F(ParsetupBinaryTest, ReadOnlyFolderShowsTheWriteProtectLines) {
    // The snapshots' folder stays writable whoever the program runs as.
    fs::create_directory(dir_ / "snaps");
    ::chmod((dir_ / "snaps").c_str(), 0777);
    const int status = run("key Enter\nsnap protect\nkey x\nsnap again\n", true);
    if (status == NO_READ_ONLY_FOLDER) {
        GTEST_SKIP() << "root may not mount here, and the user nobody cannot reach " << dir_
                     << ": no read-only station folder can be made";
    }
    // The run ends at the retry prompt without a file: it did not do what it was asked.
    EXPECT_EQ(status, 1) << fileText(dir_ / "output.txt");
    EXPECT_EQ(fileText(dir_ / "output.txt"), "parsetup: the parameter file was not saved\n");
    const std::string first = " Write protect ON, can not save parameter file on disk!";
    const std::string second = " Set write protect off and hit any key for a retry.";
    for (const char* name : {"protect", "again"}) {  // the key retried, and failed again
        SCOPED_TRACE(name);
        ASSERT_TRUE(fs::exists(snap(name)));
        EXPECT_EQ(snapshotRow(snap(name), 21).substr(4, first.size()), first);
        EXPECT_EQ(snapshotRow(snap(name), 22).substr(4, second.size()), second);
    }
    EXPECT_FALSE(fs::exists(station_ / "SETUP.PAR"));
}

}  // namespace
}  // namespace trelvik

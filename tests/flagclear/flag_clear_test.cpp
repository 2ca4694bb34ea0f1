// SPDX-License-Identifier: GPL-3.0-or-later

#include "apps/flagclear/flag_clear.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "testing/isolated_run.h"

// Tests the clearing of a one-byte flag file at two levels: in-process through memoryFlagPath and
// clearMemoryFlagAt, and by spawning the built flagclear program and checking its exit status and
// output. The fixture gives each test a fresh temporary folder, which also serves as the runtime
// folder. It saves XDG_RUNTIME_DIR before a test and restores it afterwards, because the path test
// changes it in this process; the spawned program gets an environment of its own instead.
extern char** environ;

namespace trelvik {
namespace {

namespace fs = std::filesystem;

// A file that cannot be opened reads as an empty string, so a match with one zero byte also shows
// that the file exists.
std::string fileBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class FlagClearTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp replaces the X's in place, so the pattern has to be a writable string, and dir_
        // is taken from it only afterwards.
        std::string pattern = (fs::temp_directory_path() / "flagclear-test-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        const char* old = std::getenv("XDG_RUNTIME_DIR");
        if (old != nullptr) savedRuntimeDir_ = old;
        // Unset and empty are kept apart, so that TearDown does not leave an empty variable where
        // there was none.
        hadRuntimeDir_ = old != nullptr;
    }
    void TearDown() override {
        if (hadRuntimeDir_) {
            ::setenv("XDG_RUNTIME_DIR", savedRuntimeDir_.c_str(), 1);
        } else {
            ::unsetenv("XDG_RUNTIME_DIR");
        }
        fs::remove_all(dir_);
    }

    // Runs the flagclear program with XDG_RUNTIME_DIR set to runtimeDir; its standard output
    // and error go to files whose contents land in output.
    int runProgram(const std::vector<std::string>& args, const std::string& runtimeDir,
                   std::string& output) {
        const std::string program = TRELVIK_BINARY_DIR "/flagclear";
        std::vector<std::string> argvText{program};
        argvText.insert(argvText.end(), args.begin(), args.end());
        // These pointers lead into argvText, so they are taken only once it is complete: a later
        // insertion could move the strings.
        std::vector<char*> argv;
        for (auto& a : argvText) argv.push_back(a.data());
        argv.push_back(nullptr);
        std::string envText = "XDG_RUNTIME_DIR=" + runtimeDir;
        // This is the child's whole environment; nothing is inherited from the test process.
        std::vector<char*> envp{envText.data(), nullptr};

        const fs::path outFile = dir_ / "out.txt";
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0600);
        // Descriptor 1 must already be the file when it is duplicated onto 2. Both then share one
        // file offset, so neither stream overwrites the other.
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        pid_t pid = 0;
        const int spawned =
            posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        if (spawned != 0) return -1;
        int status = 0;
        // A program ended by a signal also gives -1, and output keeps the caller's text, such as
        // "not run".
        if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
        output = fileBytes(outFile);
        fs::remove(outFile);
        return WEXITSTATUS(status);
    }

    fs::path dir_;
    std::string savedRuntimeDir_;
    bool hadRuntimeDir_ = false;
};

TEST_F(FlagClearTest, FlagFileIsInTheRuntimeFolderElseTmp) {
    ::setenv("XDG_RUNTIME_DIR", dir_.c_str(), 1);
    EXPECT_EQ(memoryFlagPath(), dir_ / "lowmem-053F.flag");
    ::setenv("XDG_RUNTIME_DIR", "", 1);
    // An empty variable counts as an unset one.
    EXPECT_EQ(memoryFlagPath(), fs::path("/tmp/lowmem-053F.flag"));
    ::unsetenv("XDG_RUNTIME_DIR");
    EXPECT_EQ(memoryFlagPath(), fs::path("/tmp/lowmem-053F.flag"));
}

TEST_F(FlagClearTest, ClearingLeavesOneZeroByteWhateverWasThere) {
    const fs::path flag = dir_ / "lowmem-053F.flag";
    struct Case {
        const char* name;
        bool exists;
        std::string before;
    };
    const std::vector<Case> cases = {
        {"missing", false, ""},
        {"empty", true, ""},
        {"set", true, std::string(1, '\x5A')},
        {"longer", true, "\x01\x02\x03"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(flag);
        if (c.exists) std::ofstream(flag, std::ios::binary) << c.before;
        EXPECT_TRUE(clearMemoryFlagAt(flag));
        // Overwriting just the first byte would fail for "longer", leaving 00 02 03 instead of a
        // single 00.
        EXPECT_EQ(fileBytes(flag), std::string(1, '\0'));
    }
}

// Anyone may plant something under the name in /tmp: a link is not followed, and a FIFO
// (with or without a reader) never holds the program; each is refused and named.
TEST_F(FlagClearTest, WhatIsPlantedUnderTheFlagNameIsRefusedAtOnceAndNamed) {
    const fs::path victim = dir_ / "victim.txt";
    std::ofstream(victim, std::ios::binary) << "keep me";
    const fs::path flag = dir_ / "lowmem-053F.flag";
    struct Case {
        const char* what;
        std::function<void()> plant;
        bool reader;  // a FIFO that someone reads
    };
    const Case cases[] = {
        {"a symbolic link", [&] { fs::create_symlink(victim, flag); }, false},
        {"a FIFO", [&] { ASSERT_EQ(::mkfifo(flag.c_str(), 0666), 0); }, false},
        {"a FIFO", [&] { ASSERT_EQ(::mkfifo(flag.c_str(), 0666), 0); }, true},
        {"a folder", [&] { fs::create_directory(flag); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.what) + (c.reader ? " with a reader" : ""));
        // remove_all, since an earlier case may leave a folder; it removes a link itself and not
        // the victim behind it.
        fs::remove_all(flag);
        c.plant();
        // O_NONBLOCK lets the read end open at once although no writer exists; a blocking open
        // would hang the test here.
        const int reader = c.reader ? ::open(flag.c_str(), O_RDONLY | O_NONBLOCK) : -1;
        const std::string outcome = test::runIsolated(
            [&] {
                std::string refusal;
                return (clearMemoryFlagAt(flag, &refusal) ? "cleared " : "refused ") + refusal;
            },
            5);
        EXPECT_EQ(outcome, std::string("refused ") + c.what);
        if (reader >= 0) {
            char byte = 1;
            // read gives 0 when no writer is left and -1 when one is open but silent; 1 would mean
            // that a byte had arrived.
            EXPECT_LE(::read(reader, &byte, 1), 0) << "nothing was written into the FIFO";
            ::close(reader);
        }
        EXPECT_EQ(fileBytes(victim), "keep me");
    }
    // The program says so on standard error and still ends with 0.
    std::string output = "not run";
    // The folder planted by the last case is still under the flag's name, and the message expected
    // below depends on that.
    EXPECT_EQ(runProgram({}, dir_.string(), output), 0);
    EXPECT_EQ(output, "flagclear: " + flag.string() +
                          " is a folder, not a plain file: the flag is not cleared\n");
}

TEST_F(FlagClearTest, ProgramTwiceWithArgumentsClearsSilentlyAndReturnsZero) {
    const fs::path flag = dir_ / "lowmem-053F.flag";
    std::ofstream(flag, std::ios::binary) << '\x01';
    // The second round meets a flag that is already zero, and its arguments, "--help" included,
    // must change nothing.
    for (const auto& args : std::vector<std::vector<std::string>>{{}, {"--help", "x", "-1"}}) {
        std::string output = "not run";
        EXPECT_EQ(runProgram(args, dir_.string(), output), 0);
        EXPECT_EQ(output, "");
        EXPECT_EQ(fileBytes(flag), std::string(1, '\0'));
    }
}

TEST_F(FlagClearTest, ProgramReturnsZeroWhenTheFlagCannotBeWritten) {
    std::string output = "not run";
    // A missing runtime folder is passed over without a message, unlike the planted folder above,
    // and is not created either.
    EXPECT_EQ(runProgram({}, (dir_ / "no-such-folder").string(), output), 0);
    EXPECT_EQ(output, "");
    EXPECT_FALSE(fs::exists(dir_ / "no-such-folder"));
}

}  // namespace
}  // namespace trelvik

// SPDX-License-Identifier: GPL-3.0-or-later
// What libraries write to standard error while the terminal front end owns the terminal: into
// the station folder's file, standard error given back as it was.
#if __has_include(<ncurses.h>)

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/frontend/tty/library_messages.h"

namespace trelvik {
namespace {

namespace fs = std::filesystem;

std::string fileText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Standard error on a pipe for the test's time, so what reaches it can be read back.
class StderrOnPipe {
  public:
    StderrOnPipe() {
        EXPECT_EQ(::pipe2(pipe_, O_NONBLOCK), 0);
        std::fflush(stderr);
        saved_ = ::dup(STDERR_FILENO);
        ::dup2(pipe_[1], STDERR_FILENO);
    }
    ~StderrOnPipe() {
        std::fflush(stderr);
        ::dup2(saved_, STDERR_FILENO);
        ::close(saved_);
        ::close(pipe_[0]);
        ::close(pipe_[1]);
    }
    std::string read() {
        std::string text;
        char buffer[256];
        for (ssize_t n = ::read(pipe_[0], buffer, sizeof buffer); n > 0;
             n = ::read(pipe_[0], buffer, sizeof buffer)) {
            text.append(buffer, static_cast<std::size_t>(n));
        }
        return text;
    }

  private:
    int pipe_[2] = {-1, -1};
    int saved_ = -1;
};

TEST(LibraryMessages, StandardErrorGoesToTheFileWhileDivertedAndComesBack) {
    const fs::path dir =
        fs::temp_directory_path() / ("trelvik-library-" + std::to_string(getpid()));
    fs::create_directories(dir);
    const fs::path file = dir / LIBRARY_MESSAGES_FILE;
    std::ofstream(file) << "an earlier run\n";
    StderrOnPipe terminal;
    {
        LibraryMessages messages(file.string());
        EXPECT_FALSE(messages.anyWritten());
        ASSERT_TRUE(messages.divert());
        EXPECT_FALSE(messages.anyWritten()) << "what was there before does not count";
        std::fputs("ALSA lib confmisc.c: cannot find card '0'\n", stderr);
        ::write(STDERR_FILENO, "raw\n", 4);
        EXPECT_TRUE(messages.anyWritten());
        messages.giveBack();
        std::fputs("after\n", stderr);
        ASSERT_TRUE(messages.divert());  // again after a suspend
        std::fputs("again\n", stderr);
    }
    std::fputs("ended\n", stderr);
    EXPECT_EQ(terminal.read(), "after\nended\n");
    EXPECT_EQ(fileText(file),
              "an earlier run\nALSA lib confmisc.c: cannot find card '0'\nraw\nagain\n");

    // Nothing written: no file left; a folder that cannot take the file: standard error stays.
    fs::remove(file);
    {
        LibraryMessages quiet(file.string());
        EXPECT_TRUE(quiet.divert());
    }
    EXPECT_FALSE(fs::exists(file));
    LibraryMessages nowhere((dir / "missing" / LIBRARY_MESSAGES_FILE).string());
    EXPECT_FALSE(nowhere.divert());
    std::fputs("still here\n", stderr);
    EXPECT_EQ(terminal.read(), "still here\n");
    fs::remove_all(dir);
}

}  // namespace
}  // namespace trelvik

#endif

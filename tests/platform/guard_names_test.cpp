// SPDX-License-Identifier: GPL-3.0-or-later

// The guard processes go by names without "trelvik" in them, in the process table and in their
// command lines, so that `pkill trelvik` or `pkill -f trelvik` does not end them with the
// program (and leave the key line or PTT on).

#include <pty.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "platform/keying/key_line_guard.h"
#include "platform/rig/rig_guard.h"

namespace trelvik {
namespace {

std::string procFile(pid_t pid, const char* name) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/" + name, std::ios::binary);
    std::string text(std::istreambuf_iterator<char>(in), {});
    while (!text.empty() && (text.back() == '\n' || text.back() == '\0')) text.pop_back();
    return text;
}

// Waits (real time, bounded) for the child to have named itself.
void expectNamed(pid_t pid, const std::string& name) {
    for (int i = 0; i < 500 && procFile(pid, "comm") != name; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(procFile(pid, "comm"), name);
    EXPECT_EQ(procFile(pid, "cmdline"), name) << "the command line shows the name alone";
}

TEST(GuardNames, NeitherGuardIsNamedAfterTheProgram) {
    EXPECT_EQ(std::string(KEY_LINE_GUARD_NAME).find("trelvik"), std::string::npos);
    EXPECT_EQ(std::string(RIG_GUARD_NAME).find("trelvik"), std::string::npos);
    int master = -1;
    int slave = -1;
    ASSERT_EQ(::openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
    {
        KeyLineGuard guard(slave);
        ASSERT_TRUE(guard.active());
        expectNamed(guard.pid(), KEY_LINE_GUARD_NAME);
    }
    ::close(slave);
    ::close(master);

    RigOptions options;
    options.model = 1;
    options.pttRig = true;
    RigPttGuard guard(options);
    if (!guard.active()) GTEST_SKIP() << "rigctl (libhamlib-utils) is not installed";
    expectNamed(guard.pid(), RIG_GUARD_NAME);
}

}  // namespace
}  // namespace trelvik

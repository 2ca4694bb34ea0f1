// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/keying/key_line_guard.h"

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <initializer_list>

namespace trelvik {

namespace {

constexpr int GUARD_PORT_FD = 3;
constexpr int GUARD_PIPE_FD = 4;
constexpr int GUARD_PRIORITY = 11;  // the keying thread asks for 10

// The guard's whole life, after fork: only async-signal-safe calls (the program may have
// other threads).
[[noreturn]] void guardMain(int portFd, int pipeRead) {
    ignoreProgramSignals();
    // Nothing of the program stays open in the guard but the port and the pipe (moved out of
    // the way first, so that neither lands on the other's place).
    const int port = ::fcntl(portFd, F_DUPFD, 10);
    const int pipe = ::fcntl(pipeRead, F_DUPFD, 10);
    if (port < 0 || pipe < 0 || ::dup2(port, GUARD_PORT_FD) < 0 ||
        ::dup2(pipe, GUARD_PIPE_FD) < 0) {
        int bits = 0;
        ::ioctl(portFd, TIOCMSET, &bits);
        ::_exit(1);
    }
    ::syscall(SYS_close_range, GUARD_PIPE_FD + 1, ~0U, 0);
    nameGuardProcess(KEY_LINE_GUARD_NAME);
    // Ahead of the keying thread and every ordinary process, where that is allowed: the lines
    // must drop within milliseconds on a busy machine.
    sched_param priority{};
    priority.sched_priority = GUARD_PRIORITY;
    ::sched_setscheduler(0, SCHED_FIFO, &priority);
    waitForProgramEnd(GUARD_PIPE_FD);
    int bits = 0;
    ::ioctl(GUARD_PORT_FD, TIOCMSET, &bits);
    ::_exit(0);
}

}  // namespace

KeyLineGuard::KeyLineGuard(int portFd)
    : watch_(startEndWatch([portFd](int pipeRead) { guardMain(portFd, pipeRead); })) {}

KeyLineGuard::~KeyLineGuard() {
    stopEndWatch(watch_);
}

}  // namespace trelvik

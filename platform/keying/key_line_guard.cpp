// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/keying/key_line_guard.h"

#include <fcntl.h>
#include <poll.h>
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
// How often the guard looks whether the program is stopped with the lines up.
constexpr int STOP_LOOK_MS = 5;

// Until the program ends: while it is stopped (SIGSTOP cannot be caught) with the lines up,
// they are lowered. The program holds them low itself after SIGCONT until its next
// transmission.
void guardTheLines(pid_t program) {
    for (;;) {
        pollfd end{GUARD_PIPE_FD, POLLIN, 0};
        if (::poll(&end, 1, STOP_LOOK_MS) > 0) {
            // The program never writes: the pipe reads end-of-file when it has ended.
            char byte = 0;
            const ssize_t got = ::read(GUARD_PIPE_FD, &byte, 1);
            if (got == 0 || (got < 0 && errno != EINTR)) return;
            continue;
        }
        // The lines first: /proc is read only while the key may be down.
        int bits = 0;
        if (::ioctl(GUARD_PORT_FD, TIOCMGET, &bits) != 0) continue;
        if ((bits & (TIOCM_DTR | TIOCM_RTS)) == 0 || !processStopped(program)) continue;
        int low = 0;
        ::ioctl(GUARD_PORT_FD, TIOCMSET, &low);
    }
}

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
    guardTheLines(::getppid());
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

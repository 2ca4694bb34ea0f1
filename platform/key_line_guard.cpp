#include "platform/key_line_guard.h"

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
    // Signals for the program's process group are the program's business: the guard ends
    // with it, never before.
    for (int signalNumber : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGTSTP, SIGTTIN, SIGTTOU}) {
        ::signal(signalNumber, SIG_IGN);
    }
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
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
    ::prctl(PR_SET_NAME, "trelvik-guard", 0, 0, 0);
    // Ahead of the keying thread and every ordinary process, where that is allowed: the lines
    // must drop within milliseconds on a busy machine.
    sched_param priority{};
    priority.sched_priority = GUARD_PRIORITY;
    ::sched_setscheduler(0, SCHED_FIFO, &priority);
    // The program never writes: the read returns when its last descriptor of the pipe closes.
    for (char byte = 0;;) {
        const ssize_t got = ::read(GUARD_PIPE_FD, &byte, 1);
        if (got == 0 || (got < 0 && errno != EINTR)) break;
    }
    int bits = 0;
    ::ioctl(GUARD_PORT_FD, TIOCMSET, &bits);
    ::_exit(0);
}

}  // namespace

KeyLineGuard::KeyLineGuard(int portFd) {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) return;
    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(ends[0]);
        ::close(ends[1]);
        return;
    }
    if (pid == 0) {
        ::close(ends[1]);
        guardMain(portFd, ends[0]);
    }
    ::close(ends[0]);
    pid_ = pid;
    pipeWrite_ = ends[1];
}

KeyLineGuard::~KeyLineGuard() {
    if (pipeWrite_ >= 0) ::close(pipeWrite_);
    if (pid_ > 0) {
        while (::waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
        }
    }
}

}  // namespace trelvik

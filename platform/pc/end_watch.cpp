// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/pc/end_watch.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <initializer_list>

namespace trelvik {

EndWatch startEndWatch(const std::function<void(int pipeRead)>& childMain) {
    EndWatch watch;
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) return watch;
    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(ends[0]);
        ::close(ends[1]);
        return watch;
    }
    if (pid == 0) {
        ::close(ends[1]);
        childMain(ends[0]);
        ::_exit(1);
    }
    ::close(ends[0]);
    watch.pid = pid;
    watch.pipeWrite = ends[1];
    return watch;
}

void stopEndWatch(EndWatch& watch) {
    if (watch.pipeWrite >= 0) ::close(watch.pipeWrite);
    watch.pipeWrite = -1;
    if (watch.pid > 0) {
        while (::waitpid(watch.pid, nullptr, 0) < 0 && errno == EINTR) {
        }
    }
    watch.pid = -1;
}

void ignoreProgramSignals() {
    for (int signalNumber : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGTSTP, SIGTTIN, SIGTTOU}) {
        ::signal(signalNumber, SIG_IGN);
    }
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
}

void waitForProgramEnd(int pipeRead) {
    // The program never writes: the read returns when its last descriptor of the pipe closes.
    for (char byte = 0;;) {
        const ssize_t got = ::read(pipeRead, &byte, 1);
        if (got == 0 || (got < 0 && errno != EINTR)) return;
    }
}

}  // namespace trelvik

// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/pc/end_watch.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <initializer_list>
#include <new>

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

namespace {

// The start and end of the command line's memory, from /proc/self/stat (its fields 48 and
// 49, counted after the name in parentheses, which may hold blanks); false when not found.
bool commandLineArea(unsigned long& start, unsigned long& end) {
    const int fd = ::open("/proc/self/stat", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    char text[2048];
    ssize_t got = 0;
    while (got < static_cast<ssize_t>(sizeof text) - 1) {
        const ssize_t n = ::read(fd, text + got, sizeof text - 1 - static_cast<std::size_t>(got));
        if (n <= 0) break;
        got += n;
    }
    ::close(fd);
    text[got > 0 ? got : 0] = '\0';
    const char* at = nullptr;
    for (const char* c = text; *c != '\0'; ++c) {
        if (*c == ')') at = c;
    }
    if (at == nullptr) return false;
    // After ") " comes field 3.
    int field = 2;
    unsigned long values[2] = {0, 0};
    for (const char* c = at + 1; *c != '\0'; ++c) {
        if (*c == ' ') {
            ++field;
            continue;
        }
        if (field == 48 || field == 49) {
            if (*c < '0' || *c > '9') return false;
            unsigned long& value = values[field - 48];
            value = value * 10 + static_cast<unsigned long>(*c - '0');
        }
    }
    start = values[0];
    end = values[1];
    return start != 0 && end > start;
}

}  // namespace

std::atomic<int>& sharedPttOnFlag() {
    static std::atomic<int>* flag = [] {
        void* page = ::mmap(nullptr, sizeof(std::atomic<int>), PROT_READ | PROT_WRITE,
                            MAP_SHARED | MAP_ANONYMOUS, -1, 0);
        // Without a shared page the guards see none of it; the program goes on without.
        return page == MAP_FAILED ? new std::atomic<int>(0) : new (page) std::atomic<int>(0);
    }();
    return *flag;
}

bool processStopped(pid_t pid) {
    char path[40] = "/proc/";
    // The number written by hand: no formatting function is async-signal-safe.
    char digits[16];
    int count = 0;
    for (unsigned long n = static_cast<unsigned long>(pid); n > 0 && count < 15; n /= 10) {
        digits[count++] = static_cast<char>('0' + n % 10);
    }
    std::size_t at = 6;
    while (count > 0) path[at++] = digits[--count];
    for (const char* tail = "/stat"; *tail != '\0'; ++tail) path[at++] = *tail;
    path[at] = '\0';
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    char text[512];
    const ssize_t got = ::read(fd, text, sizeof text - 1);
    ::close(fd);
    if (got <= 0) return false;
    // The state follows the last ')' of the name and a blank.
    ssize_t close = -1;
    for (ssize_t i = 0; i < got; ++i) {
        if (text[i] == ')') close = i;
    }
    return close >= 0 && close + 2 < got && text[close + 2] == 'T';
}

void nameGuardProcess(const char* name) {
    ::prctl(PR_SET_NAME, name, 0, 0, 0);
    unsigned long start = 0;
    unsigned long end = 0;
    if (!commandLineArea(start, end)) return;
    // This child's own copy of the program's arguments: written over with the name alone.
    char* area = reinterpret_cast<char*>(start);
    const std::size_t size = end - start;
    std::size_t i = 0;
    for (; i + 1 < size && name[i] != '\0'; ++i) area[i] = name[i];
    for (; i < size; ++i) area[i] = '\0';
}

}  // namespace trelvik

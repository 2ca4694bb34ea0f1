// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/rig/rig_guard.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

namespace trelvik {

namespace {

constexpr int GUARD_PIPE_FD = 3;

std::string onPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    const std::string dirs = path != nullptr ? path : "/usr/bin:/bin";
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = dirs.find(':', start);
        const std::string dir = dirs.substr(start, end == std::string::npos ? end : end - start);
        const std::string candidate = (dir.empty() ? "." : dir) + "/" + program;
        if (::access(candidate.c_str(), X_OK) == 0) return candidate;
        if (end == std::string::npos) return {};
        start = end + 1;
    }
}

// How often the guard looks whether the program is stopped.
constexpr int STOP_LOOK_MS = 20;

void watchTheProgram(char* const* argv);

// After fork: only async-signal-safe calls (the program has other threads).
[[noreturn]] void guardMain(int pipeRead, char* const* argv) {
    ignoreProgramSignals();
    // Holding none of the program's descriptors, so the key line's guard and the rig see the
    // program's end when it comes.
    const int moved = ::fcntl(pipeRead, F_DUPFD, 10);
    if (moved < 0 || ::dup2(moved, GUARD_PIPE_FD) < 0) ::_exit(1);
    const int quiet = ::open("/dev/null", O_RDWR);
    if (quiet >= 0) {
        ::dup2(quiet, 0);
        ::dup2(quiet, 1);
        ::dup2(quiet, 2);
    }
    ::syscall(SYS_close_range, GUARD_PIPE_FD + 1, ~0U, 0);
    nameGuardProcess(RIG_GUARD_NAME);
    watchTheProgram(argv);
    ::close(GUARD_PIPE_FD);
    ::execv(argv[0], argv);
    ::_exit(1);
}

// Until the program ends: while it is stopped (SIGSTOP cannot be caught) with PTT on, rigctl
// takes PTT off once a stop. The program holds PTT off itself after SIGCONT.
void watchTheProgram(char* const* argv) {
    const pid_t program = ::getppid();
    std::atomic<int>& pttOn = sharedPttOnFlag();
    bool takenThisStop = false;
    for (;;) {
        struct pollfd end {
            GUARD_PIPE_FD, POLLIN, 0
        };
        const int ready = ::poll(&end, 1, STOP_LOOK_MS);
        if (ready > 0) {
            char byte = 0;
            const ssize_t got = ::read(GUARD_PIPE_FD, &byte, 1);
            if (got == 0 || (got < 0 && errno != EINTR)) return;
            continue;
        }
        // The flag first: /proc is read only while PTT may be on.
        if (pttOn.load() != 1 || !processStopped(program)) {
            takenThisStop = false;
            continue;
        }
        if (takenThisStop) continue;
        takenThisStop = true;
        const pid_t rigctl = ::fork();
        if (rigctl == 0) {
            ::execv(argv[0], argv);
            ::_exit(127);
        }
        if (rigctl > 0) {
            int status = 0;
            while (::waitpid(rigctl, &status, 0) < 0 && errno == EINTR) {
            }
        }
    }
}

}  // namespace

RigPttGuard::RigPttGuard(const RigOptions& options) {
    const std::string rigctl = onPath("rigctl");
    if (rigctl.empty() || options.model <= 0) return;
    std::vector<std::string> args = {rigctl, "-m", std::to_string(options.model)};
    if (!options.port.empty()) args.insert(args.end(), {"-r", options.port});
    if (options.speedBaud > 0) args.insert(args.end(), {"-s", std::to_string(options.speedBaud)});
    args.insert(args.end(), {"-P", "RIG", "T", "0"});
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    sharedPttOnFlag();  // made before the guard, so that both see the same one
    watch_ = startEndWatch([&argv](int pipeRead) { guardMain(pipeRead, argv.data()); });
}

bool RigPttGuard::takePttOff(std::chrono::milliseconds within) {
    if (watch_.pid <= 0) return false;
    ::close(watch_.pipeWrite);
    watch_.pipeWrite = -1;
    const auto until = std::chrono::steady_clock::now() + within;
    int status = 0;
    for (;;) {
        const pid_t done = ::waitpid(watch_.pid, &status, WNOHANG);
        if (done == watch_.pid) break;
        if (done < 0 && errno != EINTR) {
            status = -1;
            break;
        }
        if (std::chrono::steady_clock::now() >= until) {
            watch_.pid = -1;
            return false;
        }
        ::usleep(10000);
    }
    watch_.pid = -1;
    return status >= 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

RigPttGuard::~RigPttGuard() {
    // The program has taken PTT off itself by now; the guard is not needed.
    if (watch_.pid > 0) ::kill(watch_.pid, SIGKILL);
    stopEndWatch(watch_);
}

}  // namespace trelvik

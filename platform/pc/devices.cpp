// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/pc/devices.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/sysinfo.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <system_error>

#include "platform/files/files.h"
#include "platform/pc/run_time_error.h"

namespace trelvik {

namespace {

bool onPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    if (path == nullptr) return false;
    std::stringstream folders(path);
    std::string folder;
    while (std::getline(folders, folder, ':')) {
        if (folder.empty()) continue;
        const std::string candidate = folder + "/" + program;
        if (::access(candidate.c_str(), X_OK) == 0) return true;
    }
    return false;
}

std::vector<char*> argvPointers(const std::vector<std::string>& argv) {
    std::vector<char*> pointers;
    for (const std::string& arg : argv) pointers.push_back(const_cast<char*>(arg.c_str()));
    pointers.push_back(nullptr);
    return pointers;
}

int waitForChild(pid_t pid) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return -1;
    }
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return -1;
}

// Runs argv with input on its standard input and its output discarded; returns its exit
// status, or -1 when it could not be started or fed.
int runWithInput(const std::vector<std::string>& argv, std::string_view input) {
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) return -1;
    std::vector<char*> args = argvPointers(argv);
    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(pipeFds[0]);
        ::close(pipeFds[1]);
        return -1;
    }
    if (pid == 0) {
        ::dup2(pipeFds[0], STDIN_FILENO);
        const int devNull = ::open("/dev/null", O_WRONLY);
        if (devNull >= 0) {
            ::dup2(devNull, STDOUT_FILENO);
            ::dup2(devNull, STDERR_FILENO);
        }
        ::execvp(args[0], args.data());
        ::_exit(127);
    }
    ::close(pipeFds[0]);
    // A printer command that dies early must not take the program with it through SIGPIPE.
    struct sigaction ignore {};
    struct sigaction previous {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGPIPE, &ignore, &previous);
    bool fed = true;
    std::size_t done = 0;
    while (done < input.size()) {
        const ssize_t n = ::write(pipeFds[1], input.data() + done, input.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            fed = false;
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    ::close(pipeFds[1]);
    ::sigaction(SIGPIPE, &previous, nullptr);
    const int status = waitForChild(pid);
    return fed ? status : -1;
}

}  // namespace

SystemPrinter::SystemPrinter(std::filesystem::path fallbackFile)
    : fallback_(std::move(fallbackFile)) {}

int SystemPrinter::print(std::string_view bytes) {
    if (onPath("lp")) {
        return runWithInput({"lp", "-o", "raw"}, bytes) == 0 ? 0 : ERR_DEVICE_FAULT;
    }
    // No print system: the output collects in a file; a full disk is the printer's "out of
    // paper", any other failure a device fault.
    const int error = appendToFile(fallback_, bytes);
    if (error == 0) return 0;
    return error == ERR_DISK_FULL ? ERR_OUT_OF_PAPER : ERR_DEVICE_FAULT;
}

int Shell::run(const std::vector<std::string>& argv) {
    if (argv.empty() || argv[0].empty()) return -1;
    // The child reports a failed exec through this pipe; a successful exec closes it.
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0) return -1;
    std::vector<char*> args = argvPointers(argv);
    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(report[0]);
        ::close(report[1]);
        return -1;
    }
    if (pid == 0) {
        ::close(report[0]);
        ::execvp(args[0], args.data());
        const int error = errno;
        [[maybe_unused]] ssize_t ignored = ::write(report[1], &error, sizeof error);
        ::_exit(127);
    }
    ::close(report[1]);
    int execError = 0;
    ssize_t n = 0;
    do {
        n = ::read(report[0], &execError, sizeof execError);
    } while (n < 0 && errno == EINTR);
    ::close(report[0]);
    const int status = waitForChild(pid);
    if (n == static_cast<ssize_t>(sizeof execError)) return -1;
    return status;
}

std::string Shell::copyFile(const std::filesystem::path& from, const std::filesystem::path& to) {
    // Through a temporary file and a rename: a copy that fails half-way (a full disk) leaves
    // an older copy whole.
    std::string reason;
    if (copyFileAtomically(from, to, &reason) != 0) return reason;
    return {};
}

std::int64_t Memory::freeBytes() const {
    std::ifstream meminfo("/proc/meminfo");
    std::string line;
    while (std::getline(meminfo, line)) {
        std::istringstream fields(line);
        std::string key;
        std::int64_t kilobytes = 0;
        if (fields >> key >> kilobytes && key == "MemAvailable:") return kilobytes * 1024;
    }
    struct sysinfo info {};
    if (::sysinfo(&info) == 0) {
        return static_cast<std::int64_t>(info.freeram) * static_cast<std::int64_t>(info.mem_unit);
    }
    return 0;
}

float Random::next() {
    // 24 random bits: every value is exact in a float and below 1.
    return static_cast<float>(engine_() >> 8) * (1.0f / 16777216.0f);
}

}  // namespace trelvik

// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// A real rigctld for tests: Hamlib's dummy rig (model 1, PTT by command) on a free localhost
// port, started by the test and stopped after it. Skips the test when rigctld is not installed.

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace trelvik::test {

inline std::string findRigctld() {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    std::size_t start = 0;
    while (start <= dirs.size()) {
        const std::size_t end = dirs.find(':', start);
        const std::string dir = dirs.substr(start, end == std::string::npos ? end : end - start);
        std::string candidate = (dir.empty() ? "." : dir) + "/rigctld";
        if (::access(candidate.c_str(), X_OK) == 0) return candidate;
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return {};
}

// A localhost TCP port nobody listens on right now.
inline int freeLocalPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t length = sizeof address;
    int port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
        port = ntohs(address.sin_port);
    }
    ::close(fd);
    return port;
}

inline bool acceptsConnections(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return ok;
}

class Rigctld {
  public:
    // Starts it; check started() (a test without rigctld is skipped by the caller).
    explicit Rigctld(const std::string& logPath = "/dev/null") : logPath_(logPath) {
        program_ = findRigctld();
        if (program_.empty()) return;
        port_ = freeLocalPort();
        start();
    }
    ~Rigctld() { stop(); }
    Rigctld(const Rigctld&) = delete;
    Rigctld& operator=(const Rigctld&) = delete;

    bool started() const { return pid_ > 0 && acceptsConnections(port_); }
    int port() const { return port_; }
    std::string address() const { return "localhost:" + std::to_string(port_); }
    // Stops answering (SIGSTOP) and goes on again (SIGCONT).
    void pause() const { ::kill(pid_, SIGSTOP); }
    void resume() const { ::kill(pid_, SIGCONT); }
    // Ended and started again on the same port: a new rig state, PTT off.
    void restart() {
        stop();
        start();
    }

  private:
    void start() {
        std::vector<std::string> args = {
            program_, "-m", "1", "-P", "RIG", "-T", "127.0.0.1", "-t", std::to_string(port_),
            "-vvvv"};
        pid_ = ::fork();
        if (pid_ == 0) {
            // Appended to: a restart keeps what the first one wrote.
            std::FILE* log = std::freopen(logPath_.c_str(), "a", stderr);
            if (log == nullptr) _exit(121);
            std::vector<char*> argv;
            for (std::string& arg : args) argv.push_back(arg.data());
            argv.push_back(nullptr);
            ::execv(argv[0], argv.data());
            _exit(122);
        }
        // Its start is waited for in real time: this is setting up, not a timed check.
        for (int i = 0; i < 500 && !acceptsConnections(port_); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    void stop() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGCONT);
        ::kill(pid_, SIGTERM);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
    }

    std::string logPath_;
    std::string program_;
    int port_ = 0;
    pid_t pid_ = -1;
};

// What rigctld's rig says of its PTT, asked by Hamlib's own `rigctl -m 2 -r localhost:PORT t`
// as any other client would: 1 on, 0 off, -1 no answer within ten seconds.
inline int pttByRigctl(int port) {
    int out[2];
    if (::pipe2(out, O_CLOEXEC) != 0) return -1;
    const std::string address = "localhost:" + std::to_string(port);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(out[1], 1);
        const int quiet = ::open("/dev/null", O_WRONLY);
        if (quiet >= 0) ::dup2(quiet, 2);
        ::execlp("rigctl", "rigctl", "-m", "2", "-r", address.c_str(), "t",
                 static_cast<char*>(nullptr));
        _exit(127);
    }
    ::close(out[1]);
    std::string said;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (;;) {
        pollfd ready{out[0], POLLIN, 0};
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            until - std::chrono::steady_clock::now());
        if (left.count() <= 0 || ::poll(&ready, 1, static_cast<int>(left.count())) != 1) break;
        char chunk[256];
        const ssize_t got = ::read(out[0], chunk, sizeof chunk);
        if (got <= 0) break;
        said.append(chunk, static_cast<std::size_t>(got));
    }
    ::close(out[0]);
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (said.rfind('1', 0) == 0) return 1;
    if (said.rfind('0', 0) == 0) return 0;
    return -1;
}

#define TRELVIK_NEED_RIGCTLD(rigctld)                                                          \
    if (!(rigctld).started())                                                                  \
    GTEST_SKIP() << "rigctld (libhamlib-utils, scripts/install-deps) is not installed or did " \
                    "not start"

}  // namespace trelvik::test

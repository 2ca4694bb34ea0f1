// SPDX-License-Identifier: GPL-3.0-or-later

#include "keytest/loopback_port.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include "platform/keying/serial_port_open.h"
#include "platform/time/clock.h"

namespace trelvik {

namespace {

// Wakes the watcher out of TIOCMIWAIT when the port closes.
constexpr int WAKE_SIGNAL = SIGUSR1;

// The empty body still matters: the default action of SIGUSR1 would end the process, and an
// ignored signal would not break off the blocked ioctl.
void ignoreWake(int) {}

void installWakeHandler() {
    struct sigaction action {};
    action.sa_handler = &ignoreWake;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;  // no SA_RESTART: the blocked ioctl returns EINTR
    sigaction(WAKE_SIGNAL, &action, nullptr);
}

// The monotonic clock does not jump when the wall clock is set. Nanoseconds are cut, not rounded:
// 1999 ns gives 1 microsecond.
std::int64_t steadyNowMicros() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<std::int64_t>(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
}

}  // namespace

int modemLineBit(const std::string& name) {
    if (name == "dtr") return TIOCM_DTR;
    if (name == "rts") return TIOCM_RTS;
    if (name == "dsr") return TIOCM_DSR;
    if (name == "cts") return TIOCM_CTS;
    if (name == "dcd") return TIOCM_CD;
    return 0;
}

std::string modemLineName(int bit) {
    switch (bit) {
        case TIOCM_DTR:
            return "DTR";
        case TIOCM_RTS:
            return "RTS";
        case TIOCM_DSR:
            return "DSR";
        case TIOCM_CTS:
            return "CTS";
        case TIOCM_CD:
            return "DCD";
        default:
            return "?";
    }
}

SerialLoopbackPort::SerialLoopbackPort(const std::string& device, int outputBit, int inputBit)
    : outputBit_(outputBit), inputBit_(inputBit), device_(device) {
    fd_ = openPortExclusively(device);
    int bits = 0;
    // Clearing the lines also tests the device: a descriptor without modem lines fails here,
    // before any thread runs.
    if (::ioctl(fd_, TIOCMSET, &bits) != 0) {
        // The reason is copied before close(), which may change errno. No destructor runs after a
        // throw from here, so this branch has to close the port itself.
        const std::string why = std::strerror(errno);
        ::close(fd_);
        fd_ = -1;
        throw std::runtime_error(device + " has no modem control lines: " + why);
    }
    // A console's line settings stay as they are.
    termios settings{};
    if (!isConsoleDevice(device) && ::tcgetattr(fd_, &settings) == 0) {
        // HUPCL lowers the modem lines at the last close, and CLOCAL makes the port ignore the
        // carrier line.
        settings.c_cflag |= HUPCL | CLOCAL;
        ::tcsetattr(fd_, TCSANOW, &settings);
    }
    // The handler must stand before the watcher starts, since the destructor's signal would
    // otherwise end the process.
    installWakeHandler();
    watcher_ = std::thread([this] { watch(); });
}

SerialLoopbackPort::~SerialLoopbackPort() {
    stopping_.store(true);
    // The signal may come just before the watcher blocks: repeat until it has left.
    while (!watcherDone_.load()) {
        pthread_kill(watcher_.native_handle(), WAKE_SIGNAL);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // Joined before the descriptor closes, so watch() cannot call ioctl on a closed or reused
    // number.
    watcher_.join();
    int bits = 0;
    ::ioctl(fd_, TIOCMSET, &bits);
    ::close(fd_);
}

void SerialLoopbackPort::watch() {
    int bits = 0;
    ::ioctl(fd_, TIOCMGET, &bits);
    // The state at the start is the baseline and is not reported as a change.
    bool last = (bits & inputBit_) != 0;
    while (!stopping_.load()) {
        if (::ioctl(fd_, TIOCMIWAIT, inputBit_) != 0) {
            // EINTR leads back to the loop test, where stopping_ decides whether the thread
            // leaves.
            if (errno == EINTR) continue;
            const std::lock_guard<std::mutex> lock(mutex_);
            watchProblem_ = device_ +
                            " cannot report its input lines (TIOCMIWAIT: " + std::strerror(errno) +
                            ")";
            watcherDone_.store(true);
            return;
        }
        // Stamped before the line is read and the lock is taken, so waiting for takeChanges() does
        // not shift the time.
        const std::int64_t seen = steadyNowMicros();
        if (::ioctl(fd_, TIOCMGET, &bits) != 0) continue;
        // A wake that finds the old state means a short pulse: off before and off now stores on,
        // then off, with one time.
        const bool on = (bits & inputBit_) != 0;
        const std::lock_guard<std::mutex> lock(mutex_);
        // A change and its return before the watcher woke: both were there, at this moment.
        if (on == last) changes_.push_back({seen, !on});
        changes_.push_back({seen, on});
        last = on;
    }
    watcherDone_.store(true);
}

bool SerialLoopbackPort::setOutput(bool on) {
    int bits = on ? outputBit_ : 0;
    return ::ioctl(fd_, TIOCMSET, &bits) == 0;
}

std::vector<LineChange> SerialLoopbackPort::takeChanges() {
    const std::lock_guard<std::mutex> lock(mutex_);
    std::vector<LineChange> taken;
    // The swap leaves changes_ empty under the lock, so each change is handed out once.
    taken.swap(changes_);
    return taken;
}

std::string SerialLoopbackPort::watchProblem() const {
    const std::lock_guard<std::mutex> lock(mutex_);
    return watchProblem_;
}

SimulatedLoopbackPort::SimulatedLoopbackPort(SimulatedClock& clock, std::int64_t delayMicros,
                                             std::int64_t jitterMicros, bool wired, unsigned seed)
    : clock_(clock),
      delayMicros_(delayMicros),
      jitterMicros_(jitterMicros),
      wired_(wired),
      random_(seed) {}

bool SimulatedLoopbackPort::setOutput(bool on) {
    if (on == output_) return true;
    output_ = on;
    if (!wired_) return true;
    const std::int64_t now = clock_.steadyMicros();
    std::normal_distribution<double> jitter(0.0, static_cast<double>(jitterMicros_));
    std::int64_t seen =
        now + delayMicros_ + (jitterMicros_ > 0 ? std::llround(jitter(random_)) : 0);
    // A large negative jitter is cut at the present: delay 100 with a draw of -150 gives now, not
    // now - 50.
    seen = std::max(seen, now);
    // Queued times stay strictly rising, which takeChanges() relies on when it stops at the first
    // later one: after a change at 1000, one worked out as 990 moves to 1001.
    if (!pending_.empty()) seen = std::max(seen, pending_.back().steadyMicros + 1);
    pending_.push_back({seen, on});
    return true;
}

std::vector<LineChange> SimulatedLoopbackPort::takeChanges() {
    const std::int64_t now = clock_.steadyMicros();
    std::vector<LineChange> taken;
    auto it = pending_.begin();
    while (it != pending_.end() && it->steadyMicros <= now) taken.push_back(*it++);
    pending_.erase(pending_.begin(), it);
    return taken;
}

}  // namespace trelvik

// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/rig/rig_thread.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>

#include "platform/keying/key_line_safety.h"

namespace trelvik {

namespace {

using SteadyClock = std::chrono::steady_clock;

// What the signal handlers reach: the rig thread's wake pipe and its answer pipe. One rig at a
// time is served; a second one made meanwhile is left to its own destructor.
std::atomic<bool> signalPttOff{false};
std::atomic<int> signalWakeFd{-1};
std::atomic<int> signalAckFd{-1};

// Async-signal-safe: asks the rig thread for PTT off and waits a little for it to be sent.
void pttOffFromSignal() {
    const int wakeFd = signalWakeFd.load();
    const int ackFd = signalAckFd.load();
    if (wakeFd < 0 || ackFd < 0) return;
    signalPttOff.store(true);
    const char byte = '!';
    if (::write(wakeFd, &byte, 1) < 0) return;
    struct pollfd answer {
        ackFd, POLLIN, 0
    };
    ::poll(&answer, 1, 2000);
}

void makePipe(int& readEnd, int& writeEnd) {
    int fds[2] = {-1, -1};
    if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) == 0) {
        readEnd = fds[0];
        writeEnd = fds[1];
    }
}

void closeFd(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

}  // namespace

ThreadedRig::ThreadedRig(std::unique_ptr<RigLink> link, bool pttThroughRig, RigTiming timing)
    : link_(std::move(link)), pttThroughRig_(pttThroughRig), timing_(timing) {
    makePipe(wakeRead_, wakeWrite_);
    makePipe(ackRead_, ackWrite_);
    int expected = -1;
    if (signalWakeFd.compare_exchange_strong(expected, wakeWrite_)) {
        signalAckFd.store(ackRead_);
        setSignalStopStep(&pttOffFromSignal);
    }
    // The signals are blocked while the thread starts, so it inherits the block and they are
    // always handled on another thread, which may then wait for this one.
    sigset_t blocked;
    sigset_t before;
    sigemptyset(&blocked);
    for (int signalNumber : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&blocked, signalNumber);
    pthread_sigmask(SIG_BLOCK, &blocked, &before);
    thread_ = std::thread([this] { loop(); });
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

ThreadedRig::~ThreadedRig() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
        wanted_ = false;
    }
    wake();
    thread_.join();
    int mine = wakeWrite_;
    if (signalWakeFd.compare_exchange_strong(mine, -1)) signalAckFd.store(-1);
    link_->close();
    closeFd(wakeRead_);
    closeFd(wakeWrite_);
    closeFd(ackRead_);
    closeFd(ackWrite_);
}

void ThreadedRig::setPtt(bool on) {
    if (endSignal() != 0) on = false;  // ending by a signal: the transmitter stays off
    std::unique_lock<std::mutex> lock(mutex_);
    wanted_ = on;
    if (!pttThroughRig_) return;
    lock.unlock();
    wake();
    lock.lock();
    // The transmitter must be on before the first edge; a rig known to be silent is not waited
    // for again.
    if (on && answering_) {
        confirmed_.wait_for(lock, timing_.pttConfirm,
                            [this] { return sent_ == PttState::ON || !answering_ || !wanted_; });
    }
}

bool ThreadedRig::pttAsked() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return wanted_;
}

RigReading ThreadedRig::reading() const {
    std::lock_guard<std::mutex> lock(mutex_);
    // What a silent rig last told may no longer hold.
    return answering_ ? reading_ : RigReading{};
}

std::string ThreadedRig::problem() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return problem_;
}

void ThreadedRig::wake() {
    const char byte = 'w';
    if (wakeWrite_ >= 0 && ::write(wakeWrite_, &byte, 1) < 0) {
        // the pipe is full: the thread is awake anyway
    }
}

void ThreadedRig::failed(const std::string& why) {
    answering_ = false;
    if (problem_.empty()) problem_ = why;
    nextTry_ = SteadyClock::now() + timing_.retry;
    confirmed_.notify_all();
}

void ThreadedRig::answered() {
    answering_ = true;
    problem_.clear();  // a later silence is told again
}

bool ThreadedRig::sendPtt(std::unique_lock<std::mutex>& lock, bool on) {
    lock.unlock();
    const std::string why = link_->setPtt(on);
    lock.lock();
    if (!why.empty()) {
        sent_ = PttState::UNKNOWN;
        failed("PTT " + std::string(on ? "on" : "off") + ": " + why);
        return false;
    }
    sent_ = on ? PttState::ON : PttState::OFF;
    answered();
    confirmed_.notify_all();
    return true;
}

SteadyClock::time_point ThreadedRig::step(std::unique_lock<std::mutex>& lock) {
    const SteadyClock::time_point now = SteadyClock::now();
    if (!answering_ && now < nextTry_ && !stopping_) return nextTry_;
    if (!open_) {
        lock.unlock();
        const std::string why = link_->open();
        lock.lock();
        if (!why.empty()) {
            failed("no answer: " + why);
            return nextTry_;
        }
        open_ = true;
        answered();
        nextPoll_ = now;
    }
    const bool wanted = wanted_ && !signalPttOff.load();
    const bool differs = sent_ == PttState::UNKNOWN || (sent_ == PttState::ON) != wanted;
    if (pttThroughRig_ && differs) {
        if (!sendPtt(lock, wanted)) return nextTry_;
        return now;  // look again at once: the wish may have changed meanwhile
    }
    if (now >= nextPoll_) {
        RigReading fresh;
        lock.unlock();
        const std::string why = link_->read(fresh);
        lock.lock();
        nextPoll_ = SteadyClock::now() + timing_.poll;
        if (!why.empty()) {
            failed("no answer: " + why);
            return nextTry_;
        }
        reading_ = fresh;
        answered();
    }
    return nextPoll_;
}

void ThreadedRig::loop() {
    std::unique_lock<std::mutex> lock(mutex_);
    bool emergencyServed = false;
    for (;;) {
        const bool emergency = signalPttOff.load() && !emergencyServed;
        if (stopping_ || emergency) {
            // PTT off is tried once more even from a silent rig: it matters most.
            if (pttThroughRig_ && open_ && sent_ != PttState::OFF) sendPtt(lock, false);
            if (emergency) {
                emergencyServed = true;
                const char byte = 'a';
                if (::write(ackWrite_, &byte, 1) < 0) {
                    // the handler gives up waiting by itself
                }
            }
            if (stopping_) break;
        }
        const SteadyClock::time_point until = step(lock);
        lock.unlock();
        const auto wait =
            std::chrono::duration_cast<std::chrono::milliseconds>(until - SteadyClock::now());
        struct pollfd wakeUp {
            wakeRead_, POLLIN, 0
        };
        const int timeoutMs = wait.count() <= 0 ? 0 : static_cast<int>(wait.count()) + 1;
        if (timeoutMs > 0 && ::poll(&wakeUp, 1, timeoutMs) > 0) {
            char drain[64];
            while (::read(wakeRead_, drain, sizeof drain) > 0) {
            }
        }
        lock.lock();
    }
}

}  // namespace trelvik

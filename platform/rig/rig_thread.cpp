// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/rig/rig_thread.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <functional>

#include "platform/keying/key_line_safety.h"
#include "platform/keying/keying_line.h"
#include "platform/pc/end_watch.h"

namespace trelvik {

namespace {

using SteadyClock = std::chrono::steady_clock;

// What the signal handlers reach: the rig thread's wake pipe and its answer pipe. One rig at a
// time is served; a second one made meanwhile is left to its own destructor.
std::atomic<int> signalAsks{0};
std::atomic<int> signalWakeFd{-1};
std::atomic<int> signalAckFd{-1};

// Async-signal-safe: asks the rig thread for PTT off and waits a little for it to be sent.
void pttOffFromSignal() {
    const int wakeFd = signalWakeFd.load();
    const int ackFd = signalAckFd.load();
    if (wakeFd < 0 || ackFd < 0) return;
    signalAsks.fetch_add(1);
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
    for (int signalNumber : {SIGINT, SIGTERM, SIGHUP, SIGTSTP, SIGCONT}) {
        sigaddset(&blocked, signalNumber);
    }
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

bool ThreadedRig::pttOffUnconfirmed() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return pttThroughRig_ && !wanted_ && mayBeOn_ && !problem_.empty();
}

bool ThreadedRig::endPtt() {
    std::unique_lock<std::mutex> lock(mutex_);
    wanted_ = false;
    if (!pttThroughRig_ || !mayBeOn_) return true;
    // One try at once, whatever the pause before the next connection would have been.
    if (!open_) nextTry_ = SteadyClock::now();
    lock.unlock();
    wake();
    lock.lock();
    if (confirmed_.wait_for(lock, timing_.pttConfirm, [this] { return !mayBeOn_; })) return true;
    givenUp_ = true;
    lock.unlock();
    wake();
    lock.lock();
    // The connection is let go (a command under way ends by the link's own timeout).
    confirmed_.wait_for(lock, timing_.pttConfirm, [this] { return !open_ && !linkBusy_; });
    return !mayBeOn_;
}

void ThreadedRig::wake() {
    const char byte = 'w';
    if (wakeWrite_ >= 0 && ::write(wakeWrite_, &byte, 1) < 0) {
        // the pipe is full: the thread is awake anyway
    }
}

std::string ThreadedRig::unlocked(std::unique_lock<std::mutex>& lock,
                                  const std::function<std::string()>& call) {
    linkBusy_ = true;
    lock.unlock();
    std::string why = call();
    lock.lock();
    linkBusy_ = false;
    confirmed_.notify_all();
    return why;
}

void ThreadedRig::closeLink(std::unique_lock<std::mutex>& lock) {
    if (!open_) return;
    unlocked(lock, [this] {
        link_->close();
        return std::string();
    });
    open_ = false;
}

void ThreadedRig::failed(const std::string& why) {
    answering_ = false;
    if (problem_.empty()) problem_ = why;
    pause_ = pause_.count() == 0 ? timing_.retry : std::min(pause_ * 2, timing_.retryLongest);
    nextTry_ = SteadyClock::now() + pause_;
    confirmed_.notify_all();
}

void ThreadedRig::worked() {
    answering_ = true;
    pause_ = std::chrono::milliseconds(0);
    problem_.clear();  // a later silence is told again
}

bool ThreadedRig::sendPtt(std::unique_lock<std::mutex>& lock, bool on) {
    if (on) {
        mayBeOn_ = true;
        sharedPttOnFlag().store(1);  // the guards see a stop with PTT maybe on
    }
    const std::string why = unlocked(lock, [this, on] { return link_->setPtt(on); });
    if (!why.empty()) {
        sent_ = PttState::UNKNOWN;
        failed("PTT " + std::string(on ? "on" : "off") + ": " + why);
        // Whatever the rig still makes of this connection, nothing more goes through it.
        closeLink(lock);
        return false;
    }
    sent_ = on ? PttState::ON : PttState::OFF;
    if (!on) {
        mayBeOn_ = false;
        sharedPttOnFlag().store(0);
    }
    worked();
    confirmed_.notify_all();
    return true;
}

SteadyClock::time_point ThreadedRig::step(std::unique_lock<std::mutex>& lock) {
    const SteadyClock::time_point now = SteadyClock::now();
    if (!open_) {
        if (givenUp_ || stopping_) return now + std::chrono::hours(1);
        if (now < nextTry_) return nextTry_;
        const std::string why = unlocked(lock, [this] { return link_->open(); });
        if (!why.empty()) {
            failed("no answer: " + why);
            return nextTry_;
        }
        open_ = true;
        answering_ = true;
        // After a failure the rig's PTT is not known (a restarted rigctld has it off): what is
        // wanted is sent first.
        if (!problem_.empty() || mayBeOn_) sent_ = PttState::UNKNOWN;
        nextPoll_ = now;
    }
    if (givenUp_) {
        closeLink(lock);
        return now + std::chrono::hours(1);
    }
    // Lines held up (an end by a signal, a stop) hold PTT off too.
    const bool wanted = wanted_ && !keyingLinesHeldUp();
    const bool differs = sent_ == PttState::UNKNOWN || (sent_ == PttState::ON) != wanted;
    if (pttThroughRig_ && differs) {
        if (!sendPtt(lock, wanted)) return nextTry_;
        return now;  // look again at once: the wish may have changed meanwhile
    }
    if (now >= nextPoll_) {
        RigReading fresh;
        const std::string why = unlocked(lock, [this, &fresh] { return link_->read(fresh); });
        nextPoll_ = SteadyClock::now() + timing_.poll;
        if (!why.empty()) {
            failed("no answer: " + why);
            closeLink(lock);
            return nextTry_;
        }
        reading_ = fresh;
        answering_ = true;
        // With PTT through the rig, only PTT that works again ends the warning.
        if (!pttThroughRig_) worked();
    }
    return nextPoll_;
}

void ThreadedRig::loop() {
    std::unique_lock<std::mutex> lock(mutex_);
    int served = signalAsks.load();
    for (;;) {
        const int asks = signalAsks.load();
        const bool emergency = asks != served;
        if (stopping_ || emergency) {
            // PTT off is tried once more even from a silent rig: it matters most.
            if (pttThroughRig_ && open_ && sent_ != PttState::OFF) sendPtt(lock, false);
            if (emergency) {
                served = asks;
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
        const int timeoutMs =
            wait.count() <= 0 ? 0 : static_cast<int>(std::min<long long>(wait.count(), 60000)) + 1;
        if (timeoutMs > 0 && ::poll(&wakeUp, 1, timeoutMs) > 0) {
            char drain[64];
            while (::read(wakeRead_, drain, sizeof drain) > 0) {
            }
        }
        lock.lock();
    }
}

}  // namespace trelvik

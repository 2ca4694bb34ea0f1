// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// A rig whose I/O runs on a thread of its own: PTT requests and the polling of frequency and
// mode never wait on the rig in the program's thread (setPtt(true) waits a bounded time for the
// confirmation). A command that fails drops the connection, so nothing of it can still be
// carried out later; a new connection is made with a growing pause between tries, and it sends
// the PTT wanted then before anything else. PTT is taken off when the rig is given up, and by
// the key line's signal handlers.

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "platform/rig/rig.h"

namespace trelvik {

struct RigTiming {
    std::chrono::milliseconds poll{1000};          // frequency and mode read this often
    std::chrono::milliseconds retry{500};          // the first new connection after a failure
    std::chrono::milliseconds retryLongest{4000};  // the pause doubles up to this
    std::chrono::milliseconds pttConfirm{1500};    // setPtt(true) and endPtt() wait this long
};

class ThreadedRig : public Rig {
  public:
    // pttThroughRig: whether setPtt goes to the rig (--ptt rig).
    ThreadedRig(std::unique_ptr<RigLink> link, bool pttThroughRig, RigTiming timing = {});
    // PTT off (one try), the link closed, the thread ended.
    ~ThreadedRig() override;
    ThreadedRig(const ThreadedRig&) = delete;
    ThreadedRig& operator=(const ThreadedRig&) = delete;

    void setPtt(bool on) override;
    bool pttAsked() const override;
    RigReading reading() const override;
    // The first failure since PTT (or, without PTT through the rig, the reading) last worked.
    std::string problem() const override;
    bool pttOffUnconfirmed() const override;
    // When the rig does not confirm, the connection is closed and no new one is made, so that
    // another may take PTT off.
    bool endPtt() override;

  private:
    enum class PttState { OFF, ON, UNKNOWN };
    void loop();
    void wake();
    // One step of the thread with the lock held; returns what to wait for.
    std::chrono::steady_clock::time_point step(std::unique_lock<std::mutex>& lock);
    void failed(const std::string& why);
    void worked();
    bool sendPtt(std::unique_lock<std::mutex>& lock, bool on);
    void closeLink(std::unique_lock<std::mutex>& lock);
    // A call of the link, made without the lock.
    std::string unlocked(std::unique_lock<std::mutex>& lock,
                         const std::function<std::string()>& call);

    std::unique_ptr<RigLink> link_;
    const bool pttThroughRig_;
    const RigTiming timing_;

    mutable std::mutex mutex_;
    std::condition_variable confirmed_;
    bool wanted_ = false;
    PttState sent_ = PttState::OFF;
    bool mayBeOn_ = false;  // a PTT on went out and no PTT off was confirmed since
    bool open_ = false;
    bool linkBusy_ = false;  // the thread is in a call of the link
    bool answering_ = true;
    bool stopping_ = false;
    bool givenUp_ = false;  // endPtt() found no confirmation: no new connection
    std::string problem_;
    RigReading reading_;
    std::chrono::milliseconds pause_{0};  // before the next new connection
    std::chrono::steady_clock::time_point nextTry_{};
    std::chrono::steady_clock::time_point nextPoll_{};
    int wakeRead_ = -1;
    int wakeWrite_ = -1;
    int ackRead_ = -1;
    int ackWrite_ = -1;
    std::thread thread_;
};

}  // namespace trelvik

// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// A rig whose I/O runs on a thread of its own: PTT requests and the polling of frequency and
// mode never wait on the rig in the program's thread (setPtt(true) waits a bounded time for the
// confirmation). A rig that stops answering is tried again now and then; PTT is taken off when
// the rig is given up, and by the key line's signal handlers.

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "platform/rig/rig.h"

namespace trelvik {

struct RigTiming {
    std::chrono::milliseconds poll{1000};        // frequency and mode read this often
    std::chrono::milliseconds retry{3000};       // a rig that did not answer is tried again
    std::chrono::milliseconds pttConfirm{1500};  // setPtt(true) waits at most this long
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
    // The first failure since the rig last answered; "" while it answers.
    std::string problem() const override;

  private:
    enum class PttState { OFF, ON, UNKNOWN };
    void loop();
    void wake();
    // One step of the thread with the lock held; returns what to wait for.
    std::chrono::steady_clock::time_point step(std::unique_lock<std::mutex>& lock);
    void failed(const std::string& why);
    void answered();
    bool sendPtt(std::unique_lock<std::mutex>& lock, bool on);

    std::unique_ptr<RigLink> link_;
    const bool pttThroughRig_;
    const RigTiming timing_;

    mutable std::mutex mutex_;
    std::condition_variable confirmed_;
    bool wanted_ = false;
    PttState sent_ = PttState::OFF;
    bool open_ = false;
    bool answering_ = true;
    bool stopping_ = false;
    std::string problem_;
    RigReading reading_;
    std::chrono::steady_clock::time_point nextTry_{};
    std::chrono::steady_clock::time_point nextPoll_{};
    int wakeRead_ = -1;
    int wakeWrite_ = -1;
    int ackRead_ = -1;
    int ackWrite_ = -1;
    std::thread thread_;
};

}  // namespace trelvik

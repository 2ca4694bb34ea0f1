// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// One own receive period heard from the receiver's audio: the samples kept in memory while the
// period runs, the partner's pings found by a worker now and then, and the recording written
// when the period ends. The worker only runs inside the period and is never started so late
// that it could still be running when the transmit period begins.

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <future>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/audio/audio_input.h"
#include "receive/ping.h"
#include "receive/recordings.h"

namespace trelvik {

struct ListenerSettings {
    std::filesystem::path folder = RECORDINGS_FOLDER;  // where recordings go
    std::int64_t limitBytes = 1000LL * 1000 * 1000;    // the recordings' disk bound
    // Finder and writer run on the caller's thread, at fixed points of the program's time,
    // so a run on the simulated clock always shows the same (tests, headless scripts).
    bool synchronous = false;
};

class PeriodListener {
  public:
    // The finder looks again after this much more audio (longer when it runs slowly).
    static constexpr double FINDER_INTERVAL_SECONDS = 5.0;

    PeriodListener(AudioInput& input, ListenerSettings settings);
    ~PeriodListener();
    PeriodListener(const PeriodListener&) = delete;
    PeriodListener& operator=(const PeriodListener&) = delete;

    // The shortest period kept as a recording: anything shorter is the switch between two
    // periods, not a period heard.
    static constexpr double SHORTEST_RECORDING_SECONDS = 1.0;

    // A receive period begins at startUtcMicros and lasts lengthSeconds (negative: not known);
    // what the input held before is dropped, and so is what arrives past the length.
    void begin(std::int64_t startUtcMicros, const std::string& call, int periodNumber,
               const FinderSettings& finder, double lengthSeconds = -1.0);
    // One pass of the receive loop: the new samples are kept, a finder run is started when due
    // and when secondsLeft (until the period's expected end; negative: not known) leaves room for
    // it, and a finished run's pings are taken. True when the pings changed.
    bool poll(double secondsLeft);
    // The period ends: a running finder is waited for, a last run finds the pings of the
    // period's last seconds (when runs are quick), and the recording is written (by the
    // worker; on the simulated clock at once). A listener destroyed inside a period (the run
    // ends) writes its recording first.
    void end();
    // The operator's pitch (0: the finder's own choice again): the running period is looked at
    // again at it, and the following periods listen on it too.
    void tellTone(double toneHz);
    double toldToneHz() const { return toldToneHz_; }

    bool inPeriod() const { return inPeriod_; }
    int sampleRate() const;
    // The samples of the period (the running one, or the last one after end()).
    std::span<const float> samples() const;
    std::int64_t startUtcMicros() const { return startUtcMicros_; }
    const PeriodPings& pings() const { return pings_; }
    // The name of the last recording written ("" none yet).
    const std::string& lastRecording() const { return lastRecording_; }
    // A message for the operator, given once ("" none): recording stopped, input failed.
    std::string takeMessage();

  private:
    void takeArrived();
    void takeFinished(bool wait);
    void takeWritten(bool wait);
    void startFinder();

    AudioInput& input_;
    ListenerSettings settings_;
    FinderSettings finder_;
    bool inPeriod_ = false;
    std::int64_t startUtcMicros_ = 0;
    std::string call_;
    int periodNumber_ = 0;
    std::shared_ptr<std::vector<float>> samples_ = std::make_shared<std::vector<float>>();
    std::size_t mostSamples_ = ALL_ARRIVED;  // what the period's length holds
    PeriodPings pings_;
    std::size_t lookedAt_ = 0;                // samples the last finder run started with
    std::atomic<double> finderSeconds_{0.0};  // how long the last run took (real clock)
    std::future<PeriodPings> finding_;
    bool staleRun_ = false;  // the running run listens on a pitch no longer wanted
    double toldToneHz_ = 0.0;
    bool pingsChanged_ = false;
    struct Written {
        std::string message;  // "" when the recording was written
        bool stopRecording = false;
    };
    std::future<Written> writing_;
    std::string pendingName_;
    std::string lastRecording_;
    bool recordingStopped_ = false;
    bool inputFailureShown_ = false;
    std::string message_;
};

}  // namespace trelvik

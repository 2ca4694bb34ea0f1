// SPDX-License-Identifier: GPL-3.0-or-later

#include "receive/period_listener.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>

#include "platform/audio/audio_input.h"
#include "platform/pc/run_time_error.h"
#include "receive/ping_finder.h"
#include "receive/recordings.h"

namespace trelvik {

namespace {

// A finder run is started only when the period has at least this long to go, and three times
// as long as the last run took.
constexpr double FINDER_MARGIN_SECONDS = 2.0;
constexpr int WORKER_NICENESS = 10;
// The last run at the period's end looks at what came after the last run, when there is this
// much of it, and only when runs take less than the longest wait at the period's edge.
constexpr double FINAL_RUN_LEAST_SECONDS = 0.1;
constexpr double FINAL_RUN_LONGEST_SECONDS = 0.25;

// The worker threads give way to the program's own thread (the keyer's timing, the screen).
void giveWayToTheProgram() {
    ::setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), WORKER_NICENESS);
}

bool ready(const std::future<PeriodPings>& future) {
    return future.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

}  // namespace

PeriodListener::PeriodListener(AudioInput& input, ListenerSettings settings)
    : input_(input), settings_(std::move(settings)) {}

PeriodListener::~PeriodListener() {
    if (finding_.valid()) finding_.wait();
    // A run that ends inside a receive period keeps what the period had heard.
    if (inPeriod_) {
        settings_.synchronous = true;
        try {
            end();
        } catch (...) {
            // Nothing may leave a destructor; the recording is lost, the key line is not.
        }
    }
    if (writing_.valid()) writing_.wait();
}

int PeriodListener::sampleRate() const {
    return input_.sampleRate();
}

std::span<const float> PeriodListener::samples() const {
    return {samples_->data(), samples_->size()};
}

void PeriodListener::begin(std::int64_t startUtcMicros, const std::string& call, int periodNumber,
                           const FinderSettings& finder, double lengthSeconds) {
    if (inPeriod_) end();
    takeWritten(false);
    input_.discard();
    // A fresh buffer: the last period's may still be with the writer.
    samples_ = std::make_shared<std::vector<float>>();
    mostSamples_ =
        lengthSeconds < 0.0
            ? ALL_ARRIVED
            : static_cast<std::size_t>(std::llround(lengthSeconds * input_.sampleRate()));
    startUtcMicros_ = startUtcMicros;
    call_ = call;
    periodNumber_ = periodNumber;
    finder_ = finder;
    if (toldToneHz_ > 0.0) finder_.toneHz = toldToneHz_;
    pings_ = PeriodPings{};
    lookedAt_ = 0;
    pingsChanged_ = false;
    inPeriod_ = true;
}

void PeriodListener::takeArrived() {
    // Only what belongs to the period: what arrives past its length (the program was stopped
    // and goes on late) is dropped, so a stall neither fills the memory nor the recording.
    if (samples_->size() < mostSamples_) input_.take(*samples_, mostSamples_ - samples_->size());
    if (samples_->size() >= mostSamples_) input_.discard();
}

bool PeriodListener::poll(double secondsLeft) {
    if (!inPeriod_) return false;
    takeArrived();
    if (!inputFailureShown_ && !input_.failure().empty()) {
        inputFailureShown_ = true;
        message_ = "RX: " + input_.failure();
    }
    takeWritten(false);
    takeFinished(false);
    const double rate = input_.sampleRate();
    const double took = finderSeconds_.load();
    const double interval = std::max(FINDER_INTERVAL_SECONDS, 4.0 * took);
    const double margin = std::max(FINDER_MARGIN_SECONDS, 3.0 * took);
    const bool due = static_cast<double>(samples_->size() - lookedAt_) >= interval * rate;
    if (!finding_.valid() && due && (secondsLeft < 0.0 || secondsLeft > margin)) {
        startFinder();
        if (settings_.synchronous) takeFinished(true);
    }
    const bool changed = pingsChanged_;
    pingsChanged_ = false;
    return changed;
}

void PeriodListener::startFinder() {
    lookedAt_ = samples_->size();
    auto snapshot = std::make_shared<const std::vector<float>>(*samples_);
    const int rate = input_.sampleRate();
    const FinderSettings finder = finder_;
    std::atomic<double>* took = &finderSeconds_;
    const bool timed = !settings_.synchronous;
    auto job = [snapshot, rate, finder, took, timed] {
        if (timed) giveWayToTheProgram();
        const auto start = std::chrono::steady_clock::now();
        PeriodPings found = findPings(*snapshot, rate, finder);
        // Only the real clock's runs are timed: on the simulated clock nothing depends on speed.
        if (timed) {
            took->store(
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        }
        return found;
    };
    finding_ = std::async(settings_.synchronous ? std::launch::deferred : std::launch::async, job);
}

void PeriodListener::takeFinished(bool wait) {
    if (!finding_.valid()) return;
    if (!wait && !settings_.synchronous && !ready(finding_)) return;
    PeriodPings found = finding_.get();
    if (staleRun_) {
        staleRun_ = false;
        return;
    }
    pings_ = std::move(found);
    pingsChanged_ = true;
}

void PeriodListener::tellTone(double toneHz) {
    toldToneHz_ = toneHz;
    finder_.toneHz = toneHz;
    if (!inPeriod_) return;
    // What the period has heard so far is looked at again by the next pass; a run already
    // under way listens on the old pitch and is dropped.
    staleRun_ = finding_.valid();
    lookedAt_ = 0;
}

void PeriodListener::end() {
    if (!inPeriod_) return;
    inPeriod_ = false;
    takeArrived();
    // Waits only when a run was started against an end that came early (F8, "B", a pause).
    takeFinished(true);
    // The pings of the period's last seconds: a last run over the whole period, when runs are
    // quick enough not to hold up the transmit period (on the simulated clock always).
    const bool unheard =
        samples_->size() >
        lookedAt_ + static_cast<std::size_t>(FINAL_RUN_LEAST_SECONDS * input_.sampleRate());
    if (unheard && (settings_.synchronous || finderSeconds_.load() < FINAL_RUN_LONGEST_SECONDS)) {
        startFinder();
        takeFinished(true);
    }
    const double heardSeconds = static_cast<double>(samples_->size()) / input_.sampleRate();
    if (recordingStopped_ || heardSeconds < SHORTEST_RECORDING_SECONDS) return;
    takeWritten(true);
    const std::string name = recordingName(startUtcMicros_, call_, periodNumber_);
    auto samples = samples_;
    const int rate = input_.sampleRate();
    const ListenerSettings settings = settings_;
    auto job = [samples, rate, settings, name] {
        if (!settings.synchronous) giveWayToTheProgram();
        const StoredRecording stored =
            storeRecording(settings.folder, name, *samples, rate, settings.limitBytes);
        if (stored.tooLarge) return Written{"RX: a period is larger than --rx-disk-mb", false};
        if (stored.error == ERR_DISK_FULL) return Written{"RX: disk full, recording stopped", true};
        if (stored.error != 0) {
            // The folder, not the long name: the line has room for the reason.
            return Written{"RX: " + (settings.folder / "").string() + " cannot be written (" +
                               stored.reason + "), recording stopped",
                           true};
        }
        return Written{};
    };
    pendingName_ = name;
    writing_ = std::async(settings_.synchronous ? std::launch::deferred : std::launch::async, job);
    if (settings_.synchronous) takeWritten(true);
}

void PeriodListener::takeWritten(bool wait) {
    if (!writing_.valid()) return;
    if (!wait && !settings_.synchronous &&
        writing_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
        return;
    }
    const Written written = writing_.get();
    if (written.message.empty()) {
        lastRecording_ = pendingName_;
        return;
    }
    // One message, then no more recordings in this run; keying goes on.
    recordingStopped_ = recordingStopped_ || written.stopRecording;
    message_ = written.message;
}

std::string PeriodListener::takeMessage() {
    std::string message = std::move(message_);
    message_.clear();
    return message;
}

}  // namespace trelvik

// SPDX-License-Identifier: GPL-3.0-or-later

#include "keyer/keying_timeline.h"

#include <algorithm>

#include "platform/time/clock.h"

namespace trelvik {

namespace {
// A sleep may wake late: the last stretch before an edge is spun, as long as this machine's
// recent wake-up lateness needs (the 99.5th percentile of the last sleeps, with a margin; the
// 99.9th where that costs no more than a tenth of the dot), and never longer than a quarter of
// the dot or a few milliseconds: a machine that wakes later than that is not helped by a
// keyer spinning through whole elements, and every stretch keeps a sleep that goes on
// measuring. A rarer late wake is absorbed by the gaps.
constexpr std::int64_t SPIN_MARGIN_MICROS = 10;
constexpr std::int64_t FIRST_SPIN_MICROS = 250;
constexpr std::int64_t MAX_SPIN_MICROS = 3000;
constexpr long SPIN_UPDATE_SLEEPS = 64;
constexpr int CALIBRATION_SLEEPS = 20;
constexpr std::int64_t CALIBRATION_SLEEP_MICROS = 200;
}  // namespace

KeyingTimeline::KeyingTimeline(Clock& clock)
    : clock_(clock), spin_(FIRST_SPIN_MICROS), rareSpin_(FIRST_SPIN_MICROS) {
    if (clock_.simulated()) return;
    for (int i = 0; i < CALIBRATION_SLEEPS; ++i) {
        sleepMeasured(clock_.steadyMicros() + CALIBRATION_SLEEP_MICROS);
    }
}

std::int64_t KeyingTimeline::shortestStretch(std::int64_t nominalMicros, bool mark,
                                             std::int64_t dotMicros) {
    // A gap of two dots or more is a letter or word gap: it may give up to 0.4 dot and still
    // round to its own number of dots, with room for the line's own jitter; a mark or an
    // element gap gives a tenth of a dot.
    const bool longGap = !mark && nominalMicros >= 2 * dotMicros;
    const std::int64_t allowance = longGap ? dotMicros * 4 / 10 : dotMicros / 10;
    return std::max<std::int64_t>(0, nominalMicros - allowance);
}

std::int64_t KeyingTimeline::shortestFrom(bool endsMark, std::int64_t dotMicros) const {
    // Counted from the moment the opening write returned: the line took the edge somewhere
    // during the write, so the stretch is at least this long however long the write took.
    return lastEdge_ + shortestStretch(stretch_, endsMark, dotMicros);
}

void KeyingTimeline::start() {
    nextEdge_ = clock_.steadyMicros();
    lastEdge_ = nextEdge_;
    stretch_ = 0;
    running_ = true;
}

void KeyingTimeline::reachEdge(bool endsMark, std::int64_t dotMicros,
                               std::int64_t rebaseLimitMicros, bool counted) {
    dot_ = dotMicros;
    const std::int64_t now = clock_.steadyMicros();
    if (!running_) {
        start();
        target_ = now;
        due_ = now;
        issued_ = now;
        return;
    }
    const std::int64_t earliest = shortestFrom(endsMark, dotMicros);
    if (now - nextEdge_ > rebaseLimitMicros) {
        // Too late to catch up: a new chain from here, the stretch before still kept whole.
        ++rebases_;
        if (counted) ++stalls_;
        nextEdge_ = std::max(now, earliest);
        stretch_ = 0;
    }
    due_ = nextEdge_;
    target_ = std::max(nextEdge_, earliest);
    if (now < target_) wait(target_);
    issued_ = clock_.steadyMicros();
}

void KeyingTimeline::edgeMade(bool counted) {
    const std::int64_t made = clock_.steadyMicros();
    const std::int64_t write = made - issued_;
    noteWrite(write);
    // A late edge: the write was issued late, or it hung longer than this line's writes take
    // (a slow port's every write is not a stall).
    const bool late = issued_ - target_ > dot_ / 10 || write - usualWrite_ > dot_ / 10;
    if (late && counted) ++stalls_;
    lastEdge_ = made;
    stretch_ = 0;
}

void KeyingTimeline::noteWrite(std::int64_t micros) {
    writes_[static_cast<std::size_t>(writeCount_) % writes_.size()] = micros;
    ++writeCount_;
    // Known from the first writes on, then brought up to date now and then.
    const bool early = writeCount_ <= static_cast<long>(FIRST_WRITES);
    if (!early && writeCount_ % static_cast<long>(writes_.size()) != 0) return;
    const std::size_t n = std::min(writes_.size(), static_cast<std::size_t>(writeCount_));
    std::array<std::int64_t, WRITE_SAMPLES> sorted = writes_;
    const auto middle = sorted.begin() + static_cast<std::ptrdiff_t>(n / 2);
    std::nth_element(sorted.begin(), middle, sorted.begin() + static_cast<std::ptrdiff_t>(n));
    usualWrite_ = *middle;
}

void KeyingTimeline::wait(std::int64_t target) {
    if (clock_.simulated()) {
        clock_.waitUntilSteady(target);
        return;
    }
    const std::int64_t spin = spinMicros();
    const std::int64_t wake = target - spin;
    if (wake > clock_.steadyMicros()) sleepMeasured(wake);
    while (clock_.steadyMicros() < target) {
    }
}

void KeyingTimeline::sleepMeasured(std::int64_t wake) {
    clock_.sleepUntilSteady(wake);
    const std::int64_t late = clock_.steadyMicros() - wake;
    lateness_[static_cast<std::size_t>(sleeps_) % lateness_.size()] = late;
    ++sleeps_;
    if (sleeps_ % SPIN_UPDATE_SLEEPS == 0 || sleeps_ == CALIBRATION_SLEEPS) {
        const std::size_t n = std::min(lateness_.size(), static_cast<std::size_t>(sleeps_));
        std::array<std::int64_t, LATENESS_SAMPLES> sorted = lateness_;
        const auto end = sorted.begin() + static_cast<std::ptrdiff_t>(n);
        const auto quantile = [&](std::size_t perMille) {
            const auto at = sorted.begin() + static_cast<std::ptrdiff_t>(n * perMille / 1000);
            std::nth_element(sorted.begin(), at, end);
            return std::clamp<std::int64_t>(*at + SPIN_MARGIN_MICROS, 0, MAX_SPIN_MICROS);
        };
        spin_ = quantile(995);
        rareSpin_ = quantile(999);
    }
}

std::int64_t KeyingTimeline::spinMicros() const {
    return std::min(std::max(spin_, std::min(rareSpin_, dot_ / 10)), dot_ / 4);
}

std::int64_t KeyingTimeline::nextGapEnd() const {
    return std::max(nextEdge_, shortestFrom(false, dot_));
}

std::int64_t KeyingTimeline::remaining() const {
    return nextGapEnd() - clock_.steadyMicros();
}

}  // namespace trelvik

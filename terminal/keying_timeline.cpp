#include "terminal/keying_timeline.h"

#include <algorithm>

#include "platform/clock.h"

namespace trelvik {

namespace {
// A sleep may wake late: the last stretch before an edge is spun, as long as this machine's
// recent wake-up lateness needs (the 99.5th percentile of the last sleeps, with a margin),
// and never longer than a few milliseconds. A rarer late wake is absorbed by the gaps.
constexpr std::int64_t SPIN_MARGIN_MICROS = 10;
constexpr std::int64_t FIRST_SPIN_MICROS = 250;
constexpr std::int64_t MAX_SPIN_MICROS = 3000;
constexpr long SPIN_UPDATE_SLEEPS = 64;
constexpr int CALIBRATION_SLEEPS = 20;
constexpr std::int64_t CALIBRATION_SLEEP_MICROS = 200;
}  // namespace

KeyingTimeline::KeyingTimeline(Clock& clock) : clock_(clock), spin_(FIRST_SPIN_MICROS) {
    if (clock_.simulated()) return;
    for (int i = 0; i < CALIBRATION_SLEEPS; ++i) {
        sleepMeasured(clock_.steadyMicros() + CALIBRATION_SLEEP_MICROS);
    }
}

std::int64_t KeyingTimeline::shortestStretch(std::int64_t nominalMicros, bool mark,
                                             std::int64_t dotMicros) {
    // A gap of two dots or more is a letter or word gap: it may give up to 0.3 dot, so that it
    // still rounds to its own number of dots; an element gap gives a tenth of a dot. A mark
    // gives only the time its opening write took, up to a tenth of a dot (see edgeMade).
    const bool longGap = !mark && nominalMicros >= 2 * dotMicros;
    const std::int64_t allowance = longGap ? dotMicros * 3 / 10 : dotMicros / 10;
    return std::max<std::int64_t>(0, nominalMicros - allowance);
}

std::int64_t KeyingTimeline::shortestFrom(bool endsMark, std::int64_t dotMicros) const {
    // A mark counts from its opening write's issue, or from a tenth of a dot before the write
    // returned when it hung: the line saw the edge somewhere in between.
    if (endsMark) return std::max(lastIssued_, lastEdge_ - dotMicros / 10) + stretch_;
    return lastEdge_ + shortestStretch(stretch_, false, dotMicros);
}

void KeyingTimeline::start() {
    nextEdge_ = clock_.steadyMicros();
    lastEdge_ = nextEdge_;
    lastIssued_ = nextEdge_;
    stretch_ = 0;
    running_ = true;
}

void KeyingTimeline::reachEdge(bool endsMark, std::int64_t dotMicros,
                               std::int64_t rebaseLimitMicros) {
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
        ++stalls_;
        nextEdge_ = std::max(now, earliest);
        stretch_ = 0;
    }
    due_ = nextEdge_;
    target_ = std::max(nextEdge_, earliest);
    if (now < target_) wait(target_);
    issued_ = clock_.steadyMicros();
}

void KeyingTimeline::edgeMade() {
    const std::int64_t made = clock_.steadyMicros();
    lastLateness_ = made - target_;
    if (lastLateness_ > dot_ / 10) ++stalls_;
    lastEdge_ = made;
    lastIssued_ = issued_;
    stretch_ = 0;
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
        const auto quantile = sorted.begin() + static_cast<std::ptrdiff_t>(n * 995 / 1000);
        std::nth_element(sorted.begin(), quantile, sorted.begin() + static_cast<std::ptrdiff_t>(n));
        spin_ = std::clamp<std::int64_t>(*quantile + SPIN_MARGIN_MICROS, 0, MAX_SPIN_MICROS);
    }
}

std::int64_t KeyingTimeline::spinMicros() const {
    return spin_;
}

std::int64_t KeyingTimeline::nextGapEnd() const {
    return std::max(nextEdge_, shortestFrom(false, dot_));
}

std::int64_t KeyingTimeline::remaining() const {
    return nextGapEnd() - clock_.steadyMicros();
}

}  // namespace trelvik

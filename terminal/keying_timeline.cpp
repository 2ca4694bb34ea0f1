#include "terminal/keying_timeline.h"

#include <algorithm>

#include "platform/clock.h"

namespace trelvik {

namespace {
// A sleep may wake late on a busy machine: the last stretch before an edge is spun, wider
// than the clock's own spin.
constexpr std::int64_t EDGE_SPIN_MICROS = 250;
}  // namespace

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
    const std::int64_t now = clock_.steadyMicros();
    if (target - now > EDGE_SPIN_MICROS) clock_.waitUntilSteady(target - EDGE_SPIN_MICROS);
    while (clock_.steadyMicros() < target) {
    }
}

std::int64_t KeyingTimeline::nextGapEnd() const {
    return std::max(nextEdge_, shortestFrom(false, dot_));
}

std::int64_t KeyingTimeline::remaining() const {
    return nextGapEnd() - clock_.steadyMicros();
}

}  // namespace trelvik

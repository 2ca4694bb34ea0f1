#include "terminal/keying_timeline.h"

#include <algorithm>

#include "platform/clock.h"

namespace trelvik {

namespace {
// A sleep may wake late on a busy machine: the last stretch before an edge is spun, wider
// than the clock's own spin.
constexpr std::int64_t EDGE_SPIN_MICROS = 250;
}  // namespace

void KeyingTimeline::start() {
    nextEdge_ = clock_.steadyMicros();
    lastEdge_ = nextEdge_;
    stretch_ = 0;
    running_ = true;
}

void KeyingTimeline::reachEdge(bool endsMark, std::int64_t rebaseLimitMicros) {
    const std::int64_t now = clock_.steadyMicros();
    if (!running_ || now - nextEdge_ > rebaseLimitMicros) {
        if (running_) ++rebases_;
        start();
        return;
    }
    const std::int64_t shortest = endsMark ? stretch_ : stretch_ / 2;
    const std::int64_t target = std::max(nextEdge_, lastEdge_ + shortest);
    if (now < target) {
        wait(target);
        lastEdge_ = target;
    } else {
        lastEdge_ = now;
    }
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
    return std::max(nextEdge_, lastEdge_ + stretch_ / 2);
}

std::int64_t KeyingTimeline::remaining() const {
    return nextGapEnd() - clock_.steadyMicros();
}

}  // namespace trelvik

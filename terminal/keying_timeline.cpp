#include "terminal/keying_timeline.h"

#include "platform/clock.h"

namespace trelvik {

namespace {
constexpr std::int64_t EDGE_SPIN_MICROS = 250;
}  // namespace

std::int64_t KeyingTimeline::reachEdge(std::int64_t rebaseLimitMicros) {
    const std::int64_t now = clock_.steadyMicros();
    if (!running_ || now - nextEdge_ > rebaseLimitMicros) {
        if (running_) ++rebases_;
        nextEdge_ = now;
        running_ = true;
        return 0;
    }
    if (now < nextEdge_) {
        if (clock_.simulated()) {
            clock_.waitUntilSteady(nextEdge_);
        } else {
            // A sleep may wake late on a busy machine: the last stretch before an edge is
            // spun, wider than the clock's own spin.
            if (nextEdge_ - now > EDGE_SPIN_MICROS)
                clock_.waitUntilSteady(nextEdge_ - EDGE_SPIN_MICROS);
            while (clock_.steadyMicros() < nextEdge_) {
            }
        }
        return 0;
    }
    return now - nextEdge_;
}

std::int64_t KeyingTimeline::remaining() const {
    return nextEdge_ - clock_.steadyMicros();
}

}  // namespace trelvik

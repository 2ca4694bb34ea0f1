#include "terminal/keying_timeline.h"

#include "platform/clock.h"

namespace trelvik {

std::int64_t KeyingTimeline::reachEdge(std::int64_t rebaseLimitMicros) {
    const std::int64_t now = clock_.steadyMicros();
    if (!running_ || now - nextEdge_ > rebaseLimitMicros) {
        nextEdge_ = now;
        running_ = true;
        return 0;
    }
    if (now < nextEdge_) {
        clock_.waitUntilSteady(nextEdge_);
        return 0;
    }
    return now - nextEdge_;
}

std::int64_t KeyingTimeline::remaining() const {
    return nextEdge_ - clock_.steadyMicros();
}

}  // namespace trelvik

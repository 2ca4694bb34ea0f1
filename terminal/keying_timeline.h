#pragma once
// An absolute timeline for keying edges: each edge is due at the start of the chain plus the sum
// of the durations before it, so waits never add up to drift. An edge that comes late (the
// machine stalled, gap work overran) keeps the element after it whole and catches up in the
// gaps, each of which may shrink to half its length until the edges are back on the timeline.
// An edge later than the rebase limit (a pause between texts, a tune) starts a new chain.

#include <cstdint>

namespace trelvik {

class Clock;

class KeyingTimeline {
  public:
    explicit KeyingTimeline(Clock& clock) : clock_(clock) {}

    // A chain starts now.
    void start();
    // Waits until the next edge is due. endsMark: the stretch that this edge ends is key down
    // (kept whole), else key up (may shrink to catch up).
    void reachEdge(bool endsMark, std::int64_t rebaseLimitMicros);
    // The next edge comes this much later.
    void advance(std::int64_t micros) {
        nextEdge_ += micros;
        stretch_ += micros;
    }
    // Microseconds left in the running gap before the next key-down edge (negative when past).
    std::int64_t remaining() const;
    // When the next key-down edge will be made.
    std::int64_t nextGapEnd() const;
    bool running() const { return running_; }
    // The chain ends: the next edge starts a new one.
    void stop() { running_ = false; }
    // Chains started because an edge was found too late (not counting the first of a text).
    long rebases() const { return rebases_; }

  private:
    void wait(std::int64_t target);

    Clock& clock_;
    std::int64_t nextEdge_ = 0;  // on the ideal timeline
    std::int64_t lastEdge_ = 0;  // when the previous edge was made
    std::int64_t stretch_ = 0;   // ideal length since the previous edge
    bool running_ = false;
    long rebases_ = 0;
};

}  // namespace trelvik

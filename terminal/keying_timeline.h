#pragma once
// An absolute timeline for keying edges: each edge is due at the start of the chain plus the sum
// of the durations before it, so waits never add up to drift. An edge found late by more than
// the rebase limit (a long pause between texts, a tune in a gap) starts a new chain at once
// instead of shortening the elements that follow.

#include <cstdint>

namespace trelvik {

class Clock;

class KeyingTimeline {
  public:
    explicit KeyingTimeline(Clock& clock) : clock_(clock) {}

    // Waits until the next edge is due. Returns how late it was reached (0 when on time or
    // when a new chain was started).
    std::int64_t reachEdge(std::int64_t rebaseLimitMicros);
    // The next edge comes this much after the previous one.
    void advance(std::int64_t micros) { nextEdge_ += micros; }
    // Microseconds left until the next edge (negative when it is past).
    std::int64_t remaining() const;
    std::int64_t nextEdge() const { return nextEdge_; }
    bool running() const { return running_; }
    // The chain ends: the next edge starts a new one.
    void stop() { running_ = false; }
    // Chains started because an edge was found too late (not counting the first of a text).
    long rebases() const { return rebases_; }

  private:
    Clock& clock_;
    std::int64_t nextEdge_ = 0;
    bool running_ = false;
    long rebases_ = 0;
};

}  // namespace trelvik

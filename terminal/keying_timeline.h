#pragma once
// An absolute timeline for keying edges: each edge is due at the start of the chain plus the sum
// of the durations before it, so waits never add up to drift. The real time of every edge is
// taken when its write has returned, and no stretch is made shorter than its nominal length
// less a tenth of a dot (a letter or word gap: less 0.3 dot, so it is still read as the gap it
// is), measured from that real time. So an edge that comes late (the machine stalled, a write
// hung, gap work overran) keeps every element after it whole, and the gaps catch up by those
// allowances until the edges are back on the timeline. An edge later than the rebase limit (a
// pause between texts, a tune) starts a new chain.

#include <array>
#include <cstdint>

namespace trelvik {

class Clock;

class KeyingTimeline {
  public:
    // On the real clock, measures how late this machine wakes from short sleeps first.
    explicit KeyingTimeline(Clock& clock);

    // A chain starts now.
    void start();
    // Waits until the next edge is due. endsMark: the stretch that this edge ends is key down,
    // else key up; dotMicros: the dot of the text being keyed.
    void reachEdge(bool endsMark, std::int64_t dotMicros, std::int64_t rebaseLimitMicros);
    // The edge's write has returned: its real time is now.
    void edgeMade();
    // Where the edge being made lies on the ideal timeline (the chain's start plus the nominal
    // stretches), for a line that places edges ahead of time.
    std::int64_t dueMicros() const { return due_; }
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
    // Edges made later than a tenth of a dot after they were due (rebased ones included).
    long stalls() const { return stalls_; }
    // How late the last edge was made after it was due (its write included), in microseconds.
    std::int64_t lastLatenessMicros() const { return lastLateness_; }
    // The spin before each edge as last measured (real clock), for the benchmark's figures.
    std::int64_t currentSpinMicros() const { return spinMicros(); }

    // The shortest a gap of nominal length may come out (a mark: see shortestFrom).
    static std::int64_t shortestStretch(std::int64_t nominalMicros, bool mark,
                                        std::int64_t dotMicros);

  private:
    void wait(std::int64_t target);
    void sleepMeasured(std::int64_t wake);
    // How long before an edge the wait stops sleeping and spins (real clock).
    std::int64_t spinMicros() const;
    // The earliest the next edge may be made.
    std::int64_t shortestFrom(bool endsMark, std::int64_t dotMicros) const;

    Clock& clock_;
    std::int64_t nextEdge_ = 0;    // on the ideal timeline
    std::int64_t lastEdge_ = 0;    // when the previous edge's write returned
    std::int64_t lastIssued_ = 0;  // when it was issued
    std::int64_t issued_ = 0;      // when the edge being made was issued
    std::int64_t stretch_ = 0;     // ideal length since the previous edge
    std::int64_t target_ = 0;      // when the edge being made was due
    std::int64_t due_ = 0;         // its place on the ideal timeline
    std::int64_t dot_ = 0;         // of the edge being made
    std::int64_t lastLateness_ = 0;
    bool running_ = false;
    long rebases_ = 0;
    static constexpr std::size_t LATENESS_SAMPLES = 512;
    std::array<std::int64_t, LATENESS_SAMPLES> lateness_{};  // of the last sleeps, a ring
    long sleeps_ = 0;
    std::int64_t spin_;  // before each edge, from the lateness measured
    long stalls_ = 0;
};

}  // namespace trelvik

// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// An absolute timeline for keying edges: each edge is due at the start of the chain plus the sum
// of the durations before it, so waits never add up to drift. The real time of every edge is
// taken when its write has returned, and no stretch is made shorter than its nominal length
// less a tenth of a dot (a letter or word gap: less 0.4 dot, so it is still read as the gap it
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
    // else key up; dotMicros: the dot of the text being keyed; counted: a late edge counts as
    // a stall (the line keys something).
    void reachEdge(bool endsMark, std::int64_t dotMicros, std::int64_t rebaseLimitMicros,
                   bool counted = true);
    // The edge's write has returned: its real time is now.
    void edgeMade(bool counted = true);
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
    // Edges issued later than a tenth of a dot after they were due, or whose write hung a
    // tenth of a dot longer than usual (rebased ones included).
    long stalls() const { return stalls_; }
    // The spin before each edge as last measured (real clock), for the benchmark's figures.

    // The shortest a gap of nominal length may come out (a mark: see shortestFrom).
    static std::int64_t shortestStretch(std::int64_t nominalMicros, bool mark,
                                        std::int64_t dotMicros);

  private:
    void wait(std::int64_t target);
    void sleepMeasured(std::int64_t wake);
    void noteWrite(std::int64_t micros);
    // How long before an edge the wait stops sleeping and spins (real clock).
    std::int64_t spinMicros() const;
    // The earliest the next edge may be made.
    std::int64_t shortestFrom(bool endsMark, std::int64_t dotMicros) const;

    Clock& clock_;
    std::int64_t nextEdge_ = 0;  // on the ideal timeline
    std::int64_t lastEdge_ = 0;  // when the previous edge's write returned
    std::int64_t issued_ = 0;    // when the edge being made was issued
    std::int64_t stretch_ = 0;   // ideal length since the previous edge
    std::int64_t target_ = 0;    // when the edge being made was due
    std::int64_t due_ = 0;       // its place on the ideal timeline
    std::int64_t dot_ = 0;       // of the edge being made
    bool running_ = false;
    long rebases_ = 0;
    static constexpr std::size_t LATENESS_SAMPLES = 512;
    std::array<std::int64_t, LATENESS_SAMPLES> lateness_{};  // of the last sleeps, a ring
    long sleeps_ = 0;
    std::int64_t spin_;      // before each edge, from the lateness measured
    std::int64_t rareSpin_;  // what a rarer late wake would need
    long stalls_ = 0;
    static constexpr std::size_t WRITE_SAMPLES = 64;
    static constexpr std::size_t FIRST_WRITES = 8;
    std::array<std::int64_t, WRITE_SAMPLES> writes_{};  // how long the last writes took
    long writeCount_ = 0;
    std::int64_t usualWrite_ = 0;  // their median
};

}  // namespace trelvik

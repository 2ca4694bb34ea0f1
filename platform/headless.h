#pragma once
// The headless front end: input from a script, time from the simulated clock, snapshots to
// a folder. One command a line; "#" at the start or after a blank begins a comment:
//   key NAME [caps] [num]   a named key (Enter, F1, Alt+X, Ctrl+T, a single character, ...)
//   type TEXT               every character after the first blank, one press each
//   click ROW COL           left press seen by one mouse read, at the centre of that cell
//   rclick ROW COL          the same with the right button
//   wait SECONDS            let that much program time pass
//   until HH:MM:SS          let time pass until that UT time of day (one just passed, less
//                           than 12 hours ago, counts as reached)
//   snap NAME               DIR/NAME.txt and DIR/NAME.png of the screen now
// Each input is taken when the program next polls and finds nothing; after the last step
// the program is ended as by Alt+X. finish() writes final.txt, final.png and keying.tsv.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/front_end.h"
#include "platform/keying_line.h"

namespace trelvik {

class SimulatedClock;

struct ScriptStep {
    enum class Kind { KEY, TYPE, CLICK, RCLICK, WAIT, UNTIL, SNAP };
    Kind kind = Kind::KEY;
    std::string text;       // key name, typed text, snap name
    bool capsLock = false;  // lock states after a key name
    bool numLock = false;
    int row = 0;  // click
    int column = 0;
    std::int64_t micros = 0;  // wait: duration; until: UT time of day in microseconds
    int line = 0;             // script line, for messages
};

// Parses a whole script; on error returns false with "script line N: ..." in error.
bool parseScript(const std::string& text, std::vector<ScriptStep>& steps, std::string& error);

class HeadlessFrontEnd : public FrontEnd {
  public:
    // clock may be null (real clock: wait and until then sleep).
    HeadlessFrontEnd(std::vector<ScriptStep> steps, std::string snapDir, SimulatedClock* clock);
    std::string name() const override { return "headless"; }
    void idle(Pc& pc) override;
    void finish(const Screen& screen) override;
    bool scriptDone() const { return next_ >= steps_.size() && !waiting_; }
    // Called by idle() when the script has ended: the program is ended as by Alt+X.
    bool endRequested() const { return endRequested_; }

    void snap(const Screen& screen, const std::string& name) const;

    // The recording keying line whose edges finish() writes as keying.tsv (set by Pc).
    // forgetKeying() keeps a copy of its edges when the line goes away before the end.
    void recordKeying(const RecordingKeyingLine* line);
    void forgetKeying(const RecordingKeyingLine* line);

  private:
    std::vector<KeyingEdge> keyingEdges() const;
    const RecordingKeyingLine* keyingLine_ = nullptr;
    std::vector<KeyingEdge> keptEdges_;
    bool keyingUsed_ = false;
    bool waitOnSteady_ = false;  // wait counts program time, until the time of day
    int clickTurns_ = 0;
    long turnsAfterEnd_ = 0;

    std::vector<ScriptStep> steps_;
    std::size_t next_ = 0;
    std::string snapDir_;
    SimulatedClock* clock_;
    bool waiting_ = false;
    std::int64_t waitUntilUtc_ = 0;
    bool endRequested_ = false;
};

}  // namespace trelvik

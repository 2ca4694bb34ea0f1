// SPDX-License-Identifier: GPL-3.0-or-later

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
//   hold SECONDS            that much real time passes while the program's clock stands
//                           still: a signal sent meanwhile meets the run where it is
// Each input is taken when the program next polls and finds nothing; after the last step
// the program is ended as by Alt+X. finish() writes final.txt, final.png and keying.tsv.

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/keying/keying_line.h"
#include "platform/keying/keying_tsv_file.h"
#include "platform/pc/front_end.h"

namespace trelvik {

class SimulatedClock;

struct ScriptStep {
    enum class Kind { KEY, TYPE, CLICK, RCLICK, WAIT, UNTIL, SNAP, HOLD };
    Kind kind = Kind::KEY;
    std::string text;       // key name, typed text, snap name
    bool capsLock = false;  // lock states after a key name
    bool numLock = false;
    int row = 0;  // click
    int column = 0;
    std::int64_t micros = 0;  // wait, hold: duration; until: UT time of day in microseconds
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

    // The recording keying line whose edges go to keying.tsv as they come (set by Pc);
    // forgetKeying() when the line goes away before the end.
    void recordKeying(RecordingKeyingLine* line);
    void forgetKeying(RecordingKeyingLine* line);
    // Whether recorded lines also keep their edges in memory (tests read them there); a
    // run of the program keeps none, so its memory stays flat however long it runs.
    void keepKeyingEdges(bool keep) { keepKeyingEdges_ = keep; }
    // Whether a snapshot or keying.tsv could not be written: the run did not do all it was
    // asked to.
    bool outputFailed() const override { return outputFailed_; }

  private:
    void cannotWrite(const std::string& path) const;

    KeyingTsvFile keyingFile_;
    RecordingKeyingLine* keyingLine_ = nullptr;
    bool keepKeyingEdges_ = true;
    mutable bool outputFailed_ = false;
    bool waitOnSteady_ = false;  // wait counts program time, until the time of day
    int clickTurns_ = 0;
    long turnsAfterEnd_ = 0;

    std::vector<ScriptStep> steps_;
    std::size_t next_ = 0;
    std::string snapDir_;
    SimulatedClock* clock_;
    bool waiting_ = false;
    std::int64_t waitUntilUtc_ = 0;
    std::chrono::steady_clock::time_point holdUntil_{};
    bool endRequested_ = false;
};

}  // namespace trelvik

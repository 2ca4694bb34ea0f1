// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The PC speaker. Every tone takes its real time on the program's clock, heard or not: the
// terminal uses silent notes as timed pauses.

#include <string_view>
#include <vector>

namespace trelvik {

class Clock;
class FrontEnd;

inline constexpr double TICKS_PER_SECOND = 18.2;
inline constexpr double SILENT_TONE_HZ = 32000.0;

struct Note {
    double frequencyHz = 0.0;  // 0 for a rest
    double soundMicros = 0.0;  // tone on
    double restMicros = 0.0;   // silence after it (staccato/normal articulation)
};

// Parses the speaker music language (T, O, L, MN/ML/MS, MF/MB, A..G with + # -, dotted
// lengths, N0 and Nn, P rests, < >). Unknown characters are skipped.
std::vector<Note> parseTune(std::string_view text);

class Speaker {
  public:
    Speaker(Clock& clock, FrontEnd& frontEnd) : clock_(clock), frontEnd_(frontEnd) {}
    void beep();
    void tone(double frequencyHz, double ticks);
    void playTune(std::string_view text);
    void play(const std::vector<Note>& notes);

  private:
    Clock& clock_;
    FrontEnd& frontEnd_;
};

}  // namespace trelvik

// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/sound/speaker.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/pc/front_end.h"
#include "platform/time/clock.h"

namespace trelvik {
namespace {

// Records what the speaker asks of the front end, with the simulated time of each call.
class SoundLog : public FrontEnd {
  public:
    // Only a reference to the clock is kept, so the clock must outlive the log. Give the Speaker
    // the same clock, or the recorded times mean nothing.
    explicit SoundLog(Clock& clock) : clock_(clock) {}
    std::string name() const override { return "sound log"; }
    void soundOn(double hz) override { events.push_back({clock_.steadyMicros(), hz}); }
    // Off is logged as 0 Hz, so a test tells an off from an on by the frequency alone.
    void soundOff() override { events.push_back({clock_.steadyMicros(), 0.0}); }
    struct Event {
        std::int64_t micros;
        double hz;
    };
    std::vector<Event> events;

  private:
    Clock& clock_;
};

// Adds sounding and silent parts without rounding; a caller comparing with the clock's whole
// microseconds must round the sum itself.
double totalMicros(const std::vector<Note>& notes) {
    double total = 0.0;
    for (const Note& note : notes) total += note.soundMicros + note.restMicros;
    return total;
}

// The leading "ms" is replaced by MN before any note is reached, so the 7/8 share applies and not
// the 3/4 of MS. Lower case is accepted like upper case.
TEST(ParseTune, StartUpTuneNotesAndLengths) {
    const std::vector<Note> notes = parseTune("ms T255 O2 L16 MN  G+ D+ L7 F");
    ASSERT_EQ(notes.size(), 3u);
    // A whole note is four beats of 60e6 / T microseconds, hence 240e6 / T. At T255 a sixteenth
    // lasts 240e6 / 4080, about 58823.5, and a seventh about 134453.8.
    const double sixteenth = 240.0e6 / (255.0 * 16);
    const double seventh = 240.0e6 / (255.0 * 7);
    EXPECT_NEAR(notes[0].soundMicros + notes[0].restMicros, sixteenth, 1e-6);
    EXPECT_NEAR(notes[2].soundMicros + notes[2].restMicros, seventh, 1e-6);
    EXPECT_NEAR(notes[0].soundMicros, sixteenth * 7 / 8, 1e-6) << "MN: 7/8 of the length sounds";
    // G sharp is one semitone above G, D sharp in the same octave lower than both.
    EXPECT_NEAR(notes[0].frequencyHz / notes[1].frequencyHz, std::pow(2.0, 5.0 / 12), 1e-9);
    EXPECT_NEAR(notes[2].frequencyHz / notes[1].frequencyHz, std::pow(2.0, 2.0 / 12), 1e-9);
}

TEST(ParseTune, ArticulationDotsRestsAndOctaves) {
    struct Case {
        std::string tune;
        double totalMicros;
        double firstSoundFraction;
    };
    const double quarterAt120 = 500000.0;
    // Each dot multiplies the length by 1.5, so two dots give 2.25 and not the 1.75 of written
    // music. For T60 L2 the length is 240e6 / (60 * 2) = 2.0e6.
    const std::vector<Case> cases = {
        {"C", quarterAt120, 7.0 / 8},  // defaults: T120 L4 MN
        {"ML C", quarterAt120, 1.0},
        {"MS C", quarterAt120, 3.0 / 4},
        {"C8", quarterAt120 / 2, 7.0 / 8},  // length after the note
        {"C.", quarterAt120 * 1.5, 7.0 / 8},
        {"C..", quarterAt120 * 2.25, 7.0 / 8},
        {"P2", quarterAt120 * 2, 0.0},
        {"N0", quarterAt120, 0.0},
        {"MF T60 L2 N0", 2.0e6, 0.0},
        {"MB C D", quarterAt120 * 2, 7.0 / 8},
        {"x?! C", quarterAt120, 7.0 / 8},  // unknown characters are skipped
        // Dots past sixteen add nothing: the note stays a finite time.
        {"C" + std::string(2000, '.'), quarterAt120 * std::pow(1.5, 16), 7.0 / 8},
    };
    for (const Case& c : cases) {
        const std::vector<Note> notes = parseTune(c.tune);
        ASSERT_FALSE(notes.empty()) << c.tune;
        EXPECT_NEAR(totalMicros(notes), c.totalMicros, 1e-6) << c.tune;
        const Note& first = notes.front();
        // The share is taken of the whole note, so it does not depend on tempo: a plain C sounds
        // 437500 of 500000. A rest has no sounding part and gives 0.
        EXPECT_NEAR(first.soundMicros / (first.soundMicros + first.restMicros),
                    c.firstSoundFraction, 1e-12)
            << c.tune;
    }
    const double c4 = parseTune("O4 C").front().frequencyHz;
    EXPECT_NEAR(parseTune("O3 > C").front().frequencyHz, c4, 1e-9);
    EXPECT_NEAR(parseTune("O4 < C").front().frequencyHz, c4 / 2, 1e-9);
    EXPECT_NEAR(parseTune("O4 C#").front().frequencyHz, parseTune("O4 D-").front().frequencyHz,
                1e-9);
    EXPECT_NEAR(parseTune("O2 A").front().frequencyHz, 220.0, 1e-9);
    // N counts semitones from 1 at the C of octave 0, so N46 is 45 semitones up: three octaves and
    // nine semitones, the A one octave above O2 A.
    EXPECT_NEAR(parseTune("N46").front().frequencyHz, 440.0, 1e-9);
}

TEST(Speaker, SilentNoteAsTimedPauseTakesExactlyItsTime) {
    SimulatedClock clock(0);
    SoundLog log(clock);
    Speaker speaker(clock, log);
    speaker.playTune("MF T32 O2 L30 MN N0");
    // 240e6 / (32 * 30) is a whole 250000, so the comparison can be exact.
    EXPECT_EQ(clock.steadyMicros(), 250000);
    EXPECT_TRUE(log.events.empty()) << "a rest sounds nothing";
}

TEST(Speaker, TuneTimeLiesOnOneTimelineWithSoundOnAndOff) {
    SimulatedClock clock(0);
    SoundLog log(clock);
    Speaker speaker(clock, log);
    const char* tune = "ms T255 O2 L16 MN  G+ D+ L7 F";
    speaker.playTune(tune);
    const std::vector<Note> notes = parseTune(tune);
    EXPECT_EQ(clock.steadyMicros(), std::llround(totalMicros(notes)));
    ASSERT_EQ(log.events.size(), 6u);
    // The running time stays fractional and is rounded only for comparison, so rounding errors
    // must not add up from note to note. The second off falls at 110294.1 and is expected at
    // 110294; rounding each part first would give 58824 + 51471 = 110295.
    double elapsed = 0.0;
    for (std::size_t i = 0; i < notes.size(); ++i) {
        // Even entries are the ons and odd entries the offs, one pair per note.
        EXPECT_EQ(log.events[2 * i].micros, std::llround(elapsed));
        EXPECT_DOUBLE_EQ(log.events[2 * i].hz, notes[i].frequencyHz);
        elapsed += notes[i].soundMicros;
        EXPECT_EQ(log.events[2 * i + 1].micros, std::llround(elapsed));
        EXPECT_EQ(log.events[2 * i + 1].hz, 0.0);
        elapsed += notes[i].restMicros;
    }
}

TEST(Speaker, ToneTicksAndSilence) {
    SimulatedClock clock(0);
    SoundLog log(clock);
    Speaker speaker(clock, log);
    // Lengths are in ticks of 18.2 to the second, so 18.2 ticks are 1 s and 9.1 are half a second.
    // At 32000 Hz the time passes but the front end is not called.
    speaker.tone(32000, 18.2);
    EXPECT_EQ(clock.steadyMicros(), 1000000);
    EXPECT_TRUE(log.events.empty());
    speaker.tone(1000, 9.1);
    EXPECT_EQ(clock.steadyMicros(), 1500000);
    ASSERT_EQ(log.events.size(), 2u);
    EXPECT_EQ(log.events[0].hz, 1000.0);
    // No ticks means no time and no events: the final count of four is the earlier pair plus the
    // on and off of the beep.
    speaker.tone(1000, 0);
    EXPECT_EQ(clock.steadyMicros(), 1500000);
    speaker.beep();
    EXPECT_EQ(clock.steadyMicros(), 1750000);
    EXPECT_EQ(log.events.size(), 4u);
}

}  // namespace
}  // namespace trelvik

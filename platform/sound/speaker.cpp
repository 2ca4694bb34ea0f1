// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/sound/speaker.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/pc/front_end.h"
#include "platform/text/ascii.h"
#include "platform/time/clock.h"

namespace trelvik {

namespace {

// Turns tune text and single tone requests into notes and plays them through the front end in real
// time. A reader walks the text once with a cursor, and the tempo, octave, length and articulation
// set by earlier commands stay in force for the notes after them. Beeps, tones and tunes all go
// through play(), which switches the sound on and off and blocks on the clock until each part of a
// note is over.
constexpr double BEEP_HZ = 800.0;
constexpr double BEEP_MICROS = 250000.0;
constexpr int MAX_DOTS = 16;

// Semitones of C D E F G A B above C.
constexpr int NOTE_SEMITONES[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G

// Note number 1..84 (N1 is the lowest C; octave 3 starts at middle C, N37).
double noteFrequency(int noteNumber) {
    // Note 46 is the A at 440 Hz and twelve steps double the frequency: note 58 gives 880 Hz, and
    // note 37 gives 440 * 2^(-9/12), about 261.6 Hz.
    return 440.0 * std::pow(2.0, (noteNumber - 46) / 12.0);
}

class TuneReader {
  public:
    explicit TuneReader(std::string_view text) : text_(text) {}

    std::vector<Note> read() {
        std::vector<Note> notes;
        while (pos_ < text_.size()) {
            const char c = asciiUpper(text_[pos_++]);
            switch (c) {
                case 'T':
                    setIfValid(tempo_, number(), 32, 255);
                    break;
                case 'O':
                    setIfValid(octave_, number(), 0, 6);
                    break;
                case 'L':
                    setIfValid(length_, number(), 1, 64);
                    break;
                case 'M':
                    readMode();
                    break;
                case '<':
                    if (octave_ > 0) --octave_;
                    break;
                case '>':
                    if (octave_ < 6) ++octave_;
                    break;
                case 'N': {
                    const int n = number();
                    // N0 is a rest of the current length. A missing number (-1) or one above 84
                    // adds no note, and dots after it are then skipped as unknown characters.
                    if (n == 0) {
                        notes.push_back(rest(length_, dots()));
                    } else if (n >= 1 && n <= 84) {
                        notes.push_back(tone(noteFrequency(n), length_, dots()));
                    }
                    break;
                }
                case 'P': {
                    const int n = number();
                    // Read before the range check, so the dots are consumed even when the rest
                    // itself is dropped.
                    const int dotCount = dots();
                    if (n >= 1 && n <= 64) notes.push_back(rest(n, dotCount));
                    break;
                }
                default:
                    if (c >= 'A' && c <= 'G') notes.push_back(readNote(c));
                    break;  // blanks and anything unknown are skipped
            }
        }
        return notes;
    }

  private:
    static void setIfValid(int& value, int n, int low, int high) {
        // A number out of range, or the -1 that number() returns for a missing one, leaves the old
        // setting in force: T300 keeps the current tempo.
        if (n >= low && n <= high) value = n;
    }

    // Digits at the cursor; -1 when there are none.
    int number() {
        while (pos_ < text_.size() && text_[pos_] == ' ') ++pos_;
        if (pos_ >= text_.size() || !isAsciiDigit(text_[pos_])) {
            return -1;
        }
        int n = 0;
        while (pos_ < text_.size() && isAsciiDigit(text_[pos_])) {
            // The cap stops a long run of digits from overflowing the int. It lies above every
            // range the callers accept, so such a number is still rejected.
            n = std::min(n * 10 + (text_[pos_] - '0'), 100000);
            ++pos_;
        }
        return n;
    }

    int dots() {
        int count = 0;
        while (pos_ < text_.size() && text_[pos_] == '.') {
            ++count;
            ++pos_;
        }
        return count;
    }

    void readMode() {
        if (pos_ >= text_.size()) return;
        switch (asciiUpper(text_[pos_])) {
            case 'N':
                articulation_ = 7.0 / 8.0;
                break;
            case 'L':
                articulation_ = 1.0;
                break;
            case 'S':
                articulation_ = 3.0 / 4.0;
                break;
            case 'F':
            case 'B':
                break;  // every tune plays in the foreground: its time is the program's
            default:
                // The cursor stays on the unknown letter, so read() takes it as a command of its
                // own: in "MC" the C still sounds.
                return;
        }
        ++pos_;
    }

    Note readNote(char letter) {
        // read() passes only upper-case A to G, which keeps the index within the seven entries.
        int semitone = NOTE_SEMITONES[letter - 'A'];
        if (pos_ < text_.size() && (text_[pos_] == '+' || text_[pos_] == '#')) {
            ++semitone;
            ++pos_;
        } else if (pos_ < text_.size() && text_[pos_] == '-') {
            --semitone;
            ++pos_;
        }
        int length = length_;
        const std::size_t before = pos_;
        const int n = number();
        // A number outside 1..64 is consumed but ignored, so C99 plays at the current length.
        if (n >= 1 && n <= 64) {
            length = n;
        } else if (n < 0) {
            // number() may have skipped blanks while looking for digits. Going back keeps a dot
            // that follows a blank from being taken as a dot of this note.
            pos_ = before;
        }
        // Notes count from 1: A in octave 4 is 4 * 12 + 9 + 1 = 58. A sharp may cross the octave,
        // so B+ in octave 4 gives 61, the C of octave 5.
        return tone(noteFrequency(octave_ * 12 + semitone + 1), length, dots());
    }

    double lengthMicros(int length, int dotCount) const {
        // Four beats make a whole note: at tempo 120 and length 4 this is 240e6 / 480 = 500000,
        // half a second. The limits in read() keep both divisors above zero.
        double micros = 240.0e6 / (static_cast<double>(tempo_) * length);
        // Each dot adds half; past MAX_DOTS more would only run the length out of range.
        for (int i = 0; i < std::min(dotCount, MAX_DOTS); ++i) micros *= 1.5;
        return micros;
    }

    Note tone(double frequencyHz, int length, int dotCount) const {
        const double total = lengthMicros(length, dotCount);
        // Sound and rest add up to the full length, so articulation does not shift the next note:
        // 500000 at 7/8 gives 437500 on and 62500 off.
        return Note{frequencyHz, total * articulation_, total - total * articulation_};
    }

    Note rest(int length, int dotCount) const {
        return Note{0.0, 0.0, lengthMicros(length, dotCount)};
    }

    std::string_view text_;
    std::size_t pos_ = 0;
    int tempo_ = 120;
    int octave_ = 4;
    int length_ = 4;
    double articulation_ = 7.0 / 8.0;
};

}  // namespace

std::vector<Note> parseTune(std::string_view text) {
    return TuneReader(text).read();
}

void Speaker::beep() {
    play({Note{BEEP_HZ, BEEP_MICROS, 0.0}});
}

void Speaker::tone(double frequencyHz, double ticks) {
    // Written as a negation so that NaN, which fails every comparison, returns here along with
    // zero and negative times.
    if (!(ticks > 0.0)) return;
    const double micros = ticks / TICKS_PER_SECOND * 1.0e6;
    if (frequencyHz >= SILENT_TONE_HZ || frequencyHz <= 0.0) {
        play({Note{0.0, 0.0, micros}});
    } else {
        play({Note{frequencyHz, micros, 0.0}});
    }
}

void Speaker::playTune(std::string_view text) {
    play(parseTune(text));
}

void Speaker::play(const std::vector<Note>& notes) {
    // One absolute timeline from the first note, so rounding never adds up.
    const std::int64_t start = clock_.steadyMicros();
    double elapsed = 0.0;
    for (const Note& note : notes) {
        if (note.soundMicros > 0.0) {
            const bool heard = note.frequencyHz > 0.0 && note.frequencyHz < SILENT_TONE_HZ;
            if (heard) frontEnd_.soundOn(note.frequencyHz);
            elapsed += note.soundMicros;
            // The target is a point on the timeline, so a late wake shortens the next wait instead
            // of pushing later notes back.
            clock_.waitUntilSteady(start + std::llround(elapsed));
            if (heard) frontEnd_.soundOff();
        }
        if (note.restMicros > 0.0) {
            elapsed += note.restMicros;
            clock_.waitUntilSteady(start + std::llround(elapsed));
        }
    }
}

}  // namespace trelvik

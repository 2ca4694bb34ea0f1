// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The speaker's sound as samples: tone changes stamped with the program clock, played at the
// same distances in samples. The audio device only follows the program's timeline; it never
// decides how long a note lasts.

#include <cstdint>
#include <deque>

namespace trelvik {

class SquareWaveVoice {
  public:
    // leadSamples: how far ahead of the buffer being filled a new timeline starts, so that
    // changes stamped later still arrive before their samples are made.
    SquareWaveVoice(int sampleRate, int leadSamples);

    // A tone from steadyMicros on; 0 Hz (or 32000 Hz, or anything not audible) is silence.
    void schedule(std::int64_t steadyMicros, double frequencyHz);
    void render(std::int16_t* samples, int count);

    int sampleRate() const { return sampleRate_; }
    // Nothing sounds and nothing is waiting to.
    bool silent() const { return frequencyHz_ == 0.0 && changes_.empty(); }
    // The samples stop (the device closes): the next change starts a new timeline.
    void stopTimeline() { anchored_ = false; }

  private:
    struct Change {
        std::int64_t steadyMicros = 0;
        double frequencyHz = 0.0;
    };
    std::int64_t sampleOf(std::int64_t steadyMicros) const;

    int sampleRate_ = 44100;
    int leadSamples_ = 0;
    std::deque<Change> changes_;
    std::int64_t sampleIndex_ = 0;
    bool anchored_ = false;
    std::int64_t anchorMicros_ = 0;
    std::int64_t anchorSample_ = 0;
    std::int64_t lastChangeSample_ = 0;
    double frequencyHz_ = 0.0;
    double phase_ = 0.0;  // 0..1 within the period
};

}  // namespace trelvik

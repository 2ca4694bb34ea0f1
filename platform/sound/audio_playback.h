// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Slowed playback of the receiver's audio through the sound output. play() and stop() return at
// once; the sound fades in and out over a few milliseconds, so starting, replacing or stopping a
// playback never clicks.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace trelvik {

class Clock;

class AudioPlayback {
  public:
    virtual ~AudioPlayback() = default;
    // Starts samples (mono, -1..1) at sampleRate, in place of what plays; "" or why it cannot.
    virtual std::string play(std::vector<float> samples, int sampleRate) = 0;
    // Fades out what plays.
    virtual void stop() = 0;
    virtual bool playing() const = 0;
};

// The fade at each end of a playback.
inline constexpr double PLAYBACK_FADE_SECONDS = 0.005;

// Raised-cosine fades over the first and last PLAYBACK_FADE_SECONDS of samples.
void fadeEnds(std::vector<float>& samples, int sampleRate);

// A playback that sounds nowhere and keeps what it was given (headless runs, tests); it plays
// for the samples' duration on the given clock.
class RecordingPlayback : public AudioPlayback {
  public:
    explicit RecordingPlayback(Clock& clock) : clock_(clock) {}
    std::string play(std::vector<float> samples, int sampleRate) override;
    void stop() override { endSteadyMicros_ = 0; }
    bool playing() const override;

    const std::vector<float>& lastSamples() const { return last_; }
    int lastSampleRate() const { return lastRate_; }
    int plays() const { return plays_; }

  private:
    Clock& clock_;
    std::vector<float> last_;
    int lastRate_ = 0;
    int plays_ = 0;
    std::int64_t endSteadyMicros_ = 0;
};

}  // namespace trelvik

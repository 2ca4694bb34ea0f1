// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/frontend/sdl/square_wave_voice.h"

#include <cmath>

#include "platform/sound/speaker.h"

namespace trelvik {

namespace {

constexpr std::int16_t AMPLITUDE = 6000;
constexpr std::size_t MAX_PENDING_CHANGES = 1 << 16;

}  // namespace

SquareWaveVoice::SquareWaveVoice(int sampleRate, int leadSamples)
    : sampleRate_(sampleRate), leadSamples_(leadSamples) {}

void SquareWaveVoice::schedule(std::int64_t steadyMicros, double frequencyHz) {
    const bool audible =
        frequencyHz > 0.0 && frequencyHz < SILENT_TONE_HZ && frequencyHz < sampleRate_ / 2.0;
    // A program far ahead of the sound (a simulated clock) starts over rather than piling up.
    if (changes_.size() >= MAX_PENDING_CHANGES) {
        changes_.clear();
        anchored_ = false;
    }
    changes_.push_back(Change{steadyMicros, audible ? frequencyHz : 0.0});
}

std::int64_t SquareWaveVoice::sampleOf(std::int64_t steadyMicros) const {
    const double offset = static_cast<double>(steadyMicros - anchorMicros_) * sampleRate_ / 1.0e6;
    return anchorSample_ + std::llround(offset);
}

void SquareWaveVoice::render(std::int16_t* samples, int count) {
    for (int i = 0; i < count; ++i, ++sampleIndex_) {
        while (!changes_.empty()) {
            const Change& change = changes_.front();
            if (!anchored_) {
                anchored_ = true;
                anchorMicros_ = change.steadyMicros;
                anchorSample_ = sampleIndex_ + leadSamples_;
            }
            // A change that comes too late is played at once.
            if (sampleOf(change.steadyMicros) > sampleIndex_) break;
            if (change.frequencyHz != frequencyHz_) phase_ = 0.0;
            frequencyHz_ = change.frequencyHz;
            lastChangeSample_ = sampleIndex_;
            changes_.pop_front();
        }
        if (frequencyHz_ > 0.0) {
            samples[i] = phase_ < 0.5 ? AMPLITUDE : static_cast<std::int16_t>(-AMPLITUDE);
            phase_ += frequencyHz_ / sampleRate_;
            if (phase_ >= 1.0) phase_ -= 1.0;
        } else {
            samples[i] = 0;
            // After half a second of silence the next sound starts a new timeline, so the
            // audio clock's drift against the program clock never adds up.
            if (anchored_ && changes_.empty() &&
                sampleIndex_ - lastChangeSample_ > sampleRate_ / 2) {
                anchored_ = false;
            }
        }
    }
}

}  // namespace trelvik

// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/sound/audio_playback.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/time/clock.h"

namespace trelvik {

void fadeEnds(std::vector<float>& samples, int sampleRate) {
    // At most half the samples, so the two fades never overlap: at 44100 Hz each takes 220
    // samples, but a recording of 100 gets 50 and 50.
    const std::size_t fade =
        std::min(samples.size() / 2, static_cast<std::size_t>(PLAYBACK_FADE_SECONDS * sampleRate));
    for (std::size_t i = 0; i < fade; ++i) {
        const float gain = static_cast<float>(
            0.5 - 0.5 * std::cos(std::numbers::pi * (static_cast<double>(i) + 0.5) /
                                 static_cast<double>(fade)));
        // One gain serves both ends, mirrored; with a fade of 2 the gains are about 0.15 and 0.85.
        samples[i] *= gain;
        samples[samples.size() - 1 - i] *= gain;
    }
}

std::string RecordingPlayback::play(std::vector<float> samples, int sampleRate) {
    fadeEnds(samples, sampleRate);
    // Multiplying before dividing keeps the fraction of a second: 22050 samples at 44100 Hz give
    // 500000. A rate of 0 gives no duration, so playing() is false at once.
    const std::int64_t micros =
        sampleRate > 0 ? static_cast<std::int64_t>(samples.size()) * 1000000 / sampleRate : 0;
    endSteadyMicros_ = clock_.steadyMicros() + micros;
    last_ = std::move(samples);
    lastRate_ = sampleRate;
    ++plays_;
    return {};
}

bool RecordingPlayback::playing() const {
    return clock_.steadyMicros() < endSteadyMicros_;
}

}  // namespace trelvik

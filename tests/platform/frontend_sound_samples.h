// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Tones found in a stream of samples: where each sounding stretch starts, how long it lasts
// and its frequency counted from the sign changes.

#include <cstdint>
#include <vector>

namespace trelvik {

struct HeardTone {
    std::int64_t startSample = 0;
    std::int64_t lengthSamples = 0;
    double frequencyHz = 0.0;
};

inline std::vector<HeardTone> heardTones(const std::vector<std::int16_t>& samples, int sampleRate) {
    std::vector<HeardTone> tones;
    std::size_t i = 0;
    while (i < samples.size()) {
        if (samples[i] == 0) {
            ++i;
            continue;
        }
        const std::size_t start = i;
        std::size_t changes = 0;
        std::size_t lastChange = start;
        while (i < samples.size() && samples[i] != 0) {
            if (i > start && (samples[i] > 0) != (samples[i - 1] > 0)) {
                ++changes;
                lastChange = i;
            }
            ++i;
        }
        HeardTone tone;
        tone.startSample = static_cast<std::int64_t>(start);
        tone.lengthSamples = static_cast<std::int64_t>(i - start);
        // A tone starts at the beginning of its period: n sign changes span n half periods.
        if (changes >= 2) {
            tone.frequencyHz = changes / 2.0 * sampleRate / static_cast<double>(lastChange - start);
        }
        tones.push_back(tone);
    }
    return tones;
}

}  // namespace trelvik

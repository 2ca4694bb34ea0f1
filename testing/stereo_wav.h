// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Two-channel WAV files for tests of the readers that choose a channel.

#include <sndfile.h>

#include <filesystem>
#include <vector>

namespace trelvik::test {

// left and right (as long as left) as a stereo WAV of the given libsndfile sample format
// (SF_FORMAT_FLOAT, SF_FORMAT_PCM_16); false when it cannot be written.
inline bool writeStereoWav(const std::filesystem::path& path, const std::vector<float>& left,
                           const std::vector<float>& right, int rate, int sampleFormat) {
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = 2;
    info.format = SF_FORMAT_WAV | sampleFormat;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (file == nullptr) return false;
    std::vector<float> frames(left.size() * 2);
    for (std::size_t i = 0; i < left.size(); ++i) {
        frames[2 * i] = left[i];
        frames[2 * i + 1] = i < right.size() ? right[i] : 0.0f;
    }
    const sf_count_t written =
        sf_writef_float(file, frames.data(), static_cast<sf_count_t>(left.size()));
    return sf_close(file) == 0 && written == static_cast<sf_count_t>(left.size());
}

}  // namespace trelvik::test

// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// WAV files of the receiver's audio, through libsndfile: recordings written whole through a
// temporary file and a rename, and any WAV read back as floats, channel by channel.

#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace trelvik {

// The file as 16-bit mono PCM at sampleRate, written through writeFileAtomically: returns 0 or
// its classic error number (61 the disk is full).
int writeWav16(const std::filesystem::path& path, std::span<const float> samples, int sampleRate);

// The bytes of such a file, as writeWav16 writes them.
std::string wav16Bytes(std::span<const float> samples, int sampleRate);

struct WavContents {
    int sampleRate = 0;
    int channels = 0;
    int bitsPerSample = 0;                          // 0 for float data
    std::vector<float> samples;                     // the first channel, in -1..1
    std::vector<std::vector<float>> otherChannels;  // the second channel on
    // A header whose data size is 0 (a recorder killed before it wrote it) or 0xFFFFFFFF (a
    // writer still running): the samples there are read, and this says so ("" otherwise).
    std::string note;
};

// The longest recording read: a receive period's recording is a few minutes, and the finder
// holds a few copies of it.
inline constexpr double LONGEST_WAV_SECONDS = 15.0 * 60.0;

// Reads a WAV file; false with the reason (naming the file) in problem when it cannot be read,
// is not a WAV file or is longer than LONGEST_WAV_SECONDS.
bool readWav(const std::filesystem::path& path, WavContents& contents, std::string& problem);

}  // namespace trelvik

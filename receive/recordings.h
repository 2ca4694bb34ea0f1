// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The recordings of the own receive periods in the station folder's rx/: one WAV file a period,
// named by its start, the partner and the period number, and kept below a bound on the disk by
// removing the oldest first.

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace trelvik {

inline constexpr const char* RECORDINGS_FOLDER = "rx";

// "YYYY-MM-DD_HHMMSS_CALL_pN.wav" for a period that began at startUtcMicros. Characters of the
// call that a file name should not hold become "-"; no call gives "NOCALL".
std::string recordingName(std::int64_t startUtcMicros, const std::string& call, int periodNumber);

// Whether name is one of ours (so the bound never removes another file).
bool isRecordingName(const std::string& name);

struct StoredRecording {
    int error = 0;          // 0, or the classic error number of the write (61 the disk is full)
    std::string reason;     // why the write failed, for the operator
    bool tooLarge = false;  // larger than the bound alone: not written
    std::vector<std::filesystem::path> removed;  // older recordings removed to make room
};

// Writes samples (16-bit, at sampleRate) as folder/name, the folder made when missing. Before
// that, the oldest recordings of the folder (by the time each file was written) are removed
// until it holds no more than limitBytes with the new one, and what a write of ours killed
// half-way left; no other file is touched.
StoredRecording storeRecording(const std::filesystem::path& folder, const std::string& name,
                               std::span<const float> samples, int sampleRate,
                               std::int64_t limitBytes);

}  // namespace trelvik

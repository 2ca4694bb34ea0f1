// SPDX-License-Identifier: GPL-3.0-or-later

#include "receive/recordings.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <regex>
#include <system_error>

#include "platform/audio/wav_file.h"
#include "platform/files/files.h"
#include "platform/files/replacement_file.h"
#include "platform/pc/run_time_error.h"
#include "platform/text/ascii.h"

namespace trelvik {

namespace fs = std::filesystem;

// Names recordings and stores them in a folder of bounded size. The name is built from the UTC
// start, the call and the period number, and isRecordingName accepts that same shape, which is how
// storeRecording tells its own files from others. Storing encodes the samples, makes room by
// removing the oldest recordings, then writes the new one.
std::string recordingName(std::int64_t startUtcMicros, const std::string& call, int periodNumber) {
    const std::time_t seconds = static_cast<std::time_t>(startUtcMicros / 1000000);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char stamp[80];
    std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02d_%02d%02d%02d", utc.tm_year + 1900,
                  utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec);
    std::string safeCall;
    for (char c : call) {
        safeCall += isAsciiLetterOrDigit(c) ? asciiUpper(c) : '-';
    }
    if (safeCall.empty()) safeCall = "NOCALL";
    return std::string(stamp) + "_" + safeCall + "_p" + std::to_string(periodNumber) + ".wav";
}

bool isRecordingName(const std::string& name) {
    // Must be kept in step with recordingName: a name that stops matching is no longer counted or
    // removed. regex_match needs the whole name to fit, so a suffix after .wav is refused.
    static const std::regex PATTERN(R"(\d{4}-\d\d-\d\d_\d{6}_[A-Z0-9-]+_p\d+\.wav)");
    return std::regex_match(name, PATTERN);
}

StoredRecording storeRecording(const fs::path& folder, const std::string& name,
                               std::span<const float> samples, int sampleRate,
                               std::int64_t limitBytes) {
    StoredRecording result;
    const std::string bytes = wav16Bytes(samples, sampleRate);
    const auto size = static_cast<std::int64_t>(bytes.size());
    // Checked before the folder is touched, so a recording that can never fit costs no older ones.
    if (size > limitBytes) {
        result.tooLarge = true;
        return result;
    }
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) {
        result.error = ec.value() == ENOSPC ? ERR_DISK_FULL : ERR_PERMISSION_DENIED;
        result.reason = ec.message();
        return result;
    }
    struct Entry {
        fs::path path;
        std::int64_t size;
        fs::file_time_type written;
    };
    std::vector<Entry> recordings;
    // Starts at the new file's size so that room is made before the write. With a limit of 100, a
    // new file of 30 and old ones of 40 and 50, the total is 120; removing the 40 leaves 80 and
    // the loop stops.
    std::int64_t total = size;
    removeStaleTemporaryFiles(folder);  // what a write killed half-way left
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        const std::string file = entry.path().filename().string();
        std::error_code sizeError;
        if (!entry.is_regular_file(sizeError)) continue;
        // A file of the same name is about to be replaced, so it neither counts towards the total
        // nor gets removed here.
        if (!isRecordingName(file) || file == name) continue;
        const auto fileSize = static_cast<std::int64_t>(entry.file_size(sizeError));
        recordings.push_back({entry.path(), fileSize, entry.last_write_time(sizeError)});
        total += fileSize;
    }
    // Oldest first by the files' own age: the names hold the clock's time, which may have
    // been set back since.
    std::sort(recordings.begin(), recordings.end(), [](const Entry& a, const Entry& b) {
        if (a.written != b.written) return a.written < b.written;
        return a.path.filename() < b.path.filename();
    });
    for (const Entry& old : recordings) {
        if (total <= limitBytes) break;
        std::error_code removeError;
        // Only a removal that succeeded lowers the total; after a failure the next oldest is
        // tried.
        if (fs::remove(old.path, removeError)) {
            total -= old.size;
            result.removed.push_back(old.path);
        }
    }
    // Reached even when the total is still above the limit; removed stays filled if the write
    // fails.
    result.error = writeFileAtomically(folder / name, bytes, &result.reason);
    return result;
}

}  // namespace trelvik

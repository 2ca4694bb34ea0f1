// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/audio/wav_file.h"

#include <sndfile.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/files/files.h"

namespace trelvik {

namespace {

// libsndfile's virtual I/O over a string, so a recording is made whole in memory and then
// written by the one atomic file writer.
struct MemoryFile {
    std::string bytes;
    sf_count_t position = 0;
};

sf_count_t memoryLength(void* data) {
    return static_cast<sf_count_t>(static_cast<MemoryFile*>(data)->bytes.size());
}

sf_count_t memorySeek(sf_count_t offset, int whence, void* data) {
    auto& file = *static_cast<MemoryFile*>(data);
    sf_count_t base = 0;
    if (whence == SEEK_CUR) base = file.position;
    if (whence == SEEK_END) base = static_cast<sf_count_t>(file.bytes.size());
    file.position = std::max<sf_count_t>(0, base + offset);
    return file.position;
}

sf_count_t memoryRead(void* out, sf_count_t count, void* data) {
    auto& file = *static_cast<MemoryFile*>(data);
    const sf_count_t size = static_cast<sf_count_t>(file.bytes.size());
    const sf_count_t n = std::clamp<sf_count_t>(size - file.position, 0, count);
    std::memcpy(out, file.bytes.data() + file.position, static_cast<std::size_t>(n));
    file.position += n;
    return n;
}

sf_count_t memoryWrite(const void* in, sf_count_t count, void* data) {
    auto& file = *static_cast<MemoryFile*>(data);
    const auto end = static_cast<std::size_t>(file.position + count);
    if (file.bytes.size() < end) file.bytes.resize(end);
    std::memcpy(file.bytes.data() + file.position, in, static_cast<std::size_t>(count));
    file.position += count;
    return count;
}

sf_count_t memoryTell(void* data) {
    return static_cast<MemoryFile*>(data)->position;
}

}  // namespace

std::string wav16Bytes(std::span<const float> samples, int sampleRate) {
    SF_VIRTUAL_IO io{memoryLength, memorySeek, memoryRead, memoryWrite, memoryTell};
    MemoryFile file;
    SF_INFO info{};
    info.samplerate = sampleRate;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* sound = sf_open_virtual(&io, SFM_WRITE, &info, &file);
    if (sound == nullptr) return {};
    // Loud samples are clipped rather than wrapped round.
    sf_command(sound, SFC_SET_CLIPPING, nullptr, SF_TRUE);
    sf_write_float(sound, samples.data(), static_cast<sf_count_t>(samples.size()));
    sf_close(sound);
    return std::move(file.bytes);
}

int writeWav16(const std::filesystem::path& path, std::span<const float> samples, int sampleRate) {
    return writeFileAtomically(path, wav16Bytes(samples, sampleRate));
}

namespace {
// libsndfile reads a file cut short as far as it goes, and says so only in its log: the data
// chunk's stated size is followed by "(should be N)" with the smaller size the file holds.
bool dataCutShort(SNDFILE* sound) {
    std::string log(16384, '\0');
    sf_command(sound, SFC_GET_LOG_INFO, log.data(), static_cast<int>(log.size()));
    const std::size_t at = log.find("\ndata : ");
    if (at == std::string::npos) return false;
    const std::size_t end = log.find('\n', at + 1);
    const std::string line = log.substr(at + 1, end == std::string::npos ? end : end - at - 1);
    const std::size_t should = line.find("(should be ");
    if (should == std::string::npos) return false;
    const long long stated = std::atoll(line.c_str() + 7);
    const long long held = std::atoll(line.c_str() + should + 11);
    return held < stated;
}
}  // namespace

bool readWav(const std::filesystem::path& path, WavContents& contents, std::string& problem) {
    int classic = 0;
    std::string why;
    const int fd = openFileToRead(path, classic, &why);  // a FIFO given here never blocks
    if (fd < 0) {
        problem = path.string() + ": " + why;
        return false;
    }
    SF_INFO info{};
    SNDFILE* sound = sf_open_fd(fd, SFM_READ, &info, SF_TRUE);
    if (sound == nullptr) {
        problem = path.string() + ": " + sf_strerror(nullptr);
        return false;
    }
    const int type = info.format & SF_FORMAT_TYPEMASK;
    if ((type != SF_FORMAT_WAV && type != SF_FORMAT_WAVEX) || info.channels < 1) {
        sf_close(sound);
        problem = path.string() + ": not a WAV file";
        return false;
    }
    if (dataCutShort(sound)) {
        sf_close(sound);
        problem = path.string() + ": ends before its stated length";
        return false;
    }
    const int sub = info.format & SF_FORMAT_SUBMASK;
    contents.sampleRate = info.samplerate;
    contents.channels = info.channels;
    contents.bitsPerSample = sub == SF_FORMAT_PCM_16   ? 16
                             : sub == SF_FORMAT_PCM_24 ? 24
                             : sub == SF_FORMAT_PCM_32 ? 32
                             : sub == SF_FORMAT_PCM_U8 ? 8
                                                       : 0;
    contents.samples.clear();
    std::vector<float> frames(static_cast<std::size_t>(4096 * info.channels));
    for (;;) {
        const sf_count_t got = sf_readf_float(sound, frames.data(), 4096);
        if (got <= 0) break;
        for (sf_count_t i = 0; i < got; ++i) {
            contents.samples.push_back(frames[static_cast<std::size_t>(i * info.channels)]);
        }
    }
    const bool whole = static_cast<sf_count_t>(contents.samples.size()) == info.frames;
    sf_close(sound);
    if (!whole) {
        problem = path.string() + ": ends before its stated length";
        return false;
    }
    return true;
}

}  // namespace trelvik

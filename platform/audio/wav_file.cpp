// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/audio/wav_file.h"

#include <sndfile.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/audio/wav_header.h"
#include "platform/files/files.h"

namespace trelvik {

namespace {

// libsndfile's virtual I/O over a string, so a recording is made whole in memory and then
// written by the one atomic file writer.
struct MemoryFile {
    // The whole file as it would stand on disk. position is the next byte to read or write and may
    // lie past the end after a seek; a write there fills the gap with zero bytes.
    std::string bytes;
    sf_count_t position = 0;
};

// libsndfile hands each of these callbacks the user pointer given to sf_open_virtual, so that
// pointer must be a MemoryFile.
sf_count_t memoryLength(void* data) {
    return static_cast<sf_count_t>(static_cast<MemoryFile*>(data)->bytes.size());
}

sf_count_t memorySeek(sf_count_t offset, int whence, void* data) {
    auto& file = *static_cast<MemoryFile*>(data);
    // SEEK_SET keeps this base of 0. A seek to before the start stops at 0: from position 10, an
    // offset of -20 with SEEK_CUR gives 0, not -10.
    sf_count_t base = 0;
    if (whence == SEEK_CUR) base = file.position;
    if (whence == SEEK_END) base = static_cast<sf_count_t>(file.bytes.size());
    file.position = std::max<sf_count_t>(0, base + offset);
    return file.position;
}

sf_count_t memoryRead(void* out, sf_count_t count, void* data) {
    auto& file = *static_cast<MemoryFile*>(data);
    const sf_count_t size = static_cast<sf_count_t>(file.bytes.size());
    // Near the end only the rest is given: with 100 bytes held and position 90, a request for 64
    // gets 10. A position past the end gives 0, which libsndfile takes as the end of the file.
    const sf_count_t n = std::clamp<sf_count_t>(size - file.position, 0, count);
    std::memcpy(out, file.bytes.data() + file.position, static_cast<std::size_t>(n));
    file.position += n;
    return n;
}

sf_count_t memoryWrite(const void* in, sf_count_t count, void* data) {
    auto& file = *static_cast<MemoryFile*>(data);
    const auto end = static_cast<std::size_t>(file.position + count);
    // The string only ever grows, so when libsndfile seeks back to rewrite the header, the samples
    // behind it stay in place.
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
    // Must live until sf_close, because the callbacks write into it up to then.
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
    // Closing completes the header with the final sizes, so the bytes may be taken only after it.
    sf_close(sound);
    return std::move(file.bytes);
}

int writeWav16(const std::filesystem::path& path, std::span<const float> samples, int sampleRate) {
    return writeFileAtomically(path, wav16Bytes(samples, sampleRate));
}

namespace {

// Builds the number from the highest byte down: 10 27 00 00 in hexadecimal gives 0x2710, or 10000.
// The cast to unsigned char keeps bytes from 0x80 up from being sign-extended over the others. The
// caller must make sure that four bytes exist at this place.
std::uint32_t littleEndian32(const std::string& bytes, std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = v << 8 | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
    return v;
}

void putLittleEndian32(std::string& bytes, std::size_t at, std::uint32_t v) {
    // Lowest byte first, so littleEndian32 reads the same number back.
    for (int i = 0; i < 4; ++i)
        bytes[at + static_cast<std::size_t>(i)] = static_cast<char>(v >> (8 * i) & 0xFF);
}

// The file's bytes with the RIFF and data sizes set to what the file holds; false when no data
// chunk is found.
bool mendDataSize(std::string& bytes) {
    // The first 12 bytes are the RIFF mark, its size and the form type, and the chunks start right
    // after them. The form type is left to libsndfile, which opens the mended bytes afterwards.
    if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0) return false;
    std::size_t at = 12;
    while (at + 8 <= bytes.size()) {
        const std::uint32_t size = littleEndian32(bytes, at + 4);
        if (bytes.compare(at, 4, "data") == 0) {
            // Everything after the chunk's 8-byte head counts as samples. In a file of 1044 bytes
            // with the data chunk at 36, that is 1000, and the RIFF size becomes 1036. The cap
            // keeps the number within 32 bits.
            const auto held = static_cast<std::uint32_t>(
                std::min<std::size_t>(bytes.size() - at - 8, 0xFFFFFFF0u));
            putLittleEndian32(bytes, at + 4, held);
            putLittleEndian32(
                bytes, 4,
                static_cast<std::uint32_t>(std::min<std::size_t>(bytes.size() - 8, 0xFFFFFFF0u)));
            return true;
        }
        at += 8 + size + (size & 1);
    }
    return false;
}

// Splits the interleaved frames into one vector per channel, all of equal length. Needs at least
// one channel, because the number of other channels is channels - 1. Whatever contents held before
// is replaced.
bool readFrames(SNDFILE* sound, const SF_INFO& info, WavContents& contents) {
    contents.samples.clear();
    contents.otherChannels.assign(static_cast<std::size_t>(info.channels - 1), {});
    const auto frames = static_cast<std::size_t>(std::max<sf_count_t>(0, info.frames));
    // The space is sized by the header's frame count, which is why readWav checks the recording's
    // length before it calls this.
    contents.samples.reserve(frames);
    for (auto& channel : contents.otherChannels) channel.reserve(frames);
    std::vector<float> block(static_cast<std::size_t>(4096 * info.channels));
    const auto channels = static_cast<std::size_t>(info.channels);
    for (;;) {
        // This call counts frames, not single floats, so the block has to hold 4096 times the
        // number of channels.
        const sf_count_t got = sf_readf_float(sound, block.data(), 4096);
        if (got <= 0) break;
        for (std::size_t i = 0; i < static_cast<std::size_t>(got); ++i) {
            // Frame i starts at i * channels: in stereo, frame 3 has its first channel at 6 and
            // its second at 7.
            contents.samples.push_back(block[i * channels]);
            for (std::size_t c = 1; c < channels; ++c) {
                contents.otherChannels[c - 1].push_back(block[i * channels + c]);
            }
        }
    }
    // Fewer frames than the header promised means that the data broke off, and the caller refuses
    // the file.
    return static_cast<sf_count_t>(contents.samples.size()) == info.frames;
}

}  // namespace

// The data chunk's size as the header states it and as the file holds it, from libsndfile's
// log: "data : STATED" with "(should be HELD)" when the file holds less.
WavDataSizes wavDataSizes(SNDFILE* sound) {
    WavDataSizes sizes;
    std::string log(16384, '\0');
    sf_command(sound, SFC_GET_LOG_INFO, log.data(), static_cast<int>(log.size()));
    // The newline in the search text ties the match to the start of a log line. When there is no
    // such line, sizes goes back just as it was constructed.
    const std::size_t at = log.find("\ndata : ");
    if (at == std::string::npos) return sizes;
    const std::size_t end = log.find('\n', at + 1);
    const std::string line = log.substr(at + 1, end == std::string::npos ? end : end - at - 1);
    // The offsets 7 and 11 skip "data : " and "(should be ". A line "data : 1000 (should be 600)"
    // gives 1000 stated and 600 held; without the bracket both are 1000.
    sizes.stated = std::atoll(line.c_str() + 7);
    const std::size_t should = line.find("(should be ");
    sizes.held =
        should == std::string::npos ? sizes.stated : std::atoll(line.c_str() + should + 11);
    return sizes;
}

bool unfinishedHeader(const WavDataSizes& sizes) {
    constexpr long long UNSET_DATA_SIZE = 0xFFFFFFFFLL;
    return sizes.stated == 0 || sizes.stated == UNSET_DATA_SIZE;
}

// Opens the file, checks its type, compares the stated with the held data size, bounds the length
// and only then copies the samples. A file whose header was left unfinished is opened a second
// time from mended bytes in memory, and the later checks apply to both ways. problem is written
// only on failure, and contents may then be partly filled, so use it only after true.
bool readWav(const std::filesystem::path& path, WavContents& contents, std::string& problem) {
    int classic = 0;
    std::string why;
    const int fd = openFileToRead(path, classic, &why);  // a FIFO given here never blocks
    if (fd < 0) {
        problem = path.string() + ": " + why;
        return false;
    }
    SF_INFO info{};
    // SF_TRUE hands the descriptor over to libsndfile, so sf_close closes it too and no separate
    // close may follow.
    SNDFILE* sound = sf_open_fd(fd, SFM_READ, &info, SF_TRUE);
    if (sound == nullptr) {
        problem = path.string() + ": " + sf_strerror(nullptr);
        return false;
    }
    const int type = info.format & SF_FORMAT_TYPEMASK;
    // A WAV file with the extensible header has a type of its own in libsndfile, so both types are
    // accepted.
    if ((type != SF_FORMAT_WAV && type != SF_FORMAT_WAVEX) || info.channels < 1) {
        sf_close(sound);
        problem = path.string() + ": not a WAV file";
        return false;
    }
    contents.note.clear();
    // The sizes come from the log of the open file, so they have to be fetched before any
    // sf_close.
    const WavDataSizes sizes = wavDataSizes(sound);
    // Declared outside the branch below because sound may go on reading from it until the last
    // sf_close.
    MemoryFile mended;
    SF_VIRTUAL_IO io{memoryLength, memorySeek, memoryRead, memoryWrite, memoryTell};
    if (unfinishedHeader(sizes)) {
        // The samples are there; the header was never finished. Read again with its sizes set.
        sf_close(sound);
        // As large as the longest recording read can be: 48000 Hz stereo floats.
        const auto limit = static_cast<std::size_t>(LONGEST_WAV_SECONDS * 48000.0 * 2.0 * 4.0);
        // The limit comes to 900 * 48000 * 2 * 4 = 345,600,000 bytes.
        if (readWholeFile(path, mended.bytes, limit, &why) != 0) {
            problem = path.string() + ": " + why;
            return false;
        }
        if (!mendDataSize(mended.bytes)) {
            problem = path.string() + ": no data chunk";
            return false;
        }
        // The first open filled info in, and libsndfile expects it zeroed before a file is opened
        // for reading.
        info = SF_INFO{};
        sound = sf_open_virtual(&io, SFM_READ, &info, &mended);
        if (sound == nullptr) {
            problem = path.string() + ": " + sf_strerror(nullptr);
            return false;
        }
        contents.note = path.string() + ": the header's data size is " +
                        (sizes.stated == 0 ? std::string("0") : std::string("0xFFFFFFFF")) +
                        "; the " + std::to_string(info.frames) + " samples there are read";
    } else if (sizes.held < sizes.stated) {
        // Here the header was finished but promises more than is there, so the file was cut short
        // and is refused as a whole rather than read in part.
        sf_close(sound);
        problem = path.string() + ": ends before its stated length";
        return false;
    }
    // Multiplying the limit by the rate avoids a division: at 48000 Hz up to 43,200,000 frames
    // pass, and exactly 15 minutes is still accepted. The test for a positive rate also protects
    // the division in the message.
    if (info.samplerate > 0 &&
        static_cast<double>(info.frames) > LONGEST_WAV_SECONDS * info.samplerate) {
        sf_close(sound);
        char text[160];
        // 57,600,000 frames at 48000 Hz are reported as 20.0 minutes long, with at most 15 read.
        std::snprintf(text, sizeof text,
                      ": %.1f minutes long; at most %.0f minutes are read (a receive period's "
                      "recording)",
                      static_cast<double>(info.frames) / info.samplerate / 60.0,
                      LONGEST_WAV_SECONDS / 60.0);
        problem = path.string() + text;
        return false;
    }
    const int sub = info.format & SF_FORMAT_SUBMASK;
    contents.sampleRate = info.samplerate;
    contents.channels = info.channels;
    // An encoding not listed here gives 0, float among them; this does not stop the reading, since
    // libsndfile converts the samples to float.
    contents.bitsPerSample = sub == SF_FORMAT_PCM_16   ? 16
                             : sub == SF_FORMAT_PCM_24 ? 24
                             : sub == SF_FORMAT_PCM_32 ? 32
                             : sub == SF_FORMAT_PCM_U8 ? 8
                                                       : 0;
    const bool whole = readFrames(sound, info, contents);
    // Closed before the result is looked at, so the file is released whether or not the read was
    // complete.
    sf_close(sound);
    if (!whole) {
        problem = path.string() + ": ends before its stated length";
        return false;
    }
    return true;
}

}  // namespace trelvik

// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/audio/wav_input.h"

#include <algorithm>

#include "platform/audio/wav_file.h"
#include "platform/audio/wav_header.h"
#include "platform/files/files.h"
#include "platform/pc/run_time_error.h"
#include "platform/time/clock.h"

namespace trelvik {

namespace {

// Plays a WAV file as live receiver audio: the clock decides how many samples have arrived. open()
// picks one of two sources, a libsndfile handle read as playing goes on or, for an unfinished
// header, all channels in memory with file_ null. take() and discard() turn the clock into a
// sample position and hand it to readUpTo(), which moves position_ there and gives silence past
// the end. channelStretch() shares the handle and so has to put its read position back. Once
// failure_ is set the handle is read no more, but position_ still follows the clock.
constexpr std::int64_t CHUNK_FRAMES = 8192;

}  // namespace

std::unique_ptr<WavFileInput> WavFileInput::open(const std::string& path, Clock& clock,
                                                 std::string& problem) {
    int classic = 0;
    std::string why;
    const int fd = openFileToRead(path, classic, &why);  // a FIFO given here never blocks
    if (fd < 0) {
        problem =
            path + (classic == ERR_FILE_NOT_FOUND ? std::string(": no such file") : ": " + why);
        return nullptr;
    }
    SF_INFO info{};
    // SF_TRUE hands the descriptor over to libsndfile, so sf_close() closes it too.
    SNDFILE* file = sf_open_fd(fd, SFM_READ, &info, SF_TRUE);
    if (file == nullptr) {
        problem = path + ": not a WAV file (" + sf_strerror(nullptr) + ")";
        return nullptr;
    }
    // libsndfile opens many other sound formats, so the type needs its own check; WAVEX is the
    // extensible form of the WAV header.
    if ((info.format & SF_FORMAT_TYPEMASK) != SF_FORMAT_WAV &&
        (info.format & SF_FORMAT_TYPEMASK) != SF_FORMAT_WAVEX) {
        sf_close(file);
        problem = path + ": not a WAV file";
        return nullptr;
    }
    if (info.samplerate < LOWEST_INPUT_RATE || info.samplerate > HIGHEST_INPUT_RATE ||
        info.channels < 1) {
        sf_close(file);
        problem = path + ": " + std::to_string(info.samplerate) +
                  " Hz; a receiver recording has 8000 to 48000 Hz";
        return nullptr;
    }
    const WavDataSizes sizes = wavDataSizes(file);
    if (!unfinishedHeader(sizes)) {
        return std::unique_ptr<WavFileInput>(new WavFileInput(file, info, path, clock));
    }
    // Read whole: the samples an unfinished header leaves out.
    sf_close(file);
    WavContents contents;
    if (!readWav(path, contents, problem)) return nullptr;
    // Made after the read, so the time spent reading does not count as audio already played. The
    // null handle is what sends later calls to whole_.
    std::unique_ptr<WavFileInput> input(new WavFileInput(nullptr, info, path, clock));
    // The frame count in info came from the unfinished header; the number of samples read replaces
    // it.
    input->frames_ = static_cast<std::int64_t>(contents.samples.size());
    // The first channel goes in first, so that an index into whole_ is the channel number kept in
    // heard_.
    input->whole_.push_back(std::move(contents.samples));
    for (auto& channel : contents.otherChannels) input->whole_.push_back(std::move(channel));
    if (unfinishedHeader(sizes)) {
        input->headerNote_ = "data size " + std::string(sizes.stated == 0 ? "0" : "0xFFFFFFFF") +
                             " in the header; its " + std::to_string(input->frames_) +
                             " samples read";
    }
    return input;
}

std::vector<std::vector<float>> WavFileInput::channelStretch(std::int64_t from,
                                                             std::int64_t count) {
    // Of 1000 frames, from 900 with count 300 becomes 900 and 100; from 1200 becomes 1000 and 0.
    from = std::clamp<std::int64_t>(from, 0, frames_);
    count = std::clamp<std::int64_t>(count, 0, frames_ - from);
    std::vector<std::vector<float>> channels(static_cast<std::size_t>(channels_));
    if (file_ == nullptr) {
        for (std::size_t c = 0; c < whole_.size(); ++c) {
            const auto begin = whole_[c].begin() + static_cast<std::ptrdiff_t>(from);
            channels[c].assign(begin, begin + static_cast<std::ptrdiff_t>(count));
        }
        return channels;
    }
    // After an earlier failure, or when this seek fails, each channel comes back empty.
    if (!failure_.empty() || sf_seek(file_, from, SEEK_SET) < 0) return channels;
    std::vector<float> frames(static_cast<std::size_t>(count * channels_));
    const sf_count_t got = sf_readf_float(file_, frames.data(), count);
    for (sf_count_t i = 0; i < got; ++i) {
        for (int c = 0; c < channels_; ++c) {
            channels[static_cast<std::size_t>(c)].push_back(
                frames[static_cast<std::size_t>(i * channels_ + c)]);
        }
    }
    // readUpTo() reads on in sequence, so the handle must return to position_. Past the end
    // position_ is larger than frames_, hence the smaller of the two.
    if (sf_seek(file_, std::min(position_, frames_), SEEK_SET) < 0) {
        failure_ = path_ + ": " + sf_strerror(file_);
    }
    return channels;
}

void WavFileInput::useChannel(int channel) {
    // With two channels, 1 picks the second, 2 is ignored and -5 becomes -1, the sum.
    if (channel < channels_) heard_ = std::max(-1, channel);
}

float WavFileInput::heardOf(const float* frame) const {
    if (heard_ >= 0) return frame[heard_];
    // A plain sum, not a mean: two channels at 0.5 give 1.0.
    float sum = 0.0f;
    for (int c = 0; c < channels_; ++c) sum += frame[c];
    return sum;
}

WavFileInput::WavFileInput(SNDFILE* file, const SF_INFO& info, std::string path, Clock& clock)
    : file_(file),
      rate_(info.samplerate),
      channels_(info.channels),
      frames_(info.frames),
      path_(std::move(path)),
      clock_(clock),
      openedSteadyMicros_(clock.steadyMicros()) {}

WavFileInput::~WavFileInput() {
    if (file_ != nullptr) sf_close(file_);
}

// At 8000 Hz, 2.5 seconds give 2 * 8000 + 500000 * 8000 / 1000000 = 20000. The division rounds
// down, so a sample counts once its time has fully come.
std::int64_t WavFileInput::clockPosition() {
    const std::int64_t micros = clock_.steadyMicros() - openedSteadyMicros_;
    if (micros <= 0) return 0;
    // Whole seconds apart, so a long run does not overflow.
    return micros / 1000000 * rate_ + micros % 1000000 * rate_ / 1000000;
}

void WavFileInput::take(std::vector<float>& out, std::size_t most) {
    const std::int64_t arrived = clockPosition() - position_;
    if (arrived <= 0) return;
    // What most cuts off is not lost: position_ moves by count alone, and the rest is still due at
    // the next call.
    const std::uint64_t count = std::min<std::uint64_t>(static_cast<std::uint64_t>(arrived), most);
    readUpTo(position_ + static_cast<std::int64_t>(count), &out);
}

void WavFileInput::discard() {
    readUpTo(clockPosition(), nullptr);
}

void WavFileInput::readUpTo(std::int64_t position, std::vector<float>* out) {
    if (position <= position_) return;
    // The part of the stretch the file can still fill. With 1000 frames, position_ 900 and
    // position 1200 it is 100, and the other 200 are silence; past the end the difference is
    // negative and becomes 0.
    const std::int64_t inFile =
        std::clamp<std::int64_t>(frames_ - position_, 0, position - position_);
    if (out == nullptr) {
        // Skipping must move the handle as well, or the next read would give the skipped samples.
        // A file held in memory needs position_ alone.
        if (inFile > 0 && file_ != nullptr && failure_.empty() &&
            sf_seek(file_, position_ + inFile, SEEK_SET) < 0) {
            failure_ = path_ + ": " + sf_strerror(file_);
        }
        position_ = position;
        return;
    }
    const std::size_t before = out->size();
    if (file_ == nullptr) takeWhole(inFile, *out);
    std::vector<float> frames;
    // Zero for a file in memory, served just above, and after a failure, which leaves the whole
    // stretch to the silence below.
    std::int64_t left = failure_.empty() && file_ != nullptr ? inFile : 0;
    while (left > 0) {
        const std::int64_t chunk = std::min(left, CHUNK_FRAMES);
        frames.resize(static_cast<std::size_t>(chunk * channels_));
        const sf_count_t got = sf_readf_float(file_, frames.data(), chunk);
        for (sf_count_t i = 0; i < got; ++i) {
            out->push_back(heardOf(&frames[static_cast<std::size_t>(i * channels_)]));
        }
        // The frames that did come are kept; the failure set here stops later reads.
        if (got < chunk) {
            failure_ = path_ + ": ends before its stated length";
            break;
        }
        left -= chunk;
    }
    // After the file, or past a damaged end, the receiver is silent.
    out->resize(before + static_cast<std::size_t>(position - position_), 0.0f);
    // Moves the full way even after a short read, so the stream stays in step with the clock.
    position_ = position;
}

void WavFileInput::takeWhole(std::int64_t inFile, std::vector<float>& out) {
    const auto from = static_cast<std::size_t>(position_);
    const auto count = static_cast<std::size_t>(inFile);
    if (heard_ >= 0) {
        const std::vector<float>& channel = whole_[static_cast<std::size_t>(heard_)];
        out.insert(out.end(), channel.begin() + static_cast<std::ptrdiff_t>(from),
                   channel.begin() + static_cast<std::ptrdiff_t>(from + count));
        return;
    }
    // The sum needs each channel in whole_ to reach as far as frames_, which was taken from the
    // first.
    for (std::size_t i = from; i < from + count; ++i) {
        float sum = 0.0f;
        for (const auto& channel : whole_) sum += channel[i];
        out.push_back(sum);
    }
}

}  // namespace trelvik

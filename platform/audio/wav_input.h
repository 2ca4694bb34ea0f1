// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// A WAV file as the receiver: sample n of the file is the receiver's audio n / rate seconds
// after the input was opened, on the program's clock. On the simulated clock a headless run
// hears the file exactly where the script's time puts it; after its end the receiver is silent.
// Of a file of more than one channel one channel (or their sum) is heard; a file whose header
// was never finished is read whole (as trelvik-pings reads it), so the samples there are heard.

#include <sndfile.h>

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/audio/audio_input.h"

namespace trelvik {

class Clock;

class WavFileInput : public AudioInput {
  public:
    // Opens path; null with the reason in problem when it is not a readable WAV file of
    // 8000 to 48000 Hz. Files of more than one channel give their first until told otherwise.
    static std::unique_ptr<WavFileInput> open(const std::string& path, Clock& clock,
                                              std::string& problem);
    ~WavFileInput() override;
    WavFileInput(const WavFileInput&) = delete;
    WavFileInput& operator=(const WavFileInput&) = delete;

    int sampleRate() const override { return rate_; }
    void take(std::vector<float>& out, std::size_t most) override;
    void discard() override;
    std::string failure() const override { return failure_; }
    std::string description() const override { return "WAV file " + path_; }

    const std::string& path() const { return path_; }
    int channels() const { return channels_; }
    std::int64_t frames() const { return frames_; }
    // Each channel's samples of frames [from, from + count) of the file (fewer past its end);
    // what is heard goes on where it was.
    std::vector<std::vector<float>> channelStretch(std::int64_t from, std::int64_t count);
    // The sample of the file the clock has reached.
    std::int64_t playingAt() { return clockPosition(); }
    // The channel heard from now on: 0-based, -1 the channels summed.
    void useChannel(int channel);
    // Why the header was not read as it stands ("data size 0 in the header; its N samples
    // read"; "" when it was).
    const std::string& headerNote() const { return headerNote_; }

  private:
    WavFileInput(SNDFILE* file, const SF_INFO& info, std::string path, Clock& clock);
    // The stream's sample count at the clock's present time.
    std::int64_t clockPosition();
    void readUpTo(std::int64_t position, std::vector<float>* out);
    void takeWhole(std::int64_t inFile, std::vector<float>& out);
    // The channel heard (or the sum) of interleaved frames.
    float heardOf(const float* frame) const;

    SNDFILE* file_ = nullptr;
    int rate_ = 0;
    int channels_ = 1;
    std::int64_t frames_ = 0;
    std::string path_;
    Clock& clock_;
    std::int64_t openedSteadyMicros_ = 0;
    std::int64_t position_ = 0;  // next sample of the stream to hand out
    std::string failure_;
    // A file read whole: its channels, the one heard (-1 summed), and the note on its header.
    std::vector<std::vector<float>> whole_;
    int heard_ = 0;
    std::string headerNote_;
};

}  // namespace trelvik

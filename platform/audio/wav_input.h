// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// A WAV file as the receiver: sample n of the file is the receiver's audio n / rate seconds
// after the input was opened, on the program's clock. On the simulated clock a headless run
// hears the file exactly where the script's time puts it; after its end the receiver is silent.

#include <sndfile.h>

#include <cstdint>
#include <memory>
#include <string>

#include "platform/audio/audio_input.h"

namespace trelvik {

class Clock;

class WavFileInput : public AudioInput {
  public:
    // Opens path; null with the reason in problem when it is not a readable WAV file of
    // 8000 to 48000 Hz. Stereo files give their left channel.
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

  private:
    WavFileInput(SNDFILE* file, const SF_INFO& info, std::string path, Clock& clock);
    // The stream's sample count at the clock's present time.
    std::int64_t clockPosition();
    void readUpTo(std::int64_t position, std::vector<float>* out);

    SNDFILE* file_ = nullptr;
    int rate_ = 0;
    int channels_ = 1;
    std::int64_t frames_ = 0;
    std::string path_;
    Clock& clock_;
    std::int64_t openedSteadyMicros_ = 0;
    std::int64_t position_ = 0;  // next sample of the stream to hand out
    std::string failure_;
};

}  // namespace trelvik

#pragma once
// The speaker through SDL audio: a square wave voice behind the device's callback.

#include <SDL.h>

#include <cstdint>
#include <mutex>
#include <string>

#include "platform/sdl/square_wave_voice.h"

namespace trelvik {

class SdlAudio {
  public:
    static constexpr int SAMPLE_RATE = 44100;
    static constexpr int BUFFER_SAMPLES = 512;

    // Opens the default output device; on failure opened() is false and problem() says why.
    SdlAudio();
    ~SdlAudio();
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    bool opened() const { return device_ != 0; }
    const std::string& problem() const { return problem_; }
    SDL_AudioDeviceID device() const { return device_; }

    void schedule(std::int64_t steadyMicros, double frequencyHz);

  private:
    static void callback(void* self, Uint8* stream, int length);

    std::mutex mutex_;
    SquareWaveVoice voice_{SAMPLE_RATE, 2 * BUFFER_SAMPLES};
    SDL_AudioDeviceID device_ = 0;
    std::string problem_;
};

}  // namespace trelvik

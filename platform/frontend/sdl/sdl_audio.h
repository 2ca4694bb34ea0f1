// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The speaker through SDL audio: a square wave voice behind the device's callback. A device's
// thread wakes for every buffer even while it plays silence, so after a few seconds without a
// sound the device is closed, and the next sound opens it again.

#include <SDL.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

#include "platform/frontend/sdl/square_wave_voice.h"

namespace trelvik {

class SdlAudio {
  public:
    static constexpr int SAMPLE_RATE = 44100;
    static constexpr int BUFFER_SAMPLES = 512;
    // Silence this long closes the device.
    static constexpr std::chrono::milliseconds CLOSE_AFTER_SILENCE{5000};

    // Opens the default output device; on failure opened() is false and problem() says why.
    explicit SdlAudio(std::chrono::milliseconds closeAfterSilence = CLOSE_AFTER_SILENCE);
    ~SdlAudio();
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    bool opened() const { return opened_; }
    const std::string& problem() const { return problem_; }
    // The device now (0 while closed after a silence).
    SDL_AudioDeviceID device();

    void schedule(std::int64_t steadyMicros, double frequencyHz);

  private:
    static void callback(void* self, Uint8* stream, int length);
    bool openDevice();  // under deviceMutex_
    void closeWhenSilent();

    std::mutex mutex_;  // the voice, shared with the device's callback
    SquareWaveVoice voice_{SAMPLE_RATE, 2 * BUFFER_SAMPLES};

    std::chrono::milliseconds closeAfterSilence_;
    std::mutex deviceMutex_;  // the device, opened by the program's thread, closed by closer_
    std::condition_variable scheduled_;
    SDL_AudioDeviceID device_ = 0;
    std::chrono::steady_clock::time_point lastSchedule_{};
    bool ending_ = false;
    bool opened_ = false;
    std::string problem_;
    std::thread closer_;
};

}  // namespace trelvik

// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/frontend/sdl_keying_audio.h"

#include <SDL.h>

namespace trelvik {

namespace {

// Small buffers: the lead before each edge has to cover one callback's worth.
constexpr int KEYING_BUFFER_SAMPLES = 256;

// Plays the keying line on a mono SDL device whose callback pulls samples from line_. The line is
// held by reference and must outlive this object. SDL keeps a pointer to the object itself, so it
// can be neither copied nor assigned.
class SdlKeyingAudio : public AudioOutput {
  public:
    explicit SdlKeyingAudio(AudioKeyingLine& line) : line_(line) {}
    // Closing the device first ends the callbacks that use line_. A device_ of 0 means open() did
    // not succeed and has left no subsystem to release.
    ~SdlKeyingAudio() override {
        if (device_ != 0) {
            SDL_CloseAudioDevice(device_);
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
        }
    }
    SdlKeyingAudio(const SdlKeyingAudio&) = delete;
    SdlKeyingAudio& operator=(const SdlKeyingAudio&) = delete;

    bool open(std::string& problem) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            problem = SDL_GetError();
            return false;
        }
        SDL_AudioSpec wanted{};
        wanted.freq = line_.shape().sampleRate;
        wanted.format = AUDIO_S16SYS;
        wanted.channels = 1;
        wanted.samples = KEYING_BUFFER_SAMPLES;
        wanted.callback = &SdlKeyingAudio::callback;
        wanted.userdata = this;
        SDL_AudioSpec obtained{};
        // No changes allowed: SDL converts, so the stream's sample count is the line's own.
        device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
        if (device_ == 0) {
            problem = SDL_GetError();
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return false;
        }
        bufferSamples_ = obtained.samples;
        // Devices open paused, so no callback runs before this call.
        SDL_PauseAudioDevice(device_, 0);
        return true;
    }

    int deviceBufferSamples() const override { return bufferSamples_; }

  private:
    // Runs on SDL's audio thread. The length is in bytes: 512 bytes are 256 samples of 16 bits.
    static void callback(void* self, Uint8* stream, int length) {
        auto& output = *static_cast<SdlKeyingAudio*>(self);
        output.line_.renderStream(reinterpret_cast<std::int16_t*>(stream),
                                  length / static_cast<int>(sizeof(std::int16_t)),
                                  output.line_.steadyNow());
    }

    AudioKeyingLine& line_;
    SDL_AudioDeviceID device_ = 0;
    int bufferSamples_ = KEYING_BUFFER_SAMPLES;
};

}  // namespace

// On failure the half-made object is destroyed, null is returned and the reason is in problem.
std::unique_ptr<AudioOutput> openSdlKeyingAudio(AudioKeyingLine& line, std::string& problem) {
    auto output = std::make_unique<SdlKeyingAudio>(line);
    if (!output->open(problem)) return nullptr;
    return output;
}

}  // namespace trelvik

// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/frontend/sdl_playback.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace trelvik {

namespace {

// Plays one mono float buffer at a time through an SDL device whose callback moves position_ along
// samples_. play() fades the ends, reopens the device if the rate differs and puts the new buffer
// in place; stop() only arms a fade, which the callback carries out. The buffer, position and fade
// counters are shared with SDL's audio thread, so play(), stop() and playing() touch them under
// the device lock. init() has to succeed before anything is played.
constexpr int PLAYBACK_BUFFER_SAMPLES = 1024;

// One device at the rate of what it plays (SDL converts to the hardware's); reopened when a
// playback of another rate comes.
class SdlPlayback : public AudioPlayback {
  public:
    SdlPlayback() = default;
    // The device goes before the subsystem it belongs to, and the subsystem is released only if
    // init() got it.
    ~SdlPlayback() override {
        close();
        if (initialised_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    SdlPlayback(const SdlPlayback&) = delete;
    SdlPlayback& operator=(const SdlPlayback&) = delete;

    bool init(std::string& problem) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            problem = SDL_GetError();
            return false;
        }
        initialised_ = true;
        return true;
    }

    std::string play(std::vector<float> samples, int sampleRate) override {
        fadeEnds(samples, sampleRate);
        if (device_ != 0 && rate_ != sampleRate) {
            // What plays fades out first, so the change of device does not click.
            stop();
            while (playing()) SDL_Delay(1);
            close();
        }
        if (device_ == 0 && !open(sampleRate))
            return std::string("sound output: ") + SDL_GetError();
        // The lock keeps the callback out, so it cannot pair the new buffer with the old position
        // or fade.
        SDL_LockAudioDevice(device_);
        samples_ = std::move(samples);
        position_ = 0;
        fadeOutLeft_ = -1;
        SDL_UnlockAudioDevice(device_);
        return {};
    }

    void stop() override {
        if (device_ == 0) return;
        SDL_LockAudioDevice(device_);
        // A second stop() during a fade does not start it again. The minimum of 1 keeps the
        // callback from dividing by zero.
        if (position_ < samples_.size() && fadeOutLeft_ < 0) {
            fadeOutLeft_ = std::max(1, static_cast<int>(PLAYBACK_FADE_SECONDS * rate_));
            fadeOutLength_ = fadeOutLeft_;
        }
        SDL_UnlockAudioDevice(device_);
    }

    // False once the callback has handed over the last sample, which may be slightly before it is
    // heard.
    bool playing() const override {
        if (device_ == 0) return false;
        SDL_LockAudioDevice(device_);
        const bool sounding = position_ < samples_.size();
        SDL_UnlockAudioDevice(device_);
        return sounding;
    }

  private:
    bool open(int sampleRate) {
        SDL_AudioSpec wanted{};
        wanted.freq = sampleRate;
        wanted.format = AUDIO_F32SYS;
        wanted.channels = 1;
        wanted.samples = PLAYBACK_BUFFER_SAMPLES;
        wanted.callback = &SdlPlayback::callback;
        wanted.userdata = this;
        device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
        if (device_ == 0) return false;
        rate_ = sampleRate;
        SDL_PauseAudioDevice(device_, 0);
        return true;
    }

    void close() {
        if (device_ != 0) SDL_CloseAudioDevice(device_);
        device_ = 0;
    }

    static void callback(void* self, Uint8* stream, int length) {
        auto& playback = *static_cast<SdlPlayback*>(self);
        auto* out = reinterpret_cast<float*>(stream);
        const std::size_t count = static_cast<std::size_t>(length) / sizeof(float);
        for (std::size_t i = 0; i < count; ++i) {
            float sample = 0.0f;
            if (playback.position_ < playback.samples_.size()) {
                sample = playback.samples_[playback.position_++];
                // Raised-cosine fade: with a length of 4 the factors are 1, 0.85, 0.5 and 0.15.
                // Then the position jumps to the end, so the rest is silence and playing() turns
                // false.
                if (playback.fadeOutLeft_ >= 0) {
                    sample *= static_cast<float>(
                        0.5 - 0.5 * std::cos(std::numbers::pi * playback.fadeOutLeft_ /
                                             playback.fadeOutLength_));
                    if (--playback.fadeOutLeft_ <= 0) playback.position_ = playback.samples_.size();
                }
            }
            out[i] = sample;
        }
    }

    bool initialised_ = false;
    SDL_AudioDeviceID device_ = 0;
    int rate_ = 0;
    std::vector<float> samples_;
    std::size_t position_ = 0;
    // Negative while no fade is armed; the callback scales samples only from 0 up.
    int fadeOutLeft_ = -1;
    int fadeOutLength_ = 1;
};

}  // namespace

std::unique_ptr<AudioPlayback> openSdlPlayback(std::string& problem) {
    auto playback = std::make_unique<SdlPlayback>();
    if (!playback->init(problem)) return nullptr;
    return playback;
}

}  // namespace trelvik

/*
 * Sounds scheduled tones on the default output device. schedule() hands each frequency and its
 * time to the voice, and SDL's audio thread has callback() render samples from that same voice, so
 * both take the mutex.
 */
#include "platform/sdl/sdl_audio.h"

namespace trelvik {

SdlAudio::SdlAudio() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        problem_ = SDL_GetError();
        return;
    }
    SDL_AudioSpec wanted{};
    wanted.freq = SAMPLE_RATE;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 1;
    wanted.samples = BUFFER_SAMPLES;
    wanted.callback = &SdlAudio::callback;
    wanted.userdata = this;
    SDL_AudioSpec obtained{};
    // No changes allowed: SDL converts, and the voice's sample rate stays the true one.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (device_ == 0) {
        problem_ = SDL_GetError();
        // The destructor skips its cleanup when device_ is 0, so the subsystem is released here.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    // SDL opens a device paused; the callback starts running from here.
    SDL_PauseAudioDevice(device_, 0);
}

SdlAudio::~SdlAudio() {
    if (device_ != 0) {
        // Closing ends the callbacks before the voice and mutex they use are destroyed.
        SDL_CloseAudioDevice(device_);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

void SdlAudio::schedule(std::int64_t steadyMicros, double frequencyHz) {
    const std::lock_guard<std::mutex> lock(mutex_);
    voice_.schedule(steadyMicros, frequencyHz);
}

void SdlAudio::callback(void* self, Uint8* stream, int length) {
    auto& audio = *static_cast<SdlAudio*>(self);
    const std::lock_guard<std::mutex> lock(audio.mutex_);
    // SDL gives length in bytes: 1024 bytes are 512 samples.
    audio.voice_.render(reinterpret_cast<std::int16_t*>(stream),
                        length / static_cast<int>(sizeof(std::int16_t)));
}

}  // namespace trelvik

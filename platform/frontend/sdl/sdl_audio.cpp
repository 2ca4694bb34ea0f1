// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/frontend/sdl/sdl_audio.h"

namespace trelvik {

// Plays a scheduled square wave through an SDL device that is open only while there is sound to
// play. schedule() hands changes to the voice, the device's callback renders them, and a closing
// thread shuts the device after a silence, until schedule() opens it again. mutex_ guards the
// voice and deviceMutex_ the device with its timing; where both are held, deviceMutex_ is taken
// first.
SdlAudio::SdlAudio(std::chrono::milliseconds closeAfterSilence)
    : closeAfterSilence_(closeAfterSilence) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        problem_ = SDL_GetError();
        return;
    }
    {
        const std::lock_guard<std::mutex> lock(deviceMutex_);
        opened_ = openDevice();
        lastSchedule_ = std::chrono::steady_clock::now();
    }
    if (!opened_) {
        problem_ = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    closer_ = std::thread([this] { closeWhenSilent(); });
}

SdlAudio::~SdlAudio() {
    // Without a first successful open there is no thread to join, and the constructor has left no
    // audio subsystem to release.
    if (!opened_) return;
    {
        const std::lock_guard<std::mutex> lock(deviceMutex_);
        // Set under the lock, so the closing thread cannot test it, miss the notification and then
        // wait for good.
        ending_ = true;
    }
    scheduled_.notify_all();
    // Once the thread has ended nothing else closes the device, so the check of device_ below
    // needs no lock.
    closer_.join();
    if (device_ != 0) SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlAudio::openDevice() {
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
    if (device_ == 0) return false;
    // SDL opens a device paused; the callback runs only from here on.
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

SDL_AudioDeviceID SdlAudio::device() {
    const std::lock_guard<std::mutex> lock(deviceMutex_);
    return device_;
}

void SdlAudio::schedule(std::int64_t steadyMicros, double frequencyHz) {
    if (!opened_) return;
    {
        // Released before deviceMutex_ is taken: closeWhenSilent() takes the two in the opposite
        // order, and holding both here could deadlock.
        const std::lock_guard<std::mutex> lock(mutex_);
        voice_.schedule(steadyMicros, frequencyHz);
    }
    const std::lock_guard<std::mutex> lock(deviceMutex_);
    lastSchedule_ = std::chrono::steady_clock::now();
    // Its voice goes on where it was: a sound after the silence starts a new timeline.
    if (device_ == 0 && openDevice()) scheduled_.notify_all();
}

void SdlAudio::closeWhenSilent() {
    std::unique_lock<std::mutex> lock(deviceMutex_);
    while (!ending_) {
        if (device_ == 0) {
            scheduled_.wait(lock);
            continue;
        }
        const auto due = lastSchedule_ + closeAfterSilence_;
        // A sound scheduled while the device is open wakes nobody. With a limit of 5 s and sounds
        // at 10 s and 12 s, the thread wakes at 15 s, finds the time now due is 17 s and waits
        // again.
        if (std::chrono::steady_clock::now() < due) {
            scheduled_.wait_until(lock, due);
            continue;
        }
        bool silent = false;
        {
            const std::lock_guard<std::mutex> voiceLock(mutex_);
            silent = voice_.silent();
            if (silent) voice_.stopTimeline();
        }
        if (!silent) {
            // A tone still sounding counts as activity, so the next look comes a full period
            // later.
            lastSchedule_ = std::chrono::steady_clock::now();
            continue;
        }
        // The callback takes only mutex_: closing (which waits for it) cannot block on this.
        SDL_CloseAudioDevice(device_);
        device_ = 0;
    }
}

void SdlAudio::callback(void* self, Uint8* stream, int length) {
    auto& audio = *static_cast<SdlAudio*>(self);
    const std::lock_guard<std::mutex> lock(audio.mutex_);
    // length is in bytes, the voice counts samples: 1024 bytes are 512 mono samples.
    audio.voice_.render(reinterpret_cast<std::int16_t*>(stream),
                        length / static_cast<int>(sizeof(std::int16_t)));
}

}  // namespace trelvik

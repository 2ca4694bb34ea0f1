// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/frontend/sdl_audio_input.h"

#include <SDL.h>

#include <algorithm>
#include <deque>
#include <mutex>

namespace trelvik {

namespace {

// Captures mono float samples from an SDL input device and queues them until the program takes
// them. Opening first asks for the device's own rate, so that SDL need not resample, and falls
// back on a fixed rate or the nearest permitted one. The device's callback then appends to a queue
// that take() and discard() empty from the program's side, all under one mutex. The queue is
// bounded, so a program that stops reading loses the oldest samples instead of using ever more
// memory.
constexpr int CAPTURE_BUFFER_SAMPLES = 1024;
// Asked for when the device's rate cannot be told; SDL then converts to it, as no change is
// allowed in that case.
constexpr int UNKNOWN_RATE = 48000;
// Samples not taken for this long are dropped, oldest first: the longest period and a margin.
constexpr int MAX_PENDING_SECONDS = 360;

// The rate the device itself runs at, or 0 when SDL cannot tell.
int deviceRate(const std::string& name, std::string& problem) {
    SDL_AudioSpec format{};
    if (name.empty()) {
        char* defaultName = nullptr;
        if (SDL_GetDefaultAudioInfo(&defaultName, &format, 1) != 0) return 0;
        // SDL allocates the name for the caller to free; only the rate is wanted here.
        SDL_free(defaultName);
        return format.freq;
    }
    // The argument 1 selects capture devices; 0 would list the outputs.
    const int count = SDL_GetNumAudioDevices(1);
    std::string known;
    for (int i = 0; i < count; ++i) {
        const char* candidate = SDL_GetAudioDeviceName(i, 1);
        if (candidate == nullptr) continue;
        if (name == candidate) return SDL_GetAudioDeviceSpec(i, 1, &format) == 0 ? format.freq : 0;
        // Names passed over are kept for the message, which can then list what could have been
        // chosen.
        known += std::string(known.empty() ? "" : ", ") + "\"" + candidate + "\"";
    }
    problem = "no sound input \"" + name + "\"" +
              (known.empty() ? std::string(" (none found)") : " (there are " + known + ")");
    // Unlike 0, which lets open() go on with UNKNOWN_RATE, -1 ends it with the problem already
    // written.
    return -1;
}

class SdlAudioInput : public AudioInput {
  public:
    explicit SdlAudioInput(std::string name) : name_(std::move(name)) {}
    // Undoes whatever part of open() succeeded, the device before the subsystem it belongs to.
    // After a failed open device_ is 0, so nothing is closed twice.
    ~SdlAudioInput() override {
        if (device_ != 0) SDL_CloseAudioDevice(device_);
        if (initialised_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    SdlAudioInput(const SdlAudioInput&) = delete;
    SdlAudioInput& operator=(const SdlAudioInput&) = delete;

    bool open(std::string& problem) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            problem = std::string("sound input: ") + SDL_GetError();
            return false;
        }
        initialised_ = true;
        int rate = deviceRate(name_, problem);
        if (rate < 0) return false;
        const bool known = rate > 0;
        rate = known ? std::clamp(rate, LOWEST_INPUT_RATE, HIGHEST_INPUT_RATE) : UNKNOWN_RATE;
        // With a known rate SDL may hand back another one, which openAt() stores in rate_. With an
        // unknown rate it must deliver exactly the one asked for.
        if (!openAt(rate, known ? SDL_AUDIO_ALLOW_FREQUENCY_CHANGE : 0)) {
            problem = "sound input " + label() + ": " + SDL_GetError();
            return false;
        }
        if (rate_ < LOWEST_INPUT_RATE || rate_ > HIGHEST_INPUT_RATE) {
            // A device beyond the range is resampled by SDL to the nearest rate in it.
            SDL_CloseAudioDevice(device_);
            if (!openAt(std::clamp(rate_, LOWEST_INPUT_RATE, HIGHEST_INPUT_RATE), 0)) {
                problem = "sound input " + label() + ": " + SDL_GetError();
                return false;
            }
        }
        // Samples begin to arrive only now, when rate_ is settled: the callback reads it to size
        // the queue.
        SDL_PauseAudioDevice(device_, 0);
        return true;
    }

    int sampleRate() const override { return rate_; }

    void take(std::vector<float>& out, std::size_t most) override {
        std::lock_guard lock(mutex_);
        // Never waits: with 300 samples pending and 1000 asked for, 300 are appended to out and
        // the queue is left empty.
        const auto count = static_cast<std::ptrdiff_t>(std::min(most, pending_.size()));
        out.insert(out.end(), pending_.begin(), pending_.begin() + count);
        pending_.erase(pending_.begin(), pending_.begin() + count);
    }

    void discard() override {
        std::lock_guard lock(mutex_);
        pending_.clear();
    }

    std::string failure() const override {
        // Asks SDL for the device's state, so a device lost during the run shows up here; an empty
        // string means no failure.
        if (SDL_GetAudioDeviceStatus(device_) == SDL_AUDIO_STOPPED) {
            return "sound input " + label() + " stopped";
        }
        return {};
    }

    std::string description() const override { return "sound input " + label(); }

  private:
    std::string label() const { return name_.empty() ? "(default)" : "\"" + name_ + "\""; }

    bool openAt(int rate, int allowedChanges) {
        SDL_AudioSpec wanted{};
        wanted.freq = rate;
        wanted.format = AUDIO_F32SYS;
        wanted.channels = 1;
        wanted.samples = CAPTURE_BUFFER_SAMPLES;
        wanted.callback = &SdlAudioInput::callback;
        wanted.userdata = this;
        SDL_AudioSpec obtained{};
        device_ = SDL_OpenAudioDevice(name_.empty() ? nullptr : name_.c_str(), 1, &wanted,
                                      &obtained, allowedChanges);
        if (device_ == 0) return false;
        // The rate SDL really delivers, which may differ from the one asked for when changes are
        // allowed.
        rate_ = obtained.freq;
        return true;
    }

    static void callback(void* self, Uint8* stream, int length) {
        auto& input = *static_cast<SdlAudioInput*>(self);
        const auto* samples = reinterpret_cast<const float*>(stream);
        const std::size_t count = static_cast<std::size_t>(length) / sizeof(float);
        std::lock_guard lock(input.mutex_);
        input.pending_.insert(input.pending_.end(), samples, samples + count);
        // At 48000 samples a second the limit is 48000 * 360 = 17280000 samples. Whatever exceeds
        // it goes from the front, so the newest sound is kept.
        const std::size_t limit = static_cast<std::size_t>(input.rate_) * MAX_PENDING_SECONDS;
        if (input.pending_.size() > limit) {
            input.pending_.erase(input.pending_.begin(),
                                 input.pending_.begin() +
                                     static_cast<std::ptrdiff_t>(input.pending_.size() - limit));
        }
    }

    std::string name_;
    bool initialised_ = false;
    SDL_AudioDeviceID device_ = 0;
    int rate_ = UNKNOWN_RATE;
    std::mutex mutex_;
    std::deque<float> pending_;
};

}  // namespace

// On failure the half-opened input is destroyed on return, which releases what it had acquired,
// and problem holds the reason.
std::unique_ptr<AudioInput> openSdlAudioInput(const std::string& deviceName, std::string& problem) {
    auto input = std::make_unique<SdlAudioInput>(deviceName);
    if (!input->open(problem)) return nullptr;
    return input;
}

}  // namespace trelvik

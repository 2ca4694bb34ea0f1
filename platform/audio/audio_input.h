// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The receiver's audio: mono samples in -1..1 at the input's own rate, from a stream that runs
// on from the moment the input is opened. The program takes what has arrived when it polls;
// nothing here runs on the keying path.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace trelvik {

class AudioInput {
  public:
    virtual ~AudioInput() = default;
    virtual int sampleRate() const = 0;
    // Appends to out, oldest first, at most `most` of the samples that arrived since the last
    // take (or discard); the rest wait for the next take. A bound keeps a reader that was held
    // up (a stopped program) from taking in all that came meanwhile.
    virtual void take(std::vector<float>& out, std::size_t most) = 0;
    // Drops what has arrived, so the next take starts now.
    virtual void discard() = 0;
    // Why the input gives no more samples ("" while it works).
    virtual std::string failure() const = 0;
    // What the input is, for messages ("WAV file x.wav", "sound input default").
    virtual std::string description() const = 0;
};

// A take's bound that takes everything there is.
inline constexpr std::size_t ALL_ARRIVED = static_cast<std::size_t>(-1);

// The rates a receive input may run at.
inline constexpr int LOWEST_INPUT_RATE = 8000;
inline constexpr int HIGHEST_INPUT_RATE = 48000;

}  // namespace trelvik

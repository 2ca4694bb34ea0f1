// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Re-keyed playback: a clean tone at the replay pitch keyed from what the decoder decided, so
// the ear hears the ping's text as a clean keyer at the slowed speed would send it. Each ping
// is keyed at its own dot (measured, else the one it was read at), N times longer: a dot is
// exactly N dots, a dash 3 N, the gaps inside a character N, between characters 3 N, between
// words 7 N. The tone is steady; following the fade is an option.

#include <span>
#include <vector>

#include "receive/ping.h"
#include "receive/slowed_playback.h"

namespace trelvik {

struct RekeyedSettings {
    int slowdown = 0;  // 2..64; 0: defaultSlowdown at the first ping's speed
    double pitchHz = REKEYED_PITCH_HZ;
    float peakAmplitude = 0.5f;  // of the loudest character
    bool followFade = false;     // each character as loud as it was received, else all alike
};

// The pings whose text begins inside samples[start, start + length) (seconds), re-keyed at
// their place in the stretch slowed N times. The output is N times the stretch, longer where
// the exact keying of the last ping runs past it. samples serve only to follow the fade.
std::vector<float> rekeyedSlowed(std::span<const float> samples, int sampleRate,
                                 double startSeconds, double lengthSeconds,
                                 std::span<const Ping> pings, const RekeyedSettings& settings);

}  // namespace trelvik

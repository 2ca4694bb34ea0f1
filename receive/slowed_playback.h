// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// A ping (or a whole period) slowed down so the ear can read it, in two ways: as a tape played
// N times slower (the pitch falls by N with it), or re-keyed: a clean tone at a set pitch keyed
// by the ping's own envelope, so the pitch stays where the ear wants it. Both come out at the
// input's sample rate, N times longer than the stretch they were made from.

#include <span>
#include <vector>

namespace trelvik {

inline constexpr int SLOWEST_SLOWDOWN = 64;
inline constexpr int LEAST_SLOWDOWN = 2;
inline constexpr double REKEYED_PITCH_HZ = 700.0;
// The speed the default slowdown brings the partner's keying to.
inline constexpr int LISTENING_LPM = 150;

// The slowdown that brings partnerLpm nearest to 150 LPM, within 2..64.
int defaultSlowdown(int partnerLpm);

// samples[start, start + length) (seconds), stretched N times as a slowed tape: each output
// sample interpolated between the input samples around it. slowdown is held to 2..64.
std::vector<float> tapeSlowed(std::span<const float> samples, int sampleRate, double startSeconds,
                              double lengthSeconds, int slowdown);

struct RekeyedSettings {
    double toneHz = 0.0;  // the partner's pitch in the recording
    int partnerLpm = 0;   // for the envelope's filter
    int slowdown = 0;     // 2..64; 0: defaultSlowdown(partnerLpm)
    double pitchHz = REKEYED_PITCH_HZ;
    float peakAmplitude = 0.5f;  // of the loudest mark
};

// The same stretch re-keyed: key down where the envelope at toneHz stands clear of the noise
// (the decoder's decision), the tone's loudness following the envelope, with 4 ms ramps at each
// edge so no key click is heard.
std::vector<float> rekeyedSlowed(std::span<const float> samples, int sampleRate,
                                 double startSeconds, double lengthSeconds,
                                 const RekeyedSettings& settings);

}  // namespace trelvik

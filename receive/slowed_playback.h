// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// A ping (or a whole period) slowed down so the ear can read it, as a tape played N times
// slower: time stretched and every frequency divided by N. The stretching goes through the
// spectrum (FFTW), so the slowed sound holds nothing but the input's own band: no images of the
// noise above it. "Pitch kept" is the same tape around the partner's tone only, with the tone
// set at the replay pitch, so noise and fading sound as on tape but the tone is where the ear
// wants it. Both come out at the input's sample rate, N times longer than the stretch.
// (Re-keyed playback, a clean tone keyed from the decoded text: receive/rekeyed_playback.h.)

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

// samples[start, start + length) (seconds), stretched N times as a slowed tape: the input's band
// 0 .. rate / 2 comes out as 0 .. rate / 2N and nothing above it. slowdown is held to 2..64.
std::vector<float> tapeSlowed(std::span<const float> samples, int sampleRate, double startSeconds,
                              double lengthSeconds, int slowdown);

// The stretch slowed N times around toneHz: the band toneHz +- B of the input comes out as
// pitchHz +- B / N, with B the widest band that keeps the output between pitchHz / 2 and
// 3 pitchHz / 2 and the input band between 0 and rate / 2. Empty for a tone outside the band.
std::vector<float> pitchKeptSlowed(std::span<const float> samples, int sampleRate,
                                   double startSeconds, double lengthSeconds, int slowdown,
                                   double toneHz, double pitchHz);

}  // namespace trelvik

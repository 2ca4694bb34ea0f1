// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// A model of the partner's pings for tests and measurements: the partner's keying (key-down
// stretches, e.g. from the keyer's recorded edges) seen through meteor trails in white noise.
// Underdense trails rise in 3 ms and fade exponentially; overdense trails last 0.3-1.5 s with
// flutter; each moves the tone by a few Hz (Doppler).

#include <cstdint>
#include <vector>

#include "platform/keying/keying_line.h"

namespace trelvik {

struct KeyStretch {
    double startSeconds = 0.0;
    double lengthSeconds = 0.0;
};

struct ModelPing {
    double startSeconds = 0.0;
    double peakSnrDb = 0.0;  // tone power at the peak over the noise in 2500 Hz
    bool overdense = false;
    double decaySeconds = 0.1;   // underdense: the amplitude falls by e in this time
    double lengthSeconds = 0.5;  // overdense: the burst's length before its fade
    double driftHz = 0.0;        // the tone moves by this over the ping
    std::uint32_t seed = 1;      // flutter and starting phase
};

struct ModelPeriod {
    int sampleRate = 12000;
    double seconds = 15.0;
    double toneHz = 800.0;
    double noiseRms = 0.05;  // white noise over the whole band
    std::uint32_t seed = 1;
};

// Key-down stretches of recorded keying edges, in seconds after originMicros.
std::vector<KeyStretch> keyStretchesOf(const std::vector<KeyingEdge>& edges,
                                       std::int64_t originMicros);

// The tone amplitude at the ping's peak for a peak SNR in the period's noise.
double peakAmplitude(const ModelPeriod& period, double peakSnrDb);

// The ping's amplitude at t seconds after its start, 1 at its peak; 0 before and after.
double pingShape(const ModelPing& ping, double t);
// How long the ping's shape lasts (until it is below a thousandth of its peak).
double pingDuration(const ModelPing& ping);

// The ping's peak SNR as the key lets it be seen through a filter matched to a dot: the largest
// mean over one dot of its shape times the key (a trail that peaks in a space is never heard
// at its peak).
double keyedPeakSnrDb(const ModelPing& ping, const std::vector<KeyStretch>& key, double dotSeconds);

// The period: noise plus every ping's tone keyed by the stretches. clean, when given, gets the
// tone alone (what an ideal receiver that knows the keying would correlate with).
std::vector<float> renderPeriod(const ModelPeriod& period, const std::vector<KeyStretch>& key,
                                const std::vector<ModelPing>& pings,
                                std::vector<float>* clean = nullptr);

}  // namespace trelvik

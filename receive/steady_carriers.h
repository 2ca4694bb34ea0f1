// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Steady carriers in the receiver's audio (a beacon, a birdie, mains hum, a station that never
// fades) lift the noise floor the pings are measured against and hide the pings near them. Each
// is found as a line that stands over the band in most frames of the period, and subtracted:
// its slowly changing amplitude and phase are measured and the carrier is taken away, while a
// ping near it, which changes far faster, stays. A nearby station keying all period is such a
// line too: only its marks are taken away.

#include <span>
#include <vector>

namespace trelvik {

struct SteadyCarrier {
    double hz = 0.0;
    double snrDb = 0.0;       // its power over the noise in 2500 Hz
    double noisePower = 0.0;  // the band's noise power per sample where it was found
    bool keyed = false;       // a station keying (set when it is taken away)
};

// The steady carriers between lowestHz and highestHz, strongest first.
std::vector<SteadyCarrier> findSteadyCarriers(std::span<const float> samples, int sampleRate,
                                              double lowestHz, double highestHz);

// samples with the carriers subtracted; each carrier's keyed is set.
std::vector<float> withoutCarriers(std::span<const float> samples, int sampleRate,
                                   std::vector<SteadyCarrier>& carriers);

struct CarrierRemoval {
    std::vector<SteadyCarrier> carriers;  // strongest first
    std::vector<float> samples;           // without them
};

// The steady carriers between lowestHz and highestHz found and taken away. A keyed one is taken
// away before the others are looked for again: its keying's sidebands are no carriers.
CarrierRemoval removeSteadyCarriers(std::span<const float> samples, int sampleRate, double lowestHz,
                                    double highestHz);

}  // namespace trelvik

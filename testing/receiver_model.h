// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// What an operator's receiver adds to the partner's pings, for tests and measurements: impulse
// noise (QRN), another station near the partner's pitch (QRM: a carrier, a station keying
// steadily, or its own pings), and the receiver in front (an SSB filter, a fast-attack AGC that
// pumps on strong signals, mains hum). Each works on a period rendered by renderPeriod.

#include <cstdint>
#include <vector>

#include "testing/ping_model.h"

namespace trelvik {

// Clicks of wideband noise, perSecond on average at random moments, each a burst decaying in
// 0.2 ms whose peak stands peakDb over the period's noise rms.
void addImpulses(std::vector<float>& samples, const ModelPeriod& period, double perSecond,
                 double peakDb, std::uint32_t seed);

// A steady unkeyed carrier at hz whose power over the noise in 2500 Hz is snrDb.
void addCarrier(std::vector<float>& samples, const ModelPeriod& period, double hz, double snrDb);

// samples through a receiver's SSB filter: 4th-order high pass at lowHz, 4th-order low pass at
// highHz.
void ssbFilter(std::vector<float>& samples, int sampleRate, double lowHz, double highHz);

// A receiver's AGC: the level follows the signal's in 1 ms and lets go in 300 ms; the gain keeps
// that level at the noise's, so a strong ping pushes the noise down around it (pumping).
void pumpingAgc(std::vector<float>& samples, const ModelPeriod& period);

// Mains hum: 50 Hz and its harmonics to 450 Hz, in all snrDb over the noise in 2500 Hz.
void addHum(std::vector<float>& samples, const ModelPeriod& period, double snrDb);

}  // namespace trelvik

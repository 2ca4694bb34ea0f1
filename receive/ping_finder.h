// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Finds the partner's pings in a receive period: steady carriers and stations keying all period
// taken away, the pitch (set, or the line whose bursts stand out most), the envelope through a
// filter matched to the partner's dot, the noise floor, and a ping wherever the envelope, averaged
// over one of a few lengths from one dot to 64 dots, stays above that length's threshold for at
// least two dots. The thresholds are set so that noise alone gives well under one false ping a
// minute.

#include <span>
#include <vector>

#include "receive/ping.h"

namespace trelvik {

PeriodPings findPings(std::span<const float> samples, int sampleRate,
                      const FinderSettings& settings);

// The speed the measured speeds of a period's pings agree on (see PeriodPings::agreedLpm).
double agreedSpeed(std::vector<double> lpms);

// The threshold for the mean of `count` independent exponential values of mean 1 that noise
// passes with the given probability (count >= 1).
double meanOfExponentialsThreshold(int count, double probability);

}  // namespace trelvik

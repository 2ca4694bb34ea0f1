// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The partner's pitch: the strongest narrow line among the bursts of a receive period.

#include <span>

namespace trelvik {

// The pitch in Hz between lowestHz and highestHz (kept below the Nyquist frequency), or 0 when
// the samples are too short to hold one frame: the line that stands highest over its own median
// over the period in any ~30 ms frame. The median keeps a steady whistle or hum from winning
// over the bursts, and each frame is measured against its own middle line so a click, which
// lifts every line alike, does not win either.
double findTone(std::span<const float> samples, int sampleRate, double lowestHz, double highestHz);

}  // namespace trelvik

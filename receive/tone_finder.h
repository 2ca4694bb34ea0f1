#pragma once
// The partner's pitch: the strongest narrow line among the bursts of a receive period.

#include <span>

namespace trelvik {

// The pitch in Hz between lowestHz and highestHz (kept below the Nyquist frequency), or 0 when
// the samples are too short to hold one frame. Each bin is measured against its own median over
// the period, so a steady whistle or hum does not win over the bursts.
double findTone(std::span<const float> samples, int sampleRate, double lowestHz, double highestHz);

}  // namespace trelvik

// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The partner's pitch: the narrow line whose bursts stand out most over a receive period, and
// the lines that compete with it.

#include <span>
#include <vector>

namespace trelvik {

struct ToneCandidate {
    double hz = 0.0;
    double score = 0.0;  // how much the line's bursts stand out over the period
};

// The lines between lowestHz and highestHz (kept below the Nyquist frequency) whose bursts stand
// out, best first; none when the samples are too short to hold one frame. A line's score sums,
// over the period's ~30 ms frames, how far it stands over its own median where it stands well
// over it: the partner, heard ping after ping, gathers more than one strong burst of another
// station. The median keeps a steady whistle or hum from winning over the bursts, a line lifted
// over the band all period (a station heard throughout) is put back by that lift, and each frame
// is measured against its own middle line so a click, which lifts every line alike, does not win
// either.
std::vector<ToneCandidate> findToneCandidates(std::span<const float> samples, int sampleRate,
                                              double lowestHz, double highestHz);

// The best candidate's pitch, or 0.
double findTone(std::span<const float> samples, int sampleRate, double lowestHz, double highestHz);

// The candidates that compete with the best: those that score at least COMPETING_SHARE of it,
// best first; a single line when none does.
inline constexpr double COMPETING_SHARE = 0.5;
std::vector<double> competingTones(const std::vector<ToneCandidate>& candidates);

}  // namespace trelvik

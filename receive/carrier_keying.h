// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Whether a carrier is keyed, and where: a nearby station keying all period is a line that
// stands over the band in most frames, like a beacon, but is only there while its key is down.
// Taking it away as an unkeyed carrier would leave its keying behind at full strength (and add
// its carrier in its spaces), so its keying is found first and only its marks are taken away.

#include <complex>
#include <span>
#include <vector>

namespace trelvik {

struct CarrierKeying {
    std::vector<bool> down;  // one a sample: the key is down; empty: not keyed
    std::size_t window = 0;  // the samples it was read over (two turns of the image at least)
    // The samples that hold a mark far enough over the noise: the window to read it again over
    // once the image is taken away.
    std::size_t fineWindow = 0;
};

// downMixed: the samples turned down by the carrier at carrierHz (carrier at 0 Hz, its image at
// -2 carrierHz); noisePower: the band's noise power per sample. Not keyed when the carrier is
// there throughout or too weak (or too low) for its keying to be followed.
CarrierKeying carrierKeying(std::span<const std::complex<float>> downMixed, int sampleRate,
                            double carrierHz, double noisePower);

// Whether the carrier is still there in the keying's spaces (mark: the turned-down carrier while
// keyed, per sample): a steady carrier whose noise dips were read as spaces, not a station
// keying.
bool presentInSpaces(std::span<const std::complex<float>> downMixed,
                     std::span<const std::complex<float>> mark, const std::vector<bool>& keying);

// The keying read again against the carrier's measured phase: the window's mean turned onto the
// mark expected there (mark: the turned-down carrier while keyed, per sample) is over half of it.
// Another signal beside the carrier turns against it and is kept out where a level test takes it
// for a mark.
void keyingByPhase(std::span<const std::complex<float>> downMixed,
                   std::span<const std::complex<float>> mark, std::size_t window,
                   std::vector<bool>& keying);

// The keying made exact against the carrier as measured (reference: the carrier, keyed down
// throughout, on the same samples): runs far shorter than the station's dot are turned, and
// each edge is moved to where the samples fit best (the step's likelihood in white noise),
// within the window it was read with.
void refineKeying(std::span<const float> samples, std::span<const float> reference,
                  std::vector<bool>& keying, std::size_t window);

}  // namespace trelvik

// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Clicks and crashes of static are short and wideband; the partner's tone is narrow. Before the
// narrow filter, a sample is taken for a click where it stands far above what the noise and the
// tone at that moment can give, and it is set to 0 with a short guard around it: a click then
// costs the filter a fraction of a millisecond of the tone instead of lifting a whole dot.

#include <cstddef>
#include <span>
#include <vector>

namespace trelvik {

struct BlankedSamples {
    std::vector<float> samples;
    std::size_t blanked = 0;  // samples set to 0
};

// samples with the clicks blanked. toneHz: the partner's pitch, whose local amplitude the
// samples may reach; 0 when not known yet (for finding it): then the samples' own power over
// 2 ms, which a long click lifts too, so only a click's sharpest part is blanked.
BlankedSamples blankImpulses(std::span<const float> samples, int sampleRate, double toneHz);

}  // namespace trelvik

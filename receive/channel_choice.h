// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// A recording of more than one channel: the channel that carries the partner's pings (a
// receiver on one side of a stereo input), or all of them summed where the pings are on each.

#include <span>
#include <string>
#include <vector>

#include "receive/ping.h"

namespace trelvik {

struct ChosenChannel {
    int channel = 0;  // 0-based; -1: the channels summed
    std::vector<float> samples;
    std::string name;  // "left", "right", "channel 3", "the channels summed"
};

// The channel whose pings stand strongest (summed over the pings of the power over the noise),
// the sum where it does at least as well.
ChosenChannel chooseChannel(const std::vector<std::span<const float>>& channels, int sampleRate,
                            const FinderSettings& settings);

}  // namespace trelvik

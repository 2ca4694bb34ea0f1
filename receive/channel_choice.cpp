// SPDX-License-Identifier: GPL-3.0-or-later

#include "receive/channel_choice.h"

#include <cmath>

#include "receive/ping_finder.h"

namespace trelvik {

namespace {

// Picks which channel of a recording to pass on. Each channel and their sum go through the ping
// finder and are scored by the strength and length of the pings found. The highest score wins, and
// its samples are copied out with a display name.
double pingPower(std::span<const float> samples, int sampleRate, FinderSettings settings) {
    // The settings are a copy, so this stays local; the score needs only strength and length, not
    // text.
    settings.decode = false;
    double sum = 0.0;
    for (const Ping& p : findPings(samples, sampleRate, settings).pings) {
        // Decibels become a ratio before adding: 10 dB for 0.5 s counts 5, 20 dB for 0.1 s counts
        // 10.
        sum += std::pow(10.0, p.peakSnrDb / 10.0) * p.lengthSeconds;
    }
    return sum;
}

std::string channelName(int channel, int count) {
    // Tested first, or the sum of two channels would be named "right".
    if (channel < 0) return "the channels summed";
    if (count == 2) return channel == 0 ? "left" : "right";
    return "channel " + std::to_string(channel + 1);
}

}  // namespace

ChosenChannel chooseChannel(const std::vector<std::span<const float>>& channels, int sampleRate,
                            const FinderSettings& settings) {
    ChosenChannel chosen;
    const int count = static_cast<int>(channels.size());
    if (count == 0) return chosen;
    if (count == 1) {
        chosen.samples.assign(channels[0].begin(), channels[0].end());
        chosen.name = channelName(0, 1);
        return chosen;
    }
    std::vector<float> sum(channels[0].size(), 0.0f);
    for (const auto& channel : channels) {
        // The sum keeps the first channel's length: a shorter channel adds nothing past its end, a
        // longer one is cut.
        for (std::size_t i = 0; i < sum.size() && i < channel.size(); ++i) sum[i] += channel[i];
    }
    double best = pingPower(sum, sampleRate, settings);
    chosen.channel = -1;
    for (int c = 0; c < count; ++c) {
        const double power = pingPower(channels[static_cast<std::size_t>(c)], sampleRate, settings);
        // Strictly greater, so ties stay with the sum, also when no pings are found and every
        // score is 0.
        if (power > best) {
            best = power;
            chosen.channel = c;
        }
    }
    if (chosen.channel < 0) {
        chosen.samples = std::move(sum);
    } else {
        const auto& channel = channels[static_cast<std::size_t>(chosen.channel)];
        chosen.samples.assign(channel.begin(), channel.end());
    }
    chosen.name = channelName(chosen.channel, count);
    return chosen;
}

}  // namespace trelvik

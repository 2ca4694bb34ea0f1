// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// What bench/receive measures per ping: whether the finder found it, the characters it should
// have read, and the detector that knows the keying (the matched-filter bound).

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "receive/ping.h"
#include "receive/ping_decoder.h"
#include "testing/ping_model.h"
#include "testing/synthetic_period.h"

namespace trelvik::bench_receive {

// One cell of the table: a speed and a peak SNR.
struct TableCell {
    int lpm = 0;
    double snrDb = 0.0;
    int pings = 0;
    int found = 0;
    double idealFound = 0.0;  // expected count for the matched filter
    int strayPings = 0;       // found where no modelled ping was
    double snrErrorDb = 0.0;  // summed over the found pings: reported minus keyed peak
    std::size_t characters = 0;
    std::size_t characterErrors = 0;
    double foundShare() const { return pings > 0 ? static_cast<double>(found) / pings : 0.0; }
    double idealShare() const { return pings > 0 ? idealFound / pings : 0.0; }
    double characterErrorRate() const {
        return characters > 0 ? static_cast<double>(characterErrors) / characters : NAN;
    }
};

struct SpeedSummary {
    int lpm = 0;
    double falsePerMinute = 0.0;
    double snr50 = 0.0, ideal50 = 0.0;  // SNR where half the pings are found
    double snr95 = 0.0, ideal95 = 0.0;  // and 95 %
};

// Where a found ping must touch a modelled one: from its start to where its shape is below a
// tenth of the peak.
inline double visibleSeconds(const ModelPing& ping) {
    double t = 0.0;
    double last = 0.0;
    const double step = 0.001;
    const double end = pingDuration(ping);
    for (; t < end; t += step) {
        if (pingShape(ping, t) >= 0.1) last = t;
    }
    return std::max(0.02, last);
}

// Whether the ping stands above the noise in 2500 Hz (SNR 0 dB or more) for the whole of
// [from, to] seconds (a fluttering burst dips below the noise and rises again).
inline bool aboveNoiseThroughout(const ModelPing& ping, double from, double to) {
    const double least = std::pow(10.0, -ping.peakSnrDb / 20.0);
    for (double t = from; t <= to; t += 0.0002) {
        if (pingShape(ping, t - ping.startSeconds) < least) return false;
    }
    return true;
}

// Of the keyed characters wholly above the noise, how many there are and how many the decoder
// missed: a character is read when the decoder has the same character with both ends within
// half a dot of the keyed ones.
inline void scoreCharacters(const test::KeyedText& keyed, const ModelPing& ping,
                            const DecodedText& decoded, double dot, std::size_t& characters,
                            std::size_t& errors) {
    for (const test::KeyedCharacter& c : keyed.characters) {
        if (c.endSeconds < ping.startSeconds ||
            c.startSeconds > ping.startSeconds + pingDuration(ping)) {
            continue;
        }
        if (!aboveNoiseThroughout(ping, c.startSeconds, c.endSeconds)) continue;
        ++characters;
        bool read = false;
        for (std::size_t i = 0; i < decoded.text.size() && !read; ++i) {
            read = decoded.text[i] == c.character &&
                   std::abs(decoded.startSeconds[i] - c.startSeconds) < 0.5 * dot &&
                   std::abs(decoded.endSeconds[i] - c.endSeconds) < 0.5 * dot;
        }
        if (!read) ++errors;
    }
}

// The matched filter that knows the ping's keyed waveform but not its carrier phase: its output
// over the noise is Rice distributed with d^2 = 2E/N0 (E the ping's energy). Set like the
// finder for one false alarm a minute, one trial per dot of offset. Probability of detection by
// drawing the two correlator noises.
class MatchedFilterBound {
  public:
    MatchedFilterBound(double dotSeconds, std::uint32_t seed)
        : threshold_(2.0 * std::log(60.0 / dotSeconds)), random_(seed) {}

    // clean: the ping's tone alone; noiseRms: the period's noise.
    double detectionProbability(const std::vector<float>& clean, std::size_t first,
                                std::size_t last, double noiseRms) {
        double energy = 0.0;
        for (std::size_t i = first; i < last && i < clean.size(); ++i) {
            energy += static_cast<double>(clean[i]) * clean[i];
        }
        const double d = std::sqrt(energy) / noiseRms;  // sqrt(2E/N0)
        std::normal_distribution<double> noise(0.0, 1.0);
        constexpr int DRAWS = 4000;
        int found = 0;
        for (int i = 0; i < DRAWS; ++i) {
            const double x = d + noise(random_);
            const double y = noise(random_);
            if (x * x + y * y > threshold_) ++found;
        }
        return static_cast<double>(found) / DRAWS;
    }

  private:
    double threshold_;
    std::mt19937 random_;
};

}  // namespace trelvik::bench_receive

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
#include "receive/ping_model.h"
#include "tests/receive/synthetic_period.h"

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

// The part of the ping above the noise in 2500 Hz: from its start to the last moment its SNR
// is 0 dB or more (empty when the peak is below 0 dB).
inline bool aboveNoise(const ModelPing& ping, double& from, double& to) {
    const double least = std::pow(10.0, -ping.peakSnrDb / 20.0);
    bool any = false;
    for (double t = 0.0; t < pingDuration(ping); t += 0.0005) {
        if (pingShape(ping, t) < least) continue;
        if (!any) from = ping.startSeconds + t;
        to = ping.startSeconds + t;
        any = true;
    }
    return any;
}

inline std::size_t editDistance(const std::string& a, const std::string& b) {
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t above = row[j];
            row[j] =
                std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0u : 1u)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

// The decoded characters (blanks left out) that lie within [from, to], a dot either side.
inline std::string decodedBetween(const DecodedText& decoded, double from, double to, double dot) {
    std::string out;
    for (std::size_t i = 0; i < decoded.text.size(); ++i) {
        if (decoded.text[i] == ' ') continue;
        if (decoded.startSeconds[i] >= from - dot && decoded.endSeconds[i] <= to + dot) {
            out.push_back(decoded.text[i]);
        }
    }
    return out;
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

// SPDX-License-Identifier: GPL-3.0-or-later

#include "receive/carrier_keying.h"

#include <algorithm>
#include <cmath>

namespace trelvik {

namespace {
// The first look at the carrier's level: a window of this long.
constexpr double FIRST_WINDOW_SECONDS = 0.002;
// The keying is read over the shortest window that holds the mark this far over the noise
// (power): a short window places the edges, a long one keeps noise from flipping them.
constexpr double DECISION_SNR = 16.0;
constexpr double SHORTEST_WINDOW_SECONDS = 0.00025;
// Keying that needs a longer window than this is not followed: the carrier is taken away whole.
constexpr double LONGEST_WINDOW_SECONDS = 0.004;
// The mark's level is the level that this share of the values stays below: a station keys
// about half the time.
constexpr double MARK_QUANTILE = 0.9;
// The level is followed over blocks this long (three at a time) through the station's fading;
// it is never taken below this share of the whole period's (a block of spaces only).
constexpr double LEVEL_BLOCK_SECONDS = 0.025;
constexpr double LOCAL_QUANTILE = 0.8;
constexpr double LOWEST_LOCAL_SHARE = 0.4;
// A carrier whose key is up at least this share of the period is keyed (a station keys about
// half the time; noise dips a steady carrier far less often).
constexpr double KEYED_SHARE = 0.25;
// A carrier still there with this share of its level in the spaces is not keyed.
constexpr double SPACE_SHARE = 0.25;
// The station's dot is looked for among at least this many marks, as the length most marks
// lie within this factor above; runs shorter than this share of it are turned.
constexpr std::size_t MOST_COMMON_LEAST = 20;
constexpr double DOT_SPREAD = 1.3;
constexpr double SHORTEST_RUN_DOTS = 0.5;
constexpr int RUN_PASSES = 3;
constexpr std::size_t RUNNING_SUM_RESET = 65536;

// The mean of z over `width` samples, centred on each sample (a running sum, set exactly again
// now and then so rounding cannot build up).
std::vector<std::complex<float>> windowMeans(std::span<const std::complex<float>> z,
                                             std::size_t width) {
    const std::size_t n = z.size();
    std::vector<std::complex<float>> out(n);
    const std::size_t half = width / 2;
    std::complex<double> sum;
    std::size_t from = 0, to = 0;  // the sum holds z[from, to)
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t first = i > half ? i - half : 0;
        const std::size_t end = std::min(n, first + width);
        if (i % RUNNING_SUM_RESET == 0) {
            sum = {};
            for (std::size_t k = first; k < end; ++k) sum += std::complex<double>(z[k]);
        } else {
            while (to < end) sum += std::complex<double>(z[to++]);
            while (from < first) sum -= std::complex<double>(z[from++]);
        }
        from = first;
        to = end;
        out[i] = std::complex<float>(sum / static_cast<double>(end - first));
    }
    return out;
}

std::vector<float> windowMagnitudes(std::span<const std::complex<float>> z, std::size_t width) {
    const std::vector<std::complex<float>> means = windowMeans(z, width);
    std::vector<float> out(means.size());
    for (std::size_t i = 0; i < means.size(); ++i) out[i] = static_cast<float>(std::abs(means[i]));
    return out;
}

float quantileOf(std::vector<float> values, double share) {
    if (values.empty()) return 0.0f;
    auto at = values.begin() +
              static_cast<std::ptrdiff_t>(share * static_cast<double>(values.size() - 1));
    std::nth_element(values.begin(), at, values.end());
    return *at;
}

}  // namespace

CarrierKeying carrierKeying(std::span<const std::complex<float>> downMixed, int sampleRate,
                            double carrierHz, double noisePower) {
    const std::size_t block =
        std::max<std::size_t>(1, static_cast<std::size_t>(LEVEL_BLOCK_SECONDS * sampleRate));
    if (sampleRate <= 0 || noisePower <= 0.0 || downMixed.size() < 4 * block) return {};
    const auto first = std::max<std::size_t>(
        1, static_cast<std::size_t>(std::lround(FIRST_WINDOW_SECONDS * sampleRate)));
    if (carrierHz <= 0.0) return {};
    const double level = quantileOf(windowMagnitudes(downMixed, first), MARK_QUANTILE);
    if (level <= 0.0) return {};
    // Noise in a window of w samples: noisePower / w; the mark: level^2.
    const double needed = DECISION_SNR * noisePower / (level * level);
    if (needed > LONGEST_WINDOW_SECONDS * sampleRate) return {};
    // At least two turns of the image, which the window's mean then all but cancels.
    const double image = carrierHz > 0.0 ? sampleRate / carrierHz : 0.0;
    if (image > LONGEST_WINDOW_SECONDS * sampleRate) return {};
    const auto fine = static_cast<std::size_t>(
        std::max({1.0, std::ceil(needed), std::ceil(SHORTEST_WINDOW_SECONDS * sampleRate)}));
    const auto width = std::max(fine, static_cast<std::size_t>(std::ceil(image)));
    const std::vector<float> magnitudes = windowMagnitudes(downMixed, width);
    const float whole = quantileOf(magnitudes, MARK_QUANTILE);
    const std::size_t blocks = magnitudes.size() / block;
    std::vector<float> threshold(blocks);
    for (std::size_t b = 0; b < blocks; ++b) {
        const std::size_t from = (b > 0 ? b - 1 : 0) * block;
        const std::size_t to = std::min(magnitudes.size(), (b + 2) * block);
        const float local =
            quantileOf(std::vector<float>(magnitudes.begin() + static_cast<std::ptrdiff_t>(from),
                                          magnitudes.begin() + static_cast<std::ptrdiff_t>(to)),
                       LOCAL_QUANTILE);
        // Half the mark's level: where a mark's edge lies in the window's mean.
        threshold[b] = 0.5f * std::max(local, static_cast<float>(LOWEST_LOCAL_SHARE) * whole);
    }
    CarrierKeying keying{std::vector<bool>(magnitudes.size()), width, fine};
    std::size_t up = 0;
    for (std::size_t n = 0; n < magnitudes.size(); ++n) {
        keying.down[n] = magnitudes[n] > threshold[std::min(blocks - 1, n / block)];
        up += keying.down[n] ? 0 : 1;
    }
    if (static_cast<double>(up) < KEYED_SHARE * static_cast<double>(magnitudes.size())) return {};
    return keying;
}

namespace {

struct KeyRun {
    std::size_t first, end;
    bool mark;
};

std::vector<KeyRun> runsOf(const std::vector<bool>& keying) {
    std::vector<KeyRun> runs;
    for (std::size_t i = 0; i < keying.size();) {
        std::size_t j = i;
        while (j < keying.size() && keying[j] == keying[i]) ++j;
        runs.push_back({i, j, keying[i]});
        i = j;
    }
    return runs;
}

// The station's dot in samples: the length that most marks come close to (dots are the most
// common element), among marks no shorter than `shortest`; 0 when there are too few.
std::size_t dotOf(const std::vector<bool>& keying, std::size_t shortest) {
    std::vector<std::size_t> marks;
    for (const KeyRun& run : runsOf(keying)) {
        if (run.mark && run.end - run.first >= shortest) marks.push_back(run.end - run.first);
    }
    if (marks.size() < MOST_COMMON_LEAST) return 0;
    std::sort(marks.begin(), marks.end());
    std::size_t best = 0, bestCount = 0;
    for (std::size_t i = 0; i < marks.size(); ++i) {
        const double length = static_cast<double>(marks[i]);
        const auto upTo = std::upper_bound(marks.begin(), marks.end(),
                                           static_cast<std::size_t>(length * DOT_SPREAD));
        const auto count = static_cast<std::size_t>(upTo - (marks.begin() + i));
        if (count > bestCount) {
            bestCount = count;
            best = static_cast<std::size_t>(std::lround(length * std::sqrt(DOT_SPREAD)));
        }
    }
    return best;
}

}  // namespace

bool presentInSpaces(std::span<const std::complex<float>> downMixed,
                     std::span<const std::complex<float>> mark, const std::vector<bool>& keying) {
    const std::size_t n = std::min({downMixed.size(), mark.size(), keying.size()});
    double along = 0.0, expected = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        if (keying[i]) continue;
        along += std::real(downMixed[i] * std::conj(mark[i]));
        expected += std::norm(mark[i]);
    }
    return expected > 0.0 && along > SPACE_SHARE * expected;
}

void keyingByPhase(std::span<const std::complex<float>> downMixed,
                   std::span<const std::complex<float>> mark, std::size_t window,
                   std::vector<bool>& keying) {
    const std::vector<std::complex<float>> means =
        windowMeans(downMixed, std::max<std::size_t>(1, window));
    const std::size_t n = std::min({means.size(), mark.size(), keying.size()});
    for (std::size_t i = 0; i < n; ++i) {
        const double expected = std::norm(mark[i]);
        keying[i] = expected > 0.0 && std::real(means[i] * std::conj(mark[i])) > 0.5 * expected;
    }
}

void refineKeying(std::span<const float> samples, std::span<const float> reference,
                  std::vector<bool>& keying, std::size_t window) {
    const std::size_t n = std::min({samples.size(), reference.size(), keying.size()});
    if (n == 0) return;
    keying.resize(n);
    // Runs far shorter than the station's dot are the noise's or another signal's (a ping
    // beating with the carrier): the shortest is turned until none is left.
    const std::size_t dot = dotOf(keying, window);
    const std::size_t shortest = static_cast<std::size_t>(SHORTEST_RUN_DOTS * dot);
    for (int pass = 0; pass < RUN_PASSES && shortest > 0; ++pass) {
        bool turned = false;
        const std::vector<KeyRun> runs = runsOf(keying);
        for (std::size_t r = 1; r + 1 < runs.size(); ++r) {
            if (runs[r].end - runs[r].first >= shortest) continue;
            // Its neighbours are kept: a run turned here makes them one.
            if (keying[runs[r].first] != runs[r].mark) continue;
            for (std::size_t i = runs[r].first; i < runs[r].end; ++i) keying[i] = !runs[r].mark;
            turned = true;
            ++r;
        }
        if (!turned) break;
    }
    // What each sample says for a mark over a space: x r - r^2 / 2 (Gaussian noise).
    std::vector<double> sum(n + 1, 0.0);
    for (std::size_t i = 0; i < n; ++i) {
        const double r = reference[i];
        sum[i + 1] = sum[i] + static_cast<double>(samples[i]) * r - 0.5 * r * r;
    }
    // Each edge to its best place within the window it was read with, never past half of
    // either run beside it.
    const std::vector<KeyRun> runs = runsOf(keying);
    for (std::size_t r = 1; r < runs.size(); ++r) {
        const KeyRun& before = runs[r - 1];
        const KeyRun& after = runs[r];
        const std::size_t from = std::max(before.first + (before.end - before.first) / 2,
                                          after.first > window ? after.first - window : 0);
        const std::size_t to =
            std::min(after.first + (after.end - after.first + 1) / 2, after.first + window);
        // The edge at e: marks on one side of it. Best where the mark side says most.
        std::size_t best = after.first;
        double bestSays = -1e300;
        for (std::size_t e = from + 1; e < to; ++e) {
            const double says = after.mark ? sum[to] - sum[e] : sum[e] - sum[from];
            if (says > bestSays) {
                bestSays = says;
                best = e;
            }
        }
        for (std::size_t i = from + 1; i < to; ++i) keying[i] = (i >= best) == after.mark;
    }
}

}  // namespace trelvik

// SPDX-License-Identifier: GPL-3.0-or-later
// The element lengths of a recorded keying tone, in samples, as a listener's decoder would see
// them: for the real program keying through --keying audio with SDL's disk driver
// (bench/keying-audio-run makes such a recording). Every mark and every element or letter gap
// must be a whole number of dots to the sample; word gaps may come out longer (the sound
// device's drift is absorbed there). Exits 1 when an element is more than a sample off.
//
//   build/bench_keying_audio_elements FILE.raw LPM [TONE_HZ] [SAMPLE_RATE]

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/keying/audio_keying_line.h"
#include "testing/morse_decoder.h"
#include "testing/tone_edges.h"

namespace {

using trelvik::test::FoundEdge;

constexpr double WORD_GAP_DOTS = 3.6;
// A longer mark is no element: the start pulse, a tune.
constexpr double LONGEST_MARK_DOTS = 10.0;

struct Figures {
    int marks = 0;
    int gaps = 0;
    int wordGaps = 0;
    int wordGapsLonger = 0;
    double wordGapSamplesAdded = 0.0;
    int wordGapsShortened = 0;
    int others = 0;  // marks that are no element
    int off = 0;     // elements more than a sample off a whole number of dots
    double worst = 0.0;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s FILE.raw LPM [TONE_HZ] [SAMPLE_RATE]\n", argv[0]);
        return 2;
    }
    trelvik::ToneShape shape;
    const int lpm = std::atoi(argv[2]);
    if (argc > 3) shape.toneHz = std::atof(argv[3]);
    if (argc > 4) shape.sampleRate = std::atoi(argv[4]);
    if (lpm <= 0 || shape.toneHz <= 0.0 || shape.sampleRate <= 0) {
        std::fprintf(stderr, "%s: LPM, TONE_HZ and SAMPLE_RATE must be positive\n", argv[0]);
        return 2;
    }
    const std::vector<std::int16_t> samples = trelvik::test::readRawSamples(argv[1]);
    if (samples.empty()) {
        std::fprintf(stderr, "%s: no samples in %s\n", argv[1], argv[1]);
        return 2;
    }
    const std::vector<FoundEdge> edges = trelvik::test::toneEdges(samples, shape);
    const long unsteady = trelvik::test::unsteadySamples(samples, shape, edges);
    // The keyer's dot in whole microseconds, as the terminal computes it.
    const std::int64_t dotMicros = 6000000 / lpm;
    const double dot = static_cast<double>(dotMicros) * shape.sampleRate / 1e6;

    Figures f;
    std::vector<trelvik::KeyingEdge> heard;
    for (std::size_t i = 0; i < edges.size(); ++i) {
        heard.push_back(
            {std::llround(edges[i].centreSample * 1e6 / shape.sampleRate), edges[i].down ? 3 : 0});
        if (i + 1 == edges.size()) break;
        const double length = edges[i + 1].centreSample - edges[i].centreSample;
        const bool mark = edges[i].down;
        const double dots = length / dot;
        if (mark && dots > LONGEST_MARK_DOTS) {
            ++f.others;
            continue;
        }
        // Word gaps, and the pauses between texts.
        if (!mark && dots >= WORD_GAP_DOTS) {
            ++f.wordGaps;
            const double added = length - 4.0 * dot;
            if (added > 1.0) {
                ++f.wordGapsLonger;
                f.wordGapSamplesAdded += added;
            } else if (added < -1.0) {
                ++f.wordGapsShortened;
            }
            continue;
        }
        ++(mark ? f.marks : f.gaps);
        const double error = length - std::round(dots) * dot;
        f.worst = std::max(f.worst, std::fabs(error));
        if (std::fabs(error) > 1.0 && ++f.off <= 10) {
            std::printf("%s %zu at %.1f s: %.2f samples, %.3f dots\n", mark ? "mark" : "gap", i,
                        edges[i].centreSample / shape.sampleRate, length, dots);
        }
    }
    std::printf("%zu samples (%.1f s), %zu edges, dot %.2f samples\n", samples.size(),
                static_cast<double>(samples.size()) / shape.sampleRate, edges.size(), dot);
    std::printf(
        "marks %d, element/letter gaps %d: %d more than 1 sample off a whole number of dots, "
        "worst %.3f samples\n",
        f.marks, f.gaps, f.off, f.worst);
    std::printf(
        "word gaps and pauses %d: %d longer than 4 dots (%.1f samples more in all), %d shorter\n",
        f.wordGaps, f.wordGapsLonger, f.wordGapSamplesAdded, f.wordGapsShortened);
    std::printf("longer marks (start pulse, tune) %d; unsteady samples %ld\n", f.others, unsteady);
    for (const std::string& text : trelvik::test::decodeMorse(heard, {dotMicros})) {
        std::printf("heard: %s\n", text.c_str());
    }
    return f.off == 0 && f.wordGapsShortened == 0 && unsteady == 0 ? 0 : 1;
}

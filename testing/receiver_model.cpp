// SPDX-License-Identifier: GPL-3.0-or-later

#include "testing/receiver_model.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>
#include <random>

namespace trelvik {

namespace {

// Changes a rendered period in place, as a receiver and its surroundings would. Clicks, carrier
// and hum are added to the samples at strengths taken from the period's noiseRms, while the SSB
// filter and the AGC reshape whatever the buffer holds when they run. The order of calls therefore
// matters: a disturbance added after the filter or the AGC is not shaped by it. No state is kept
// between calls.
constexpr double CLICK_DECAY_SECONDS = 0.0002;
constexpr double AGC_ATTACK_SECONDS = 0.001;
constexpr double AGC_RELEASE_SECONDS = 0.3;
constexpr double AGC_FLOOR_OF_NOISE = 3.0;
constexpr double MAINS_HZ = 50.0;
constexpr int HUM_HARMONICS = 9;

// One second-order section (RBJ cookbook), run in place.
struct Biquad {
    double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
    void run(std::vector<float>& x) const {
        double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
        for (float& s : x) {
            const double y = b0 * s + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
            // The input is saved before s is overwritten with the output, since the recursion
            // needs both histories.
            x2 = x1;
            x1 = s;
            y2 = y1;
            y1 = y;
            s = static_cast<float>(y);
        }
    }
};

// Dividing by a0 here lets run() leave it out. The numerators sum to zero at DC for the high pass
// and give unit gain there for the low pass.
Biquad section(int rate, double hz, double q, bool highPass) {
    const double w = 2.0 * std::numbers::pi * hz / rate;
    const double alpha = std::sin(w) / (2.0 * q);
    const double c = std::cos(w);
    const double a0 = 1.0 + alpha;
    Biquad f;
    f.b1 = (highPass ? -(1.0 + c) : (1.0 - c)) / a0;
    f.b0 = f.b2 = (highPass ? (1.0 + c) : (1.0 - c)) / 2.0 / a0;
    f.a1 = -2.0 * c / a0;
    f.a2 = (1.0 - alpha) / a0;
    return f;
}

// Noise power in 2500 Hz of the period (the reference of every SNR).
double noiseIn2500(const ModelPeriod& period) {
    // White noise spreads its power evenly up to half the rate, so 2500 Hz holds 2 * 2500 / rate
    // of it: 5/12 at 12000 Hz.
    return period.noiseRms * period.noiseRms * 2.0 * 2500.0 / period.sampleRate;
}

}  // namespace

void addImpulses(std::vector<float>& samples, const ModelPeriod& period, double perSecond,
                 double peakDb, std::uint32_t seed) {
    std::mt19937 random(seed);
    std::exponential_distribution<double> wait(perSecond);
    std::normal_distribution<double> noise(0.0, 1.0);
    const double peak = period.noiseRms * std::pow(10.0, peakDb / 20.0);
    const double rate = period.sampleRate;
    // Eight decay times, where the burst is down to e^-8: 20 samples at 12000 Hz.
    const auto length = static_cast<std::size_t>(8.0 * CLICK_DECAY_SECONDS * rate) + 1;
    for (double t = wait(random); t * rate < static_cast<double>(samples.size());
         t += wait(random)) {
        const auto first = static_cast<std::size_t>(t * rate);
        for (std::size_t i = 0; i < length && first + i < samples.size(); ++i) {
            const double decay = std::exp(-static_cast<double>(i) / (CLICK_DECAY_SECONDS * rate));
            samples[first + i] +=
                static_cast<float>(peak * decay * std::clamp(noise(random), -1.0, 1.0));
        }
    }
}

void addCarrier(std::vector<float>& samples, const ModelPeriod& period, double hz, double snrDb) {
    // A sine's power is half its amplitude squared, hence the 2.
    const double amplitude = std::sqrt(2.0 * noiseIn2500(period) * std::pow(10.0, snrDb / 10.0));
    const double w = 2.0 * std::numbers::pi * hz / period.sampleRate;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        samples[i] += static_cast<float>(amplitude * std::sin(w * static_cast<double>(i) + 0.3));
    }
}

void ssbFilter(std::vector<float>& samples, int sampleRate, double lowHz, double highHz) {
    // Two sections each way with the Butterworth Qs of a 4th order.
    for (double q : {0.5412, 1.3066}) {
        section(sampleRate, lowHz, q, true).run(samples);
        // The cap keeps the corner below half the rate: at 12000 Hz, 5400 Hz at most.
        section(sampleRate, std::min(highHz, 0.45 * sampleRate), q, false).run(samples);
    }
}

void pumpingAgc(std::vector<float>& samples, const ModelPeriod& period) {
    const double rate = period.sampleRate;
    const double attack = 1.0 - std::exp(-1.0 / (AGC_ATTACK_SECONDS * rate));
    const double release = 1.0 - std::exp(-1.0 / (AGC_RELEASE_SECONDS * rate));
    // The noise alone stays below the level the AGC acts on.
    const double floor = AGC_FLOOR_OF_NOISE * period.noiseRms;
    double level = floor;
    for (float& s : samples) {
        const double a = std::abs(static_cast<double>(s));
        level += (a > level ? attack : release) * (a - level);
        // The gain never exceeds 1: a level under the floor leaves the sample as it is, one at
        // four times the floor quarters it.
        s = static_cast<float>(s * floor / std::max(floor, level));
    }
}

void addHum(std::vector<float>& samples, const ModelPeriod& period, double snrDb) {
    // Falling harmonics, in all the given power.
    double weights = 0.0;
    for (int h = 1; h <= HUM_HARMONICS; ++h) weights += 1.0 / (h * h);
    const double total = noiseIn2500(period) * std::pow(10.0, snrDb / 10.0);
    for (int h = 1; h <= HUM_HARMONICS; ++h) {
        // Harmonic h gets total / (weights * h * h) of the power, so the nine sum to total.
        const double amplitude = std::sqrt(2.0 * total / weights) / h;
        const double w = 2.0 * std::numbers::pi * MAINS_HZ * h / period.sampleRate;
        for (std::size_t i = 0; i < samples.size(); ++i) {
            // The phase of h radians keeps the harmonics from all starting at zero together.
            samples[i] += static_cast<float>(amplitude * std::sin(w * static_cast<double>(i) + h));
        }
    }
}

}  // namespace trelvik

// SPDX-License-Identifier: GPL-3.0-or-later

#include "receive/slowed_playback.h"

#include <fftw3.h>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <numbers>

#include "receive/power_spectrum.h"

namespace trelvik {

namespace {
// The stretch's ends fade in and out over this much of the input, so cutting it out of the
// recording makes no click.
constexpr double END_FADE_SECONDS = 0.002;
// The band's edges fall off over this share of its width instead of a brick wall, so the
// slowed sound does not ring at the stretch's ends.
constexpr double BAND_TAPER_SHARE = 0.1;
// Zeros after the stretch: the spectrum treats the stretch as repeating, and the taper's
// short ringing must not reach round from the end to the start.
constexpr double PAD_SECONDS = 0.01;

int heldSlowdown(int slowdown) {
    return std::clamp(slowdown, LEAST_SLOWDOWN, SLOWEST_SLOWDOWN);
}

// The stretch [start, start + length) in whole samples inside the buffer.
void sampleRange(std::size_t size, int sampleRate, double startSeconds, double lengthSeconds,
                 std::size_t& first, std::size_t& count) {
    const double from = std::max(0.0, startSeconds) * sampleRate;
    const double to = std::max(0.0, startSeconds + lengthSeconds) * sampleRate;
    first = std::min(size, static_cast<std::size_t>(from));
    count = std::min(size, static_cast<std::size_t>(to)) - first;
}

// The smallest length not below n whose only factors are 2, 3, 5 and 7 (FFTW's fast sizes).
std::size_t fastLength(std::size_t n) {
    for (std::size_t m = std::max<std::size_t>(n, 2);; ++m) {
        std::size_t rest = m;
        for (std::size_t f : {2, 3, 5, 7}) {
            while (rest % f == 0) rest /= f;
        }
        if (rest == 1) return m;
    }
}

// 1 inside [low, high], falling to 0 over the taper at either end.
double bandWeight(double hz, double low, double high) {
    const double taper = BAND_TAPER_SHARE * (high - low);
    if (hz < low || hz > high) return 0.0;
    const double inside = std::min(hz - low, high - hz);
    if (inside >= taper || taper <= 0.0) return 1.0;
    return 0.5 - 0.5 * std::cos(std::numbers::pi * inside / taper);
}

// The stretch slowed n times through its spectrum: the input's frequencies f in [lowHz, highHz]
// come out at (f - fromHz) / n + toHz, everything else is left out.
std::vector<float> spectralSlowed(std::span<const float> samples, int sampleRate,
                                  double startSeconds, double lengthSeconds, int n, double lowHz,
                                  double highHz, double fromHz, double toHz) {
    std::size_t first = 0, count = 0;
    sampleRange(samples.size(), sampleRate, startSeconds, lengthSeconds, first, count);
    if (count == 0 || sampleRate <= 0) return {};
    const std::size_t nn = static_cast<std::size_t>(n);
    const std::size_t m =
        fastLength(count + static_cast<std::size_t>(PAD_SECONDS * sampleRate) + 1);
    const std::size_t l = m * nn;
    float* in = fftwf_alloc_real(m);
    fftwf_complex* spectrum = fftwf_alloc_complex(m / 2 + 1);
    fftwf_complex* slowed = fftwf_alloc_complex(l / 2 + 1);
    float* out = fftwf_alloc_real(l);
    fftwf_plan forward = nullptr, backward = nullptr;
    {
        std::lock_guard<std::mutex> guard(fftwPlannerLock());
        forward = fftwf_plan_dft_r2c_1d(static_cast<int>(m), in, spectrum, FFTW_ESTIMATE);
        backward = fftwf_plan_dft_c2r_1d(static_cast<int>(l), slowed, out, FFTW_ESTIMATE);
    }
    const double fade = std::max(1.0, END_FADE_SECONDS * sampleRate);
    for (std::size_t i = 0; i < m; ++i) {
        if (i >= count) {
            in[i] = 0.0f;
            continue;
        }
        const double edge = static_cast<double>(std::min(i, count - 1 - i));
        const double w = edge >= fade ? 1.0 : 0.5 - 0.5 * std::cos(std::numbers::pi * edge / fade);
        in[i] = static_cast<float>(samples[first + i] * w);
    }
    fftwf_execute(forward);
    std::fill_n(&slowed[0][0], 2 * (l / 2 + 1), 0.0f);
    // Input bin k (k rate / m Hz) lands on output bin k + shift (the output's bins are n times
    // finer); the inverse is unnormalised, and the output has n times the samples of the input.
    const double binHz = static_cast<double>(sampleRate) / static_cast<double>(m);
    const long shift = std::lround((toHz - fromHz / n) * static_cast<double>(l) / sampleRate);
    const float scale = 1.0f / static_cast<float>(m);
    for (std::size_t k = 0; k <= m / 2; ++k) {
        const double w = bandWeight(static_cast<double>(k) * binHz, lowHz, highHz);
        const long j = static_cast<long>(k) + shift;
        if (w <= 0.0 || j < 0 || j > static_cast<long>(l / 2)) continue;
        const float g = static_cast<float>(w) * scale;
        slowed[j][0] = spectrum[k][0] * g;
        slowed[j][1] = spectrum[k][1] * g;
    }
    fftwf_execute(backward);
    std::vector<float> result(out, out + count * nn);
    {
        std::lock_guard<std::mutex> guard(fftwPlannerLock());
        fftwf_destroy_plan(forward);
        fftwf_destroy_plan(backward);
    }
    fftwf_free(in);
    fftwf_free(spectrum);
    fftwf_free(slowed);
    fftwf_free(out);
    return result;
}
}  // namespace

int defaultSlowdown(int partnerLpm) {
    // 1000 LPM gives 6.67, rounded to 7; 100 LPM gives 1, which is then raised to 2.
    const int n = static_cast<int>(std::lround(static_cast<double>(partnerLpm) / LISTENING_LPM));
    return heldSlowdown(n);
}

std::vector<float> tapeSlowed(std::span<const float> samples, int sampleRate, double startSeconds,
                              double lengthSeconds, int slowdown) {
    const int n = heldSlowdown(slowdown);
    return spectralSlowed(samples, sampleRate, startSeconds, lengthSeconds, n, 0.0,
                          sampleRate / 2.0, 0.0, 0.0);
}

std::vector<float> pitchKeptSlowed(std::span<const float> samples, int sampleRate,
                                   double startSeconds, double lengthSeconds, int slowdown,
                                   double toneHz, double pitchHz) {
    const int n = heldSlowdown(slowdown);
    const double nyquist = sampleRate / 2.0;
    const double half = std::min({0.5 * pitchHz * n, toneHz, nyquist - toneHz});
    if (half <= 0.0 || pitchHz <= 0.0 || pitchHz >= nyquist) return {};
    return spectralSlowed(samples, sampleRate, startSeconds, lengthSeconds, n, toneHz - half,
                          toneHz + half, toneHz, pitchHz);
}

}  // namespace trelvik

// SPDX-License-Identifier: GPL-3.0-or-later

#include "receive/power_spectrum.h"

#include <fftw3.h>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <numbers>

namespace trelvik {

// Turns a frame of samples into one power per frequency bin. The constructor prepares a window,
// two FFTW buffers and a plan bound to them; compute fills the input buffer, executes the plan and
// squares the output. Calls on one instance share those buffers and must not overlap. Planning and
// teardown take the process-wide lock, execution does not.
std::mutex& fftwPlannerLock() {
    static std::mutex lock;
    return lock;
}

struct PowerSpectrum::Plan {
    float* in = nullptr;
    fftwf_complex* out = nullptr;
    fftwf_plan plan = nullptr;
};

PowerSpectrum::PowerSpectrum(int frameSamples)
    : size_(std::max(2, frameSamples)),
      window_(static_cast<std::size_t>(size_)),
      plan_(std::make_unique<Plan>()) {
    for (int n = 0; n < size_; ++n) {
        // Dividing by size_ rather than size_ - 1 makes the window periodic: a size of 4 gives 0,
        // 0.5, 1, 0.5.
        window_[static_cast<std::size_t>(n)] =
            static_cast<float>(0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * n / size_));
    }
    std::lock_guard<std::mutex> guard(fftwPlannerLock());
    plan_->in = fftwf_alloc_real(static_cast<std::size_t>(size_));
    plan_->out = fftwf_alloc_complex(static_cast<std::size_t>(bins()));
    plan_->plan = fftwf_plan_dft_r2c_1d(size_, plan_->in, plan_->out, FFTW_ESTIMATE);
}

PowerSpectrum::~PowerSpectrum() {
    std::lock_guard<std::mutex> guard(fftwPlannerLock());
    fftwf_destroy_plan(plan_->plan);
    fftwf_free(plan_->in);
    fftwf_free(plan_->out);
}

void PowerSpectrum::compute(std::span<const float> samples, std::size_t first,
                            std::vector<float>& power) {
    for (int n = 0; n < size_; ++n) {
        const std::size_t at = first + static_cast<std::size_t>(n);
        plan_->in[n] =
            at < samples.size() ? samples[at] * window_[static_cast<std::size_t>(n)] : 0.0f;
    }
    fftwf_execute(plan_->plan);
    power.resize(static_cast<std::size_t>(bins()));
    for (int b = 0; b < bins(); ++b) {
        const float re = plan_->out[b][0];
        const float im = plan_->out[b][1];
        // Not scaled by the frame size, so powers from different sizes are not directly
        // comparable.
        power[static_cast<std::size_t>(b)] = re * re + im * im;
    }
}

int powerOfTwoAtLeast(double n) {
    // 1000 gives 1024; doubling ends at 2^24, which keeps the int from overflowing.
    int size = 1;
    while (size < n && size < (1 << 24)) size *= 2;
    return size;
}

}  // namespace trelvik

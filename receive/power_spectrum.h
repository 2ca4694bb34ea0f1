// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Power spectra of short frames of the received audio (FFTW), for finding the partner's pitch
// and drawing the spectrogram.

#include <cstddef>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

namespace trelvik {

// One frame size, planned once; frames are Hann-windowed. Safe to use from one thread at a
// time per instance; instances may live on different threads.
class PowerSpectrum {
  public:
    explicit PowerSpectrum(int frameSamples);
    ~PowerSpectrum();
    PowerSpectrum(const PowerSpectrum&) = delete;
    PowerSpectrum& operator=(const PowerSpectrum&) = delete;

    int frameSamples() const { return size_; }
    int bins() const { return size_ / 2 + 1; }
    // The power of each bin (0 .. size/2) of samples[first, first + size); samples past the
    // end count as silence.
    void compute(std::span<const float> samples, std::size_t first, std::vector<float>& power);

  private:
    struct Plan;
    int size_;
    std::vector<float> window_;
    std::unique_ptr<Plan> plan_;
};

// FFTW's planner is shared by the whole process and not thread-safe: every plan is made and
// destroyed under this lock.
std::mutex& fftwPlannerLock();

// The smallest power of two not below n (1 for n <= 1).
int powerOfTwoAtLeast(double n);

}  // namespace trelvik

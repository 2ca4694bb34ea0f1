// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// A spectrogram strip around the partner's tone along a whole period, as operators are used to
// seeing a receive period: time across, frequency up, pings as bright marks.

#include <span>
#include <vector>

namespace trelvik {

struct Spectrogram {
    int columns = 0;
    int rows = 0;
    double columnSeconds = 0.0;  // column c covers [c, c + 1) * columnSeconds
    double lowestHz = 0.0;       // row r covers [lowestHz + r * rowHz, + rowHz); row 0 lowest
    double rowHz = 0.0;
    // Power over the strip's median (its noise floor) in dB, column after column:
    // levelsDb[c * rows + r].
    std::vector<float> levelsDb;

    float at(int column, int row) const {
        return levelsDb[static_cast<std::size_t>(column) * static_cast<std::size_t>(rows) +
                        static_cast<std::size_t>(row)];
    }
    // The column a moment (seconds from the buffer's start) falls in, held to the strip.
    int columnOf(double seconds) const;
};

// The strip of spanHz around centreHz over the whole buffer. Each column holds the mean power
// of the frames that start in it, so a short ping still shows in a long period.
Spectrogram makeSpectrogram(std::span<const float> samples, int sampleRate, double centreHz,
                            double spanHz, int columns, int rows);

}  // namespace trelvik

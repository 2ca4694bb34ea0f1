// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// What libsndfile read of a WAV header's data size, for the readers of this folder: a recorder
// killed before it wrote the size leaves 0, a writer still running 0xFFFFFFFF, and the samples
// are there all the same.

#include <sndfile.h>

namespace trelvik {

struct WavDataSizes {
    long long stated = -1;  // as the header states it; -1 not known
    long long held = -1;    // as the file holds it
};

WavDataSizes wavDataSizes(SNDFILE* sound);

// Whether the header was never finished: its data size is 0 or 0xFFFFFFFF.
bool unfinishedHeader(const WavDataSizes& sizes);

}  // namespace trelvik

// SPDX-License-Identifier: GPL-3.0-or-later
// Station values a hand-edited station file can hold but the setup program never writes.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "propagation/path_model.h"

namespace trelvik {
namespace {

// The 2.3, 10 and 24 GHz bands and the largest number the file's line holds: the electron
// line density is that of the frequency, as on the VHF bands.
TEST(StationValues, ElectronLineDensityAboveTwoGigahertz) {
    for (std::int16_t mhz : {144, 2147, 2320, 10368, 24048, 32767}) {
        SCOPED_TRACE(mhz);
        const float f = static_cast<float>(static_cast<double>(mhz) * 1.0e6);
        const float q = electronLineDensity(mhz);
        EXPECT_TRUE(std::isfinite(q));
        EXPECT_FLOAT_EQ(q, f * f / 81.0f);
    }
}

}  // namespace
}  // namespace trelvik

// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Drawings compared pixel for pixel with reviewed images. TRELVIK_UPDATE_GOLDEN=1 writes the
// images instead of comparing.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdlib>
#include <string>

#include "platform/display/render.h"
#include "platform/display/screen.h"

namespace trelvik::test_support {

// The rectangle of the rendered screen (screen pixels) against the PNG at path; a difference
// is reported at its screen pixel.
inline void expectGoldenImage(const Screen& screen, const std::string& path, int x, int y,
                              int width, int height) {
    const RgbImage full = renderScreen(screen);
    RgbImage actual;
    actual.width = width;
    actual.height = height;
    for (int row = y; row < y + height; ++row) {
        for (int column = x; column < x + width; ++column) {
            actual.pixels.push_back(
                full.pixels[static_cast<std::size_t>(row) * full.width + column]);
        }
    }
    const char* update = std::getenv("TRELVIK_UPDATE_GOLDEN");
    if (update != nullptr && std::string(update) == "1") {
        ASSERT_TRUE(writePng(path, actual)) << path;
        return;
    }
    RgbImage golden;
    ASSERT_TRUE(readPng(path, golden)) << "missing golden image " << path;
    ASSERT_EQ(golden.width, actual.width);
    ASSERT_EQ(golden.height, actual.height);
    int differing = 0;
    std::string first;
    for (std::size_t i = 0; i < actual.pixels.size(); ++i) {
        if (actual.pixels[i] == golden.pixels[i]) continue;
        if (differing++ == 0) {
            first = std::to_string(static_cast<int>(i) % width + x) + "," +
                    std::to_string(static_cast<int>(i) / width + y);
        }
    }
    EXPECT_EQ(differing, 0) << path << ": first difference at screen pixel " << first;
}

// The whole picture of the screen's mode.
inline void expectGoldenImage(const Screen& screen, const std::string& path) {
    expectGoldenImage(screen, path, 0, 0, screen.pixelWidth(), screen.pixelHeight());
}

}  // namespace trelvik::test_support

// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Comparing the window's picture with the rendered Screen: every pixel of the picture at the
// centre of where it lands in the (larger) frame.

#include <gtest/gtest.h>

#include "platform/display/render.h"

namespace trelvik {

inline int differingPixels(const RgbImage& picture, const RgbImage& frame) {
    if (frame.width < picture.width || frame.height < picture.height) return -1;
    int wrong = 0;
    for (int y = 0; y < picture.height; ++y) {
        const int frameY = static_cast<int>((y + 0.5) * frame.height / picture.height);
        for (int x = 0; x < picture.width; ++x) {
            const int frameX = static_cast<int>((x + 0.5) * frame.width / picture.width);
            if (frame.pixels[frameY * frame.width + frameX] !=
                picture.pixels[y * picture.width + x]) {
                ++wrong;
            }
        }
    }
    return wrong;
}

}  // namespace trelvik

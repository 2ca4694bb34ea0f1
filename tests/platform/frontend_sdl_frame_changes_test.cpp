// SPDX-License-Identifier: GPL-3.0-or-later
// The window draws again only the parts of its frame that show a changed picture pixel: drawn
// on top of the old frame, those parts must give the frame of the new picture, at whole and
// at uneven scales.
#if __has_include(<SDL.h>)

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "platform/display/render.h"
#include "platform/frontend/sdl/frame_changes.h"

namespace trelvik {
namespace {

// The picture scaled into a window of the given size, pixel by pixel as the window does.
void drawInto(RgbImage& window, const RgbImage& picture, const FrameRect& frame,
              const FrameRect& area) {
    for (int y = area.y; y < area.y + area.height; ++y) {
        for (int x = area.x; x < area.x + area.width; ++x) {
            const int px = pictureCoordinate(x - frame.x, frame.width, picture.width);
            const int py = pictureCoordinate(y - frame.y, frame.height, picture.height);
            window.pixels[static_cast<std::size_t>(y) * window.width + x] =
                picture.pixels[static_cast<std::size_t>(py) * picture.width + px];
        }
    }
}

TEST(WindowFrameChanges, RedrawingTheChangedPartsGivesTheNewFrame) {
    std::mt19937 random(7);
    RgbImage before;
    before.width = 64;
    before.height = 35;
    before.pixels.assign(64 * 35, 0x0000AA);
    struct Window {
        int width;
        int height;
    };
    for (const Window size :
         {Window{128, 96}, Window{100, 75}, Window{333, 250}, Window{64, 48}, Window{50, 37}}) {
        // A frame inside a larger window, as when the window is wider than 4:3.
        const FrameRect frame{7, 3, size.width, size.height};
        for (int round = 0; round < 40; ++round) {
            RgbImage after = before;
            const int changes = round % 5 == 0 ? 0 : 1 + static_cast<int>(random() % 6);
            for (int i = 0; i < changes; ++i) {
                // A pixel, or a short run along a row (a digit of the clock, a bar's step).
                const int x = static_cast<int>(random() % 64);
                const int y = static_cast<int>(random() % 35);
                const int run = 1 + static_cast<int>(random() % 8);
                for (int k = x; k < std::min(64, x + run); ++k) {
                    after.pixels[static_cast<std::size_t>(y) * 64 + k] = random() & 0xFFFFFF;
                }
            }
            RgbImage window;
            window.width = frame.x + frame.width + 5;
            window.height = frame.y + frame.height + 4;
            window.pixels.assign(static_cast<std::size_t>(window.width) * window.height, 0);
            RgbImage expected = window;
            drawInto(window, before, frame, frame);
            drawInto(expected, after, frame, frame);
            const std::vector<FrameRect> rects = changedFrameRects(before, after, frame);
            long long area = 0;
            for (const FrameRect& rect : rects) {
                ASSERT_GE(rect.x, frame.x);
                ASSERT_GE(rect.y, frame.y);
                ASSERT_LE(rect.x + rect.width, frame.x + frame.width);
                ASSERT_LE(rect.y + rect.height, frame.y + frame.height);
                drawInto(window, after, frame, rect);
                area += static_cast<long long>(rect.width) * rect.height;
            }
            ASSERT_EQ(window.pixels, expected.pixels)
                << size.width << "x" << size.height << ", round " << round;
            if (changes == 0) {
                EXPECT_TRUE(rects.empty());
            }
            EXPECT_LT(area, static_cast<long long>(frame.width) * frame.height / 2)
                << "a few changes redraw a small part";
            before = after;
        }
    }
}

TEST(WindowFrameChanges, EachFramePixelShowsThePicturePixelUnderItsCentre) {
    // 350 rows into 960: whole rows of 2 or 3 frame pixels, none skipped.
    std::vector<int> shown(350, 0);
    for (int y = 0; y < 960; ++y) ++shown[pictureCoordinate(y, 960, 350)];
    for (int row = 0; row < 350; ++row) {
        EXPECT_GE(shown[row], 2) << row;
        EXPECT_LE(shown[row], 3) << row;
    }
    EXPECT_EQ(pictureCoordinate(0, 1280, 640), 0);
    EXPECT_EQ(pictureCoordinate(1279, 1280, 640), 639);
    EXPECT_EQ(pictureCoordinate(3, 4, 2), 1);
}

}  // namespace
}  // namespace trelvik

#endif

// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/frontend/sdl/frame_changes.h"

#include <algorithm>
#include <cstring>

namespace trelvik {

namespace {

// The first and one past the last frame pixel that show picture coordinates first..last.
void frameSpan(int first, int last, int frameSize, int pictureSize, int& begin, int& end) {
    // pictureCoordinate() rises with the frame pixel: the span is found by bisection.
    auto firstShowing = [&](int coordinate) {
        // Finds the lowest frame pixel whose picture coordinate is at least the wanted one. As
        // high starts at frameSize, a coordinate past the picture's end gives frameSize, which is
        // what last + 1 needs when the last row or column changed.
        int low = 0;
        int high = frameSize;
        while (low < high) {
            const int middle = (low + high) / 2;
            if (pictureCoordinate(middle, frameSize, pictureSize) < coordinate) {
                low = middle + 1;
            } else {
                high = middle;
            }
        }
        return low;
    };
    // With a frame of 8 over a picture of 4 the frame pixels show 0 0 1 1 2 2 3 3, so coordinates
    // 1..2 give begin 2 and end 6. In a frame smaller than the picture some coordinates are shown
    // nowhere, and begin then equals end.
    begin = firstShowing(first);
    end = firstShowing(last + 1);
}

}  // namespace

int pictureCoordinate(int framePixel, int frameSize, int pictureSize) {
    // The pixel's centre is framePixel + 1/2; doubling numerator and denominator keeps that half
    // in whole numbers. frameSize must not be 0.
    const long long coordinate =
        (2LL * framePixel + 1) * pictureSize / (2LL * static_cast<long long>(frameSize));
    return static_cast<int>(std::clamp<long long>(coordinate, 0, pictureSize - 1));
}

std::vector<FrameRect> changedFrameRects(const RgbImage& before, const RgbImage& after,
                                         const FrameRect& frame) {
    std::vector<FrameRect> rects;
    const int width = after.width;
    // Rows lie width pixels apart in both images, with the width taken from after: a before of
    // another size would be read at the wrong places.
    auto row = [&](const RgbImage& image, int y) {
        return image.pixels.data() + static_cast<std::size_t>(y) * width;
    };
    auto rowChanged = [&](int y) {
        return std::memcmp(row(before, y), row(after, y), sizeof(std::uint32_t) * width) != 0;
    };
    for (int y = 0; y < after.height;) {
        if (!rowChanged(y)) {
            ++y;
            continue;
        }
        int last = y;
        while (last + 1 < after.height && rowChanged(last + 1)) ++last;
        // Starting values beyond either edge, so the first changed pixel replaces them. Each row
        // of the band has a change, so both are set by the end.
        int left = width;
        int right = -1;
        for (int band = y; band <= last; ++band) {
            for (int x = 0; x < width; ++x) {
                if (row(before, band)[x] != row(after, band)[x]) {
                    left = std::min(left, x);
                    break;
                }
            }
            // Stops at the rightmost change found so far, since pixels left of it cannot widen the
            // rectangle.
            for (int x = width - 1; x > right; --x) {
                if (row(before, band)[x] != row(after, band)[x]) {
                    right = x;
                    break;
                }
            }
        }
        FrameRect rect;
        int top = 0, bottom = 0, begin = 0, end = 0;
        frameSpan(y, last, frame.height, after.height, top, bottom);
        frameSpan(left, right, frame.width, width, begin, end);
        rect.x = frame.x + begin;
        rect.y = frame.y + top;
        rect.width = end - begin;
        rect.height = bottom - top;
        // A change that falls between the centres of a shrunken frame's pixels has an empty span
        // and needs no drawing.
        if (rect.width > 0 && rect.height > 0) rects.push_back(rect);
        y = last + 1;
    }
    return rects;
}

}  // namespace trelvik

// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/frontend/sdl/picture_frame.h"

#include <algorithm>

namespace trelvik {

namespace {

// Fits a 4:3 frame into a window and maps window pixels back through that frame to plane
// coordinates. The frame computed by the first function is what the second takes, so drawing and
// mouse agree as long as both use the same one.
constexpr int FRAME_WIDTH = 640;
constexpr int FRAME_HEIGHT = 480;

}  // namespace

FrameRect fitPictureFrame(int windowWidth, int windowHeight) {
    FrameRect frame;
    // Whole division rounds down: a 1500x1000 window gives min(2, 2) = 2, a 1280x960 frame at
    // 110,20. A result of 0 means that the window is smaller than 640x480 in some direction.
    const int scale = std::min(windowWidth / FRAME_WIDTH, windowHeight / FRAME_HEIGHT);
    if (scale >= 1) {
        frame.width = FRAME_WIDTH * scale;
        frame.height = FRAME_HEIGHT * scale;
    } else if (windowWidth * FRAME_HEIGHT <= windowHeight * FRAME_WIDTH) {
        // A window smaller than the picture: the largest 4:3 frame that fits.
        frame.width = std::max(windowWidth, 1);
        // Width is the tighter side here: 600x480 gives 600x450. The minimum of 1 keeps the frame
        // from being empty even in a window of size 0.
        frame.height = std::max(windowWidth * FRAME_HEIGHT / FRAME_WIDTH, 1);
    } else {
        frame.height = std::max(windowHeight, 1);
        frame.width = std::max(windowHeight * FRAME_WIDTH / FRAME_HEIGHT, 1);
    }
    frame.x = (windowWidth - frame.width) / 2;
    frame.y = (windowHeight - frame.height) / 2;
    return frame;
}

PlanePoint planePointForWindow(const FrameRect& frame, int windowX, int windowY, int planeWidth,
                               int planeHeight) {
    PlanePoint point;
    if (frame.width <= 0 || frame.height <= 0) return point;
    // Taking off the frame's offset first makes points in the border negative or too large, and
    // the clamp below moves them to the nearest edge.
    const long long dx = static_cast<long long>(windowX - frame.x) * planeWidth / frame.width;
    const long long dy = static_cast<long long>(windowY - frame.y) * planeHeight / frame.height;
    point.x = static_cast<int>(std::clamp<long long>(dx, 0, planeWidth - 1));
    point.y = static_cast<int>(std::clamp<long long>(dy, 0, planeHeight - 1));
    return point;
}

}  // namespace trelvik

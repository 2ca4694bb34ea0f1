// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Where the PC picture sits in the window: a 4:3 frame scaled by a whole factor where the
// window allows it, centred; and the way back from a window pixel to the mouse driver's plane.

namespace trelvik {

struct FrameRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const FrameRect&) const = default;
};

// The 4:3 frame (640x480 times a whole factor, or smaller than that when the window is) in a
// window of the given size.
FrameRect fitPictureFrame(int windowWidth, int windowHeight);

// A window pixel in a plane of planeWidth x planeHeight shown in frame, clamped to the plane.
struct PlanePoint {
    int x = 0;
    int y = 0;
};
PlanePoint planePointForWindow(const FrameRect& frame, int windowX, int windowY, int planeWidth,
                               int planeHeight);

}  // namespace trelvik

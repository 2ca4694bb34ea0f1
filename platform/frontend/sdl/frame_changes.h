// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// What of the window to draw again when the picture changed: the picture is scaled into the
// frame pixel by pixel (each frame pixel shows the picture pixel under its centre), so a change
// in a few picture rows and columns touches a few rectangles of the frame.

#include <vector>

#include "platform/display/render.h"
#include "platform/frontend/sdl/picture_frame.h"

namespace trelvik {

// The picture coordinate (0..pictureSize-1) a frame pixel (0..frameSize-1) shows.
int pictureCoordinate(int framePixel, int frameSize, int pictureSize);

// The rectangles of the window (frame offset included) that show a changed pixel of the
// picture: one per run of changed picture rows, as wide as the changes in it. The pictures
// have the same size.
std::vector<FrameRect> changedFrameRects(const RgbImage& before, const RgbImage& after,
                                         const FrameRect& frame);

}  // namespace trelvik

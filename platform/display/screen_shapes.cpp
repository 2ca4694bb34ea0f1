// SPDX-License-Identifier: GPL-3.0-or-later
// Lines, boxes, circles and the flood fill of the graphics modes.

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <vector>

#include "platform/display/screen.h"

namespace trelvik {

namespace {

// Draws the shapes pixel by pixel through putPixel. Each one sets the last point and bumps the
// version before it gives up in text mode, so later relative drawing continues from the same place
// in either case. box and the radii of circle are built from line, which moves the last point, so
// both set it again at the end. Lines and filled boxes are cut to the plane before their loops,
// which keeps far-off coordinates from costing time; circle tests each pixel instead, and paint
// stays inside by its loop limits.
constexpr double TWO_PI = 2.0 * std::numbers::pi;
// The limit also keeps circle's integer products within 64 bits: neither half-axis exceeds the
// radius, so a2 * b2 stays below about 1.2e18.
constexpr int LARGEST_RADIUS = 32767;  // the PC's integer range; larger ones draw nothing

// Pixel k of the line from a to b along its major axis, rounded to the nearest minor step.
// Computed directly for each k so the visible part can be drawn alone, with the style phase
// and pixel positions of the whole line.
std::int64_t minorAt(std::int64_t k, std::int64_t major, std::int64_t minor) {
    // A line of one point has no major axis to divide by.
    if (major == 0) return 0;
    // Adding major before dividing by twice major rounds halves away from the start. For major 4
    // and minor 2, steps 0 to 4 give 0, 1, 1, 2, 2.
    const std::int64_t magnitude = (2 * k * std::llabs(minor) + major) / (2 * major);
    return minor < 0 ? -magnitude : magnitude;
}

// Range of steps k in [0, major] for which start + k * direction lies in [0, limit).
void visibleSteps(std::int64_t start, int direction, std::int64_t limit, std::int64_t& first,
                  std::int64_t& last) {
    // Narrows the range the caller passes in. From start -10 going up, first becomes 10; from 700
    // going down with limit 640 it becomes 61, which is pixel 639. A line wholly outside ends with
    // first above last, so nothing is drawn.
    if (direction > 0) {
        first = std::max(first, -start);
        last = std::min(last, limit - 1 - start);
    } else {
        first = std::max(first, start - (limit - 1));
        last = std::min(last, start);
    }
}

double normalisedAngle(double a) {
    // The sign is dropped because it just asks for a radius line. A full turn folds to 0, which is
    // why circle tests for a whole ellipse separately.
    a = std::fmod(std::fabs(a), TWO_PI);
    return a < 0 ? a + TWO_PI : a;
}

}  // namespace

void Screen::line(int x1, int y1, int x2, int y2, int colour, std::uint16_t style) {
    penX_ = x2;
    penY_ = y2;
    ++version_;
    if (!isGraphics()) return;
    const std::int64_t dx = static_cast<std::int64_t>(x2) - x1;
    const std::int64_t dy = static_cast<std::int64_t>(y2) - y1;
    const bool xMajor = std::llabs(dx) >= std::llabs(dy);
    const std::int64_t major = xMajor ? std::llabs(dx) : std::llabs(dy);
    const std::int64_t minor = xMajor ? dy : dx;
    const int majorDirection = (xMajor ? dx : dy) < 0 ? -1 : 1;
    const std::int64_t majorStart = xMajor ? x1 : y1;
    std::int64_t first = 0;
    std::int64_t last = major;
    visibleSteps(majorStart, majorDirection, xMajor ? pixelWidth() : pixelHeight(), first, last);
    for (std::int64_t k = first; k <= last; ++k) {
        // k counts from the line's own start, even when the first steps are clipped, so the
        // pattern does not shift at the screen edge.
        if ((style & (0x8000 >> (k % 16))) == 0) continue;
        const std::int64_t a = majorStart + k * majorDirection;
        const std::int64_t b = (xMajor ? y1 : x1) + minorAt(k, major, minor);
        const std::int64_t x = xMajor ? a : b;
        const std::int64_t y = xMajor ? b : a;
        // visibleSteps limited the major axis alone; the minor one can still leave the plane.
        if (y >= 0 && y < pixelHeight() && x >= 0 && x < pixelWidth()) {
            putPixel(static_cast<int>(x), static_cast<int>(y), colour);
        }
    }
}

void Screen::box(int x1, int y1, int x2, int y2, int colour) {
    line(x1, y1, x2, y1, colour);
    line(x2, y1, x2, y2, colour);
    line(x2, y2, x1, y2, colour);
    line(x1, y2, x1, y1, colour);
    // The fourth side ended at x1,y1, but the last point of a box is its second corner.
    penX_ = x2;
    penY_ = y2;
}

void Screen::filledBox(int x1, int y1, int x2, int y2, int colour) {
    penX_ = x2;
    penY_ = y2;
    ++version_;
    if (!isGraphics()) return;
    // Corners may come in either order. A box wholly off the left edge, x -20 to -5, gives left 0
    // and right -5, and the loops do not run.
    const int left = std::max(std::min(x1, x2), 0);
    const int right = std::min(std::max(x1, x2), pixelWidth() - 1);
    const int top = std::max(std::min(y1, y2), 0);
    const int bottom = std::min(std::max(y1, y2), pixelHeight() - 1);
    for (int y = top; y <= bottom; ++y) {
        for (int x = left; x <= right; ++x) putPixel(x, y, colour);
    }
}

double Screen::defaultAspect() const {
    return static_cast<double>(pixelHeight()) / pixelWidth() * 4.0 / 3.0;
}

void Screen::circle(int cx, int cy, int radius, int colour, double startRad, double endRad,
                    double aspect) {
    ++version_;
    if (radius < 0 || radius > LARGEST_RADIUS || !isGraphics()) {
        penX_ = cx;
        penY_ = cy;
        return;
    }
    if (aspect < 0) aspect = defaultAspect();
    // Radius 100 at the 640x350 default of about 0.729 gives half-axes 100 and 73 after rounding.
    const double rx = aspect <= 1.0 ? radius : radius / aspect;
    const double ry = aspect <= 1.0 ? radius * aspect : radius;
    const auto a = static_cast<std::int64_t>(std::lround(rx));
    const auto b = static_cast<std::int64_t>(std::lround(ry));

    const bool startLine = startRad < 0;
    const bool endLine = endRad < 0;
    const double start = normalisedAngle(startRad);
    const double end = normalisedAngle(endRad);
    // The default angles 0 and 2*pi both normalise to 0, which would otherwise leave a single
    // point of the arc.
    const bool whole = std::fabs(std::fabs(endRad) - std::fabs(startRad)) >= TWO_PI ||
                       (std::fabs(startRad) == 0.0 && std::fabs(endRad) >= TWO_PI);
    const auto onArc = [&](std::int64_t px, std::int64_t py) {
        if (whole) return true;
        // The angle in the ellipse's own terms, so the ends match the radius lines.
        const double ux = a == 0 ? 0.0 : static_cast<double>(px) / static_cast<double>(a);
        const double uy = b == 0 ? 0.0 : static_cast<double>(-py) / static_cast<double>(b);
        double t = std::atan2(uy, ux);
        if (t < 0) t += TWO_PI;
        // With start above end the arc runs through 0: from 270 to 90 degrees it takes angles from
        // 270 up or up to 90.
        return start <= end ? (t >= start && t <= end) : (t >= start || t <= end);
    };
    const auto plot4 = [&](std::int64_t x, std::int64_t y) {
        const std::int64_t xs[2] = {x, -x};
        const std::int64_t ys[2] = {y, -y};
        for (std::int64_t px : xs) {
            for (std::int64_t py : ys) {
                const std::int64_t sx = cx + px;
                const std::int64_t sy = cy + py;
                if (sx < 0 || sy < 0 || sx >= pixelWidth() || sy >= pixelHeight()) continue;
                if (onArc(px, py)) putPixel(static_cast<int>(sx), static_cast<int>(sy), colour);
            }
        }
    };

    // Midpoint ellipse: region 1 steps x while the slope is gentle, region 2 steps y.
    const std::int64_t a2 = a * a;
    const std::int64_t b2 = b * b;
    std::int64_t x = 0;
    std::int64_t y = b;
    if (a == 0 || b == 0) {
        // A half-axis that rounds to 0 leaves a straight row or column of pixels; the stepping
        // below needs both above 0.
        for (std::int64_t i = 0; i <= std::max(a, b); ++i) plot4(a == 0 ? 0 : i, b == 0 ? 0 : i);
    } else {
        // d1 is the ellipse equation at the midpoint (x+1, y-0.5). Below 0 the midpoint lies
        // inside, so y stays.
        double d1 = static_cast<double>(b2) - static_cast<double>(a2 * b) + 0.25 * a2;
        while (b2 * x < a2 * y) {
            plot4(x, y);
            if (d1 < 0) {
                d1 += static_cast<double>(b2 * (2 * x + 3));
            } else {
                d1 += static_cast<double>(b2 * (2 * x + 3) + a2 * (-2 * y + 2));
                --y;
            }
            ++x;
        }
        // Region 2 tests another midpoint, (x+0.5, y-1), so its value is computed afresh from
        // where region 1 stopped.
        double d2 = b2 * (x + 0.5) * (x + 0.5) + static_cast<double>(a2 * (y - 1) * (y - 1)) -
                    static_cast<double>(a2 * b2);
        while (y >= 0) {
            plot4(x, y);
            if (d2 > 0) {
                d2 += static_cast<double>(a2 * (-2 * y + 3));
            } else {
                d2 += static_cast<double>(b2 * (2 * x + 2) + a2 * (-2 * y + 3));
                ++x;
            }
            --y;
        }
    }
    const auto radiusTo = [&](double angle) {
        const int ex = cx + static_cast<int>(std::lround(a * std::cos(angle)));
        // Subtracted because y grows downwards while angles run counter-clockwise.
        const int ey = cy - static_cast<int>(std::lround(b * std::sin(angle)));
        line(cx, cy, ex, ey, colour);
    };
    if (startLine) radiusTo(start);
    if (endLine) radiusTo(end);
    penX_ = cx;
    penY_ = cy;
}

void Screen::paint(int x, int y, int fillColour, int borderColour) {
    penX_ = x;
    penY_ = y;
    ++version_;
    // Negative for a seed outside the plane and in text mode; the last point has moved all the
    // same.
    if (pixel(x, y) < 0) return;
    const int border = plotColour(borderColour);
    const int width = pixelWidth();
    const int height = pixelHeight();
    if (pixel(x, y) == border) return;
    // Scanline fill with a visited map, so areas already in the fill colour are crossed too.
    std::vector<bool> seen(static_cast<std::size_t>(width) * height, false);
    std::vector<std::pair<int, int>> pending{{x, y}};
    const auto open = [&](int px, int py) {
        return !seen[static_cast<std::size_t>(py) * width + px] && pixel(px, py) != border;
    };
    while (!pending.empty()) {
        auto [sx, sy] = pending.back();
        pending.pop_back();
        // A run filled since this seed was pushed may have covered it already.
        if (!open(sx, sy)) continue;
        int left = sx;
        while (left > 0 && open(left - 1, sy)) --left;
        int right = sx;
        while (right < width - 1 && open(right + 1, sy)) ++right;
        for (int px = left; px <= right; ++px) {
            // Marking keeps filled pixels from being open again, without which neighbouring rows
            // would push each other endlessly.
            seen[static_cast<std::size_t>(sy) * width + px] = true;
            putPixel(px, sy, fillColour);
        }
        for (int ny : {sy - 1, sy + 1}) {
            if (ny < 0 || ny >= height) continue;
            bool inRun = false;
            for (int px = left; px <= right; ++px) {
                const bool o = open(px, ny);
                // One seed per open stretch is enough, since it widens both ways when popped: open
                // pixels 3 to 5 and 8 to 9 push 3 and 8.
                if (o && !inRun) pending.emplace_back(px, ny);
                inRun = o;
            }
        }
    }
}

}  // namespace trelvik

// SPDX-License-Identifier: GPL-3.0-or-later
// The turtle drawing language of the graphics modes.

#include <cmath>
#include <numbers>
#include <optional>

#include "platform/display/screen.h"
#include "platform/text/ascii.h"

namespace trelvik {

namespace {

// Runs the turtle language: Screen::draw takes command letters and numbers from a CommandReader
// and turns them into calls to line and paint or into changed settings. The position is held
// twice, as the whole-pixel last point shared with the other shapes and as a fractional pen that
// keeps rounding from adding up over many strokes. Colour, scale and angle stay in the Screen from
// one draw call to the next, while the B and N prefixes last until the next command. In text mode
// the pen still moves, because line sets the last point before it checks the mode.
class CommandReader {
  public:
    explicit CommandReader(std::string_view text) : text_(text) {}

    bool done() {
        skipBlanks();
        return pos_ >= text_.size();
    }
    // Needs a done() that returned false just before: that call passes the blanks and proves a
    // character is left, and the index is not checked here.
    char letter() { return asciiUpper(text_[pos_++]); }
    bool peekIs(char c) {
        skipBlanks();
        return pos_ < text_.size() && asciiUpper(text_[pos_]) == c;
    }
    // Valid after peekIs returned true, which has already moved past the blanks.
    void skip() { ++pos_; }
    // An optional sign and digits; sign tells whether a sign was written.
    std::optional<long> number(bool* sign = nullptr) {
        skipBlanks();
        const std::size_t mark = pos_;
        bool negative = false;
        bool signed_ = false;
        if (pos_ < text_.size() && (text_[pos_] == '+' || text_[pos_] == '-')) {
            negative = text_[pos_] == '-';
            signed_ = true;
            ++pos_;
            skipBlanks();
        }
        long value = 0;
        bool any = false;
        while (pos_ < text_.size() && isAsciiDigit(text_[pos_])) {
            // Further digits are consumed but dropped, so the value ends at 9999999 at most and
            // fits an int in the callers' casts.
            if (value < 1000000) value = value * 10 + (text_[pos_] - '0');
            any = true;
            ++pos_;
        }
        if (!any) {
            // A sign without digits is given back and later skipped as an unknown command: in
            // "U-R5" the U moves 1, the minus is ignored and R moves 5.
            pos_ = mark;
            return std::nullopt;
        }
        if (sign != nullptr) *sign = signed_;
        return negative ? -value : value;
    }
    bool comma() {
        skipBlanks();
        if (pos_ < text_.size() && text_[pos_] == ',') {
            ++pos_;
            return true;
        }
        return false;
    }

  private:
    void skipBlanks() {
        while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == ';')) ++pos_;
    }
    std::string_view text_;
    std::size_t pos_ = 0;
};

}  // namespace

void Screen::drawStroke(double dx, double dy, bool noDraw, bool returnAfter) {
    // Scale, then turn counter-clockwise on the screen (y grows downwards).
    const double scale = drawScale_ / 4.0;
    const double turn = drawAngle_ * std::numbers::pi / 180.0;
    const double c = std::cos(turn);
    const double s = std::sin(turn);
    // With a turn of 90 degrees c is 0 and s is 1, so U (0,-1) becomes (-1,0) and points left.
    const double tx = (dx * c + dy * s) * scale;
    const double ty = (dy * c - dx * s) * scale;
    const double fromX = drawX_;
    const double fromY = drawY_;
    const int startX = penX_;
    const int startY = penY_;
    const double toX = fromX + tx;
    const double toY = fromY + ty;
    // The sum is rounded, not the step. At S1 an R1 is a quarter pixel; four of them reach the
    // next pixel, where rounding each step alone would stay put forever.
    const int endX = static_cast<int>(std::lround(toX));
    const int endY = static_cast<int>(std::lround(toY));
    if (!noDraw) line(startX, startY, endX, endY, drawColour_);
    if (returnAfter) {
        // line has already moved the last point to the far end, so N has to put it back.
        penX_ = startX;
        penY_ = startY;
        drawX_ = fromX;
        drawY_ = fromY;
    } else {
        penX_ = endX;
        penY_ = endY;
        drawX_ = toX;
        drawY_ = toY;
    }
}

void Screen::draw(std::string_view commands) {
    // The fractional pen carries on only while nothing else has moved the last point.
    if (std::lround(drawX_) != penX_ || std::lround(drawY_) != penY_) {
        // Without this, a stroke after another shape would start its arithmetic from the old
        // place.
        drawX_ = penX_;
        drawY_ = penY_;
    }
    CommandReader in(commands);
    bool noDraw = false;
    bool returnAfter = false;
    while (!in.done()) {
        const char command = in.letter();
        switch (command) {
            case 'B':
                noDraw = true;
                // continue passes over the reset below the switch, so the prefix reaches the next
                // command and B and N can be combined.
                continue;
            case 'N':
                returnAfter = true;
                continue;
            case 'U':
            case 'D':
            case 'L':
            case 'R':
            case 'E':
            case 'F':
            case 'G':
            case 'H': {
                // A missing number counts as 1 and a negative one reverses the direction.
                // Diagonals move n along both axes, so E10 goes 10 right and 10 up at S4, angle 0.
                const double n = static_cast<double>(in.number().value_or(1));
                double dx = 0;
                double dy = 0;
                switch (command) {
                    case 'U':
                        dy = -1;
                        break;
                    case 'D':
                        dy = 1;
                        break;
                    case 'L':
                        dx = -1;
                        break;
                    case 'R':
                        dx = 1;
                        break;
                    case 'E':
                        dx = 1;
                        dy = -1;
                        break;
                    case 'F':
                        dx = 1;
                        dy = 1;
                        break;
                    case 'G':
                        dx = -1;
                        dy = 1;
                        break;
                    default:
                        dx = -1;
                        dy = -1;
                        break;
                }
                drawStroke(dx * n, dy * n, noDraw, returnAfter);
                break;
            }
            case 'M': {
                bool relative = false;
                // The sign on x alone decides: M+5,3 is relative, M5,-3 is absolute with y at -3.
                const auto x = in.number(&relative);
                if (!x || !in.comma()) break;
                const auto y = in.number();
                if (!y) break;
                if (relative) {
                    drawStroke(static_cast<double>(*x), static_cast<double>(*y), noDraw,
                               returnAfter);
                } else {
                    // An absolute target is taken as it is; scale and angle apply to relative
                    // moves.
                    const int toX = static_cast<int>(*x);
                    const int toY = static_cast<int>(*y);
                    const int fromX = penX_;
                    const int fromY = penY_;
                    if (!noDraw) line(fromX, fromY, toX, toY, drawColour_);
                    penX_ = returnAfter ? fromX : toX;
                    penY_ = returnAfter ? fromY : toY;
                    drawX_ = penX_;
                    drawY_ = penY_;
                }
                break;
            }
            case 'C':
                if (const auto n = in.number()) drawColour_ = static_cast<int>(*n) & 15;
                break;
            case 'S':
                if (const auto n = in.number(); n && *n >= 1 && *n <= 255) {
                    drawScale_ = static_cast<int>(*n);
                }
                break;
            case 'A':
                if (const auto n = in.number(); n && *n >= 0 && *n <= 3) {
                    // A and TA set the same angle, so the later one replaces the earlier. A number
                    // out of range is consumed and leaves the old angle.
                    drawAngle_ = static_cast<int>(*n) * 90;
                }
                break;
            case 'T':
                if (!in.peekIs('A')) break;
                in.skip();
                if (const auto n = in.number(); n && *n >= -360 && *n <= 360) {
                    drawAngle_ = static_cast<int>(*n);
                }
                break;
            case 'P': {
                const auto fill = in.number();
                if (!fill || !in.comma()) break;
                const auto border = in.number();
                if (!border) break;
                const int x = penX_;
                const int y = penY_;
                const double fx = drawX_;
                const double fy = drawY_;
                paint(x, y, static_cast<int>(*fill), static_cast<int>(*border));
                drawX_ = fx;
                drawY_ = fy;
                break;
            }
            default:
                break;  // unknown letters and stray characters are skipped
        }
        noDraw = false;
        returnAfter = false;
    }
    // Counts as a change even when the string held just settings or moves without drawing.
    ++version_;
}

}  // namespace trelvik

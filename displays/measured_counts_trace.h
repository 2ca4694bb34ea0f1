// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The drawing state of one measured-counts recording, shared by the sample reader and the
// page-end drawing of the graph.

#include <array>
#include <cstdint>
#include <string>

#include "displays/measured_counts.h"

namespace trelvik {

class Console;

inline constexpr int GRAPH_LEFT_X = 50;
inline constexpr int GRAPH_ZERO_Y = 300;

struct CurvePoint {
    int x = GRAPH_LEFT_X;
    int y = GRAPH_ZERO_Y;
};

// The three curves: total reflection time, bursts, longest burst.
inline constexpr std::size_t CURVE_COUNT = 3;

struct CountsTrace {
    float multiplier = 1.0f;
    bool logBursts = false;
    double spanHours = 96.0;       // H, the X-scale
    double pageStartHours = 0.0;   // T0: a page ends when a sample lies H after it
    double pageOriginHours = 0.0;  // Tb: the time at the left edge
    std::array<CurvePoint, CURVE_COUNT> previous{};
    int lastX = GRAPH_LEFT_X;  // the last two x of the total reflection curve
    int beforeLastX = GRAPH_LEFT_X;
    double lastDrawnHours = 0.0;
    long pageStartHundredths = 0;  // the page's start time to 0.01 hour
    bool firstPage = true;
    std::string dateText;  // of the page, from the header or a date line
    std::string timeText;
    std::string note;
    bool takeNextDate = false;  // the next date line gives the page's date
    long samples = 0;           // samples read from the file
};

// One sample's curve values in the units of the graph (5 to full scale).
struct CurveValues {
    double reflection = 0.0;
    double bursts = 0.0;
    double longest = 0.0;
};
CurveValues convertSample(double a, double b, double c, float multiplier, bool logBursts);
// y = 300 - 50 c and x = 50 + 500 (t - Tb) / H, rounded to whole pixels.
int curveY(double value);
int sampleX(double hours, double originHours, double spanHours);

// S' of the time ticks: the page's span in hours divided by 1, 12, 100, 1000, ... 10^7.
double tickUnits(double spanHours);
// Times of a damaged file beyond any recording are held at this many hours, so they still
// fit the whole numbers they are shown and counted in.
inline constexpr double HOURS_HELD_AT = 1.0e12;
// The hours to 0.01 hour, rounded down.
long hundredthsOf(double hours);
// Whole hours with at least two digits: 5.5 gives "05".
std::string wholeHoursText(double hours);

enum class PageEnd { NEXT_PAGE, YEAR_STEP, QUIT };

// The frame, labels and times of the page and the wait at its end. NEXT_PAGE inside the
// recording: the screen has been cleared and the trace carries on from the left edge; at the
// recording's end the page stays for the year step.
PageEnd endPage(Console& console, CountsTrace& trace, const MeasuredSettings& settings,
                const std::string& showerName, bool recordingEnded);

}  // namespace trelvik

// SPDX-License-Identifier: GPL-3.0-or-later
// The measured-counts graph: a recording read sample by sample and drawn page by page as three
// curves, then the step to the recording of the year before or after.

#include <algorithm>
#include <cmath>
#include <string>

#include "displays/measured_counts_trace.h"
#include "displays/measured_data_files.h"
#include "ui/console.h"

namespace trelvik {

// Reads a measured-counts recording sample by sample, draws it as three curves and moves on to the
// year before or after. showMeasuredActivity runs the settings screen and passes the file prefix
// and year to showMeasuredCounts, which handles one file per loop turn. startTrace takes the
// header and the first sample, then drawRecording draws the rest and calls endPage when a page is
// full. CountsTrace carries the state between these steps, so startTrace has to run before any
// drawing. convertSample scales the raw values so that 5 is full scale.
CurveValues convertSample(double a, double b, double c, float multiplier, bool logBursts) {
    CurveValues values;
    values.reflection = 5.0 * a * multiplier;
    if (logBursts) {
        // A count of zero or less is taken as 1, whose logarithm is 0, so it lands on the zero
        // line. With the multiplier 0.2 a count of 10000 gives 9.21 * 2.7 * 0.2 = 4.97, just under
        // full scale.
        values.bursts = std::log(b <= 0.0 ? 1.0 : b) * 2.7 * multiplier;
    } else {
        values.bursts = b / 200.0 * multiplier;
    }
    // No multiplier here: 60 gives 5, full scale, whatever the Y-scale, as the fixed "60 seconds"
    // of the legend says.
    values.longest = c / 12.0;
    return values;
}

namespace {

// Far beyond the screen, yet short enough for a line to be walked.
int pixelCoordinate(double value) {
    // Clamped before rounding, since lround has no defined result for a value too large for long.
    return static_cast<int>(std::lround(std::clamp(value, -32768.0, 32767.0)));
}

}  // namespace

int curveY(double value) {
    return pixelCoordinate(GRAPH_ZERO_Y - 50.0 * value);
}

// A sample at the origin lands on x 50 and one a full span later on 550; 48 hours into a 96 hour
// page gives 300. The span must not be zero, which the 1..96 range of the settings screen ensures.
int sampleX(double hours, double originHours, double spanHours) {
    return pixelCoordinate(GRAPH_LEFT_X + 500.0 * (hours - originHours) / spanHours);
}

namespace {

struct CurveStyle {
    int colour = 2;
    std::uint16_t style = 0xFFFF;
};
// In the order of sampleYs: reflection, bursts, longest. drawFrameAndLegend repeats the colours
// and dash patterns as literals, so change both together.
constexpr std::array<CurveStyle, CURVE_COUNT> CURVE_STYLES{
    {{2, 0xFFFF}, {3, 0xCCCC}, {12, 0x8888}}};

constexpr long SAMPLES_PER_DATE_LINE = 24;

enum class FileEnd { YEAR_STEP, QUIT };

struct Sample {
    double hours = 0.0;
    double a = 0.0;
    double b = 0.0;
    double c = 0.0;
};

// Four numbers; false when the recording ends before them. An item that is no number
// counts as 0, as the data form reads it.
bool readSample(MeasuredValueReader& reader, Sample& sample) {
    // The order of the values in the file. The end is tested before each one, so a sample that is
    // cut short is rejected as a whole.
    for (double* value : {&sample.hours, &sample.a, &sample.b, &sample.c}) {
        if (reader.atEnd()) return false;
        if (!reader.readNumber(*value)) *value = 0.0;
    }
    return true;
}

// The date line after the first sample and after every 24 further ones.
void readDateLineIfDue(MeasuredValueReader& reader, CountsTrace& trace) {
    // The count already includes the sample just read, so a date line is due after samples 1, 25,
    // 49 and so on.
    if ((trace.samples - 1) % SAMPLES_PER_DATE_LINE != 0) return;
    std::string date;
    std::string time;
    if (!reader.readString(date) || !reader.readString(time)) return;
    // The two strings are consumed even when they are not wanted; otherwise the next sample would
    // be read from them.
    if (!trace.takeNextDate) return;
    trace.dateText = date;
    trace.timeText = time;
    trace.takeNextDate = false;
}

std::array<int, CURVE_COUNT> sampleYs(const CountsTrace& trace, const Sample& sample) {
    const CurveValues v =
        convertSample(sample.a, sample.b, sample.c, trace.multiplier, trace.logBursts);
    return {curveY(v.reflection), curveY(v.bursts), curveY(v.longest)};
}

void drawSample(Console& console, CountsTrace& trace, const Sample& sample) {
    const int x = sampleX(sample.hours, trace.pageOriginHours, trace.spanHours);
    const std::array<int, CURVE_COUNT> ys = sampleYs(trace, sample);
    for (std::size_t k = 0; k < CURVE_COUNT; ++k) {
        CurvePoint& from = trace.previous[k];
        // A zero count leaves a gap in its curve.
        if (from.y != GRAPH_ZERO_Y && ys[k] != GRAPH_ZERO_Y) {
            console.screen().line(from.x, from.y, x, ys[k], CURVE_STYLES[k].colour,
                                  CURVE_STYLES[k].style);
        }
        // Updated even when no line was drawn, so that a curve resumes from the first sample after
        // a gap.
        from = {x, ys[k]};
    }
    trace.beforeLastX = trace.lastX;
    trace.lastX = x;
    trace.lastDrawnHours = sample.hours;
}

// A look at the keyboard between samples: a drawing that does not wait must not idle.
bool quitPressed(Console& console) {
    Pc& pc = console.pc();
    pc.service();
    const std::string key = pc.keyboard.readKey();
    return key == "Q" || key == "q";
}

void waitForEnter(Console& console) {
    while (console.readKey() != "\r") {
    }
}

// Steps 2 on of one recording. false: the header or the first sample is missing.
bool startTrace(MeasuredValueReader& reader, CountsTrace& trace) {
    std::string date;
    std::string time;
    Sample first;
    if (!reader.readString(date) || !reader.readString(time) || !readSample(reader, first)) {
        return false;
    }
    trace.dateText = date;
    trace.timeText = time;
    // The first 8 characters of the header string are printed as the date, and the tenth onwards
    // is the note. The length test also keeps substr from throwing on a short string.
    trace.note = date.size() > 9 ? date.substr(9) : "";
    trace.takeNextDate = false;
    trace.samples = 1;
    readDateLineIfDue(reader, trace);
    trace.pageStartHours = first.hours;
    trace.pageOriginHours = first.hours;
    const std::array<int, CURVE_COUNT> ys = sampleYs(trace, first);
    for (std::size_t k = 0; k < CURVE_COUNT; ++k) trace.previous[k] = {GRAPH_LEFT_X, ys[k]};
    trace.lastX = GRAPH_LEFT_X;
    trace.beforeLastX = GRAPH_LEFT_X;
    trace.lastDrawnHours = first.hours;
    trace.pageStartHundredths = hundredthsOf(first.hours);
    trace.firstPage = true;
    return true;
}

FileEnd drawRecording(Console& console, MeasuredValueReader& reader, CountsTrace& trace,
                      const MeasuredSettings& settings, const std::string& showerName) {
    long sinceKeyRead = 0;
    while (!reader.atEnd()) {
        // Tested before the next sample is read: with a span of 24 from hour 0, the sample at 24
        // is still drawn and then closes the page. If the recording stops right there, the endPage
        // call after the loop closes it instead.
        if (trace.lastDrawnHours - trace.pageStartHours >= trace.spanHours) {
            const PageEnd end = endPage(console, trace, settings, showerName, false);
            if (end == PageEnd::QUIT) return FileEnd::QUIT;
            if (end == PageEnd::YEAR_STEP) return FileEnd::YEAR_STEP;
        }
        Sample sample;
        if (!readSample(reader, sample)) break;
        ++trace.samples;
        readDateLineIfDue(reader, trace);
        drawSample(console, trace, sample);
        if (++sinceKeyRead % 2 == 0 && quitPressed(console)) {
            console.print("-interrupted!");
            waitForEnter(console);
            return FileEnd::QUIT;
        }
    }
    return endPage(console, trace, settings, showerName, true) == PageEnd::QUIT
               ? FileEnd::QUIT
               : FileEnd::YEAR_STEP;
}

// 0 leaves the display, +1 and -1 step the year.
int waitForYearStep(Console& console, const MeasuredSettings& settings) {
    const bool stepping = settings.xScaleHours == 96.0f;
    if (stepping) {
        console.printAt(2, 65, "+  -");
        console.screen().box(510, 15, 520, 26, console.screen().foreground());
        console.screen().box(534, 15, 545, 26, console.screen().foreground());
    }
    console.mouseShow();
    for (;;) {
        const std::string key = console.readKey();
        console.pollMouseVga();
        const bool click = console.mouse.mouseButton == 1;
        if (key.empty() && !click) continue;
        if (stepping) {
            const int row = console.mouse.mouseRow;
            const int column = console.mouse.mouseColumn;
            // The text printed from column 65 puts the plus there and the minus at column 68.
            if (key == "+" || (click && row == 2 && column == 65)) return 1;
            if (key == "-" || (click && row == 2 && column == 68)) return -1;
        }
        console.mouseHide();
        return 0;
    }
}

}  // namespace

void showMeasuredCounts(MeasuredActivityContext& context, const std::string& prefix,
                        std::string yearText) {
    Console& console = context.console;
    const MeasuredSettings& settings = context.settings;
    const YScale& scale = yScaleOf(settings.yScaleText);
    console.mouseHide();
    console.setGraphicsMode();
    console.setColour(1, 8);
    console.clearScreen();
    for (;;) {
        context.errors.missingFileKind = FILE_KIND_MSDATA;
        std::string contents;
        const std::string name = measuredCountsFileName(prefix, yearText);
        if (prefix.empty() || !readMeasuredDataFile(context.dataDirectory, name, contents)) {
            context.errors.handleRunTimeError(ERR_FILE_NOT_FOUND);
            return;
        }
        MeasuredValueReader reader(contents);
        CountsTrace trace;
        trace.multiplier = scale.multiplier;
        trace.logBursts = scale.logBursts;
        trace.spanHours = settings.xScaleHours;
        if (!startTrace(reader, trace)) {
            context.errors.handleRunTimeError(ERR_INPUT_PAST_END);
            return;
        }
        if (drawRecording(console, reader, trace, settings, context.showerName) == FileEnd::QUIT) {
            console.mouseHide();
            return;
        }
        const int step = waitForYearStep(console, settings);
        if (step == 0) return;
        console.mouseHide();
        yearText = steppedYearText(yearText, step);
        // Without clearing, the next year's curves are drawn over those already there.
        if (settings.clearOldTrace == "Y") console.clearScreen();
    }
}

void showMeasuredActivity(MeasuredActivityContext& context) {
    if (setScales(context.console, context.settings) == SettingsExit::RETURN) return;
    showMeasuredCounts(context, measuredCountsPrefix(context.showerName),
                       twoDigitYearText(context.peakYear));
}

}  // namespace trelvik

// SPDX-License-Identifier: GPL-3.0-or-later
// The measured-counts display: settings, pages, curves with gaps, the log scale, clearing the
// old trace, the year stepping and the missing file.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <vector>

#include "displays/measured_counts.h"
#include "peak_calculator_fixture.h"

namespace trelvik {
namespace {

using peaks_test::PeakSession;
using peaks_test::pixelsOfColour;
using peaks_test::writeText;

// One line of a recording: the hours since its start, then the three measured columns in file
// order.
struct Sample {
    double hours = 0.0;
    double a = 0.0;
    double b = 0.0;
    double c = 0.0;
};

// The remainder turns a year past 99 into its two digits and keeps the text at two for values from
// 0 up.
std::string twoDigits(int v) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d", v % 100);
    return text;
}

// Four significant digits, so a time such as 5/60 h is written 0.08333 and 95.9167 h becomes
// 95.92. Times read back from the file are therefore slightly rounded.
std::string number(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.4g", v);
    return text;
}

// A recording in the file form: the header, then a date line after the first sample and after
// every 24 further ones, carrying the date and the time of the sample before it.
std::string recording(const std::string& note, const std::vector<Sample>& samples) {
    // The header holds the start date and the note in one string and the start time in the next.
    // The note turns up on the page, which lets tests tell recordings apart.
    std::string text = "\"08-12-97 " + note + "\",\"0000\"\r\n";
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const Sample& s = samples[i];
        text +=
            number(s.hours) + "," + number(s.a) + "," + number(s.b) + "," + number(s.c) + "\r\n";
        // True for samples 0, 24, 48 and so on. With five-minute samples that is a date line every
        // two hours.
        if (i % 24 == 0) {
            // Rounding is needed because hours such as 5/60 are not exact, and plain truncation
            // could lose a minute.
            const int minutes = static_cast<int>(std::lround(s.hours * 60.0));
            // A day is 1440 minutes, so 26 h gives 1560 minutes and 09-12-97 at 0200. The month
            // never changes, which holds for recordings of up to 24 days from the 8th.
            const int day = 8 + minutes / 1440;
            text += "\"" + twoDigits(day) + "-12-97\",\"" + twoDigits(minutes / 60 % 24) +
                    twoDigits(minutes % 60) + "\"\r\n";
        }
    }
    return text;
}

// Five-minute samples over the hours, with smooth curves.
std::vector<Sample> smoothSamples(double hours, double level = 1.0) {
    std::vector<Sample> samples;
    // The end itself is left out, and the small margin keeps rounding from letting it in. For 48
    // hours there are 576 samples, the last at 47.92 h.
    for (int i = 0; i * 5.0 / 60.0 < hours - 1e-9; ++i) {
        const double t = i * 5.0 / 60.0;
        // The first two curves stay above zero, so they have no gaps: 0.15 to 0.45 and 100 to 400
        // at level 1. The level does not scale the third one.
        samples.push_back({t, level * (0.3 + 0.15 * std::sin(t / 2.0)),
                           level * (250.0 + 150.0 * std::sin(t / 3.0 + 1.0)),
                           12.0 + 8.0 * std::sin(t / 1.5)});
    }
    return samples;
}

void writeRecording(const PeakSession& s, const std::string& name, const std::string& note,
                    const std::vector<Sample>& samples) {
    writeText(s.folder / "msdata" / name, recording(note, samples));
}

// The session's own settings are handed over, so a test changes the scales by setting them there
// before the run.
MeasuredActivityContext contextFor(PeakSession& s, const std::string& shower = "Perseids") {
    return MeasuredActivityContext{s.console, s.errors, s.folder,
                                   shower,    1997,     s.peaks.measuredSettings};
}

// The prefix and the year text make up the file name: "per" and "97" read per97.m from the msdata
// folder.
bool showCounts(PeakSession& s, const std::string& yearText) {
    return s.run([&] {
        MeasuredActivityContext c = contextFor(s);
        showMeasuredCounts(c, "per", yearText);
    });
}

// The marker starts on Accept settings. Three times Up passes Clear old trace and Return and
// reaches the Y-scale, and twice Down comes back to Clear old trace.
TEST(MeasuredCountsSettings, DrawsTheItemsAndStepsThroughThem) {
    PeakSession s("2026-01-01T00:00:00",
                  "snap scales\nkey Up\nkey Up\nkey Up\nkey Enter\nkey Enter\nkey Down\nkey Down\n"
                  "key Enter\nsnap changed\nclick 14 6\nkey Down\nkey Enter\n");
    SettingsExit exit = SettingsExit::RETURN;
    ASSERT_TRUE(s.run([&] { exit = setScales(s.console, s.peaks.measuredSettings); }));
    EXPECT_EQ(s.snapRow("scales", 1), "               SET SCALES" + std::string(55, ' '));
    EXPECT_EQ(s.snapText("scales", 5, 5, 19), " \xDB\xDB X-scale   : 96 ");
    EXPECT_EQ(s.snapText("scales", 8, 5, 34), " \xDB\xDB Y-scale   : 12 min/h, 1000 b/h");
    EXPECT_EQ(s.snapText("scales", 11, 5, 24), " \xDB\xDB Return to calculator");
    EXPECT_EQ(s.snapText("scales", 14, 5, 23), " \xDB\xDB Clear old trace : Y");
    EXPECT_EQ(s.snapText("scales", 22, 22, 19), " \xDB\xDB Accept settings");
    EXPECT_EQ(s.snapText("scales", 25, 1, 40), "  <Press \x18\x19 to move, Enter to change>   ");
    // Two Enters on the Y-scale, one on Clear old trace, then a click on its blocks.
    EXPECT_EQ(s.snapText("changed", 8, 9, 35), "Y-scale   : 72 s/h, 100 b/h        ");
    EXPECT_EQ(s.snapText("changed", 14, 9, 19), "Clear old trace : N");
    EXPECT_EQ(s.peaks.measuredSettings.yScaleText, "72 s/h, 100 b/h");
    // The picture was taken at N; the click on the blocks afterwards turned it back to Y.
    EXPECT_EQ(s.peaks.measuredSettings.clearOldTrace, "Y");
    EXPECT_EQ(exit, SettingsExit::ACCEPT);
    EXPECT_TRUE(s.pc.mouse.visible());  // shown for the clicks on the items' blocks
}

// The loop runs one step past the last scale, where the remainder is 0, so it also proves that the
// last scale leads back to the first.
TEST(MeasuredCountsSettings, YScalesCycleInTheirOrder) {
    std::string text = Y_SCALES[0].text;
    for (std::size_t i = 1; i <= Y_SCALES.size(); ++i) {
        text = nextYScaleText(text);
        EXPECT_EQ(text, Y_SCALES[i % Y_SCALES.size()].text);
    }
    EXPECT_TRUE(yScaleOf("60 min/h, 10000 b/h log").logBursts);
    // The multiplier is relative to the scale of 12 min/h: 12 / 24 = 0.5.
    EXPECT_FLOAT_EQ(yScaleOf("24 min/h, 2000 b/h").multiplier, 0.5f);
}

// Four times Up leads from Accept settings to the X-scale. 0.5 is refused with a beep and the
// field asks again, so 96 needs no further Enter to open it. At the end, Up on the top item must
// stay there: if it wrapped round, the four Downs would miss Accept settings.
TEST(MeasuredCountsSettings, XScaleRefusesHalfAnHourAndTakesWholeAndFractionalHours) {
    PeakSession s("2026-01-01T00:00:00",
                  "key Up\nkey Up\nkey Up\nkey Up\nkey Enter\ntype 0.5\nkey Enter\ntype 96\n"
                  "key Enter\nsnap whole\nkey Enter\ntype 1.5\nkey Enter\nsnap fraction\nkey Up\n"
                  "key Down\nkey Down\nkey Down\nkey Down\nkey Enter\n");
    ASSERT_TRUE(s.run([&] { setScales(s.console, s.peaks.measuredSettings); }));
    EXPECT_EQ(s.frontEnd.beeps, 1);
    // The blanks show that nothing of the earlier entry is left in the field.
    EXPECT_EQ(s.snapText("whole", 5, 20, 30), " 96" + std::string(27, ' '));
    EXPECT_EQ(s.snapText("fraction", 5, 20, 30), " 1.5" + std::string(26, ' '));
    EXPECT_FLOAT_EQ(s.peaks.measuredSettings.xScaleHours, 1.5f);
}

// Text mode shows that the graph was not opened. The mouse is hidden again here, while setScales
// on its own leaves it visible.
TEST(MeasuredCountsSettings, ReturnToCalculatorLeavesWithoutTheGraph) {
    PeakSession s("2026-01-01T00:00:00", "key Up\nkey Up\nkey Enter\n");
    ASSERT_TRUE(s.run([&] {
        MeasuredActivityContext c = contextFor(s);
        showMeasuredActivity(c);
    }));
    EXPECT_EQ(s.pc.screen.mode(), ScreenMode::TEXT_80X25);
    EXPECT_FALSE(s.pc.mouse.visible());
}

// With a single sample the page starts and ends at 5 h. A span of zero gives no width to spread a
// time axis over, so the page has to get by without one and still offer the year step.
TEST(MeasuredCountsPage, OneSampleGivesOnePageWithZeroSpanThenTheYearStep) {
    PeakSession s("2026-01-01T00:00:00",
                  "snap early\nkey Space\nsnap page\nkey Space\nsnap step\nkey x\n");
    writeRecording(s, "per97.m", "single", {{5.0, 0.2, 100, 6}});
    ASSERT_TRUE(showCounts(s, "97"));
    EXPECT_EQ(s.snapText("early", 23, 7, 2), "05");
    EXPECT_EQ(s.snapText("early", 24, 6, 5), "start");
    EXPECT_EQ(s.snapText("early", 23, 68, 5), "05h  ");
    EXPECT_EQ(s.snapText("early", 24, 68, 3), "end");
    // This is the header's time; the date line after the sample carries 0500.
    EXPECT_EQ(s.snapText("page", 25, 6, 16), "08-12-97 0000 UT");
    EXPECT_EQ(s.snapText("step", 2, 65, 4), "+  -");
    // No frame, legend or time ticks; the scale ticks at the left edge are there.
    const Screen& screen = s.pc.screen;
    EXPECT_EQ(s.snapText("step", 1, 4, 8), std::string(8, ' '));
    EXPECT_EQ(pixelsOfColour(screen, 51, 305, 639, 310, 10), 0);
    EXPECT_EQ(screen.pixel(42, 175), 10);
    EXPECT_EQ(screen.pixel(47, 75), 10);
    EXPECT_EQ(pixelsOfColour(screen, 51, 40, 639, 299, 2), 0);
}

// Samples every hour over four hours on a four-hour page: x = 50 + 125 t.
std::vector<Sample> hourlySamples(std::array<double, 5> a, std::array<double, 5> b) {
    std::vector<Sample> samples;
    for (int t = 0; t < 5; ++t) samples.push_back({double(t), a[t], b[t], 0});
    return samples;
}

TEST(MeasuredCountsPage, AZeroCountLeavesAGap) {
    PeakSession s("2026-01-01T00:00:00", "key Space\nkey x\n");
    // Four hours over the 500 pixels of the page make 125 pixels an hour.
    s.peaks.measuredSettings.xScaleHours = 4.0f;
    writeRecording(s, "per97.m", "gap", hourlySamples({0.2, 0.2, 0, 0.2, 0.2}, {0, 0, 0, 0, 0}));
    ASSERT_TRUE(showCounts(s, "97"));
    const Screen& screen = s.pc.screen;
    // A value of 0.2 is one unit of 50 pixels above the axis at 300, hence row 250. Column 112
    // lies half way through the first hour.
    EXPECT_EQ(screen.pixel(112, 250), 2);  // 0 h to 1 h at 1 unit
    EXPECT_EQ(screen.pixel(487, 250), 2);  // 3 h to 4 h
    // Nothing between 1 h and 3 h above the axis, no burst curve of zeros.
    EXPECT_EQ(pixelsOfColour(screen, 180, 51, 420, 299, 2), 0);
    EXPECT_EQ(pixelsOfColour(screen, 51, 51, 549, 299, 3), 0);
    // The frame reaches the last sample, the ticks every hour.
    EXPECT_EQ(screen.pixel(550, 175), 2);
    for (int x : {50, 175, 300, 425, 550}) EXPECT_EQ(screen.pixel(x, 309), 10) << x;
    EXPECT_NE(screen.pixel(196, 309), 10);
    // 1 h 10 min lies at 175 + 125 / 6 = 195.8, so column 196. This mark is shorter than the
    // hourly ones: it covers row 303 but does not reach 309.
    EXPECT_EQ(screen.pixel(196, 303), 10);  // a sixth of an hour
}

// Zero has no logarithm, so it must be drawn like 1, whose logarithm is 0, and not as a gap. Whole
// screens are compared, each from a session of its own.
TEST(MeasuredCountsPage, LogScaleDrawsNoBurstsAsOne) {
    auto picture = [](double bursts) {
        PeakSession s("2026-01-01T00:00:00", "key Space\nkey x\n");
        s.peaks.measuredSettings.xScaleHours = 4.0f;
        s.peaks.measuredSettings.yScaleText = "60 min/h, 10000 b/h log";
        writeRecording(s, "per97.m", "log",
                       hourlySamples({0.2, 0.2, 0.2, 0.2, 0.2}, {100, 100, bursts, 100, 100}));
        EXPECT_TRUE(showCounts(s, "97"));
        std::vector<int> pixels;
        for (int y = 0; y < 350; ++y) {
            for (int x = 0; x < 640; ++x) pixels.push_back(s.pc.screen.pixel(x, y));
        }
        // The burst curve of 100 lies at 300 - 0.2 * 2.7 * 50 ln 100, dashed 1100 from x = 50.
        EXPECT_EQ(s.pc.screen.pixel(110, static_cast<int>(std::lround(300 - 27 * std::log(100)))),
                  3);
        // The log marks right of the frame.
        EXPECT_EQ(
            s.pc.screen.pixel(555, static_cast<int>(std::lround(300 - 27.1 * std::log(1000)))), 2);
        return pixels;
    };
    const std::vector<int> none = picture(0);
    EXPECT_EQ(none, picture(1));
    // Two bursts already lift the curve by 27 * ln 2, about 19 pixels, so the equality above is
    // not due to a curve that ignores the value.
    EXPECT_NE(none, picture(2));
}

// 48 hours on a 24-hour scale need two pages, each ended with Space. The second starts at the hour
// where the first one ended.
TEST(MeasuredCountsPage, PagesCarryTheTimesDatesAndTicks) {
    PeakSession s("2026-01-01T00:00:00", "snap first\nkey Space\nsnap second\nkey Space\nkey x\n");
    s.peaks.measuredSettings.xScaleHours = 24.0f;
    writeRecording(s, "per97.m", "two days", smoothSamples(48.0));
    ASSERT_TRUE(showCounts(s, "97"));
    EXPECT_EQ(s.snapText("first", 23, 7, 3), "00 ");
    EXPECT_EQ(s.snapText("first", 23, 68, 6), "24h   ");
    EXPECT_EQ(s.snapText("first", 25, 6, 16), "08-12-97 0000 UT");
    EXPECT_EQ(s.snapText("first", 1, 4, 54),
              "Measured meteor raw counts on ~90MHz 1280km SW-NE path");
    EXPECT_EQ(s.snapText("first", 2, 7, 42), "FULL SCALE: 12 min/h, 1000 b/h, 60 seconds");
    EXPECT_EQ(s.snapText("first", 24, 27, 8), "Perseids");
    EXPECT_EQ(s.snapText("first", 24, 44, 9), " two days");
    EXPECT_EQ(s.snapText("second", 23, 7, 3), "24h");
    // The last sample is at 47.92 h, and the label shows whole hours only, cut off and not rounded
    // up.
    EXPECT_EQ(s.snapText("second", 23, 68, 6), "47h   ");
    // The first date line after the page's start: 24.00 h had its own just before the end.
    EXPECT_EQ(s.snapText("second", 25, 6, 16), "09-12-97 0200 UT");
    // The second page: 23.91 hours of ticks every 12 hours from the left edge.
    const Screen& screen = s.pc.screen;
    EXPECT_EQ(screen.pixel(50, 308), 10);
    EXPECT_NE(screen.pixel(60, 308), 10);
    // An hour is 500 / 24 = 20.8 pixels wide here, so column 71 is one hour in. Its mark is short:
    // it covers row 302 but not 306.
    EXPECT_EQ(screen.pixel(71, 302), 10);
    EXPECT_NE(screen.pixel(71, 306), 10);
}

// The samples come from fixed formulas, so the whole page can be compared. A change to
// smoothSamples, the default scales or the drawing needs a newly reviewed image.
TEST(MeasuredCountsPage, GoldenPage) {
    PeakSession s("2026-01-01T00:00:00", "key Space\nkey x\n");
    writeRecording(s, "per97.m", "simulated example, not a measurement", smoothSamples(96.0));
    ASSERT_TRUE(showCounts(s, "97"));
    peaks_test::expectGoldenScreen(s.pc.screen, "measured_counts_page.png");
}

TEST(MeasuredCountsYearStep, ClearOldTraceDecidesWhetherTheOldYearStays) {
    // Samples every 20 hours on the 96-hour page that steps the year.
    auto level = [](double a) {
        std::vector<Sample> samples;
        for (int t = 0; t <= 80; t += 20) samples.push_back({double(t), a, 0, 0});
        return samples;
    };
    // The keys finish the page of 1997, step to 1998, finish that page and leave, so the screen
    // checked is the one after the step.
    for (const char* clear : {"Y", "N"}) {
        PeakSession s("2026-01-01T00:00:00", "key Space\nkey +\nkey Space\nkey x\n");
        s.peaks.measuredSettings.clearOldTrace = clear;
        writeRecording(s, "per97.m", "old", level(0.2));
        writeRecording(s, "per98.m", "new", level(0.4));
        ASSERT_TRUE(showCounts(s, "97")) << clear;
        // The new year's 0.4 is two units high, row 200, and the old year's 0.2 one unit, row 250.
        // Column 200 is about 29 hours in, well inside both traces.
        EXPECT_EQ(s.pc.screen.pixel(200, 200), 2) << clear;
        EXPECT_EQ(s.pc.screen.pixel(200, 250) == 2, std::string(clear) == "N") << clear;
    }
}

// The year stays a text of two digits when stepped: 10 goes back to 09 with its zero, 00 back to
// 99, and 99 on to 00.
TEST(MeasuredCountsYearStep, TwoDigitYearsWrapAroundTheCentury) {
    struct Case {
        const char* start;
        const char* key;
        const char* nextFile;
    };
    const Case cases[] = {{"10", "-", "per09.m"}, {"00", "-", "per99.m"}, {"99", "+", "per00.m"}};
    for (const Case& c : cases) {
        PeakSession s("2026-01-01T00:00:00",
                      std::string("key Space\nkey ") + c.key + "\nsnap next\nkey Space\nkey x\n");
        writeRecording(s, std::string("per") + c.start + ".m", "first", smoothSamples(2.0));
        // The file's own name serves as its note, so the page itself tells which file was read.
        writeRecording(s, c.nextFile, c.nextFile, smoothSamples(2.0));
        ASSERT_TRUE(showCounts(s, c.start)) << c.start;
        EXPECT_EQ(s.snapText("next", 24, 45, 7), c.nextFile) << c.start;
    }
}

// Date lines are counted from each file's own first sample: a recording whose sample count is
// no multiple of 24 does not shift the reading of the next year's file.
TEST(MeasuredCountsYearStep, NextYearsFileIsReadFromItsOwnStart) {
    auto level = [](double a) {
        std::vector<Sample> samples;
        // Thirty samples end six past the second date line. If that count went on into the next
        // file, its date lines would be looked for in the wrong places. The last sample is at 58
        // h.
        for (int i = 0; i < 30; ++i) samples.push_back({i * 2.0, a, 0, 0});
        return samples;
    };
    PeakSession s("2026-01-01T00:00:00", "key Space\nkey +\nsnap second\nkey Space\nkey x\n");
    s.peaks.measuredSettings.clearOldTrace = "Y";
    writeRecording(s, "per97.m", "thirty", level(0.2));
    writeRecording(s, "per98.m", "again thirty", level(0.4));
    ASSERT_TRUE(showCounts(s, "97"));
    EXPECT_EQ(s.snapText("second", 23, 68, 6), "58h   ");
    EXPECT_EQ(s.snapText("second", 25, 6, 17), "08-12-97 0000 UT ");
    // 58 hours of a steady 2 units, nothing else.
    EXPECT_EQ(pixelsOfColour(s.pc.screen, 51, 200, 351, 200, 2), 301);
    // The steady line ends at 50 + 58 * 500 / 96 = 352, just past the columns looked at. Above and
    // below row 200 nothing may be drawn, neither a misread sample nor the old year's line at 250.
    EXPECT_EQ(pixelsOfColour(s.pc.screen, 51, 51, 351, 199, 2), 0);
    EXPECT_EQ(pixelsOfColour(s.pc.screen, 51, 201, 351, 299, 2), 0);
}

// The "+" stands at column 65 and the "-" at 68. The first click therefore goes back to 1996 and
// the second returns to 1997, and a click anywhere else leaves the display.
TEST(MeasuredCountsYearStep, ClicksOnThePlusAndMinusStepTheYear) {
    PeakSession s("2026-01-01T00:00:00",
                  "key Space\nclick 2 68\nsnap before\nkey Space\nclick 2 65\nsnap after\nkey "
                  "Space\nclick 10 10\n");
    writeRecording(s, "per97.m", "ninety-seven", smoothSamples(2.0));
    writeRecording(s, "per96.m", "ninety-six", smoothSamples(2.0));
    ASSERT_TRUE(showCounts(s, "97"));
    EXPECT_EQ(s.snapText("before", 24, 45, 10), "ninety-six");
    EXPECT_EQ(s.snapText("after", 24, 45, 12), "ninety-seven");
}

// There is no per98.m, so the step to 1998 finds nothing. The display then has to end normally
// after one key and leave the kind of file in the error state.
TEST(MeasuredCountsYearStep, MissingYearShowsTheMeasuredDataScreenAndReturns) {
    PeakSession s("2026-01-01T00:00:00", "key Space\nkey +\nsnap missing\nkey Space\n");
    writeRecording(s, "per97.m", "only year", smoothSamples(2.0));
    ASSERT_TRUE(showCounts(s, "97"));
    EXPECT_EQ(s.snapText("missing", 12, 30, 19), "      File missing:");
    EXPECT_EQ(s.snapText("missing", 13, 1, 72),
              "      This year's MSDATA file for this shower was NOT found on the disk.");
    EXPECT_EQ(s.errors.missingFileKind, FILE_KIND_MSDATA);
}

TEST(MeasuredCountsPage, QInterruptsTheDrawing) {
    PeakSession s("2026-01-01T00:00:00", "key Enter\n");
    writeRecording(s, "per97.m", "long", smoothSamples(96.0));
    KeyEvent q;
    ASSERT_TRUE(keyEventForName("Q", false, false, q));
    // Q goes straight into the keyboard before the display starts, so that it is already waiting
    // while the curves are drawn. The scripted Enter is for the wait after the interruption.
    s.pc.keyboard.push(q);
    ASSERT_TRUE(showCounts(s, "97"));
    EXPECT_EQ(s.screenText(1, 1, 13), "-interrupted!");
    // Stopped at the third sample: nothing drawn beyond it.
    EXPECT_EQ(pixelsOfColour(s.pc.screen, 60, 40, 639, 299, 2), 0);
}

// No recording is written, so accepting the scales leads to the missing-file screen. After a key
// the peak calculator has to come back with the same shower still selected.
TEST(MeasuredActivity, MissingFileFromThePeakCalculatorComesBackToIt) {
    PeakSession s("2026-08-01T12:00:00",
                  "key A\nsnap scales\nkey Enter\nsnap missing\nkey Space\nsnap back\nkey Enter\n");
    ASSERT_TRUE(s.runPeakCalculator());
    EXPECT_EQ(s.snapText("scales", 1, 16, 10), "SET SCALES");
    EXPECT_EQ(s.snapText("missing", 12, 30, 19), "      File missing:");
    EXPECT_EQ(s.snapText("back", 4, 5, 14), " The Perseids ");
    EXPECT_EQ(s.snapText("back", 10, 45, 8), "Perseids");
    EXPECT_EQ(s.peaks.selection, 7);
}

}  // namespace
}  // namespace trelvik

// SPDX-License-Identifier: GPL-3.0-or-later

#include "displays/scattering_view.h"

#include <cmath>

#include "displays/nearest_pixel.h"
#include "displays/screen_keys.h"
#include "propagation/angles.h"
#include "propagation/locator.h"
#include "propagation/path_model.h"
#include "ui/console.h"

namespace trelvik {

namespace {

// Plots antenna elevation against the sideways angle from the path, at 3 pixels per degree to each
// side of x = 320 and 2 pixels per degree up from y = 320. showScatteringView fixes one trail
// height and a reference elevation, and drawView turns them into the filled reference shape, the
// actual curve, the stars and the axes. After that each key press adds the reflection point of the
// next half hour. Computing the curve writes to the reflection fields of the shared
// PropagationState, so every redraw changes them.
constexpr int CENTRE_X = 320;
constexpr int GROUND_Y = 320;
// At 3 pixels per degree this reaches x = 50 and x = 590, the ends of the horizontal axis.
constexpr int MAX_OFFSET_DEG = 90;

// One curve mirrored to both sides of the path, from phi = 0 outwards.
template <typename YOf>
void drawMirroredCurve(Screen& screen, const std::vector<float>& e, int colour, YOf yOf) {
    // e must hold at least one value. With just one there is no segment and nothing is drawn.
    int lastY = nearestPixel(yOf(e[0]));
    for (std::size_t phi = 1; phi < e.size(); ++phi) {
        const int y = nearestPixel(yOf(e[phi]));
        const int step = static_cast<int>(phi);
        screen.line(CENTRE_X + 3 * (step - 1), lastY, CENTRE_X + 3 * step, y, colour);
        screen.line(CENTRE_X - 3 * (step - 1), lastY, CENTRE_X - 3 * step, y, colour);
        lastY = y;
    }
}

void drawStars(Console& console) {
    Random& random = console.pc().random;
    // This reseeds the generator held by the console's machine, so later numbers taken from it by
    // other code depend on this call too.
    random.seed(static_cast<std::uint32_t>(console.timer() * 100.0f));
    struct Stars {
        int count;
        int colour;
    };
    for (const Stars stars : {Stars{35, 9}, Stars{10, 11}, Stars{35, 15}, Stars{10, 5}}) {
        for (int i = 0; i < stars.count; ++i) {
            // Two separate statements fix the order of the draws; inside one call's argument list
            // C++ would leave it open.
            const float u1 = random.next();
            const float u2 = random.next();
            console.screen().setPoint(nearestPixel(40 + 570 * u1), nearestPixel(40 + 120 * u2),
                                      stars.colour);
        }
    }
}

void drawAxes(Console& console, std::int16_t qrbKm) {
    Screen& screen = console.screen();
    // One tick per 10 degrees, from 0 at y = 320 to 90 at y = 140. The labels can only sit on text
    // rows 14 pixels high: 30 degrees is y = 260, which falls in row 19 (252 to 265).
    for (int y = 320; y >= 140; y -= 20) screen.line(30, y, 40, y, 3);
    for (int x = 320; x >= 50; x -= 30) screen.line(x, 320, x, 330, 3);
    for (int x = 320; x <= 590; x += 30) screen.line(x, 320, x, 330, 3);
    console.setColour(3);
    console.printAt(23, 1, "0\xF8");
    console.printAt(22, 1, "10\xF8");
    console.printAt(19, 1, "30\xF8");
    console.printAt(16, 1, "50\xF8");
    console.printAt(10, 1, "90\xF8");
    console.printAt(9, 1, "Elev.");
    console.printAt(24, 71, "Az. offset");
    console.printAt(25, 5,
                    "-90\xF8       -60\xF8       -30\xF8         0\xF8        +30\xF8       "
                    "+60\xF8        +90\xF8");
    console.printAt(2, 1, "Midline scattering area view. QRB:");
    console.printNumber(static_cast<float>(qrbKm));
    console.print("km. Reflection point:");
    console.setColour(2);
    // The prompt stands where the readout goes, and the first readout overwrites it.
    console.printAt(2, 64, "<Hit Space>");
    // Set last because the readout is printed without choosing a colour of its own.
    console.setColour(14);
}

void drawView(Console& console, const StationParameters& station, PropagationState& state,
              ErrorHandler& errors, float referenceDeg) {
    if (console.screen().mode() != ScreenMode::GRAPHICS_640X350) console.setGraphicsMode();
    console.setColour(7, 0);
    console.clearScreen();
    Screen& screen = console.screen();
    screen.filledBox(40, 30, 616, 320, 1);

    const std::vector<float> e = offsetElevationCurve(state, station);
    // The flat line along the ground is as wide as the curve and closes the reference shape from
    // below, so that it can be filled.
    drawMirroredCurve(screen, e, 8, [](float) { return GROUND_Y; });
    if (e[0] == 0.0f) {
        // The trail point above the path lies on the horizon: nothing to scale by.
        errors.handleRunTimeError(ERR_DIVISION_BY_ZERO);
    } else {
        // Stretches the curve so that it starts at referenceDeg. With e[0] = 30 and a reference of
        // 45 the scale is 1.5, and a value of 20 is drawn as 30 degrees, at y = 260.
        const float scale = referenceDeg / e[0];
        drawMirroredCurve(screen, e, 8, [scale](float v) { return 320.0f - 2.0f * scale * v; });
        // The fill starts one pixel above the ground, which is inside the shape only if the
        // reference is not negative. The actual curve and the stars come later so that the fill
        // does not cover them.
        if (referenceDeg >= 0.0f) screen.paint(CENTRE_X, GROUND_Y - 1, 8, 8);
    }
    drawMirroredCurve(screen, e, 10, [](float v) { return 320.0f - 2.0f * v; });
    drawStars(console);
    drawAxes(console, state.path.qrbKm);
}

}  // namespace

float trailElevationDeg(double distanceKm, double heightKm) {
    const double e = elevationTowards(distanceKm * 180.0 / HALF_CIRCUMFERENCE_KM, heightKm);
    // floor goes to the lower tenth also below the horizon: 12.37 becomes 12.3, but -0.25 becomes
    // -0.3.
    return static_cast<float>(std::floor(e * 10.0) / 10.0);
}

double horizonDistanceKm(double heightKm) {
    const float circumference = 47781.49609375f;
    const double r = circumference / TWO_PI_D;
    const double rho = r + heightKm;
    // gamma is the angle at the centre between the station and the point where its horizon line
    // meets the shell of radius rho. For a height of 100 km, r is about 7605, the line is 1237 km
    // long and the result is about 1243 km.
    const double gamma = std::atan(std::pow(rho * rho - r * r, 0.5) / r);
    return rho * gamma;
}

float referenceElevationDeg(std::int16_t qrbKm, double heightKm) {
    const double d0 = std::nearbyint(qrbKm - horizonDistanceKm(heightKm));
    const float e0 = trailElevationDeg(d0, heightKm);
    // With a horizon distance of 1243 km, a path of 1500 km gives d0 = 257 and e0 itself; 1000 km
    // gives -243 and so 180 - e0. A d0 of exactly 0 also takes the second form.
    return d0 > 0.0 ? e0 : 180.0f - e0;
}

std::vector<float> offsetElevationCurve(PropagationState& state, const StationParameters& station) {
    std::vector<float> e;
    for (int phi = 0; phi <= MAX_OFFSET_DEG; ++phi) {
        state.reflection.offsetDeg = static_cast<float>(phi);
        computeOffsetElevation(state, station);
        // Stored before the test, so the result is never empty, which drawView needs for e[0], and
        // the drawn curve comes down to the ground line.
        e.push_back(state.reflection.offsetElevationDeg);
        if (state.reflection.offsetElevationDeg <= 0.0f) break;
    }
    return e;
}

ScatterPoint scatterPosition(const HalfHourPrediction& entry, std::int16_t qtfDeg,
                             float elevationDeg) {
    // A bearing 15 degrees to the right of the path at elevation 25.5 lands on (365, 269).
    return {CENTRE_X + 3 * (entry.reflectionBearingDeg - qtfDeg),
            nearestPixel(320.0f - 2.0f * elevationDeg)};
}

void showScatteringView(Console& console, const StationParameters& station, PropagationState& state,
                        ErrorHandler& errors) {
    const float heightKm = trailHeightFor(station.frequencyMhz, state.shower.velocityKms,
                                          state.time.radiantElevationRad);
    state.trailHeightKm = heightKm;
    const float referenceDeg = referenceElevationDeg(state.path.qrbKm, heightKm);
    drawView(console, station, state, errors, referenceDeg);
    int m = 0;
    while (true) {
        const std::string key = console.waitKey();
        const HalfHourPrediction& e = state.day.entries[static_cast<std::size_t>(m)];
        const float elevation = trailElevationDeg(e.reflectionDistanceKm, heightKm);
        const ScatterPoint point = scatterPosition(e, state.path.qtfDeg, elevation);
        // The point is drawn before the key is tested, so the key that ends the view still adds
        // one.
        console.screen().circle(point.x, point.y, 3, 7 + e.reflectionFlag);
        console.locate(2, 63);
        console.printUsing(
            "## \\\\ ####\\\\ ##\\\\",
            {m / 2.0, "UT", static_cast<double>(e.reflectionBearingDeg - state.path.qtfDeg), "\xF8",
             static_cast<double>(elevation), "\xF8"});
        if (++m == static_cast<int>(HALF_HOURS_PER_DAY)) {
            m = 0;
            drawView(console, station, state, errors, referenceDeg);
        }
        console.pollMouseVga();
        if (console.mouse.mouseButton == 1) return;
        if (key != keys::SPACE) return;
    }
}

}  // namespace trelvik

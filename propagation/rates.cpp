// SPDX-License-Identifier: GPL-3.0-or-later

#include "propagation/rates.h"

#include <cmath>

#include "propagation/angles.h"
#include "propagation/locator.h"
#include "propagation/path_model.h"

namespace trelvik {

float computeCommonArea(std::int16_t qrbKm, float heightKm) {
    const float circumference = 47781.49609375f;
    // This circumference gives a radius of about 7605 km, and psi below uses the same sphere;
    // computeWaitingTime works with other constants.
    const double r = circumference / TWO_PI_D;
    const double rho = r + heightKm;
    // gamma is the angle at the sphere's centre from a station to where its horizon meets the
    // shell, psi the angle between the stations, and omega the width of the overlap.
    const double gamma = std::atan(std::pow(rho * rho - r * r, 0.5) / r);
    const double psi = qrbKm / circumference * TWO_PI_D;
    const double omega = 2.0 * gamma - psi;
    const double w = std::tan(gamma - omega / 2.0) * std::tan(HALF_PI_D - gamma);
    // w equals tan(psi / 2) / tan(gamma), so it reaches 1 when the two horizon circles just touch,
    // at a height of 100 km near 2450 km apart. The negated test catches NaN too.
    if (!(w < 1.0)) return 0.0f;
    // Rounding may carry an argument a hair past 1.
    auto asin = [](double x) { return arcSin(std::fmax(-1.0, std::fmin(1.0, x))); };
    const double a1 = asin(w);
    const double a2 = asin(std::cos(a1) * std::cos(HALF_PI_D - gamma));
    const double b1 = HALF_PI_D - asin(std::cos(omega / 2.0) * std::cos(a2));
    const double b2 = HALF_PI_D - asin(std::tan(HALF_PI_D - b1) * std::tan(a2));
    const double b3 = HALF_PI_D - asin(std::cos(a2) * std::cos(HALF_PI_D - b2));
    // Angle sum minus pi of a right-angled spherical triangle. The factor below amounts to 4, for
    // the four such triangles that make up the common area.
    const double excess = b2 + b3 + HALF_PI_D - PI_D;
    const double area = rho * rho * excess * 12.566370614359172 / PI_D;
    return std::isfinite(area) && area > 0.0 ? static_cast<float>(area) : 0.0f;
}

float velocityFactor(float velocityKms) {
    if (!(velocityKms > 0.0f)) return 0.0f;
    // Scaled to give 1 at 40 km/s.
    const float a = (velocityKms - 8.15f) / 31.85f;
    return a * a * a / std::pow(velocityKms / 40.0f, 0.7f);
}

float partWaitingTime(const StationParameters& station, float setErpKw, float flux, float areaKm2,
                      float heightKm, float halfScatterAngleRad) {
    // Also keeps a zero area out of the division below.
    if (areaKm2 < 1.0f) return NO_WAIT_MINUTES;
    const double diffusion = std::pow(10.0, heightKm * 0.067 - 5.6);
    const double lambda = wavelengthM(station.frequencyMhz);
    const double secPhi = 1.0 / std::cos(halfScatterAngleRad);
    const double tau = (lambda * lambda * secPhi * secPhi) / (diffusion * PI_D * PI_D * 32.0);
    // The 0 stands for a part that contributes nothing, not for an immediate burst. At 100 km and
    // a 2 m wavelength tau is about 0.001 times secPhi squared, so a secPhi of 4 just passes with
    // 0.016.
    if (tau <= 0.015) return 0.0f;
    const double q = electronLineDensity(station.frequencyMhz);
    double t =
        q / (static_cast<double>(flux) * areaKm2 * 1000.0) * std::exp(1.0 / tau) * 0.69313997;
    const double erp = setErpKw != 0.0f ? setErpKw : station.erpKw;
    // No radiated power: no usable bursts at all.
    if (!(erp > 0.0)) return NO_WAIT_MINUTES;
    t = t / std::pow((2.0 * erp) / 20.0, -0.6) * 0.0005;
    // Written negated so that NaN ends here as well; a flux of 0 makes t infinite and gets the
    // same answer.
    if (!(t <= 100.0)) return NO_WAIT_MINUTES;
    return static_cast<float>(t);
}

float computeWaitingTime(PropagationState& state, const StationParameters& station) {
    const PathGeometry& path = state.path;
    const CurrentShower& shower = state.shower;
    float ts = 0.0f;
    if (state.reflection.reflectionFlag == REFLECTION_BY_SHOWER) {
        float flux = (4.0f - shower.populationIndex) * shower.currentZhr *
                     velocityFactor(shower.velocityKms) * 10.0f;
        if (flux == 0.0f) flux = 0.1f;
        // Must run before trailHeightKm is replaced below, since the shower part needs the height
        // belonging to its own reflection point.
        ts = partWaitingTime(station, state.setErpKw, flux, state.day.showerAreaKm2,
                             state.trailHeightKm, state.reflection.halfScatterAngleRad);
    }

    const float t = midpointLocalTimeHours(state);
    // The sporadic velocity peaks at 6 h local time and is lowest at 18 h: at latitude 60 degrees,
    // 55 and 33 km/s.
    const float vs = static_cast<float>(
        std::sin(t * 15.0f * DEG_TO_RAD) * std::cos(path.midpointLatitudeRad) * 22.0 + 44.0);
    state.trailHeightKm =
        trailHeightFor(station.frequencyMhz, vs, static_cast<float>(45.0 * DEG_TO_RAD));
    const float sporadicFlux = velocityFactor(vs) * shower.sporadicRate * 10.0f;
    const double theta = path.qrbKm * 360.0 / 40011.323 * DEG_TO_RAD;
    // s is half the chord between the stations, and phi the half scatter angle for a trail above
    // the midpoint, 6461 km from the Earth's centre.
    const double s = EARTH_RADIUS_KM_D * std::sin(theta / 2.0);
    const float phi = static_cast<float>(
        std::atan(s / (6461.0 - std::sqrt(EARTH_RADIUS_KM_D * EARTH_RADIUS_KM_D - s * s))));
    const float tp = partWaitingTime(station, state.setErpKw, sporadicFlux,
                                     state.day.sporadicAreaKm2, state.trailHeightKm, phi);

    float result = tp;
    // The burst rates add, not the times: 20 and 60 minutes combine to 15. A part of 0 is left
    // out.
    if (ts > 0.0f) result = tp > 0.0f ? 1.0f / (1.0f / ts + 1.0f / tp) : ts;
    // Two parts of 200 would otherwise combine to 100 and look like a usable wait.
    if (ts == NO_WAIT_MINUTES && tp == NO_WAIT_MINUTES) result = NO_WAIT_MINUTES;
    if (shower.currentZhr == 0.0f) result = tp;
    if (state.day.lowestWaitMinutes > result) {
        state.day.lowestWaitMinutes = static_cast<std::int16_t>(std::nearbyint(result));
    }
    return result;
}

std::int16_t wholeDegrees(float radians) {
    return toInt16(std::floor(radians * 57.2957795130823 + 0.5));
}

std::int16_t tableEfficiencyPct(std::int16_t radiantAzDeg, std::int16_t radiantElDeg,
                                std::int16_t midpointBearingDeg) {
    if (radiantElDeg < 0) return 0;
    // Compresses elevations above 45 degrees, joining smoothly in value at 45 and turning 90 into
    // 81, so that a radiant overhead does not drop to 0 through the cosine.
    const double eDeg = radiantElDeg <= 45 ? radiantElDeg : 0.8 * radiantElDeg + 9.0;
    const float e = static_cast<float>(eDeg * DEG_TO_RAD_POINT);
    const float delta =
        static_cast<float>(foldedAngleDeg(radiantAzDeg, midpointBearingDeg) * DEG_TO_RAD_POINT);
    // An elevation of 45 degrees scores about 100 with the radiant square to the path and, thanks
    // to the added 0.2, still 16 along it.
    const double product = static_cast<double>(std::sin(e)) * std::cos(e) *
                           (static_cast<double>(std::sin(delta)) + 0.2f) * 100.0 / 0.6f;
    const double efficiency = std::floor(product) / 100.0;
    return toInt16(std::nearbyint(efficiency * 100.0));
}

std::int16_t nowEfficiencyPct(std::int16_t radiantAzDeg, std::int16_t radiantElDeg,
                              std::int16_t midpointBearingDeg) {
    if (radiantElDeg < 0) return 0;
    const double e = radiantElDeg / 57.295781;
    const double delta = foldedAngleDeg(radiantAzDeg, midpointBearingDeg) * DEG_TO_RAD_POINT;
    // Without the 0.2 and the compression of the table form, a radiant along the path or overhead
    // scores 0 here; at 30 degrees elevation and square to the path both forms give 86.
    const double efficiency =
        std::floor(std::sin(e) * std::cos(e) * std::sin(delta) * 100.0 / 0.5) / 100.0;
    return toInt16(std::nearbyint(efficiency * 100.0));
}

}  // namespace trelvik

// SPDX-License-Identifier: GPL-3.0-or-later

#include "propagation/path_model.h"

#include <cmath>

#include "propagation/angles.h"
#include "propagation/locator.h"

namespace trelvik {

namespace {

// Finds the point over the ground where a trail reflects between the two stations, and the signal
// level that follows. computeReflectionPoint derives the point from the radiant, or hands over to
// standardBranch when the radiant is too low or the point out of reach. Both place it through
// commonPointStep, which fills the shared reflection record with ranges and angles.
// computeSignalLevel starts with that placement and then reads the record, so its results follow
// the current radiant. The path and its midpoint must have been computed beforehand.
constexpr float REACH_KM = 1190.0f;

double toRadPoint(double deg) {
    return deg * DEG_TO_RAD_POINT;
}

// Elevation towards a point at ground distance km, unrounded.
float elevationAtDistance(double distanceKm, double heightKm) {
    // The doubled distance makes this the full central angle, because the trail stands over the
    // given point itself and not over the middle of the distance.
    return static_cast<float>(
        elevationTowards(2.0 * distanceKm * 90.0 / HALF_CIRCUMFERENCE_KM, heightKm));
}

// Places the point at rho km and bearing b degrees from the midpoint and derives everything
// the stations see of it.
void commonPointStep(PropagationState& state, const StationParameters& station, double rho,
                     double b, bool distanceCheck) {
    ReflectionGeometry& r = state.reflection;
    const PathGeometry& path = state.path;
    // Callers add up to 270 degrees to a bearing of at most 360, so two turns are enough. The
    // lowest value they form is -90, which one added turn mends.
    for (int i = 0; i < 2 && b > 360.0; ++i) b -= 360.0;
    if (b < 0.0) b += 360.0;

    const double phiM = path.midpointLatitudeRad;
    const double lambdaM = -static_cast<double>(path.midpointLongitudeWestRad);
    const double delta = (rho / 111.2) * DEG_TO_RAD_POINT;
    double sinPhiR = std::cos(toRadPoint(b)) * std::cos(phiM) * std::sin(delta) +
                     std::sin(phiM) * std::cos(delta);
    // Rounding can carry the sine slightly past 1, outside the range of the arc sine.
    sinPhiR = std::fmax(-1.0, std::fmin(1.0, sinPhiR));
    const double phiR = arcSin(sinPhiR);
    double k =
        (std::cos(delta) - std::sin(phiR) * std::sin(phiM)) / (std::cos(phiR) * std::cos(phiM));
    if (!std::isfinite(k) || k > 1.0) k = 1.0;
    if (k < -1.0) k = -1.0;
    const double dLambda = arcCos(k);
    // The longitude difference has no sign, so the half of the compass that b lies in picks west
    // or east.
    const double lambdaR = b > 180.0 ? lambdaM - dLambda : lambdaM + dLambda;
    r.reflectionLatitudeRad = phiR;
    r.reflectionLongitudeRad = lambdaR;

    const float phi1 = static_cast<float>(station.latitudeDeg * DEG_TO_RAD_POINT);
    const float lambda1 = static_cast<float>(station.longitudeDeg * DEG_TO_RAD_POINT);
    const float pr = static_cast<float>(phiR);
    const float lr = static_cast<float>(lambdaR);
    const float h = state.trailHeightKm;

    r.reflectionDistanceKm = static_cast<float>(greatCircleKm(phi1, lambda1, pr, lr));
    r.reflectionElevationDeg = elevationAtDistance(r.reflectionDistanceKm, h);
    r.reflectionBearingDeg =
        static_cast<float>(std::floor(bearingDeg(phi1, lambda1, pr, lr) + 0.5));
    r.antennaPointingText =
        wholeNumberText(static_cast<long>(r.reflectionBearingDeg)).substr(1) + "\xF8," +
        wholeNumberText(static_cast<long>(toInt16(r.reflectionElevationDeg))) + "\xF8";

    r.partnerReflectionDistanceKm = static_cast<float>(
        greatCircleKm(path.partnerLatitudeRad, path.partnerLongitudeRad, pr, lr));
    r.partnerReflectionElevationDeg = elevationAtDistance(r.partnerReflectionDistanceKm, h);

    // standardBranch passes false so that its sporadic verdict survives. On the shower route both
    // stations must be within REACH_KM and the radiant at or above the horizon. A radiant between
    // -5 and 0 degrees is thus still placed, then judged sporadic.
    if (distanceCheck) {
        if (r.partnerReflectionDistanceKm > REACH_KM || r.reflectionDistanceKm > REACH_KM) {
            r.reflectionFlag = REFLECTION_SPORADIC;
        } else {
            r.reflectionFlag = state.time.radiantElevationRad * RAD_TO_DEG >= 0.0
                                   ? REFLECTION_BY_SHOWER
                                   : REFLECTION_SPORADIC;
        }
    }

    // Ground distance and height are treated as a flat right triangle: 800 km and a height of 100
    // km give 806 km.
    r.slantRangeOwnKm = std::sqrt(r.reflectionDistanceKm * r.reflectionDistanceKm + h * h);
    r.slantRangePartnerKm =
        std::sqrt(r.partnerReflectionDistanceKm * r.partnerReflectionDistanceKm + h * h);

    const double theta = path.qrbKm * 360.0 / 40011.323;
    // a is the straight chord between the stations, the third side of the triangle with the two
    // slant ranges.
    const float a =
        static_cast<float>(2.0 * EARTH_RADIUS_KM_D * std::sin(theta / 2.0 * DEG_TO_RAD));
    float bSide = r.slantRangePartnerKm;
    float cSide = r.slantRangeOwnKm;
    // Flat slant ranges and a chord need not form a triangle. Each repair leaves 1 km to spare:
    // with a = 1000, 600 and 300 become 600 and 401. The mended sides are stored back, so the
    // signal level uses them too.
    if (bSide + cSide < a) cSide = a - bSide + 1.0f;
    if (a + bSide < cSide) cSide = bSide - 1.0f + a;
    if (a + cSide < bSide) bSide = cSide - 1.0f + a;
    r.slantRangePartnerKm = bSide;
    r.slantRangeOwnKm = cSide;
    const float s = (a + bSide + cSide) / 2.0f;
    // A triangle the guard could not mend (stations at one place) has no inner circle.
    const float product = std::fmax(0.0f, (s - bSide) * (s - a) * (s - cSide));
    // Radius of the inscribed circle. Divided by s - a, it is the tangent of half the angle at the
    // trail between the lines to the two stations.
    const float inner = std::pow(product / s, 0.5f);
    // With s - a at zero the two lines run in opposite directions, so the half angle is a right
    // angle.
    r.halfScatterAngleRad =
        (s - a) > 0.0f ? std::atan(inner / (s - a)) : static_cast<float>(HALF_PI_D);
    if (!std::isfinite(r.halfScatterAngleRad)) r.halfScatterAngleRad = 0.0f;

    const double azDeg = state.time.radiantAzimuthRad * RAD_TO_DEG;
    const double dRad = toRadPoint(foldedAngleDeg(azDeg, path.midpointBearingDeg));
    r.trailPlaneAngleDeg =
        static_cast<float>(arcSin(std::sin(std::sin(std::fabs(dRad)))) * RAD_TO_DEG);
    const double e = state.time.radiantElevationRad;
    if (station.polarisation == "C") {
        double arg = std::cos(e) * std::sin(std::fabs(dRad));
        if (arg >= 1.0) arg = 0.99999899;
        r.polarisationAngleDeg = static_cast<float>(arcSin(arg) * RAD_TO_DEG);
    } else if (station.polarisation == "V") {
        r.polarisationAngleDeg = static_cast<float>(std::sin(e) * RAD_TO_DEG);
    } else {
        r.polarisationAngleDeg = static_cast<float>(std::cos(e) * RAD_TO_DEG);
    }
}

// Replaces the radiant by a point that depends on local time and latitude. The flag needs setting
// just for a low radiant, as the other caller comes here with it already sporadic.
void standardBranch(PropagationState& state, const StationParameters& station, bool radiantLow) {
    state.trailHeightKm = fixedTrailHeight(station.frequencyMhz);
    if (radiantLow) state.reflection.reflectionFlag = REFLECTION_SPORADIC;
    const float t = midpointLocalTimeHours(state);
    // Zero at 6 and 18 hours local time, 100 km at noon and -100 km at midnight.
    float y = static_cast<float>(std::sin((t - 6.0f) * 15.0f * DEG_TO_RAD_POINT) * 100.0);
    float x = (t > 15.0f && t < 21.0f) ? -60.0f : 60.0f;
    if (station.latitudeDeg < 0.0f) x = -x;
    // 0.02222 is 1/45, so the offset is unchanged at 45 degrees latitude and doubled at the
    // equator. At noon and 60 degrees north y is 66.7 and x is 60: rho is 89.7 km and b the path
    // bearing plus 138.
    y = (90.0f - std::fabs(station.latitudeDeg)) * y * 0.02222f;
    // At exactly 6 hours y is zero, and the quotient below could not be formed.
    if (y == 0.0f) y = 0.01f;
    const double rho = std::sqrt(x * x + y * y);
    double b = state.path.midpointBearingDeg - std::atan(x / y) * RAD_TO_DEG;
    if (y > 0.0f) b += 180.0;
    commonPointStep(state, station, rho, b, false);
}

}  // namespace

// Folds the difference into 0..90 degrees, so that both directions along the path count alike: 100
// gives 80, 200 gives 20 and 300 gives 60. Both arguments are expected in 0..360.
double foldedAngleDeg(double azimuthDeg, double midpointBearingDeg) {
    const double d = std::fabs(azimuthDeg - midpointBearingDeg);
    if (d >= 270.0) return std::fabs(360.0 - d);
    if (d >= 90.0) return std::fabs(180.0 - d);
    return d;
}

float midpointLocalTimeHours(const PropagationState& state) {
    // The present moment counts by its whole hour, the day table by half hours. Longitude adds an
    // hour per 15 degrees east: 23 h UT at 30 degrees east is 25, wrapped to 1.
    const float hours = state.evaluationMode == NOW_MODE ? static_cast<float>(state.time.pcNow.hour)
                                                         : state.time.halfHourIndex / 2.0f;
    float t =
        static_cast<float>((-state.path.midpointLongitudeWestRad * RAD_TO_DEG) / 15.0 + hours);
    if (t >= 24.0f) t -= 24.0f;
    if (t < 0.0f) t += 24.0f;
    return t;
}

void computeReflectionPoint(PropagationState& state, const StationParameters& station) {
    const float elevationDeg = static_cast<float>(state.time.radiantElevationRad * RAD_TO_DEG);
    // Written as a negation so that an elevation that is not a number also takes the standard
    // branch.
    if (!(elevationDeg >= -5.0f)) {
        standardBranch(state, station, true);
        return;
    }
    const float azimuthDeg = static_cast<float>(state.time.radiantAzimuthRad * RAD_TO_DEG);
    const float e = elevationDeg;
    state.trailHeightKm = trailHeightFor(station.frequencyMhz, state.shower.velocityKms,
                                         state.time.radiantElevationRad);
    const std::int16_t mb = state.path.midpointBearingDeg;
    const double delta = toRadPoint(foldedAngleDeg(azimuthDeg, mb));
    const float z = 90.0f - e;
    // For a radiant above the horizon this comes to e / 15, and then q is e - p and u equals p. An
    // elevation of 45 degrees gives p = 3, q = 42 and u = 3.
    const float p = std::sqrt(((90.0f - z) / 90.0f) * ((90.0f - z) / 90.0f) * 36.0f);
    const float q = 90.0f - p - z;
    const float u = 180.0f - (z + 90.0f) - q;
    const double m =
        EARTH_RADIUS_KM_D - EARTH_RADIUS_KM_D * std::cos(toRadPoint(u)) + state.trailHeightKm;
    // Ground offset of the point. With the 45 degrees above and a trail height of 81 km, m is 89.7
    // km and s about 78 km.
    const double s = std::tan(toRadPoint(q)) * m * 0.96;
    const double t = state.path.qrbKm / 2.0;
    const double g = std::sqrt(s * s + t * t);
    const double x = std::sin(delta) * s;
    double y = std::cos(delta) * g;
    if (y == 0.0) y = 0.01;
    // psi is measured from the path line without regard to sign, so the quadrant has to come from
    // ePrime below.
    const double psi = std::atan(std::fabs(x) / std::fabs(y)) * RAD_TO_DEG;
    const double rho = std::sqrt(x * x + y * y);
    double aOpp = azimuthDeg + 180.0;
    if (aOpp > 360.0) aOpp -= 360.0;
    // Direction away from the radiant, counted from the path bearing. With the radiant due east
    // and a path due north it is 270, psi is near 90, and b comes out near 270: the point lies
    // west, opposite the radiant.
    double ePrime = aOpp - mb;
    if (ePrime < 0.0) ePrime += 360.0;
    double b = 0.0;
    if (ePrime == 0.0) {
        b = mb - psi;
    } else if (ePrime <= 90.0) {
        b = mb + psi;
    } else if (ePrime <= 180.0) {
        b = mb + (180.0 - psi);
    } else if (ePrime <= 270.0) {
        b = (mb + 180.0) + psi;
    } else if (ePrime < 360.0) {
        b = mb - psi;
    } else {
        // Reached for instance at exactly 360, with the radiant due south and the path due north.
        // The sideways offset x is zero there, so the point lies due north.
        b = 0.0;
    }
    commonPointStep(state, station, rho, b, true);
    // The first placement stands if it passed the distance and horizon check. Otherwise the
    // standard one overwrites the height and the whole point.
    if (state.reflection.reflectionFlag == REFLECTION_SPORADIC)
        standardBranch(state, station, false);
}

float wavelengthM(std::int16_t frequencyMhz) {
    return 300.0f / static_cast<float>(frequencyMhz);
}

float electronLineDensity(std::int16_t frequencyMhz) {
    // Wide enough for any frequency a station file can hold (above 2147 MHz the product no
    // longer fits 32 bits); below that the same value.
    const std::int64_t f = static_cast<std::int64_t>(frequencyMhz) * 1000000;
    // The square is taken in floating point, as at 32767 MHz it would exceed 64 bits. 144 MHz
    // gives 2.56e14.
    return static_cast<float>(f) * static_cast<float>(f) / 81.0f;
}

float transmitterPowerDbm(float powerW) {
    // The factor turns a natural logarithm into decibels: 100 W gives 50 dBm. The power must be
    // above zero.
    return std::log(powerW / 0.001f) * 4.3428998f;
}

float negativeElevationLossDb(float pathElevationDeg) {
    if (!(pathElevationDeg < 0.0f)) return 0.0f;
    // The absolute value is needed because a negative base has no real power of 2.4. An elevation
    // of -2.88 degrees gives 2 x 2^2.4, about 10.6 dB.
    return 2.0f * std::pow(std::fabs(pathElevationDeg + 0.88f), 2.4f);
}

float computeSignalLevel(PropagationState& state, const StationParameters& station, float powerW) {
    // Has to come first, as the ranges and angles below are read from the record it fills.
    computeReflectionPoint(state, station);
    ReflectionGeometry& r = state.reflection;
    // Zero asks for the station's own power.
    const float p = powerW == 0.0f ? station.txPowerW : powerW;
    const float pt = transmitterPowerDbm(p);
    // The products reach 1e-49: formed in double so that nothing underflows.
    const double lambda = wavelengthM(station.frequencyMhz);
    const double alpha = r.polarisationAngleDeg * DEG_TO_RAD_POINT;
    const double beta = r.trailPlaneAngleDeg * DEG_TO_RAD_POINT;
    const double r1 = r.slantRangeOwnKm * 1000.0;
    const double r2 = r.slantRangePartnerKm * 1000.0;
    const double q = electronLineDensity(station.frequencyMhz);
    const double r0 = 0.45;
    // Square of the classical electron radius in metres, over 16 pi squared. The slant ranges are
    // turned into metres to match.
    const double k1 = (2.8172e-15 * 2.8172e-15) / (PI_D * PI_D) * 0.0625;
    const double k2 = lambda * lambda * lambda / ((r1 + r2) * r2 * r1);
    const double sinA = std::sin(alpha);
    const double cosA = std::cos(alpha);
    const double k3 = station.polarisation == "C" ? q * q * sinA * sinA : q * q * cosA * cosA;
    const double phi = r.halfScatterAngleRad;
    const double k4 = 1.0 - std::cos(beta) * std::cos(beta) * std::sin(phi) * std::sin(phi);
    const double secPhi = 1.0 / std::cos(phi);
    // Loss from the width of the trail, which eases as the rays bend less. At 144 MHz the factor
    // is 0.025 for a half angle of 0 and 0.40 for 60 degrees.
    const double k5 =
        std::exp(-(PI_D * PI_D * r0 * r0 * 8.0) / (lambda * lambda * secPhi * secPhi));
    double gain = std::log(k1 * k2 * k3 * k5 / k4) * 4.3428998;
    gain -= negativeElevationLossDb(state.path.pathElevationDeg);
    // Rounds down to a tenth, so -180.43 becomes -180.5.
    gain = std::floor(gain * 10.0) / 10.0;
    // A degenerate geometry (no finite gain) counts as the weakest path.
    if (!std::isfinite(gain) || gain < -400.0) gain = -400.0;
    r.pathGainDb = static_cast<float>(gain);
    return static_cast<float>(std::floor(pt + r.pathGainDb + station.antennaGainDbd + 2.14 +
                                         state.partner.partnerGainDbd + 2.64));
}

void computeLevelAtPartner(PropagationState& state, const StationParameters& station) {
    computeReflectionPoint(state, station);
    state.reflection.levelAtPartnerDbm = toInt16(computeSignalLevel(state, station, 0.0f));
}

// The path gain is the same both ways, so the two levels differ by the transmitter powers alone. A
// partner power of zero falls back to the own power.
void computeBothLevels(PropagationState& state, const StationParameters& station) {
    state.reflection.levelAtPartnerDbm = toInt16(computeSignalLevel(state, station, 0.0f));
    state.reflection.levelFromPartnerDbm =
        toInt16(computeSignalLevel(state, station, state.partner.partnerPowerW));
}

void computeOffsetElevation(PropagationState& state, const StationParameters& station) {
    state.trailHeightKm = trailHeightFor(station.frequencyMhz, state.shower.velocityKms,
                                         state.time.radiantElevationRad);
    ReflectionGeometry& r = state.reflection;
    const float o = r.offsetDeg * 0.01745299994945526f;
    // Twice the slanted half path, so w is the sideways shift of the trail point: 1000 km and 10
    // degrees give l = 1015 and w = 88 km. The offset must stay clear of 90 degrees, where the
    // cosine vanishes.
    const float l = (state.path.qrbKm / (std::cos(o) * 2.0f)) * 2.0f;
    const float w = std::sin(o) * l / 2.0f;
    // Height lost to the earth's curve over half of w, 40525956 being 6366 squared. For w = 88 km
    // it is about 0.15 km.
    const float dh = std::sqrt((w / 2.0f) * (w / 2.0f) + 40525956.0f) - 6366.0f;
    const double h = state.trailHeightKm - dh;
    double e = 0.0;
    // The unrefracted value is what is wanted here. The allowance is added below with its own
    // degree factor, and the result is cut down to a tenth, so 4.28 becomes 4.2.
    elevationTowards(l * 90.0 / 20005.662018059804, h, &e);
    const double e0 = e < 0.0 ? 0.0 : e * DEG_TO_RAD;
    const double refr = (std::pow(e0 * e0 - 0.00063f + 0.0023076, 0.5) - e0) * 0.3751019835472107;
    r.offsetElevationDeg =
        static_cast<float>(std::floor((e + refr * RAD_TO_DEG_ROUNDING) * 10.0) / 10.0);
}

}  // namespace trelvik

// SPDX-License-Identifier: GPL-3.0-or-later

#include "propagation/locator.h"

#include <cmath>

#include "platform/text/ascii.h"
#include "propagation/angles.h"
#include "station/locator_coordinates.h"

namespace trelvik {

// Turns what is known of a partner, a typed locator or just a call, into coordinates and a path.
// The entry functions complete and check a locator before it reaches the shared PropagationState
// as partnerLocator. computePath then derives distance, bearing and elevation from it, and
// computePathMidpoint builds on those rounded results, so it has to run afterwards. placePartnerAt
// is the other way in: it empties the locator and sets the coordinates directly, and computePath
// leaves such coordinates alone. The height, distance, bearing and elevation functions hold no
// state and work on their arguments alone.
const std::array<PrefixLocator, 60> PREFIX_LOCATOR_TABLE = {{
    {"CT", "CT", "IM58XX"}, {"DA", "DL", "JO40MM"}, {"EA", "EA", "IN80MM"}, {"EI", "EI", "IO52XX"},
    {"F", "F", "JN17MA"},   {"FB", "FF", "JN17MA"}, {"G", "G", "IO92MM"},   {"GB", "GB", "IO92MM"},
    {"GI", "GI", "IO64TT"}, {"GW", "GW", "IO81MM"}, {"GM", "GM", "IO77MM"}, {"HA", "HA", "JN97MM"},
    {"HG", "HG", "JN97MM"}, {"HB", "HB", "JN47CD"}, {"I", "I", "JN54MM"},   {"IN", "IN", "JN54MM"},
    {"IK", "IK", "JN54MM"}, {"IV", "IW", "JN54MM"}, {"IT", "IT", "JM77MM"}, {"LA", "LA", "JP41MM"},
    {"LX", "LX", "JN29MM"}, {"LY", "LY", "KO15MM"}, {"LZ", "LZ", "KN22MM"}, {"OE", "OE", "JN77MM"},
    {"OF", "OJ", "KP22MM"}, {"OK", "OL", "JN79MM"}, {"OM", "OM", "JN98XM"}, {"ON", "OT", "JO20MM"},
    {"OY", "OY", "IP61OX"}, {"OZ", "OZ", "JO45MM"}, {"PA", "PE", "JO22MM"}, {"UA", "UB", "KO96MM"},
    {"UD", "UI", "KO96MM"}, {"R", "R", "KO96MM"},   {"UJ", "UM", "MN20MM"}, {"UN", "UQ", "MN58MM"},
    {"UR", "UZ", "KN68MM"}, {"EM", "EO", "KN68MM"}, {"4J", "4K", "LN30MM"}, {"4L", "4L", "LN12MM"},
    {"EK", "EK", "LN20MM"}, {"EZ", "EZ", "LM99MM"}, {"EY", "EY", "MM58MX"}, {"ER", "ER", "KN45MM"},
    {"ES", "ES", "KO28XM"}, {"EX", "EX", "MN71MM"}, {"SM", "SM", "JP70MM"}, {"SO", "SP", "JO92MM"},
    {"SV", "SV", "KM25MM"}, {"S5", "S5", "JN75MX"}, {"TA", "TA", "KN50MM"}, {"TF", "TF", "IP14MM"},
    {"YL", "YL", "KO26XX"}, {"YO", "YO", "KN25MM"}, {"YU", "YU", "KN03MM"}, {"ZA", "ZA", "KN01AA"},
    {"4N", "4N", "JN84MM"}, {"4X", "4X", "KM72MM"}, {"9A", "9A", "JN75XM"}, {"9H", "9H", "JM75EA"},
}};

const std::array<const char*, 5> EXAMPLE_LOCATORS = {
    "Helsinki  KP20ME", "Hamburg   JO43XN", "Chicago   EN61MM",
    "Melbourne QF22JD", "Tokyo     PM95UM",
};

namespace {

// The six characters the coordinate step reads; a short locator counts the centre for what
// it lacks, so no entry reads past its end.
std::array<char, 6> splitLocator(std::string_view locator) {
    std::array<char, 6> split = {'A', 'A', '0', '0', 'M', 'M'};
    const std::string upper = asciiUpperCase(locator.substr(0, 6));
    for (std::size_t i = 0; i < upper.size(); ++i) split[i] = upper[i];
    return split;
}

}  // namespace

LocatorVerdict validateLocator(LocatorState& locator, const StationParameters& station,
                               std::string& candidate) {
    // The flag is cleared first, so it reflects this check alone. candidate stays upper-cased, and
    // completed if it had four characters, even when it is refused.
    locator.locatorInvalid = 0;
    candidate = asciiUpperCase(candidate);
    if (candidate == station.myLocator) {
        locator.locatorInvalid = 1;
        return LocatorVerdict::RejectedSilently;
    }
    // MM stands for the middle of the square: M counts as 12, and 12/12 of a degree east and 12/24
    // north are half of a square 2 degrees wide and 1 degree high.
    if (candidate.size() == 4) candidate += "MM";
    if (candidate.size() != 6) {
        locator.locatorInvalid = 1;
        return LocatorVerdict::RejectedWithBeep;
    }
    if (!isLocatorInUse(candidate)) {
        locator.locatorInvalid = 1;
        return LocatorVerdict::RejectedWithBeep;
    }
    return LocatorVerdict::Accepted;
}

std::string neighbourLocator(const StationParameters& station) {
    std::string own = station.myLocator;
    // A shorter own locator has no sixth character to move and comes back unchanged.
    if (own.size() < 6) return own;
    own.resize(6);
    // Up to the last sub-square letter in use, down from it and from Y and Z beyond it, so the
    // neighbour is a locator the check takes.
    if (own[5] == 'X') {
        own[5] = 'W';
    } else {
        own[5] = static_cast<char>(own[5] > 'X' ? 'X' : own[5] + 1);
    }
    return own;
}

ResolvedLocator resolveEnteredLocator(PropagationState& state, const StationParameters& station,
                                      std::string_view entry, bool defaultOffered) {
    ResolvedLocator result;
    std::string text = asciiUpperCase(entry);
    // An empty entry falls back first to the offered default and then, if that is empty too, to
    // the neighbour of the own locator.
    if (text.empty() && defaultOffered) text = state.locator.defaultLocator;
    if (text.empty()) text = neighbourLocator(station);
    if (text.size() == 4) text += "MM";
    // The own locator is caught here, after completion, because validateLocator would refuse it
    // without asking for a beep.
    if (text == station.myLocator) {
        result.beep = true;
        return result;
    }
    const LocatorVerdict verdict = validateLocator(state.locator, station, text);
    if (verdict != LocatorVerdict::Accepted) {
        result.beep = verdict == LocatorVerdict::RejectedWithBeep;
        return result;
    }
    // Partner and default are written from here on, so a refused entry leaves the previous ones in
    // place.
    result.accepted = true;
    result.locator = text;
    state.path.partnerLocator = text;
    if (defaultOffered) state.locator.defaultLocator = text;
    return result;
}

std::string defaultLocatorForCall(PropagationState& state, const StationParameters& station,
                                  std::string_view call) {
    // S5 has a digit in second place, so the rule below would cut it to S, which matches no row.
    if (call.substr(0, 2) == "S5") {
        state.locator.partnerPrefix = "S5";
        return "JN75MX";
    }
    std::string prefix(call.substr(0, 1));
    // A digit in second place is left out of the prefix: G3ABC gives G, DL1ABC gives DL.
    if (call.size() >= 2 && !isAsciiDigit(call[1])) prefix += call[1];
    for (const PrefixLocator& row : PREFIX_LOCATOR_TABLE) {
        // Plain string order does the range test: OH lies between OF and OJ and gets KP22MM. The
        // call is compared as passed, so lower-case letters find no row.
        if (prefix >= row.first && prefix <= row.last) {
            state.locator.partnerPrefix = prefix;
            return row.locator;
        }
    }
    state.locator.partnerPrefix = "LOC ?!";
    return neighbourLocator(station);
}

float trailHeightFor(std::int16_t frequencyMhz, float velocityKms, float radiantElevationRad) {
    // At 144 MHz, 40 km/s and 45 degrees this is -36.7 + 103 + 5.4 + 9.2, about 80.9 km. The
    // frequency must be above zero for the logarithm.
    return -7.38f * std::log(static_cast<float>(frequencyMhz)) + 103.0f +
           std::exp(0.042f * velocityKms) + 13.0f * std::cos(radiantElevationRad);
}

float fixedTrailHeight(std::int16_t frequencyMhz) {
    // 1.68 is 0.042 x 40, and 0.785 is 45 degrees in radians. The formula repeats that of
    // trailHeightFor, so a change to one has to be made in both.
    return static_cast<float>(-7.38f * std::log(static_cast<float>(frequencyMhz)) + 103.0f +
                              std::exp(1.68f) + 13.0f * std::cos(0.7853981633974475));
}

double greatCircleKm(float lat1Rad, float lon1Rad, float lat2Rad, float lon2Rad) {
    float x = std::cos(lon2Rad - lon1Rad) * std::cos(lat2Rad) * std::cos(lat1Rad) +
              std::sin(lat2Rad) * std::sin(lat1Rad);
    // Rounding can carry the cosine of a zero arc past 1; it counts as 1.
    if (x >= 1.0f) x = 0.99999899f;
    if (x < -1.0f) x = -1.0f;
    // The arc cosine is written as pi/2 - atan(x / sqrt(1 - x^2)), which would divide by zero at x
    // = 1. The limit above therefore stops just short of 1, where the arc still comes to about 9
    // km. At x = -1 the quotient is minus infinity and gives the half circle.
    const double c = HALF_PI_D - std::atan(x / std::sqrt(1.0f - x * x));
    return EARTH_RADIUS_KM_D * c;
}

double bearingDeg(float lat1Rad, float lon1Rad, float lat2Rad, float lon2Rad) {
    // y is the eastward and x the northward part of the direction, both divided by the cosine of
    // the second latitude. That factor is positive, so ratio and signs are unharmed.
    const float y = std::sin(lon2Rad - lon1Rad);
    float x =
        std::tan(lat2Rad) * std::cos(lat1Rad) - std::sin(lat1Rad) * std::cos(lon2Rad - lon1Rad);
    // Keeps the quotient finite. Due west then gives an arc tangent near -90 degrees, which is
    // lifted to 270 below.
    if (x == 0.0f) x = 0.00001f;
    double a = std::atan(y / x);
    if (!(x > 0.0f)) {
        a += PI_D;
    } else if (a < 0.0) {
        a += TWO_PI_D;
    }
    return a * RAD_TO_DEG;
}

double elevationTowards(double thetaDeg, double heightKm, double* unrefractedDeg) {
    // Seen from the earth's centre along the line to the trail point, a is how far out the station
    // lies, b the rest of the way up to the trail, and c the station's distance from that line.
    const double a = EARTH_RADIUS_KM_D * std::cos(thetaDeg * DEG_TO_RAD);
    const double b = heightKm - a + EARTH_RADIUS_KM_D;
    const double c = std::pow(EARTH_RADIUS_KM_D * EARTH_RADIUS_KM_D - a * a, 0.5);
    const double alpha = std::atan(c / b) * RAD_TO_DEG;
    // This reduces to 90 - alpha - theta. With theta 9 degrees and a height of 100 km, alpha is
    // about 79.85, so the unrefracted elevation is about 1.15 degrees.
    const double e = (180.0 - (alpha + 90.0)) + (180.0 - (thetaDeg + 90.0)) - 90.0;
    if (unrefractedDeg != nullptr) *unrefractedDeg = e;
    // Below the horizon the refraction allowance is held at its horizon value, about 0.88 degrees.
    // It shrinks as the elevation rises.
    const double e0 = e < 0.0 ? 0.0 : e * DEG_TO_RAD;
    const double r = (std::pow(e0 * e0 - 0.00063f + 0.0023076, 0.5) - e0) * 0.3751019835472107;
    return e + r * RAD_TO_DEG;
}

void computePath(PropagationState& state, const StationParameters& station) {
    state.trailHeightKm = trailHeightFor(station.frequencyMhz, state.shower.velocityKms,
                                         state.time.radiantElevationRad);
    PathGeometry& path = state.path;
    // Without a locator (a CQ to nobody) the partner stays where placePartnerAt put it.
    if (!path.partnerLocator.empty()) {
        const std::array<char, 6> c = splitLocator(path.partnerLocator);
        // Field and square first: KP20ME gives 10 x 20 - 180 + 2 x 2 = 24 degrees east and 15 x 10
        // - 90 + 0 = 60 north. The last two letters then add 12/12 and 4/24 of a degree.
        const std::int16_t lonWhole =
            static_cast<std::int16_t>((c[0] - 'A') * 20 - 180 + (c[2] - '0') * 2);
        const std::int16_t latWhole =
            static_cast<std::int16_t>((c[1] - 'A') * 10 - 90 + (c[3] - '0'));
        const float lonDeg = lonWhole + static_cast<float>(c[4] - 'A') / 12.0f;
        const float latDeg = latWhole + static_cast<float>(c[5] - 'A') / 24.0f;
        // The added constants are 1/24 and 1/48 of a degree, half a sub-square, so the point is
        // its centre and not its south-west corner: 25.04 east, 60.19 north for KP20ME.
        path.partnerLongitudeRad = static_cast<float>(lonDeg * DEG_TO_RAD + 0.0007272205433371637);
        path.partnerLatitudeRad = static_cast<float>(latDeg * DEG_TO_RAD + 0.00036361027166858183);
    }

    const float phi1 = static_cast<float>(station.latitudeDeg * DEG_TO_RAD);
    const float lambda1 = static_cast<float>(station.longitudeDeg * DEG_TO_RAD);
    const double d =
        greatCircleKm(phi1, lambda1, path.partnerLatitudeRad, path.partnerLongitudeRad);
    path.qrbKm = roundToInt16(d);
    path.qtfDeg =
        roundToInt16(bearingDeg(phi1, lambda1, path.partnerLatitudeRad, path.partnerLongitudeRad));

    // Ninety and not 180 degrees per half circumference: theta is half the central angle, as the
    // trail point stands over the middle of the path.
    const double theta = d * 90.0 / HALF_CIRCUMFERENCE_KM;
    const double elevation = elevationTowards(theta, state.trailHeightKm);
    path.pathElevationDeg = static_cast<float>(std::floor(elevation * 10.0 + 0.5) / 10.0);
}

void placePartnerAt(PropagationState& state, const StationParameters& station, float distanceKm) {
    PathGeometry& path = state.path;
    path.partnerLocator.clear();
    const float phi1 = static_cast<float>(station.latitudeDeg * DEG_TO_RAD);
    const double delta = distanceKm / EARTH_RADIUS_KM_D;
    // Moving along the meridian changes the latitude alone: 800 km is 0.126 rad, or 7.2 degrees.
    double phi2 = phi1 + delta;
    if (phi2 > PI_D / 2.0) phi2 = phi1 - delta;  // not over the pole: due south instead
    path.partnerLatitudeRad = static_cast<float>(phi2);
    path.partnerLongitudeRad = static_cast<float>(station.longitudeDeg * DEG_TO_RAD);
    path.qrbKm = roundToInt16(distanceKm);
    path.qtfDeg = phi2 > phi1 ? 0 : 180;
}

void computePathMidpoint(PropagationState& state, const StationParameters& station) {
    PathGeometry& path = state.path;
    const double phi1 = station.latitudeRad;
    const double lambda1 = -station.longitudeWestRad;
    // Half the path as an angle, at 111.2 km to the degree: a qrbKm of 2224 gives 10 degrees.
    const double delta = (path.qrbKm / 2.0) / 111.2 * DEG_TO_RAD;
    const float s =
        static_cast<float>(std::cos(path.qtfDeg * DEG_TO_RAD) * std::cos(phi1) * std::sin(delta) +
                           std::sin(phi1) * std::cos(delta));
    const float phiM = static_cast<float>(arcSin(s));
    path.midpointLatitudeRad = phiM;
    double k =
        (std::cos(delta) - std::sin(phiM) * std::sin(phi1)) / (std::cos(phiM) * std::cos(phi1));
    if (!std::isfinite(k) || k > 1.0) k = 1.0;  // a midpoint at a pole has no longitude
    if (k < -1.0) k = -1.0;
    const double dLambda = arcCos(k);
    // The arc cosine yields a difference without a sign, so the bearing decides the side: above
    // 180 the midpoint lies to the west.
    const double lambdaM = path.qtfDeg > 180 ? lambda1 - dLambda : lambda1 + dLambda;
    path.midpointLongitudeWestRad = static_cast<float>(-lambdaM);
    path.midpointBearingDeg = roundToInt16(bearingDeg(
        phiM, static_cast<float>(lambdaM), path.partnerLatitudeRad, path.partnerLongitudeRad));
}

}  // namespace trelvik

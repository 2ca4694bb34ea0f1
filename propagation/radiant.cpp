// SPDX-License-Identifier: GPL-3.0-or-later

#include "propagation/radiant.h"

#include <chrono>
#include <cmath>

#include "propagation/angles.h"

namespace trelvik {

// The inner floor is 0 for January and February and 1 from March on, so a leap day takes effect
// from March. 2000-02-29 gives 54056 and 2000-03-01 gives 54057.
double dayNumber(double year, double month, double day) {
    return 367.0 * year - std::floor(7.0 * (year + std::floor((month + 9.0) / 12.0)) / 4.0) +
           std::floor(275.0 * month / 9.0) + day - 676534.0;
}

PcDateTime readPcDateTime(Clock& clock) {
    using namespace std::chrono;
    const sys_time<microseconds> now{microseconds{clock.utcMicros()}};
    // Rounding down, not towards zero, keeps the time of day non-negative for an instant before
    // 1970 as well.
    const sys_days date = floor<days>(now);
    const year_month_day ymd{date};
    const auto ofDay = duration_cast<seconds>(now - date).count();
    PcDateTime t;
    t.year = static_cast<std::int16_t>(static_cast<int>(ymd.year()));
    t.month = static_cast<std::int16_t>(static_cast<unsigned>(ymd.month()));
    t.day = static_cast<std::int16_t>(static_cast<unsigned>(ymd.day()));
    t.hour = static_cast<std::int16_t>(ofDay / 3600);
    t.minute = static_cast<std::int16_t>(ofDay / 60 % 60);
    t.second = static_cast<std::int16_t>(ofDay % 60);
    return t;
}

void readUtNow(TimeAndRadiant& time, Clock& clock) {
    time.pcNow = readPcDateTime(clock);
    time.utNowHours =
        static_cast<float>(time.pcNow.hour + time.pcNow.minute / 60.0 + time.pcNow.second / 3600.0);
    // 12:15 gives 24.5 and so 24, 12:45 gives 25.5 and so 26; from shortly after 23:45 the result
    // is 48, one past the last table index.
    time.halfHourIndex = static_cast<std::int16_t>(std::nearbyint(time.utNowHours * 2.0f));
}

void computeDayCounts(PropagationState& state) {
    TimeAndRadiant& t = state.time;
    const bool now = state.evaluationMode == NOW_MODE;
    const double year = now ? t.pcNow.year : t.predictionYear;
    const double month = now ? t.pcNow.month : static_cast<float>(t.predictionMonth);
    const double day = now ? t.pcNow.day : t.predictionDay;
    const double dDate = dayNumber(year, month, day);
    // The peak of the same shower nearest the date: a shower active over the turn of the year
    // drifts from its own peak, not from one a year away.
    double dPeak = dayNumber(year, state.shower.peakMonth, state.shower.peakDay);
    // For 1 January 2000 and a peak on 22 December, the peak of 2000 is 356 days ahead but that of
    // 1999 is 10 days back, so daysFromPeak becomes 10.
    for (double other : {year - 1.0, year + 1.0}) {
        const double candidate = dayNumber(other, state.shower.peakMonth, state.shower.peakDay);
        if (std::fabs(dDate - candidate) < std::fabs(dDate - dPeak)) dPeak = candidate;
    }
    t.daysFromPeak = static_cast<float>(dDate - dPeak);
    // 35735 is dayNumber of 1950-01-01, which makes that date day 0.
    t.daysSince1950 = static_cast<float>(dDate - 35735.0);
    // Sidereal time gains this many hours on UT per day, about 3 min 57 s. The gain within the day
    // is left to siderealTime, whose factor 24.0657098232 contains the same figure.
    t.siderealOffsetHours = t.daysSince1950 * 0.0657098232;
}

double julianDate(std::int16_t year, std::int16_t month, double day) {
    // a is 0 for January and February and 1 from March, so the first two months count as months 13
    // and 14 of the year before. 2000-01-01 becomes y 1999, m 13 and b -13, and the sum is
    // 2451544.5.
    const double a = std::floor((month + 9.5f) / 12.0f);
    const std::int16_t y = static_cast<std::int16_t>(year - 1 + static_cast<int>(a));
    const double m = month + (1.0 - a) * 12.0;
    const double centuries = std::floor(y / 100.0);
    const double b = 2.0 - centuries + std::floor(centuries / 4.0);
    return std::floor(y * 365.25f) + std::floor(m * 30.6001f + 30.6001f) + day + b + 1720994.5;
}

void computeSolarLongitude(PropagationState& state) {
    TimeAndRadiant& t = state.time;
    std::int16_t year = t.predictionYear;
    std::int16_t month = t.predictionMonth;
    // The time of day enters as a fraction of the day, here from the half hour (index 24 adds 0.5)
    // and in NOW_MODE from the hour and minute of pcNow.
    double day = t.predictionDay + t.halfHourIndex / 48.0f;
    if (state.evaluationMode == NOW_MODE) {
        year = t.pcNow.year;
        month = t.pcNow.month;
        day = t.pcNow.day + t.pcNow.hour / 24.0f + t.pcNow.minute / 1440.0f;
    }
    const double jd = julianDate(year, month, day);
    const float T = static_cast<float>((jd - 2451545.0) / 36525.0);
    float l0 = static_cast<float>(T * 36000.76983 + 280.46645 + T * T * 0.0003032);
    // Subtracting 360 from an infinite value leaves it infinite, so without this test the loop
    // would not end.
    if (std::isfinite(l0)) {
        if (year >= 2000) {
            while (l0 > 360.0f) l0 -= 360.0f;
        } else {
            while (l0 < 0.0f) l0 += 360.0f;
        }
    }
    // The angle is left unreduced because it goes into sines alone.
    const double m =
        (T * 35999.0503 - T * T * 0.0001559 - T * T * T * 0.00000048 + 357.5291) * DEG_TO_RAD;
    const float c = static_cast<float>((1.9146f - 0.004817f * T - 0.000014f * T * T) * std::sin(m) +
                                       (0.019993f - 0.000101f * T) * std::sin(2.0 * m) +
                                       0.00029 * std::sin(3.0 * m));
    const float omega = 125.04f - 1934.136f * T;
    // The term with (year - 2000) refers the longitude to the equinox of 2000; for 2025 it takes
    // off about 0.35 degrees.
    float lambda = static_cast<float>(l0 + c - (year - 2000) * 0.01397f - 0.00569f -
                                      0.00478 * std::sin(omega * DEG_TO_RAD));
    // One subtraction is enough: l0 is at most 360 by now and the corrections add only a few
    // degrees.
    if (lambda > 360.0f) lambda -= 360.0f;
    t.solarLongitudeDeg = lambda;
}

SiderealTime siderealTime(double siderealOffsetHours, float daysSince1950, float dayFraction) {
    SiderealTime s;
    // Taking off whole days with floor brings the offset into 0..24 for dates before 1950 too,
    // where it is negative. The sum can still reach almost 55 hours, hence the second reduction of
    // the apparent time below.
    s.meanHours = (siderealOffsetHours - std::floor(siderealOffsetHours / 24.0) * 24.0) +
                  6.67170278 + dayFraction * 24.0657098232;
    s.nodeRad = (372.1133117675781 - (dayFraction + daysSince1950) * 0.0529539) * (PI_D / 180.0);
    double apparent = s.meanHours + 0.00029 * std::sin(s.nodeRad);
    s.apparentHours = apparent - std::floor(apparent / 24.0) * 24.0;
    return s;
}

HorizontalPosition horizontalPosition(float eta, float declinationRad, float latitudeRad) {
    const float phi = latitudeRad;
    const float delta = declinationRad;
    // se is the sine of the elevation; the cosine follows from it, since an elevation lies within
    // 90 degrees of the horizon. fmax absorbs a rounding excess of se over 1, which would put a
    // negative number under the root.
    const float se =
        std::cos(phi) * std::cos(eta) * std::cos(delta) + std::sin(delta) * std::sin(phi);
    float ce = std::sqrt(std::fmax(0.0f, 1.0f - se * se));
    if (ce == 0.0f) ce = 0.000001f;
    HorizontalPosition out;
    out.elevationRad = static_cast<float>(arcTan2(se, ce));
    const float eps = out.elevationRad;
    // ca and sa are the cosine and sine of the azimuth. As eta is minus the hour angle, a radiant
    // east of the meridian has a positive sa: latitude 0, declination 0 and eta 90 degrees give an
    // azimuth of 90 degrees.
    float ca = std::sin(delta) / (std::cos(eps) * std::cos(phi)) -
               std::sin(phi) * std::sin(eps) / (std::cos(phi) * std::cos(eps));
    float s2 = std::sin(phi) * std::sin(delta) + std::cos(phi) * std::cos(delta) * std::cos(eta);
    // s2 is the sine of the elevation again; kept off 1 and -1 so that the root dividing sa does
    // not become 0 at the zenith or nadir.
    if (s2 >= 1.0f) s2 = 0.99999f;
    if (s2 <= -1.0f) s2 = -0.99999f;
    const float sa = std::sin(eta) * std::cos(delta) / std::sqrt(1.0f - s2 * s2);
    if (ca == 0.0f) ca = 0.000001f;
    double az = arcTan2(sa, ca);
    // Due north comes out as 2 pi instead of 0, which wholeDegrees turns into 360.
    if (!(az > 0.0)) az += TWO_PI_D;
    out.azimuthRad = static_cast<float>(az);
    return out;
}

bool radiantIsFixed(const std::string& showerText) {
    // The empty test must come first, since front() needs at least one character. rfind with
    // position 0 matches at the start of the text alone.
    return showerText.empty() || showerText.rfind("RA,", 0) == 0 || showerText.front() == ' ';
}

void computeRadiantPosition(PropagationState& state, Clock& clock) {
    TimeAndRadiant& t = state.time;
    const CurrentShower& shower = state.shower;
    float alphaDeg = shower.raDeg;
    float deltaDeg = shower.deDeg;
    float timeIndex = t.halfHourIndex;
    if (!radiantIsFixed(shower.currentShowerText)) {
        // k is the time from the peak in days, negative before it: two days ahead of the peak at
        // index 24, k is -1.5, and a drift of 1.4 degrees per day moves the right ascension by
        // -2.1 degrees.
        const float k = t.halfHourIndex / 48.0f + t.daysFromPeak;
        alphaDeg = k * shower.raDriftDegPerDay + shower.raDeg;
        deltaDeg = k * shower.deDriftDegPerDay + shower.deDeg;
        if (state.evaluationMode == NOW_MODE) {
            readUtNow(t, clock);
            timeIndex = t.utNowHours * 2.0f;
        }
    }
    const float alpha = static_cast<float>(alphaDeg * DEG_TO_RAD);
    const float delta = static_cast<float>(deltaDeg * DEG_TO_RAD);
    const float f = timeIndex / 48.0f;
    const SiderealTime s = siderealTime(t.siderealOffsetHours, t.daysSince1950, f);
    // h is the hour angle at Greenwich, folded once into one turn. The west longitude minus h is
    // minus the local hour angle, the sign horizontalPosition expects.
    double h = s.apparentHours / 24.0 * TWO_PI_D - alpha;
    if (h < 0.0) h += TWO_PI_D;
    if (h > TWO_PI_D) h -= TWO_PI_D;
    const float eta = static_cast<float>(state.path.midpointLongitudeWestRad - h);
    const HorizontalPosition p = horizontalPosition(eta, delta, state.path.midpointLatitudeRad);
    t.radiantAzimuthRad = p.azimuthRad;
    t.radiantElevationRad = p.elevationRad;
}

}  // namespace trelvik

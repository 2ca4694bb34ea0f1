// SPDX-License-Identifier: GPL-3.0-or-later

#include "propagation/locator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>

#include "propagation/angles.h"
#include "propagation_fixture.h"

namespace trelvik {
namespace {

using testing::stationAt;

// The candidate is changed in place. It comes back in upper case even when rejected, while the
// middle sub-square MM is added only to a valid four-character entry: "jo20" becomes "JO20MM", but
// "JO20M" stays as it is.
TEST(ValidateLocator, EntriesAcceptedCompletedOrRejected) {
    const StationParameters station = stationAt("KP20ME");
    struct Case {
        const char* entry;
        LocatorVerdict verdict;
        const char* after;
    };
    const Case cases[] = {
        {"jo20", LocatorVerdict::Accepted, "JO20MM"},
        {"JO20MM", LocatorVerdict::Accepted, "JO20MM"},
        {"JO2", LocatorVerdict::RejectedWithBeep, "JO2"},
        {"JO20M", LocatorVerdict::RejectedWithBeep, "JO20M"},
        {"J020MM", LocatorVerdict::RejectedWithBeep, "J020MM"},  // digit zero for the letter O
        {"JOA0MM", LocatorVerdict::RejectedWithBeep, "JOA0MM"},
        {"JO20M1", LocatorVerdict::RejectedWithBeep, "JO20M1"},
        {"kp20me", LocatorVerdict::RejectedSilently, "KP20ME"},  // the own locator
        // Field letters stop at R and sub-square letters at X: past them is no place.
        {"RR99XX", LocatorVerdict::Accepted, "RR99XX"},
        {"AA00AA", LocatorVerdict::Accepted, "AA00AA"},
        {"zz99zz", LocatorVerdict::RejectedWithBeep, "ZZ99ZZ"},
        {"SO20MM", LocatorVerdict::RejectedWithBeep, "SO20MM"},
        {"JS20MM", LocatorVerdict::RejectedWithBeep, "JS20MM"},
        {"JO20YM", LocatorVerdict::RejectedWithBeep, "JO20YM"},
        {"JO20MY", LocatorVerdict::RejectedWithBeep, "JO20MY"},
        {"JO20@M", LocatorVerdict::RejectedWithBeep, "JO20@M"},
        {"", LocatorVerdict::RejectedWithBeep, ""},
    };
    for (const Case& c : cases) {
        // A new state for each case, so that the invalid flag of one entry cannot pass for the
        // result of the next.
        LocatorState state;
        std::string candidate = c.entry;
        EXPECT_EQ(validateLocator(state, station, candidate), c.verdict) << c.entry;
        EXPECT_EQ(candidate, c.after) << c.entry;
        // The silent rejection of the own locator sets the flag too; only the beep sets it apart
        // from the others.
        EXPECT_EQ(state.locatorInvalid, c.verdict == LocatorVerdict::Accepted ? 0 : 1) << c.entry;
    }
}

// The steps share one state and build on each other: the default stored by one is what a later
// empty entry takes. The last argument tells whether a default is offered.
TEST(ResolveEnteredLocator, EmptyEntriesTakeTheDefaultOrTheNeighbour) {
    PropagationState state;
    const StationParameters own = stationAt("KP20ME");
    // No default is stored yet, so the neighbour of the own locator is taken, one letter up in the
    // last place: ME gives MF. As a default is offered here, the result is also stored as the new
    // one.
    ResolvedLocator r = resolveEnteredLocator(state, own, "", true);
    EXPECT_TRUE(r.accepted);
    EXPECT_EQ(r.locator, "KP20MF");
    EXPECT_EQ(state.path.partnerLocator, "KP20MF");
    EXPECT_EQ(state.locator.defaultLocator, "KP20MF");

    // A typed entry is completed to six characters and replaces the stored default, which the next
    // call then returns.
    r = resolveEnteredLocator(state, own, "jo43", true);
    EXPECT_EQ(r.locator, "JO43MM");
    r = resolveEnteredLocator(state, own, "", true);
    EXPECT_EQ(r.locator, "JO43MM") << "an offered default is taken first";
    r = resolveEnteredLocator(state, own, "", false);
    EXPECT_EQ(r.locator, "KP20MF") << "without a default the neighbour is taken";
    EXPECT_EQ(state.locator.defaultLocator, "JO43MM") << "later prompts leave the default alone";

    // The own locator beeps here, although validateLocator rejects it silently: this function
    // turns each refusal into a beep.
    r = resolveEnteredLocator(state, own, "KP20ME", false);
    EXPECT_FALSE(r.accepted);
    EXPECT_TRUE(r.beep);
    r = resolveEnteredLocator(state, own, "J020MM", false);
    EXPECT_FALSE(r.accepted);
    EXPECT_TRUE(r.beep);

    // The last sub-square letter in use (X) has its neighbour below, and so have Y and Z
    // beyond it (the check takes them in an own locator): an empty entry still gives a
    // locator the check takes.
    for (const auto& [mine, neighbour] :
         {std::pair{"KP20MX", "KP20MW"}, {"KP20MY", "KP20MX"}, {"KP20MZ", "KP20MX"}}) {
        // Not simply one letter down: Z goes to X and not to Y, because Y is no valid sub-square
        // letter either and the result would be refused.
        EXPECT_EQ(neighbourLocator(stationAt(mine)), neighbour);
        r = resolveEnteredLocator(state, stationAt(mine), "", false);
        EXPECT_TRUE(r.accepted) << mine;
        EXPECT_EQ(r.locator, neighbour);
    }
}

// A call whose prefix is not in the table gets the text "LOC ?!" and the neighbour of the own
// locator, as does an empty call.
TEST(DefaultLocatorForCall, PrefixTable) {
    const StationParameters own = stationAt("KP20ME");
    struct Case {
        const char* call;
        const char* prefix;
        const char* locator;
    };
    // The prefix may be one letter, two letters, or a letter and a digit: I1ABC gives I, IW3X
    // gives IW, and S51A keeps its digit as S5. A known first letter is not enough, as D2AB shows
    // beside DK1AB.
    const Case cases[] = {
        {"S51A", "S5", "JN75MX"},     {"S57X", "S5", "JN75MX"},     {"DK1AB", "DK", "JO40MM"},
        {"D2AB", "LOC ?!", "KP20MF"}, {"9H1X", "9H", "JM75EA"},     {"I1ABC", "I", "JN54MM"},
        {"IW3X", "IW", "JN54MM"},     {"F6ABC", "F", "JN17MA"},     {"FC1A", "FC", "JN17MA"},
        {"UA3A", "UA", "KO96MM"},     {"UC2A", "LOC ?!", "KP20MF"}, {"OH2AB", "OH", "KP22MM"},
        {"", "LOC ?!", "KP20MF"},
    };
    for (const Case& c : cases) {
        PropagationState state;
        EXPECT_EQ(defaultLocatorForCall(state, own, c.call), c.locator) << c.call;
        EXPECT_EQ(state.locator.partnerPrefix, c.prefix) << c.call;
    }
}

TEST(TrailHeight, WorkedValue) {
    // The elevation is passed in radians, unlike the frequency in MHz and the speed in km/s, so
    // the 45 degrees are converted first.
    const float h = trailHeightFor(144, 40.0f, static_cast<float>(45.0 * DEG_TO_RAD));
    EXPECT_NEAR(h, 80.9, 0.05);
    EXPECT_NEAR(fixedTrailHeight(144), h, 1e-4) << "the fixed height is that of 40 km/s, 45 deg";
}

// From KP20ME with a 40 km/s shower and the radiant at 45 degrees (trail height about 81 km).
TEST(ComputePath, WorkedPaths) {
    const StationParameters own = stationAt("KP20ME");
    struct Case {
        const char* partner;
        int qrbKm;
        int qtfDeg;
        float elevationDeg;
    };
    // A bearing of -1 means that it is not checked for that path.
    const Case cases[] = {
        {"IN80MM", 2909, -1, -2.5f},
        {"JO43XN", 1171, 238, 5.4f},
    };
    for (const Case& c : cases) {
        PropagationState state;
        // Speed and radiant elevation must be set before computePath, since the trail height, and
        // with it the path elevation, depends on them.
        state.shower.velocityKms = 40.0f;
        state.time.radiantElevationRad = static_cast<float>(45.0 * DEG_TO_RAD);
        state.path.partnerLocator = c.partner;
        computePath(state, own);
        EXPECT_EQ(state.path.qrbKm, c.qrbKm) << c.partner;
        if (c.qtfDeg >= 0) {
            EXPECT_EQ(state.path.qtfDeg, c.qtfDeg) << c.partner;
        }
        EXPECT_FLOAT_EQ(state.path.pathElevationDeg, c.elevationDeg) << c.partner;
    }
}

TEST(ComputePath, APartnerPlacedWithoutALocatorKeepsItsDistance) {
    // Due north, or due south where north would pass the pole.
    const struct {
        const char* own;
        int qtfDeg;
    } cases[] = {{"JO12AB", 0}, {"KP20ME", 0}, {"JR09AA", 180}};
    // JR09AA lies at 89 degrees north. 1000 km is about 9 degrees, so going north would cross the
    // pole and the partner is placed to the south, at 180.
    for (const auto& c : cases) {
        const StationParameters own = stationAt(c.own);
        PropagationState state;
        // A locator is set first to show that placing the partner by distance clears it; left in
        // place, it would name a different position.
        state.path.partnerLocator = "IN80MM";
        placePartnerAt(state, own, 1000.0f);
        EXPECT_TRUE(state.path.partnerLocator.empty());
        // With an empty locator, computePath must work from the stored coordinates and leave them
        // alone, so the distance comes back as 1000.
        computePath(state, own);
        EXPECT_EQ(state.path.qrbKm, 1000) << c.own;
        EXPECT_EQ(state.path.qtfDeg, c.qtfDeg) << c.own;
        EXPECT_GT(state.path.pathElevationDeg, 0.0f) << c.own;
    }
}

TEST(ComputePath, BearingJustBelow360GivesNotZeroBut360) {
    // Own station a little east of due south of JO20MM, so that the bearing is 359.6 degrees.
    PropagationState probe;
    // This run only turns the locator into coordinates in radians. Both stations are the same
    // here, so its distance and bearing are of no use.
    probe.path.partnerLocator = "JO20MM";
    StationParameters station = stationAt("JO20MM");
    computePath(probe, station);
    const double lat2 = probe.path.partnerLatitudeRad;
    const double lon2 = probe.path.partnerLongitudeRad;
    station.myLocator = "JN00AA";
    station.latitudeDeg = 40.0f;
    // Solve for the own longitude with the bearing 359.6 in double, then check the engine.
    double lo = lon2, hi = lon2 + 0.2;
    // Bisection: just east of the partner's meridian the bearing is close to 360, and it falls as
    // the own station moves further east. The lower bound stays on the side above 359.6. Sixty
    // halvings of 0.2 radians go below the precision of a double.
    for (int i = 0; i < 60; ++i) {
        const double mid = (lo + hi) / 2;
        // The arc tangent gives -180 to 180 degrees, so a negative bearing is raised by 360 before
        // it is compared.
        const double b = std::atan2(std::sin(lon2 - mid),
                                    std::tan(lat2) * std::cos(40.0 * DEG_TO_RAD) -
                                        std::sin(40.0 * DEG_TO_RAD) * std::cos(lon2 - mid)) *
                         RAD_TO_DEG;
        ((b < 0 ? b + 360 : b) > 359.6 ? lo : hi) = mid;
    }
    station.longitudeDeg = static_cast<float>(lo * RAD_TO_DEG);
    // The degrees were set by hand, so the radian values must be derived again before computePath,
    // or it would still use the old position.
    computeDerivedValues(station);
    PropagationState state;
    state.path.partnerLocator = "JO20MM";
    computePath(state, station);
    // 359.6 rounds up to 360 and is not wrapped to 0, so code that reads the bearing must accept 0
    // to 360 inclusive.
    EXPECT_EQ(state.path.qtfDeg, 360);
}

TEST(ComputePathMidpoint, MidpointHalfwayAndBearingOnward) {
    const StationParameters own = stationAt("KP20ME");
    PropagationState state;
    state.path.partnerLocator = "JO43XN";
    computePath(state, own);
    // Needs the partner position and bearing that computePath has just stored, so the two calls
    // cannot be swapped.
    computePathMidpoint(state, own);
    const PathGeometry& p = state.path;
    const float ownLat = static_cast<float>(own.latitudeRad);
    // The stored longitude counts west as positive and greatCircleKm takes east as positive, hence
    // the change of sign here and for the midpoint.
    const float ownLon = static_cast<float>(-own.longitudeWestRad);
    const double toMid =
        greatCircleKm(ownLat, ownLon, p.midpointLatitudeRad, -p.midpointLongitudeWestRad);
    const double midToPartner = greatCircleKm(p.midpointLatitudeRad, -p.midpointLongitudeWestRad,
                                              p.partnerLatitudeRad, p.partnerLongitudeRad);
    // 111.2 km per degree against the 111.14 of the 6368 km radius: 0.05 % apart.
    EXPECT_NEAR(toMid, p.qrbKm / 2.0, 3.0);
    // Both halves are measured, each about 585.5 km of the 1171. One alone would also fit a point
    // off the path at the same distance.
    EXPECT_NEAR(midToPartner, p.qrbKm / 2.0, 3.0);
    // The great circle turns: the bearing at the midpoint lies south of the start bearing 238.
    EXPECT_GT(p.midpointBearingDeg, 238 - 20);
    EXPECT_LT(p.midpointBearingDeg, 238);
}

}  // namespace
}  // namespace trelvik

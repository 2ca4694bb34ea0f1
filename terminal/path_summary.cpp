// SPDX-License-Identifier: GPL-3.0-or-later
// The path and shower summary of rows 11 to 18: recomputed through the propagation engine for
// the present moment, fully after a new partner, lightly once a minute.

#include <cmath>

#include "platform/pc/pc.h"
#include "propagation/locator.h"
#include "propagation/path_model.h"
#include "propagation/prediction_table.h"
#include "propagation/rates.h"
#include "terminal/operating_terminal.h"
#include "ui/console.h"

namespace trelvik {

namespace {

// Two refreshes feed one display. The light one re-evaluates the present moment and rewrites the
// values; the full one also recomputes both levels, the two common areas and waitMinutes_, then
// draws the whole screen. Both settle the partner's locator before evaluateNow and look at
// errors_.screenTaken before they draw. showPathValues computes nothing itself: it formats what
// the last refresh left in propagation_ and waitMinutes_.
const std::string DEGREES_COMMA = "\xF8,";

}  // namespace

// Setting partnerLocatorKnown to 0 lets partnerLocatorForPath fill in a locator again. The emptied
// shower text makes showPathValues stop after row 14. partnerCall and waitMinutes_ are left as
// they are.
void OperatingTerminal::clearPartnerData() {
    propagation_.path.partnerLocator.clear();
    state_.partnerLocatorKnown = 0;
    propagation_.shower.currentShowerText.clear();
    propagation_.path.qtfDeg = 0;
    propagation_.path.pathElevationDeg = 0.0f;
    propagation_.path.qrbKm = 0;
    state_.reportToSend.clear();
}

void OperatingTerminal::partnerLocatorForPath() {
    // A known locator is kept. The flag is not set here for a default, so the default is worked
    // out again at each refresh and follows a changed partnerCall.
    if (state_.partnerLocatorKnown != 0) return;
    // A CQ to nobody keeps its partner of typical distance; it has no call to look up.
    if (state_.partnerCall == "nobody") {
        placePartnerAt(propagation_, station_, CQ_TYPICAL_QRB_KM);
        return;
    }
    propagation_.path.partnerLocator =
        defaultLocatorForCall(propagation_, station_, state_.partnerCall);
}

void OperatingTerminal::lightRefresh() {
    // With neither a call nor a known locator there is no path to evaluate; the values are still
    // shown.
    if (!state_.partnerCall.empty() || state_.partnerLocatorKnown != 0) {
        partnerLocatorForPath();
        evaluateNow(propagation_, station_, pc_.clock, errors_);
    }
    if (errors_.screenTaken) {
        redrawAfterError();
        return;
    }
    showOperatingValues();
}

void OperatingTerminal::refreshPathSummary() {
    printAt(1, 1, "COMPUTING!", 12);
    partnerLocatorForPath();
    evaluateNow(propagation_, station_, pc_.clock, errors_);
    computeBothLevels(propagation_, station_);
    // The two areas differ only in trail height: the current one for the shower, the one fixed by
    // the frequency for sporadic meteors.
    propagation_.day.showerAreaKm2 =
        computeCommonArea(propagation_.path.qrbKm, propagation_.trailHeightKm);
    propagation_.day.sporadicAreaKm2 =
        computeCommonArea(propagation_.path.qrbKm, fixedTrailHeight(station_.frequencyMhz));
    waitMinutes_ = computeWaitingTime(propagation_, station_);
    // Ten blanks cover the ten characters of the notice, before the error check, so that it is
    // gone on both ways out.
    printAt(1, 1, std::string(10, ' '), 7);
    if (errors_.screenTaken) {
        redrawAfterError();
        return;
    }
    drawOperatingScreen();
    showOperatingValues();
}

void OperatingTerminal::showPathValues() {
    const PathGeometry& path = propagation_.path;
    const ReflectionGeometry& reflection = propagation_.reflection;
    const CurrentShower& shower = propagation_.shower;
    const auto at = [this](int row, int column, const std::string& mask,
                           const std::vector<FormatValue>& values) {
        printAt(row, column, formatUsing(mask, values), 7);
    };
    // The masks use the notation of BASIC's PRINT USING: two backslashes with n blanks between
    // them are a text field of n + 2 characters. Thus 123, 4.5 and 800 fill 3, 4 and 4 places,
    // each followed by its unit.
    at(12, 16, "###\\\\##.#\\ \\####\\\\",
       {static_cast<double>(path.qtfDeg), DEGREES_COMMA, static_cast<double>(path.pathElevationDeg),
        DEGREES_COMMA, static_cast<double>(path.qrbKm), std::string("km")});
    at(13, 16, "\\       \\", {reflection.antennaPointingText});
    if (reflection.reflectionFlag == REFLECTION_BY_SHOWER) {
        // Four blanks wipe the comma and two-digit rate of an earlier drawing.
        printAt(13, 26, "    ", 7);
    } else {
        at(13, 26, "\\\\##",
           {std::string(","), std::floor(static_cast<double>(shower.sporadicRate))});
    }
    // From 100 minutes on the number no longer fits its two places. Both masks are 15 characters
    // wide, so either text fully replaces the other.
    if (waitMinutes_ >= 100.0f) {
        at(14, 19, "####.#\\ \\ long ",
           {static_cast<double>(reflection.pathGainDb), std::string("dB,")});
    } else {
        at(14, 19, "####.#\\ \\ ##\\ \\",
           {static_cast<double>(reflection.pathGainDb), std::string("dB,"),
            static_cast<double>(waitMinutes_), std::string("min")});
    }
    if (shower.currentShowerText.empty()) return;
    at(15, 16, "###\\ \\\\            \\",
       {static_cast<double>(propagation_.now.nowEfficiencyPct), std::string("%, "),
        shower.currentShowerText});
    at(16, 21, " ###\\ \\###\\ \\####",
       {static_cast<double>(propagation_.now.nowRadiantAzDeg), DEGREES_COMMA,
        static_cast<double>(propagation_.now.nowRadiantElDeg), DEGREES_COMMA,
        static_cast<double>(shower.currentZhr)});
    // A level of 0 counts as none, and rows 17 and 18 are then not written.
    if (reflection.levelAtPartnerDbm == 0) return;
    at(17, 6, "###.##\\ \\", {static_cast<double>(station_.erpKw), std::string("kW")});
    at(17, 27, "####\\ \\",
       {static_cast<double>(reflection.levelAtPartnerDbm), std::string("dBm ")});
    at(18, 9, "####\\ \\",
       {static_cast<double>(reflection.levelFromPartnerDbm), std::string("dBm")});
    at(18, 25, "###.##\\ \\",
       {static_cast<double>(context_.partnerErpKw ? *context_.partnerErpKw : 0.0f),
        std::string("kW")});
}

}  // namespace trelvik

// SPDX-License-Identifier: GPL-3.0-or-later
// What the peak calculator shows and where its mouse zones lie, apart from the screen.

#include "displays/peak_calculator.h"
#include "ui/console.h"

namespace trelvik {

// Holds the calculator's rules that need no screen: the shower to start on, the wording of the
// information rows, and the meaning of a click. The functions keep no state; they work from the
// table, records and mouse cell passed in, and the screen acts on their results.
std::int16_t initialPeakSelection(const PeakTable& table, int currentMonth,
                                  std::int16_t rememberedSelection) {
    if (rememberedSelection >= 1 && rememberedSelection <= 12) return rememberedSelection;
    for (std::size_t i = 0; i < MAJOR_SHOWER_COUNT; ++i) {
        const MajorPeak& peak = table.peaks[i];
        // A peak carried over the turn of the year lies a whole year's months away.
        int month = peak.peakMonth;
        // With a table year of 1999, a January 2000 peak counts as month 13 and a December 1998
        // peak as month 0.
        if (peak.peakYear != 0) month += 12 * (peak.peakYear - table.peakYear);
        if (month >= currentMonth) return static_cast<std::int16_t>(i + 1);
    }
    return 1;
}

// The year is printed as it stands in peak, so the caller replaces a 0 beforehand.
PeakInformation peakInformation(const MajorShower& shower, const MajorPeak& peak) {
    PeakInformation rows;
    rows.peakRow = " The " + shower.name + " meteor shower peaks on" +
                   numberText(long{peak.peakDay}) + "-" + numberText(long{peak.peakMonth}) + "-" +
                   numberText(long{peak.peakYear}) + " @ " + peak.peakTimeText + " UT.";
    rows.widthRow = " Above \xAB maximum " + shower.widthText +
                    " and prediction has an accuracy of " + shower.accuracyText + ".";
    rows.zhrRow = " ZHR " + shower.zhrText + " meteors/hour, velocity" +
                  numberText(shower.velocityKms) + "km/sec. " + shower.noteText + ".";
    return rows;
}

PeakClick peakCalculatorClick(int row, int column, bool cga) {
    PeakClick click;
    auto within = [column](int first, int last) { return column >= first && column <= last; };
    if (row >= 10 && row <= 20 && row % 2 == 0) {
        const int line = (row - 10) / 2;
        if (within(7, 35)) click.shower = static_cast<std::int16_t>(line + 1);
        if (within(45, 73)) click.shower = static_cast<std::int16_t>(line + 7);
        return click;
    }
    if (row != 22) return click;
    if (within(61, 73)) click.key = "\r";
    if (within(47, 52)) click.key = "+";
    if (within(54, 59)) click.key = "-";
    // The entries present on all displays are settled above this return.
    if (cga) return click;
    if (within(7, 20)) click.key = "Z";
    if (within(22, 33)) click.key = "A";
    if (within(36, 45)) click.key = "M";
    return click;
}

}  // namespace trelvik

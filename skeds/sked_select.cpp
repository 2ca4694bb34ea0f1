// SPDX-License-Identifier: GPL-3.0-or-later
// Select: the current sked handed to the terminal, with the partner's locator, gain and power
// read out of its info for the propagation model.

#include <string>

#include "platform/text/ascii.h"
#include "propagation/locator.h"
#include "records/entry_records.h"
#include "skeds/sked_editor_parts.h"
#include "skeds/sked_info.h"
#include "skeds/sked_selection.h"

namespace trelvik {

namespace {

// Characters first..first+count-1 (1-based) of text, fewer when it is short.
std::string part(const std::string& text, std::size_t first, std::size_t count) {
    // The test comes before substr, which throws when the start lies beyond the text; a short or
    // hand-edited dateTime gives empty parts instead.
    return first - 1 < text.size() ? text.substr(first - 1, count) : "";
}

std::string signedNumber(std::int16_t value) {
    // A number from 0 up gets a blank where the minus sign would be, which sets it off from the
    // text before it: "144", 800 and 0 join as "144 800 0".
    return (value < 0 ? "" : " ") + std::to_string(value);
}

}  // namespace

SkedSelection selectionOf(const SkedRecord& sked, const std::string& dateString) {
    SkedSelection selection;
    selection.skedInfoLine = sked.dateTime + " " + sked.call + " " + sked.freq +
                             signedNumber(sked.speed) + signedNumber(sked.rxsp) + " " + sked.str +
                             " " + sked.info.substr(0, 38);
    for (char c : sked.call) {
        // Slashes are dropped and the rest closes up, so "AB/P" becomes "ABP". The info line above
        // keeps the call as written.
        if (c != '/') selection.partnerCall += c;
    }
    // The two speeds treat "not given" differently: the own speed falls back to 1000, while the
    // partner's stays 0 so that the terminal can tell it is unknown.
    selection.msSpeedLpm = sked.speed == 0 ? 1000 : sked.speed;
    selection.partnerSpeedLpm = sked.rxsp > 0 ? sked.rxsp : 0;
    // Just the first three characters decide, in either case: "ssb 144" counts, but a blank in
    // front or SSB later in the info does not.
    const std::string start = asciiUpperCase(part(sked.info, 1, 3));
    selection.skedIsSsb = start == "SSB" ? 1 : 0;
    // The positions are those of a dateTime with a two-digit day: "25-03.1430" has the hour at 7
    // and the minutes at 9, giving "14:30:00".
    selection.skedStartTime = part(sked.dateTime, 7, 2) + ":" + part(sked.dateTime, 9, 2) + ":00";
    // The last five characters of the date carry the dash and the year, "-2024", so the start date
    // above becomes "03-25-2024".
    const std::string year = dateString.size() >= 5 ? dateString.substr(dateString.size() - 5) : "";
    selection.skedStartDate = part(sked.dateTime, 4, 2) + "-" + part(sked.dateTime, 1, 2) + year;
    selection.partnerLocator = extractPartnerLocator(sked.info).value_or("");
    return selection;
}

void selectSked(SkedEditor& editor) {
    Console& console = editor.console();
    SkedEditorContext& context = editor.context;
    console.setColour(7, 0);
    console.clearScreen();
    console.printAt(10, 10, " WAIT...");
    const SkedRecord& sked = editor.currentSked();
    // All values are worked out before the first one is written into the terminal, station and
    // propagation records.
    const SkedSelection selection = selectionOf(sked, console.dateString());

    TerminalState& terminal = context.terminal.state;
    terminal.skedInfoLine = selection.skedInfoLine;
    terminal.partnerCall = selection.partnerCall;
    terminal.skedIsSsb = selection.skedIsSsb;
    terminal.partnerSpeedLpm = selection.partnerSpeedLpm;
    context.station.msSpeedLpm = selection.msSpeedLpm;
    context.terminal.run.skedStartTime = selection.skedStartTime;
    context.terminal.run.skedStartDate = selection.skedStartDate;
    context.terminal.entry.fieldNumber = FIELD_CALL;

    PropagationState& propagation = context.propagation;
    propagation.path.partnerLocator = selection.partnerLocator;
    // Set for both outcomes, so that a sked without a locator clears the flag of an earlier one.
    // The path is not computed then and its earlier results stay in place.
    terminal.partnerLocatorKnown = selection.partnerLocator.empty() ? 0 : 1;
    if (!selection.partnerLocator.empty()) {
        computePath(propagation, context.station);
        computePathMidpoint(propagation, context.station);
    }
    // The gain has to be stored before the power is handled, because the ERP is worked out from
    // both.
    propagation.partner.partnerGainDbd =
        parsePartnerGain(sked.info, context.station.antennaGainDbd);
    // When the info names no power, partnerPowerW and partnerErpKw keep the values they had.
    if (const auto power = parsePartnerPower(sked.info)) {
        propagation.partner.partnerPowerW = *power;
        context.handOver.partnerErpKw = erpKwFor(propagation.partner.partnerGainDbd, *power);
    }
}

}  // namespace trelvik

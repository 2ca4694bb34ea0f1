// SPDX-License-Identifier: GPL-3.0-or-later
// The operating screen's side of the period loops: what each phase shows and notes, the keys
// its loop hands over, the sked alarm, the progress bar and the period's log.

#include <cmath>

#include "logbook/qso_log.h"
#include "platform/pc/pc.h"
#include "terminal/contact_notes.h"
#include "terminal/operating_terminal.h"
#include "terminal/terminal_keys.h"
#include "ui/console.h"

namespace trelvik {

void OperatingTerminal::loopBegins(Loop loop) {
    loop_ = loop;
}

bool OperatingTerminal::takeF8() {
    const bool requested = f8Request_;
    f8Request_ = false;
    return requested;
}

void OperatingTerminal::showClock() {
    showClock(false);
}

void OperatingTerminal::alarmAcknowledged() {
    printAt(14, 50, std::string(17, ' '), 7);
    if (context_.acknowledgementTones) context_.acknowledgementTones();
}

void OperatingTerminal::receivePeriodBegins() {
    // A run that transmits first begins with its first own period.
    if (!state_.iStart) {
        notePeriodStart(records_.contact, console_.dateString(), console_.timeString());
    }
}

void OperatingTerminal::showReceivePeriod() {
    showPhaseLabel();
    lightRefresh();
    clearProgressBar();
    showMessageLine();
}

void OperatingTerminal::makeRoomForEntries() {
    // Entries and the sked editor need the rows the ping window covers.
    if (pingWindow_.open && (entryActive(false) || skedEditorRequest_ || receivedEntryRequest_)) {
        closePingWindow();
    }
}

std::string OperatingTerminal::keyWhileReceiving(const std::string& read) {
    const std::string key = pingWindowKey(read);
    assistantKey(key);
    return key;
}

void OperatingTerminal::receivePeriodEnds(bool transmitsNext) {
    endReceivePeriod(transmitsNext);
}

void OperatingTerminal::showTransmitPeriod() {
    showPhaseLabel();
    showStandingProblems(true);
    showMessageLine();
}

void OperatingTerminal::noteTransmitPeriod() {
    notePeriodStart(records_.contact, console_.dateString(), state_.lastTxTime);
    noteOwnPeriod(records_.contact, state_, run_, station_, pc_.rig().reading());
}

void OperatingTerminal::noteMessageKeyed() {
    noteReportKeyed(records_.contact, state_, run_, station_);
}

void OperatingTerminal::logOwnPeriod() {
    takeKeyingStalls();
    writePeriodLog(console_, records_, station_.msLogOn, errors_);
    redrawAfterError();
}

void OperatingTerminal::endOfRun() {
    context_.endOfRun();
}

void OperatingTerminal::actOnEntryKeys(const std::string& key) {
    // The time entry and the sked editor not while transmitting; the received text once the
    // first message is chosen, with the log on.
    if (loop_ != Loop::TRANSMIT) {
        if (timeEntryRequest_ || key == KEY_PAGE_UP) openTimeEntry();
        if (skedEditorRequest_ || key == "S") openSkedEditor();
    }
    if (loop_ == Loop::IDLE) return;
    if (receivedEntryRequest_ || key == "L") {
        receivedEntryRequest_ = false;
        if (station_.msLogOn != 0 && !entryActive(false)) openEntry(FIELD_RECEIVED);
    }
}

void OperatingTerminal::soundAlarm() {
    console_.tone(400.0, 2.0);
    console_.tone(800.0, 2.0);
    console_.tone(1600.0, 2.0);
    console_.tone(SILENT_TONE_HZ, 6.0);
    const std::string time = console_.timeString();
    const int colour = (time.empty() ? 0 : time.back() - '0') + 4;
    printAt(14, 50, "HIT SPACEBAR!", colour);
}

void OperatingTerminal::refreshOnSecond(const std::string& time, bool receiving) {
    // The ping window covers what the refresh draws.
    if (receiving && pingWindow_.open) return;
    if (time.size() < 8 || time == lastRefreshTime_) return;
    const std::string seconds = time.substr(6, 2);
    if (seconds == "05" || (receiving && seconds == "20")) {
        lastRefreshTime_ = time;
        lightRefresh();
    }
}

void OperatingTerminal::drawProgressBar() {
    // The ping window covers the bar; it is drawn whole again when the window closes.
    if (!vga_ || pingWindow_.open) return;
    const float timer = console_.timer();
    float start = state_.periodStartTimer;
    if (timer < start) start -= 86400.0f;
    const float periodSeconds = run_.runPeriodMinutes * 60.0f;
    if (periodSeconds <= 0.0f) return;
    const float fraction = (timer - start) / periodSeconds;
    if (fraction > 1.0f || fraction == lastBarFraction_) return;
    lastBarFraction_ = fraction;
    const int height = static_cast<int>(std::lround(fraction * 112.0f));
    console_.screen().filledBox(310, 249 - height, 318, 249, state_.phase == PHASE_RECEIVE ? 2 : 4);
    // An idle wait ends in time for the bar's next step.
    const float nextStep = (static_cast<float>(height) + 0.5f) / 112.0f * periodSeconds;
    pc_.wakeWithin(static_cast<std::int64_t>((nextStep - (timer - start)) * 1e6f) + 1000);
}

void OperatingTerminal::clearProgressBar() {
    lastBarFraction_ = -1.0f;
    // The ping window covers the bar (it may stay open into the next period); closing it
    // clears the bar.
    if (vga_ && !pingWindow_.open) {
        console_.screen().filledBox(310, 137, 318, 249, console_.backgroundColour);
    }
}

}  // namespace trelvik

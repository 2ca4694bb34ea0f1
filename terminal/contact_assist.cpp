// SPDX-License-Identifier: GPL-3.0-or-later
// The contact assistant on the operating screen: the period's copy on row 4, where the contact
// stands on row 5, the next message proposed at the right of the message row (N takes it), the
// pings.tsv rows at each receive period's end, and auto-sequence there.

#include <algorithm>

#include "assistant/ping_journal.h"
#include "platform/files/files.h"
#include "platform/pc/pc.h"
#include "platform/pc/run_time_error.h"
#include "terminal/messages.h"
#include "terminal/operating_terminal.h"
#include "ui/console.h"

namespace trelvik {

namespace {

constexpr int COPY_ROW = 4;
constexpr int STANDING_ROW = 5;
constexpr int ASSIST_COLUMN = 2;
constexpr int ASSIST_WIDTH = 55;  // up to the ping summary at column 57
constexpr int PROPOSAL_COLUMN = 56;
constexpr int PROPOSAL_WIDTH = 24;

int confidenceColour(float share) {
    if (share >= 0.6f) return 15;
    if (share >= 0.3f) return 7;
    return 8;
}

int standingColour(Standing standing) {
    switch (standing) {
        case Standing::CONFIRMED:
            return 10;
        case Standing::COPIED:
            return 14;
        default:
            return 8;
    }
}

}  // namespace

void OperatingTerminal::followContactCalls() {
    assistant_.setCalls(state_.partnerCall, run_.runMyCall);
}

bool OperatingTerminal::assistantShown() const {
    return state_.phase == PHASE_RECEIVE || state_.phase == PHASE_TRANSMIT;
}

void OperatingTerminal::showAssistant() {
    if (!assistantShown()) return;
    followContactCalls();
    // The copy, each character as bright as it is sure.
    const PeriodCopy& copy = assistant_.copy();
    printAt(COPY_ROW, ASSIST_COLUMN, std::string(ASSIST_WIDTH, ' '), 7);
    printAt(COPY_ROW, ASSIST_COLUMN, "Copy:", 3);
    const std::string text = copy.text().substr(0, ASSIST_WIDTH - 6);
    const std::vector<float> shares = copy.confidence();
    for (std::size_t i = 0; i < text.size(); ++i) {
        printAt(COPY_ROW, ASSIST_COLUMN + 6 + static_cast<int>(i), text.substr(i, 1),
                confidenceColour(shares[i]));
    }
    // The standing: each part in the colour of how far it is; an open entry has the row.
    const ContactStanding standing = assistant_.standing();
    const FieldEntry& entry = records_.entry;
    if (!(entry.editing == 1 && entry.row == STANDING_ROW)) showStandingRow(standing);
    showProposal();
    console_.setColour(7, textBackground());
}

void OperatingTerminal::showStandingRow(const ContactStanding& standing) {
    printAt(STANDING_ROW, ASSIST_COLUMN, std::string(ASSIST_WIDTH, ' '), 7);
    const std::string row = standingRow(standing).substr(0, ASSIST_WIDTH);
    // The row's words are the parts in order, then COMPLETE.
    std::size_t at = 0;
    for (std::size_t part = 0; at < row.size(); ++part) {
        const std::size_t end = std::min(row.find(' ', at), row.size());
        const int colour =
            part < CONTACT_ITEM_COUNT ? standingColour(standing.items[part].standing) : 10;
        printAt(STANDING_ROW, ASSIST_COLUMN + static_cast<int>(at), row.substr(at, end - at),
                colour);
        at = end + 1;
    }
}

void OperatingTerminal::showProposal() {
    // Bright while it is not the message chosen.
    const MessageStep step = assistant_.proposal(pc_.options.autoSequence);
    const std::string proposed = proposedMessage(step);
    std::string label =
        std::string("Next <N>: F") + std::to_string(stepKey(step)) + " " + stepLabel(step);
    label.resize(PROPOSAL_WIDTH, ' ');
    const bool chosen = !proposed.empty() && proposed == state_.messageText;
    printAt(3, PROPOSAL_COLUMN, label, chosen ? 8 : 14);
}

std::string OperatingTerminal::proposedMessage(MessageStep step) const {
    if (!partnerKnown() || state_.partnerCall == "nobody") return {};
    TerminalState s = state_;
    if (s.reportToSend.empty())
        s.reportToSend = assistant_.suggestedReport(station_.usSReports == 1);
    const bool needsReport = step == MessageStep::CALLS_REPORT || step == MessageStep::ROGER_REPORT;
    if (needsReport && s.reportToSend.empty()) return {};
    switch (step) {
        case MessageStep::CALLS:
            return callsMessage(s, run_.runMyCall);
        case MessageStep::CALLS_REPORT:
            return reportMessage(s, run_.runMyCall, station_.usSReports, station_.reportRepeats);
        case MessageStep::ROGER_REPORT:
            return rogerReportMessage(s, run_.runMyCall, station_.usSReports,
                                      station_.reportRepeats);
        case MessageStep::ROGERS:
            return finalMessage(s);
        case MessageStep::SEVENTY_THREE:
            return r73Message(s);
    }
    return {};
}

bool OperatingTerminal::takeProposal() {
    if (records_.entry.editing == 1) return false;
    followContactCalls();
    const MessageStep step = assistant_.proposal(pc_.options.autoSequence);
    const std::string message = proposedMessage(step);
    if (message.empty()) return false;
    if (step == MessageStep::CALLS_REPORT || step == MessageStep::ROGER_REPORT) {
        if (state_.reportToSend.empty()) {
            state_.reportToSend = assistant_.suggestedReport(station_.usSReports == 1);
            showReport();
        }
    }
    // As the function key's choice: shown and noted the same way.
    setMessage(message);
    records_.entry.fieldNumber = static_cast<std::int16_t>(stepKey(step));
    records_.entry.editing = 2;
    showMessageLine();
    showAssistant();
    return true;
}

void OperatingTerminal::assistantKey(const std::string& key) {
    if (key != PROPOSAL_KEY) return;
    if (!takeProposal()) console_.beep();
}

void OperatingTerminal::noteStanding() {
    const ContactStanding standing = assistant_.standing();
    records_.contact.qsoComplete = standing.complete() ? "Y" : "N";
    // The decoder's report goes to the station log only as confirmed; with auto-sequence the
    // agreeing copies confirm it.
    const ItemStanding& report = standing[ContactItem::REPORT];
    if (report.standing == Standing::CONFIRMED && !report.value.empty()) {
        records_.contact.reportReceived = report.value;
    }
}

void OperatingTerminal::runningPingsChanged() {
    followContactCalls();
    assistant_.runningPings(listener_->pings().pings);
    showAssistant();
}

void OperatingTerminal::endReceivePeriod(bool transmitsNext) {
    followContactCalls();
    if (listener_ && !listener_->samples().empty()) {
        const PeriodPings& pings = listener_->pings();
        const HeardPeriod& heard = assistant_.endPeriod(
            listener_->startUtcMicros(), state_.periodNumber, pings, pc_.options.autoSequence);
        const double seconds =
            static_cast<double>(listener_->samples().size()) / listener_->sampleRate();
        const int error = appendJournalRows(resolveFile(PING_JOURNAL_FILE),
                                            periodRows(heard.startUtcMicros, heard.period, pings,
                                                       heard.copy, seconds, partnerLpm()));
        if (error != 0) {
            errors_.handleRunTimeError(error);
            redrawAfterError();
        }
        showPingSummary();
    }
    noteStanding();
    // Auto-sequence takes the proposal between the periods, never inside a transmit period.
    if (pc_.options.autoSequence && transmitsNext) takeProposal();
    showAssistant();
}

}  // namespace trelvik

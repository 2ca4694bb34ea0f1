// SPDX-License-Identifier: GPL-3.0-or-later
// The pings the receiver's listener finds in the own receive periods, on the screen: their
// count and the last one's time, length and SNR in the free space at the right of rows 4 and
// 5, the listener's messages on row 24, and the keys of the ping window.

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/pc/pc.h"
#include "receive/slowed_playback.h"
#include "terminal/operating_terminal.h"
#include "terminal/terminal_keys.h"
#include "ui/console.h"

namespace trelvik {

namespace {

constexpr int SUMMARY_COLUMN = 57;
constexpr int SUMMARY_WIDTH = 23;
constexpr int SUMMARY_COLOUR = 11;
// The pings' agreed speed is shown when it stands this far from the told one.
constexpr double SPEED_NOTE_SHARE = 0.03;
constexpr int SPEED_NOTE_COLOUR = 14;

}  // namespace

std::string utTimeOf(std::int64_t utcMicros) {
    const std::int64_t seconds = (utcMicros / 1000000) % 86400;
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", static_cast<int>(seconds / 3600),
                  static_cast<int>(seconds / 60 % 60), static_cast<int>(seconds % 60));
    return text;
}

void OperatingTerminal::listeningBegins() {
    showAssistant();
}

void OperatingTerminal::pingsChanged() {
    showPingSummary();
    runningPingsChanged();
    if (pingWindow_.open) drawPingWindow();
}

void OperatingTerminal::showListenerMessage(const std::string& message) {
    if (!message.empty()) printAt(24, 2, fittedTo(message, 78), 12);
    console_.setColour(7, textBackground());
}

bool OperatingTerminal::playbackSharesKeyingTone() const {
    return loops_.playbackSharesKeyingTone();
}

int OperatingTerminal::partnerLpm() const {
    return loops_.partnerLpm();
}

void OperatingTerminal::showPingSummary() {
    if (!listener_) return;
    const PeriodPings& found = listener_->pings();
    const auto& pings = found.pings;
    char first[64];
    char second[64];
    std::snprintf(first, sizeof first, "Pings:%3d", static_cast<int>(pings.size()));
    second[0] = '\0';
    if (!pings.empty()) {
        const Ping& last = pings.back();
        const auto at = listener_->startUtcMicros() +
                        static_cast<std::int64_t>(std::llround(last.startSeconds * 1e6));
        std::snprintf(first, sizeof first, "Pings:%3d last %s", static_cast<int>(pings.size()),
                      utTimeOf(at).c_str());
        std::snprintf(second, sizeof second, "%5.2fs %+4.0fdB   <%s>", last.lengthSeconds,
                      last.peakSnrDb, PING_WINDOW_KEY);
        // The partner keys at another speed than the told one: the operator is told so.
        const double told = partnerLpm();
        if (found.agreedLpm > 0.0 && std::abs(found.agreedLpm / told - 1.0) > SPEED_NOTE_SHARE) {
            std::snprintf(second, sizeof second, "%4.1fs%+4.0fdB%6.0fLPM<%s>", last.lengthSeconds,
                          last.peakSnrDb, found.agreedLpm, PING_WINDOW_KEY);
            printAt(4, SUMMARY_COLUMN, fittedTo(first, SUMMARY_WIDTH), SUMMARY_COLOUR);
            printAt(5, SUMMARY_COLUMN, fittedTo(second, SUMMARY_WIDTH), SPEED_NOTE_COLOUR);
            console_.setColour(7, textBackground());
            return;
        }
    } else {
        std::snprintf(second, sizeof second, "             <%s>", PING_WINDOW_KEY);
    }
    printAt(4, SUMMARY_COLUMN, fittedTo(first, SUMMARY_WIDTH), SUMMARY_COLOUR);
    printAt(5, SUMMARY_COLUMN, fittedTo(second, SUMMARY_WIDTH), SUMMARY_COLOUR);
    console_.setColour(7, textBackground());
}

std::string OperatingTerminal::keyWhileTransmitting(const std::string& read) {
    // The ping window looks back at the last receive period while transmitting.
    const std::string key = pingWindowKey(read);
    assistantKey(key);
    // The received-text entry needs the rows the window covers.
    if ((key == "L" || receivedEntryRequest_) && pingWindow_.open) closePingWindow();
    return key;
}

std::string OperatingTerminal::pingWindowKey(const std::string& key) {
    if (!listener_) return key;
    if (!pingWindow_.open) {
        if (key == PING_WINDOW_KEY) {
            openPingWindow();
            return {};
        }
        return key;
    }
    const int count = static_cast<int>(shownPings().size());
    if (key == KEY_ESCAPE || key == PING_WINDOW_KEY) {
        closePingWindow();
    } else if (key == KEY_UP) {
        choosePing(pingWindow_.chosen - 1);
    } else if (key == KEY_DOWN) {
        choosePing(pingWindow_.chosen + 1 < count ? pingWindow_.chosen + 1 : pingWindow_.chosen);
    } else if (key == "T") {
        playChosen(PlaybackForm::TAPE);
    } else if (key == "H") {
        playChosen(PlaybackForm::PITCH_KEPT);
    } else if (key == "K") {
        playChosen(PlaybackForm::REKEYED);
    } else if (key == "W") {
        pingWindow_.target = pingWindow_.target == PlaybackTarget::PING ? PlaybackTarget::PERIOD
                                                                        : PlaybackTarget::PING;
        drawPingWindow();
    } else if (key == "+" || key == "-") {
        const int step = key == "+" ? 1 : -1;
        pingWindow_.slowdown =
            std::clamp(pingWindow_.slowdown + step, LEAST_SLOWDOWN, SLOWEST_SLOWDOWN);
        drawPingWindow();
    } else if (key == " ") {
        std::string problem;
        if (AudioPlayback* playback = pc_.audioPlayback(problem)) playback->stop();
    } else if (key == PITCH_KEY) {
        stepPitch();
    } else if (key == "C") {
        copyChosenToReceived();
    } else if ((key.size() == 1 && key[0] >= '1' && key[0] <= '5') || key == "Y") {
        // The operator confirms a part (1 partner call .. 5 73) or all the decoder copied.
        followContactCalls();
        const bool done = key == "Y" ? assistant_.confirmAllCopied()
                                     : assistant_.toggle(static_cast<ContactItem>(key[0] - '1'));
        if (!done) console_.beep();
        noteStanding();
        showAssistant();
    } else if (key == "L" || key == "S") {
        // The received-text entry and the sked editor need the screen the window covers.
        closePingWindow();
        return key;
    } else {
        return key;
    }
    return {};
}

}  // namespace trelvik

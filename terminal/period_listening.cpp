// SPDX-License-Identifier: GPL-3.0-or-later
// The receiver heard in the own receive periods: the listener made with the first one, begun
// at each period's start, taken in at a short pace while it runs and ended before the own
// period begins.

#include <algorithm>

#include "assistant/message_forms.h"
#include "platform/pc/pc.h"
#include "receive/contact_texts.h"
#include "records/terminal_records.h"
#include "station/station_parameters.h"
#include "terminal/period_clock.h"
#include "terminal/period_loops.h"

namespace trelvik {

namespace {

constexpr std::int64_t MICROS_PER_MB = 1000000;
// A receive loop's pass while the receiver is heard: the pace the idle wait keeps to.
constexpr std::int64_t LISTENING_PASS_MICROS = 250000;

}  // namespace

void PeriodLoops::beginListening() {
    screen_.listeningBegins();
    if (!pc_.audioInput) return;
    if (!listener_) {
        screen_.showListenerMessage(chooseRecordedChannel());
        ListenerSettings settings;
        settings.limitBytes = pc_.options.rxDiskMb * MICROS_PER_MB;
        settings.synchronous = pc_.clock.simulated();
        listener_ = std::make_unique<PeriodListener>(*pc_.audioInput, settings);
    }
    FinderSettings finder;
    finder.partnerLpm = partnerLpm();
    // The contact's texts, with the calls that can stand in them (not NOCALL).
    finder.contactTexts = contactTexts(usableCall(run_.runMyCall) ? run_.runMyCall : "",
                                       usableCall(state_.partnerCall) ? state_.partnerCall : "");
    listener_->begin(pc_.clock.utcMicros(), state_.partnerCall, state_.periodNumber, finder,
                     secondsToPeriodEnd());
    screen_.pingsChanged();
}

void PeriodLoops::serviceListening() {
    if (!listener_ || !listener_->inPeriod()) return;
    // The receiver's audio is taken in and a finder's pings shown at a short pace.
    pc_.wakeWithin(LISTENING_PASS_MICROS);
    if (listener_->poll(secondsToPeriodEnd())) screen_.pingsChanged();
    const std::string message = listener_->takeMessage();
    if (!message.empty()) screen_.showListenerMessage(message);
}

void PeriodLoops::endListening() {
    if (!listener_) return;
    // The receive side stops running once the transmit period begins; its playback goes on
    // only where it does not sound through the keying tone's output.
    std::string problem;
    if (playbackSharesKeyingTone()) {
        if (AudioPlayback* playback = pc_.audioPlayback(problem)) playback->stop();
    }
    listener_->end();
    screen_.showListenerMessage(listener_->takeMessage());
}

bool PeriodLoops::playbackSharesKeyingTone() const {
    // The keying tone and slowed playback both sound through the default sound output.
    return std::any_of(pc_.options.keying.begin(), pc_.options.keying.end(),
                       [](const std::string& item) { return item.rfind("audio", 0) == 0; });
}

int PeriodLoops::partnerLpm() const {
    return state_.partnerSpeedLpm > 0 ? state_.partnerSpeedLpm : station_.msSpeedLpm;
}

double PeriodLoops::secondsToPeriodEnd() const {
    if (state_.manualMode) return -1.0;
    const std::int64_t now = pc_.clock.utcMicros();
    const std::int64_t end = nextBoundaryAfter(now, state_.periodSeconds);
    if (end < 0) return -1.0;
    return static_cast<double>(end - now) / 1e6;
}

}  // namespace trelvik

// SPDX-License-Identifier: GPL-3.0-or-later
// The own transmit period: the start pulse, the identification and the message repeated, each
// character keyed only when it ends before the period's end boundary ("K" below 301 LPM), then
// PTT and the key line wait for the boundary; "E" and its end sign.

#include <algorithm>

#include "keyer/morse_table.h"
#include "platform/pc/pc.h"
#include "platform/pc/program_exit.h"
#include "platform/text/ascii.h"
#include "records/terminal_records.h"
#include "station/station_parameters.h"
#include "terminal/period_clock.h"
#include "terminal/period_loops.h"
#include "terminal/ptt_hold.h"
#include "ui/console.h"

namespace trelvik {

SequencerEvent PeriodLoops::transmitPeriod(std::uint32_t actions) {
    screen_.loopBegins(TerminalLoop::TRANSMIT);
    state_.phase = PHASE_TRANSMIT;
    state_.alarmOn = false;
    screen_.showOperatingValues();
    if (state_.periodSeconds == 60) console_.tone(600.0, 3.0);
    screen_.showTransmitPeriod();
    state_.lastSentText = state_.messageText;
    state_.lastTxTime = console_.timeString();
    screen_.clearProgressBar();
    periodEndUtc_ = state_.manualMode ? -1 : transmitPeriodEnd();

    stallsAtPeriodStart_ = keyer_.stalls();
    screen_.noteTransmitPeriod();
    // PTT off again however the period ends, and before its log is written.
    const PttHold ptt(pc_.rig());
    SequencerEvent end = keyTransmission((actions & WITHOUT_IDENTIFICATION) == 0);
    if (end == SequencerEvent::PERIOD_END) end = waitForPeriodEnd();
    keyer_.forceKeyUp();
    return end;
}

std::int64_t PeriodLoops::transmitPeriodEnd() {
    // A transmission started shortly before a boundary (F8, "B") runs on to the next one: the
    // end comes only at a boundary whose end window reaches past the guard after the start.
    constexpr std::int64_t SECOND = 1000000;
    constexpr std::int64_t END_WINDOW_END = 5 * SECOND;
    const std::int64_t guard = (state_.periodSeconds < 60 ? 8 : 32) * SECOND;
    std::int64_t end = nextBoundaryAfter(pc_.clock.utcMicros(), state_.periodSeconds);
    while (end >= 0 && end + END_WINDOW_END - txStartUtc_ <= guard) {
        end = nextBoundaryAfter(end, state_.periodSeconds);
    }
    return end;
}

bool PeriodLoops::endsBeforePeriodEnd(std::int64_t spanMicros) {
    if (periodEndUtc_ < 0) return true;
    const std::int64_t endSteady = periodEndUtc_ - pc_.clock.utcMicros() + pc_.clock.steadyMicros();
    return keyer_.nextElementMicros() + spanMicros <= endSteady;
}

SequencerEvent PeriodLoops::keyTransmission(bool withIdentification) {
    periodEndDue_ = false;
    cutNow_ = false;
    if (!endsBeforePeriodEnd(MorseKeyer::startPulseSpanMicros())) return SequencerEvent::PERIOD_END;
    keyer_.startPulse();
    if (withIdentification) {
        // Letter by letter, so the clock goes on through a slow identification.
        for (char character : state_.idText) {
            if (!endsBeforePeriodEnd(keyer_.idCharacterSpanMicros(morseIndexOf(character)))) {
                return SequencerEvent::PERIOD_END;
            }
            if (keyer_.gapHasRoom()) screen_.showClock();
            takeEndKey();
            keyer_.sendIdText(std::string(1, character));
        }
    }
    // Only "E" is taken here; any other key waits for the message loop's own read.
    if (keyer_.gapHasRoom()) pc_.service();
    takeEndKey();
    if (endSignRequested_) {
        if (!endsBeforePeriodEnd(keyer_.idCharacterSpanMicros(MORSE_INDEX_SK))) {
            return SequencerEvent::PERIOD_END;
        }
        endWithEndSign(false);
    }
    return keyMessages();
}

SequencerEvent PeriodLoops::keyMessages() {
    const bool endLetter = station_.msSpeedLpm < 301;
    // Below 301 LPM every word gap asks whether the next word and "K" still fit; the first word
    // of the period follows no word gap and is asked before it is keyed.
    bool firstWord = true;
    for (;;) {
        const std::string text = state_.messageText;
        screen_.noteMessageKeyed();  // a message chosen mid-period
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (keyer_.gapHasRoom()) screen_.pollOperatorInput();
            takeEndKey();
            if (screen_.takeF8()) return SequencerEvent::F8;
            const char character = text[i];
            if (character == ' ' || character == '\r') {
                nextWord_ = wordAfter(text, i);
                if (keyer_.sendMsTextCharacter(character)) return SequencerEvent::PERIOD_END;
                if (cutNow_) return SequencerEvent::PERIOD_END;
                continue;
            }
            if (morseIndexOf(character) == MORSE_NONE) continue;
            const std::string letter(1, character);
            if (endSignRequested_) {
                // Room is kept for the end sign after a word gap.
                const std::int64_t endSign =
                    keyer_.msTextLengthMicros(" ") + keyer_.idCharacterSpanMicros(MORSE_INDEX_SK);
                if (!endsBeforePeriodEnd(keyer_.msTextLengthMicros(letter) + endSign)) {
                    if (endsBeforePeriodEnd(endSign)) endWithEndSign(true);
                    return SequencerEvent::PERIOD_END;
                }
            } else if (endLetter && firstWord) {
                if (!endsBeforePeriodEnd(keyer_.msTextSpanMicros(wordFrom(text, i) + " K"))) {
                    endWithLetterK();
                    return SequencerEvent::PERIOD_END;
                }
            }
            firstWord = false;
            if (!endsBeforePeriodEnd(keyer_.msTextSpanMicros(letter)))
                return SequencerEvent::PERIOD_END;
            keyer_.sendMsTextCharacter(character);
        }
        // A text without a keyable character takes no time: let the clock go on.
        const bool keyable = std::any_of(text.begin(), text.end(),
                                         [](char c) { return morseIndexOf(c) != MORSE_NONE; });
        if (!keyable) {
            pc_.idle();
            if (periodEndUtc_ >= 0 && pc_.clock.utcMicros() >= periodEndUtc_) {
                return SequencerEvent::PERIOD_END;
            }
        }
        const bool endsInGap = !text.empty() && (text.back() == ' ' || text.back() == '\r');
        if (endSignRequested_) {
            // The end sign where the repetition ends.
            const std::int64_t gap = endsInGap ? 0 : keyer_.msTextLengthMicros(" ");
            if (endsBeforePeriodEnd(gap + keyer_.idCharacterSpanMicros(MORSE_INDEX_SK))) {
                endWithEndSign(!endsInGap);
            }
            return SequencerEvent::PERIOD_END;
        }
        screen_.drawProgressBar();
        if (!entryActive(true)) {
            const std::string key = screen_.keyWhileTransmitting(asciiUpperCase(readKeyInGap()));
            screen_.actOnEntryKeys(key);
            if (key == "P") return SequencerEvent::PAUSE;
            if (key == "E") endSignRequested_ = true;
        }
        // Two repetitions are apart by a word gap, unless the text has its own at either end.
        const std::string& next = state_.messageText;
        const bool startsInGap = !next.empty() && (next.front() == ' ' || next.front() == '\r');
        if (keyable && !endsInGap && !startsInGap) {
            nextWord_ = wordFrom(next, 0);
            if (keyer_.sendMsWordGap()) return SequencerEvent::PERIOD_END;
            if (cutNow_) return SequencerEvent::PERIOD_END;
        }
    }
}

std::string PeriodLoops::wordFrom(const std::string& text, std::size_t at) {
    std::string word;
    for (std::size_t i = at; i < text.size() && text[i] != ' ' && text[i] != '\r'; ++i) {
        word += text[i];
    }
    return word;
}

std::string PeriodLoops::wordAfter(const std::string& text, std::size_t gapAt) {
    // After the text's last gap comes the next repetition.
    if (gapAt + 1 >= text.size()) return wordFrom(state_.messageText, 0);
    return wordFrom(text, gapAt + 1);
}

void PeriodLoops::endWithLetterK() {
    if (!endsBeforePeriodEnd(keyer_.msTextSpanMicros(" K"))) return;
    periodEndDue_ = true;
    keyer_.sendMsWordGap();
    periodEndDue_ = false;
}

[[noreturn]] void PeriodLoops::endWithEndSign(bool afterWordGap) {
    if (afterWordGap) keyer_.sendMsWordGap();
    keyer_.sendIdCharacter(MORSE_INDEX_SK);
    keyer_.finishChain();
    screen_.endOfRun();
    throw EndOfRun{};
}

void PeriodLoops::takeEndKey() {
    // The keyer's gaps and the loops' polls take the keys in; a look costs the keying nothing.
    if (!entryActive(true) && asciiUpperCase(pc_.keyboard.peekKey()) == "E") {
        pc_.keyboard.readKey();
        endSignRequested_ = true;
    }
}

SequencerEvent PeriodLoops::waitForPeriodEnd() {
    // Nothing more fits before the boundary: the line stays up and PTT on until it comes, and
    // the keys of the transmit period still act.
    constexpr std::int64_t STEP_MICROS = 10000;
    for (;;) {
        const std::int64_t left = periodEndUtc_ - pc_.clock.utcMicros();
        if (periodEndUtc_ < 0 || left <= 0) return SequencerEvent::PERIOD_END;
        if (pc_.clock.simulated()) pc_.frontEnd.idle(pc_);
        screen_.pollOperatorInput();
        screen_.serviceEntries();
        takeEndKey();
        if (screen_.takeF8()) return SequencerEvent::F8;
        if (!entryActive(true)) {
            const std::string key =
                screen_.keyWhileTransmitting(asciiUpperCase(pc_.keyboard.readKey()));
            screen_.actOnEntryKeys(key);
            if (key == "P") return SequencerEvent::PAUSE;
        }
        screen_.drawProgressBar();
        const std::int64_t now = pc_.clock.steadyMicros();
        if (left > STEP_MICROS) {
            pc_.clock.sleepUntilSteady(now + STEP_MICROS);
        } else {
            pc_.clock.waitUntilSteady(now + left);
        }
    }
}

bool PeriodLoops::periodEndTest() {
    // Called by the keyer at each word gap below 301 LPM, the gap itself already counted.
    screen_.drawProgressBar();
    state_.periodEnd = false;
    if (periodEndDue_) {
        state_.periodEnd = true;
        return true;
    }
    if (periodEndUtc_ < 0 || endSignRequested_) return false;
    if (endsBeforePeriodEnd(keyer_.msTextSpanMicros(nextWord_ + " K"))) return false;
    // Where not even the end letter fits any more the transmission just stops.
    if (!endsBeforePeriodEnd(keyer_.msTextSpanMicros("K"))) {
        cutNow_ = true;
        return false;
    }
    state_.periodEnd = true;
    return true;
}

std::string PeriodLoops::readKeyInGap() {
    if (keyer_.gapHasRoom()) pc_.service();
    return pc_.keyboard.readKey();
}

}  // namespace trelvik

// SPDX-License-Identifier: GPL-3.0-or-later

#include "keyer/morse_keyer.h"

#include <algorithm>

#include "keyer/morse_table.h"
#include "platform/pc/pc.h"
#include "station/station_parameters.h"

namespace trelvik {

namespace {
constexpr int KEY_DOWN = 3;
constexpr int KEY_UP = 0;
// Spin margin kept free before an edge when deciding whether gap work fits.
constexpr std::int64_t EDGE_MARGIN_MICROS = 100;
constexpr std::int64_t MIN_SERVICE_ESTIMATE_MICROS = 200;
// A turn longer than this (a beep, a tune, a redraw of the whole screen) is not taken as the
// normal cost of a turn.
constexpr std::int64_t MAX_SERVICE_SAMPLE_MICROS = 20000;
}  // namespace

MorseKeyer::MorseKeyer(Pc& pc, KeyingTiming& timing, const MachineClass& machineClass,
                       const StationParameters& station)
    : pc_(pc),
      timing_(timing),
      machineClass_(machineClass),
      station_(station),
      timeline_(pc.clock) {}

std::int64_t MorseKeyer::loopMicros(float counts) const {
    return busyLoopMicros(counts, station_.speedIndex);
}

std::int64_t MorseKeyer::msDot() const {
    return xt() ? loopMicros(timing_.msDotLoops) : timing_.msDotMicros;
}

std::int64_t MorseKeyer::rebaseLimit() const {
    // Past this the text is better started afresh than caught up over many letters.
    return std::max<std::int64_t>(50000, 20 * msDot());
}

void MorseKeyer::edge(int value, std::int64_t dotMicros) {
    KeyingLine& line = pc_.keyingLine(station_.keyingPortAddress);
    // A late edge is a stall only where it changes what the line keys.
    const bool counted = line.keysWhenWritten();
    timeline_.reachEdge(value == KEY_UP, dotMicros, rebaseLimit(), counted);
    line.writeAt(value, timeline_.dueMicros());
    timeline_.edgeMade(counted);
}

long MorseKeyer::stalls() const {
    return timeline_.stalls() + pc_.keyingLine(station_.keyingPortAddress).lateEdges();
}

void MorseKeyer::keyUp() {
    pc_.keyingLine(station_.keyingPortAddress).write(KEY_UP);
}

void MorseKeyer::element(std::int64_t markMicros, std::int64_t dotMicros) {
    pc_.setInElementChain(true);
    edge(KEY_DOWN, dotMicros);
    timeline_.advance(markMicros);
    edge(KEY_UP, dotMicros);
    timeline_.advance(dotMicros);
}

bool MorseKeyer::fits() const {
    return timeline_.remaining() >= serviceEstimate_ + EDGE_MARGIN_MICROS;
}

void MorseKeyer::measure(std::int64_t startMicros) {
    const std::int64_t spent = pc_.clock.steadyMicros() - startMicros;
    if (spent > MAX_SERVICE_SAMPLE_MICROS) return;
    serviceEstimate_ =
        std::max({spent, serviceEstimate_ - serviceEstimate_ / 8, MIN_SERVICE_ESTIMATE_MICROS});
}

bool MorseKeyer::gapTurn(bool entryTurnWanted, bool timeEntryToo) {
    pc_.setInElementChain(false);
    if (!fits()) {
        // Waits for a later gap; let the estimate shrink so a slow turn is not feared forever.
        serviceEstimate_ =
            std::max(serviceEstimate_ - serviceEstimate_ / 8, MIN_SERVICE_ESTIMATE_MICROS);
        return false;
    }
    const std::int64_t start = pc_.clock.steadyMicros();
    // A script on the simulated clock feeds its input here too, so typing goes on while a
    // text is keyed.
    if (pc_.clock.simulated()) pc_.frontEnd.idle(pc_);
    pc_.service();
    bool given = false;
    if (entryTurnWanted && service_ != nullptr && service_->entryActive(timeEntryToo) && fits()) {
        // The turn reads at most one key and never idles: the gap's time is the keyer's.
        pc_.setInElementChain(true);
        service_->entryTurn(timeEntryToo);
        pc_.setInElementChain(false);
        given = true;
    }
    measure(start);
    return given;
}

void MorseKeyer::sendMsCharacter(int index) {
    if (index < 0 || index >= static_cast<int>(MORSE_TABLE.size())) return;
    const std::int64_t dot = xt() ? loopMicros(timing_.msDotLoops) : timing_.msDotMicros;
    const std::int64_t dash = xt() ? loopMicros(timing_.msDashLoops) : timing_.msDashMicros;
    for (char symbol : MORSE_TABLE[static_cast<std::size_t>(index)].code) {
        element(symbol == '.' ? dot : dash, dot);
    }
    if (xt()) {
        timeline_.advance(loopMicros(timing_.msDotLoops * timing_.letterGapFactor));
        const bool served = gapTurn(true, true);
        timing_.letterGapFactor = served ? 1.5f : 1.7f;
    } else {
        timeline_.advance(2 * static_cast<std::int64_t>(timing_.msDotMicros));
        gapTurn(true, true);
    }
}

bool MorseKeyer::sendMsWordGap() {
    timeline_.advance(xt() ? loopMicros(3.0f * timing_.msDotLoops) : timing_.msDotMicros);
    pc_.setInElementChain(false);
    if (station_.msSpeedLpm < 301 && service_ != nullptr && service_->periodEndTest()) {
        sendMsCharacter(MORSE_INDEX_K);
        return true;
    }
    gapTurn(true, true);
    return false;
}

bool MorseKeyer::sendMsTextCharacter(char character) {
    if (character == ' ' || character == '\r') return sendMsWordGap();
    const int index = morseIndexOf(character);
    if (index != MORSE_NONE) sendMsCharacter(index);
    return false;
}

void MorseKeyer::sendIdCharacter(int index) {
    if (index < 0 || index >= static_cast<int>(MORSE_TABLE.size())) return;
    const std::int64_t dot = xt() ? loopMicros(timing_.idDotLoops) : timing_.idDotMicros;
    const std::int64_t dash = xt() ? loopMicros(timing_.idDashLoops) : timing_.idDashMicros;
    for (char symbol : MORSE_TABLE[static_cast<std::size_t>(index)].code) {
        element(symbol == '.' ? dot : dash, dot);
        gapTurn(true, true);
    }
    timeline_.advance(xt() ? loopMicros(2.0f * timing_.idDotLoops)
                           : 2 * static_cast<std::int64_t>(timing_.idDotMicros));
    gapTurn(true, true);
}

void MorseKeyer::sendIdWordGap() {
    timeline_.advance(xt() ? loopMicros(3.0f * timing_.idDotLoops) : timing_.idDotMicros);
    gapTurn(true, false);
}

void MorseKeyer::sendIdText(const std::string& text) {
    for (char character : text) {
        if (character == ' ' || character == '\r') {
            sendIdWordGap();
            continue;
        }
        const int index = morseIndexOf(character);
        if (index != MORSE_NONE) sendIdCharacter(index);
    }
}

void MorseKeyer::tune() {
    // A carrier asked for in the middle of a text: the running gap is finished first, and the
    // text goes on a letter gap after the carrier.
    pc_.setInElementChain(true);
    edge(KEY_DOWN, msDot());
    timeline_.advance(loopMicros(18.0f * timing_.idDashLoops));
    edge(KEY_UP, msDot());
    timeline_.advance(3 * msDot());
    pc_.setInElementChain(false);
}

MorseKeyer::Span MorseKeyer::msSpan(const std::string& text) const {
    const std::int64_t dot = xt() ? loopMicros(timing_.msDotLoops) : timing_.msDotMicros;
    const std::int64_t dash = xt() ? loopMicros(timing_.msDashLoops) : timing_.msDashMicros;
    // The longer of the two letter gaps of the XT class: a span is never too short.
    const std::int64_t letterGap = xt() ? loopMicros(timing_.msDotLoops * 1.7f)
                                        : 2 * static_cast<std::int64_t>(timing_.msDotMicros);
    const std::int64_t wordGap = xt() ? loopMicros(3.0f * timing_.msDotLoops) : timing_.msDotMicros;
    Span span;
    for (char character : text) {
        if (character == ' ' || character == '\r') {
            span.length += wordGap;
            continue;
        }
        const int index = morseIndexOf(character);
        if (index == MORSE_NONE) continue;
        for (char symbol : MORSE_TABLE[static_cast<std::size_t>(index)].code) {
            span.length += symbol == '.' ? dot : dash;
            span.lastKeyUp = span.length;
            span.length += dot;
        }
        span.length += letterGap;
    }
    return span;
}

std::int64_t MorseKeyer::msTextSpanMicros(const std::string& text) const {
    return msSpan(text).lastKeyUp;
}

std::int64_t MorseKeyer::msTextLengthMicros(const std::string& text) const {
    return msSpan(text).length;
}

std::int64_t MorseKeyer::idCharacterSpanMicros(int index) const {
    if (index < 0 || index >= static_cast<int>(MORSE_TABLE.size())) return 0;
    const std::int64_t dot = xt() ? loopMicros(timing_.idDotLoops) : timing_.idDotMicros;
    const std::int64_t dash = xt() ? loopMicros(timing_.idDashLoops) : timing_.idDashMicros;
    std::int64_t span = 0;
    for (char symbol : MORSE_TABLE[static_cast<std::size_t>(index)].code) {
        span += (symbol == '.' ? dot : dash) + dot;
    }
    return span - dot;
}

std::int64_t MorseKeyer::nextElementMicros() const {
    return timeline_.running() ? timeline_.nextGapEnd() : pc_.clock.steadyMicros();
}

namespace {
// The lengths of the silent notes "T255 L55" and "T32 L30" of the speaker language.
constexpr std::int64_t PULSE_LEAD_MICROS = 17112;
constexpr std::int64_t PULSE_MICROS = 250000;
}  // namespace

std::int64_t MorseKeyer::startPulseSpanMicros() {
    return PULSE_LEAD_MICROS + PULSE_MICROS;
}

void MorseKeyer::startPulse() {
    constexpr std::int64_t LEAD_MICROS = PULSE_LEAD_MICROS;
    timeline_.start();
    timeline_.advance(LEAD_MICROS);
    pc_.setInElementChain(true);
    edge(KEY_DOWN, msDot());
    timeline_.advance(PULSE_MICROS);
    edge(KEY_UP, msDot());
    timeline_.advance(PULSE_MICROS);
    pc_.setInElementChain(false);
}

void MorseKeyer::finishChain() {
    if (timeline_.running() && timeline_.remaining() > 0) {
        pc_.clock.waitUntilSteady(timeline_.nextGapEnd());
    }
    timeline_.stop();
    pc_.setInElementChain(false);
}

void MorseKeyer::forceKeyUp() {
    keyUp();
    timeline_.stop();
    pc_.setInElementChain(false);
}

}  // namespace trelvik

// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// What the keying benchmarks share: the message, how long each speed keys, a front end that
// shows nothing, the keyer at a speed on COM1, and the ideal timeline of the message.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "keyer/keying_timing.h"
#include "keyer/morse_keyer.h"
#include "keyer/morse_table.h"
#include "platform/pc/front_end.h"
#include "platform/pc/pc.h"
#include "platform/time/clock.h"
#include "station/station_parameters.h"

namespace trelvik::bench_support {

inline const std::string MESSAGE = "EF2GH AB1CD 262626 ";

// TRELVIK_BENCH_SECONDS, else the benchmark's own length.
inline double benchSeconds(double fallback) {
    const char* text = std::getenv("TRELVIK_BENCH_SECONDS");
    const double seconds = text != nullptr ? std::atof(text) : fallback;
    return seconds > 0.0 ? seconds : fallback;
}

class QuietFrontEnd : public FrontEnd {
  public:
    std::string name() const override { return "bench"; }
};

// The MS keyer of an AT-class station at lpm, keying the line of COM1.
struct KeyerAtSpeed {
    KeyerAtSpeed(Pc& pc, int lpm) {
        station.msSpeedLpm = static_cast<std::int16_t>(lpm);
        station.keyingPortAddress = COM1_ADDRESS;
        computeKeyingTiming(timing, lpm, station.cwIdSpeedLpm, station.speedIndex);
        keyer = std::make_unique<MorseKeyer>(pc, timing, machine, station);
    }
    StationParameters station;
    KeyingTiming timing;
    MachineClass machine = AT_CLASS;
    std::unique_ptr<MorseKeyer> keyer;
};

// The ideal transition times of a text at AT timing, from at (which moves on).
inline void idealEdges(const std::string& text, const KeyingTiming& t, std::int64_t& at,
                       std::vector<std::int64_t>& out) {
    for (char c : text) {
        if (c == ' ') {
            at += t.msDotMicros;
            continue;
        }
        const int index = morseIndexOf(c);
        if (index == MORSE_NONE) continue;
        for (char symbol : MORSE_TABLE[static_cast<std::size_t>(index)].code) {
            out.push_back(at);
            at += symbol == '.' ? t.msDotMicros : t.msDashMicros;
            out.push_back(at);
            at += t.msDotMicros;
        }
        at += 2 * static_cast<std::int64_t>(t.msDotMicros);
    }
}

// Keys the message again and again for the given seconds, adding its ideal edges; the chain
// is finished and the key is up at the end.
inline void keyMessageForAWhile(Clock& clock, double seconds, KeyerAtSpeed& rig, std::int64_t& at,
                                std::vector<std::int64_t>& ideal) {
    const std::int64_t end = clock.steadyMicros() + static_cast<std::int64_t>(seconds * 1e6);
    while (clock.steadyMicros() < end) {
        for (char c : MESSAGE) rig.keyer->sendMsTextCharacter(c);
        idealEdges(MESSAGE, rig.timing, at, ideal);
    }
    rig.keyer->finishChain();
    rig.keyer->forceKeyUp();
}

}  // namespace trelvik::bench_support

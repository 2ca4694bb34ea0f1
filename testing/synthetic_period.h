// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// A receive period made from our own keyer: the partner's text keyed on the simulated clock,
// its recorded edges seen through modelled pings in white noise (receive/ping_model.h). Used by
// the receive tests and by bench/receive.

#include <string>
#include <vector>

#include "receive/ping.h"
#include "testing/keyer_fixture.h"
#include "testing/ping_model.h"

namespace trelvik::test {

struct KeyedCharacter {
    char character = ' ';
    double startSeconds = 0.0;  // first key down
    double endSeconds = 0.0;    // last key up
};

struct KeyedText {
    std::vector<KeyStretch> key;
    std::vector<KeyedCharacter> characters;  // blanks left out
};

// text keyed again and again at lpm until the given seconds have passed.
inline KeyedText keyText(const std::string& text, int lpm, double seconds) {
    KeyerRig rig(lpm);
    KeyedText out;
    const std::int64_t end = static_cast<std::int64_t>(seconds * 1e6);
    while (rig.clock.steadyMicros() < end) {
        for (char c : text) {
            const std::size_t before = rig.line->edges().size();
            rig.keyer.sendMsTextCharacter(c);
            const auto& edges = rig.line->edges();
            // The character runs from its first key down to the key up after its last mark.
            std::int64_t first = -1, last = -1;
            int value = before > 0 ? edges[before - 1].value : 0;
            for (std::size_t i = before; i < edges.size(); ++i) {
                if (edges[i].value != 0 && value == 0 && first < 0) first = edges[i].micros;
                if (edges[i].value == 0 && value != 0) last = edges[i].micros;
                value = edges[i].value;
            }
            if (c == ' ' || first < 0 || last < 0) continue;
            out.characters.push_back(
                {c, static_cast<double>(first) * 1e-6, static_cast<double>(last) * 1e-6});
        }
    }
    rig.keyer.finishChain();
    rig.keyer.forceKeyUp();
    out.key = keyStretchesOf(rig.line->edges(), 0);
    return out;
}

// The keyed characters wholly inside [from, to) seconds; first and last, when given, get the
// start of the first and the end of the last of them.
inline std::string charactersBetween(const KeyedText& keyed, double from, double to,
                                     double* first = nullptr, double* last = nullptr) {
    std::string out;
    for (const KeyedCharacter& c : keyed.characters) {
        if (c.startSeconds < from || c.endSeconds > to) continue;
        if (out.empty() && first != nullptr) *first = c.startSeconds;
        if (last != nullptr) *last = c.endSeconds;
        out.push_back(c.character);
    }
    return out;
}

inline constexpr int TEST_RATE = 12000;
inline const std::string TEST_MESSAGE = "EF2GH AB1CD 262626 ";

// A period of the given seconds (at TEST_RATE unless told) with the test message keyed at lpm
// through one burst.
inline std::vector<float> burstPeriod(int lpm, double seconds, const ModelPing& burst,
                                      int sampleRate = TEST_RATE) {
    const KeyedText keyed = keyText(TEST_MESSAGE, lpm, seconds);
    ModelPeriod period;
    period.sampleRate = sampleRate;
    period.seconds = seconds;
    return renderPeriod(period, keyed.key, {burst});
}

// A ping to decode or play: a stretch of the buffer at a pitch.
inline Ping stretchAt(double startSeconds, double lengthSeconds, double toneHz) {
    Ping ping;
    ping.startSeconds = startSeconds;
    ping.lengthSeconds = lengthSeconds;
    ping.toneHz = toneHz;
    return ping;
}

}  // namespace trelvik::test

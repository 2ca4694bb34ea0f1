// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Reads the Morse of a ping at the partner's known speed: marks and spaces are measured in
// dots against a threshold that follows the ping's own level as it rises and fades.

#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include "receive/dot_envelope.h"
#include "receive/ping.h"

namespace trelvik {

struct DecodedText {
    std::string text;                  // characters of the Morse table, " " between words,
                                       // "*" for a code that is in no table entry
    std::vector<bool> uncertain;       // per character of text
    std::vector<double> startSeconds;  // per character, from the buffer's start
    std::vector<double> endSeconds;
};

// Key down or up at each value of [first, last] (flips shorter than half a dot removed), and
// the mark level there (power over the noise) that the decision was measured against.
struct KeyDecisions {
    std::vector<bool> down;
    std::vector<float> level;
};
KeyDecisions keyDecisions(const DotEnvelope& envelope, std::span<const float> relative,
                          std::size_t first, std::size_t last);

// Decodes values [first, last] of an envelope (relative: its powers over the noise).
DecodedText decodeEnvelope(const DotEnvelope& envelope, std::span<const float> relative,
                           std::size_t first, std::size_t last);

// A ping's stretch of a buffer to read, and what reading it needs from the period.
struct PingStretch {
    double startSeconds = 0.0;
    double lengthSeconds = 0.0;
    double toneHz = 0.0;
    double toldDotSeconds = 0.0;  // the speed searched around
    // The dot read at when the ping's own is not measured (the period's, else the told); 0 the
    // told.
    double fallbackDotSeconds = 0.0;
    // The noise power of the turned-down samples (a dot envelope's noise times its window).
    double noisePerSample = 0.0;
};

struct PingReading {
    DecodedText decoded;
    double dotSeconds = 0.0;     // the dot it was read at
    bool speedMeasured = false;  // the ping's own dot, measured within 30 % of the told
};

// Reads a ping at its own speed: decisions at the told dot give the marks, the dot measured on
// them (receive/dot_measure.h) gives the dot filter and the lengths the text is read with.
PingReading readPing(std::span<const float> samples, int sampleRate, const PingStretch& stretch);

// Decodes one ping of a buffer: the envelope at the ping's tone over the whole buffer gives the
// noise, readPing the text at the ping's own speed.
DecodedText decodePing(std::span<const float> samples, int sampleRate, const Ping& ping,
                       int partnerLpm);

}  // namespace trelvik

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

// Decodes one ping of a buffer: the envelope at the ping's tone over the whole buffer gives the
// noise, the ping's stretch gives the text.
DecodedText decodePing(std::span<const float> samples, int sampleRate, const Ping& ping,
                       int partnerLpm);

}  // namespace trelvik

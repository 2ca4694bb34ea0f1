// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Reads a ping's Morse slot by slot, as a listener who knows the speed does: each slot is one
// dot long, its value the dot filter's output at the slot's middle, weighed by how much more
// likely a mark of the local level makes it than noise. The whole stretch is read at once
// against the Morse grammar (marks of 1 and 3 slots, element gaps of 1, letter gaps of about
// 3 dots, word gaps longer), so one weak slot changes one character, not the characters after
// it, and the keyer's letter gaps that are not a whole number of dots set the timing again.

#include <cstddef>
#include <span>

#include "receive/dot_envelope.h"
#include "receive/ping_decoder.h"

namespace trelvik {

// How far the slot decoder refines the dot it is given (a share), and in how many steps to
// either side.
inline constexpr double DOT_REFINE_SHARE = 0.06;
inline constexpr int DOT_REFINE_STEPS = 24;

struct SlotDecoding {
    DecodedText decoded;
    double dotSeconds = 0.0;  // the dot read at: the envelope's, refined on the characters
};

// Decodes values [first, last] of an envelope. relative: the envelope's powers over the noise;
// level: per value of [first, last], the mark level there (power over the noise). The dot is
// refined within DOT_REFINE_SHARE on the characters read at the envelope's.
SlotDecoding decodeSlots(const DotEnvelope& envelope, std::span<const float> relative,
                         std::span<const float> level, std::size_t first, std::size_t last);

}  // namespace trelvik

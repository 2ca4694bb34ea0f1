// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The contact's own texts found in a ping by their keyed pattern rather than by deciding each
// mark: every text is laid over the ping's dot envelope at every offset and at the dot a few
// per cent either way, and scored as a log-likelihood ratio slot by slot. A text is a match only
// when it scores far above the best other text of as many characters read at the same place, so
// a faded call the plain reading gets wrong is still named, while noise and another station's
// call are not.

#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include "receive/dot_envelope.h"
#include "receive/ping.h"

namespace trelvik {

// How far (natural log) a match's text must stand over the best other text of its length.
inline constexpr double MATCH_MARGIN_NATS = 2.0;

// Matches in a ping's stretch: values [first, last] of an envelope (relative: its powers over
// the noise) read at dotSeconds; the texts are the contact's (a blank: a word gap). In time order,
// not overlapping.
std::vector<MessageMatch> matchMessages(const DotEnvelope& envelope,
                                        std::span<const float> relative, std::size_t first,
                                        std::size_t last, double dotSeconds,
                                        std::span<const std::string> texts);

// The same for a ping of a buffer: its envelope at its tone and measured dot, with the noise of
// the turned-down samples noisePerSample (a dot envelope's noise times its window).
std::vector<MessageMatch> matchPing(std::span<const float> samples, int sampleRate,
                                    const Ping& ping, double noisePerSample,
                                    std::span<const std::string> texts);

// The matches' texts in time order, a blank between them ("" none).
std::string matchedText(const Ping& ping);

}  // namespace trelvik

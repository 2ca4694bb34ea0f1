// SPDX-License-Identifier: GPL-3.0-or-later
// The speaker's music language, as playTune takes it.

#include <cmath>
#include <cstdint>

#include "fuzz_support.h"
#include "platform/sound/speaker.h"

using namespace trelvik;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    for (const Note& note : parseTune(fuzz::asText(data, size))) {
        // Every note is played on the program's clock: a duration that is not a finite,
        // non-negative time would stall or skip the program.
        fuzz::require(std::isfinite(note.frequencyHz) && note.frequencyHz >= 0.0, "note frequency");
        fuzz::require(std::isfinite(note.soundMicros) && note.soundMicros >= 0.0, "note length");
        fuzz::require(std::isfinite(note.restMicros) && note.restMicros >= 0.0, "note rest");
    }
    return 0;
}

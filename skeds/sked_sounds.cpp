// SPDX-License-Identifier: GPL-3.0-or-later
// The editor's Morse signals on the speaker: one tick per dot, three per dash.

#include <string_view>

#include "platform/sound/speaker.h"
#include "skeds/sked_editor_parts.h"

namespace trelvik {

namespace {

// Elements of the letters, one gap tick between elements and `letterGapTicks` between letters.
void soundLetters(Console& console, double toneHz, std::string_view letters,
                  double letterGapTicks) {
    bool first = true;
    for (char element : letters) {
        if (element == ' ') {
            console.tone(SILENT_TONE_HZ, letterGapTicks);
            first = true;
            continue;
        }
        if (!first) console.tone(SILENT_TONE_HZ, 1);
        console.tone(toneHz, element == '-' ? 3 : 1);
        first = false;
    }
}

}  // namespace

void soundSortDone(Console& console) {
    soundLetters(console, 900, ".-.", 3);
}

void soundMemoryLow(Console& console) {
    soundLetters(console, 800, "-- . -- .-.. ---", 3);
}

}  // namespace trelvik

// SPDX-License-Identifier: GPL-3.0-or-later
// A WAV file played in as the receiver (--receive-wav): the channel the partner's pings are on,
// chosen as trelvik-pings chooses it, and a one-line note (row 24, as the listener's messages)
// that says which channel is heard and when the file's header was never finished.

#include <filesystem>

#include "platform/audio/wav_input.h"
#include "platform/pc/pc.h"
#include "receive/channel_choice.h"
#include "terminal/period_loops.h"

namespace trelvik {

std::string PeriodLoops::chooseRecordedChannel() {
    auto* file = dynamic_cast<WavFileInput*>(pc_.audioInput.get());
    if (file == nullptr) return {};
    std::string note = file->headerNote();
    if (file->channels() > 1) {
        // Over the whole file: its first minutes may be the station's own transmit periods.
        FinderSettings settings;
        settings.partnerLpm = partnerLpm();
        const ChosenChannel chosen =
            chooseChannel(file->channelSamples(), file->sampleRate(), settings);
        file->useChannel(chosen.channel);
        const std::string heard =
            std::to_string(file->channels()) + " channels, " + chosen.name + " read";
        note = note.empty() ? heard : heard + "; " + note;
    }
    if (note.empty()) return {};
    return "RX: " + std::filesystem::path(file->path()).filename().string() + ": " + note;
}

}  // namespace trelvik

// SPDX-License-Identifier: GPL-3.0-or-later
// A WAV file played in as the receiver (--receive-wav): the channel the partner's pings are on,
// chosen as trelvik-pings chooses it, and a one-line note (row 24, as the listener's messages)
// that says which channel is heard and when the file's header was never finished.

#include <algorithm>
#include <filesystem>

#include "platform/audio/wav_input.h"
#include "platform/pc/pc.h"
#include "receive/channel_choice.h"
#include "terminal/period_loops.h"

namespace trelvik {

namespace {

// The channels are compared over this much of the file: the longest period.
constexpr double CHOOSING_SECONDS = 300.0;

}  // namespace

std::string PeriodLoops::chooseRecordedChannel() {
    auto* file = dynamic_cast<WavFileInput*>(pc_.audioInput.get());
    if (file == nullptr) return {};
    std::string note = file->headerNote();
    if (file->channels() > 1) {
        // Over what is heard from now on, as long as the longest period (a whole file of many
        // minutes would hold up the first receive period): its first minutes may be the
        // station's own transmit periods.
        const std::int64_t length = file->frames();
        const auto most = static_cast<std::int64_t>(CHOOSING_SECONDS * file->sampleRate());
        const std::int64_t from = std::clamp<std::int64_t>(
            file->playingAt(), 0, std::max<std::int64_t>(0, length - most));
        const std::vector<std::vector<float>> stretch = file->channelStretch(from, most);
        const std::vector<std::span<const float>> channels(stretch.begin(), stretch.end());
        FinderSettings settings;
        settings.partnerLpm = partnerLpm();
        const ChosenChannel chosen = chooseChannel(channels, file->sampleRate(), settings);
        file->useChannel(chosen.channel);
        const std::string heard =
            std::to_string(file->channels()) + " channels, " + chosen.name + " read";
        note = note.empty() ? heard : heard + "; " + note;
    }
    if (note.empty()) return {};
    return "RX: " + std::filesystem::path(file->path()).filename().string() + ": " + note;
}

}  // namespace trelvik

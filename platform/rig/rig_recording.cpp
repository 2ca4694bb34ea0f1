// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/rig/rig_recording.h"

#include <filesystem>

#include "platform/files/files.h"
#include "platform/time/clock.h"

namespace trelvik {

RecordingRig::RecordingRig(Clock& clock, std::int64_t originSteadyMicros,
                           std::unique_ptr<Rig> inner, std::string tsvPath)
    : clock_(clock),
      origin_(originSteadyMicros),
      inner_(std::move(inner)),
      tsvPath_(std::move(tsvPath)) {
    if (!tsvPath_.empty()) {
        // The snapshot folder is made by the first snapshot, which may come later.
        std::error_code ec;
        // With the error_code overload a failure here does not throw; ec is not looked at.
        std::filesystem::create_directories(std::filesystem::path(tsvPath_).parent_path(), ec);
        // Starts the file empty, since record() only appends and would otherwise add to an earlier
        // run's lines.
        writeFileAtomically(tsvPath_, "");
    }
}

// With an origin of 1000000 and the clock at 1250000, PTT on is kept as 250000 and written as
// "250000", a tab and "1".
void RecordingRig::record(bool on) {
    asked_ = on;
    const std::int64_t micros = clock_.steadyMicros() - origin_;
    edges_.push_back({micros, on});
    if (!tsvPath_.empty()) {
        appendToFile(tsvPath_, std::to_string(micros) + (on ? "\t1\n" : "\t0\n"));
    }
}

void RecordingRig::setPtt(bool on) {
    // A repeated request is neither recorded nor passed on, so the edges alternate, beginning with
    // an on.
    if (on == asked_) return;
    // Recorded before the inner rig is called, so the time is that of the request even if that
    // call waits.
    record(on);
    if (inner_) inner_->setPtt(on);
}

bool RecordingRig::pttAsked() const {
    return asked_;
}

RigReading RecordingRig::reading() const {
    if (inner_) return inner_->reading();
    return silentBecause.empty() ? told : RigReading{};
}

std::string RecordingRig::problem() const {
    return inner_ ? inner_->problem() : silentBecause;
}

bool RecordingRig::pttOffUnconfirmed() const {
    if (inner_) return inner_->pttOffUnconfirmed();
    return !asked_ && !confirmsOff && !edges_.empty();
}

bool RecordingRig::endPtt() {
    // Recorded as any other PTT off; the inner rig is asked for its confirmation instead.
    if (asked_) record(false);
    if (inner_) return inner_->endPtt();
    // With no edge recorded, PTT was never asked for and there is nothing to confirm.
    return confirmsOff || edges_.empty();
}

}  // namespace trelvik

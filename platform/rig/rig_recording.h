// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The rig's recording twin: every PTT request with its time on the program clock, for tests and
// headless runs (ptt.tsv). Alone it stands for a rig with a reading set by the test and can be
// told to stop answering; around a real rig it passes everything on.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/rig/rig.h"

namespace trelvik {

class Clock;

struct PttEdge {
    std::int64_t micros = 0;  // steady micros from the origin
    bool on = false;
};

class RecordingRig : public Rig {
  public:
    // Times counted from originSteadyMicros (headless runs: the clock's start, 0). With a tsv
    // path, each request is appended there as it comes: MICROS<TAB>1 or 0.
    RecordingRig(Clock& clock, std::int64_t originSteadyMicros, std::unique_ptr<Rig> inner = {},
                 std::string tsvPath = {});

    void setPtt(bool on) override;
    bool pttAsked() const override;
    RigReading reading() const override;
    std::string problem() const override;
    bool pttOffUnconfirmed() const override;
    bool endPtt() override;

    const std::vector<PttEdge>& edges() const { return edges_; }
    // Without an inner rig: what the rig tells, whether it has stopped answering, and whether
    // it confirms PTT off.
    RigReading told;
    std::string silentBecause;
    bool confirmsOff = true;

  private:
    void record(bool on);

    Clock& clock_;
    std::int64_t origin_ = 0;
    std::unique_ptr<Rig> inner_;
    std::string tsvPath_;
    std::vector<PttEdge> edges_;
    bool asked_ = false;
};

}  // namespace trelvik

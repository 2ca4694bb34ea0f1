// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// A PC on the simulated clock with a recording keying line on COM1, and a keyer on it.

#include <memory>
#include <string>

#include "keyer/keying_timing.h"
#include "keyer/morse_keyer.h"
#include "platform/keying/keying_line.h"
#include "platform/pc/front_end.h"
#include "platform/pc/pc.h"
#include "platform/time/clock.h"
#include "station/station_parameters.h"

namespace trelvik::test {

// Runs a MorseKeyer on simulated time and captures what it keys. KeyerRig fills the station
// parameters, computes the timing, gives a recording line to the Pc as COM1 and attaches a
// ScriptedService. sendText then feeds the keyer one character at a time, and a test reads the
// result through line. Service, Pc and recording line share one SimulatedClock, so a scripted turn
// also moves the time the others see.
class QuietFrontEnd : public FrontEnd {
  public:
    std::string name() const override { return "quiet"; }
};

// Scripted gap work: an entry that is open for `turnsLeft` turns, each costing `turnMicros`.
class ScriptedService : public KeyerService {
  public:
    explicit ScriptedService(SimulatedClock& clock) : clock_(clock) {}
    bool entryActive(bool timeEntryToo) override {
        // With timeEntryOnly set, the open entry shows only to callers that pass timeEntryToo as
        // true.
        return turnsLeft > 0 && (timeEntryToo || !timeEntryOnly);
    }
    void entryTurn(bool) override {
        ++turns;
        --turnsLeft;
        clock_.advance(turnMicros);
    }
    bool periodEndTest() override {
        ++periodEndTests;
        return periodOver;
    }
    int turnsLeft = 0;
    bool timeEntryOnly = false;
    std::int64_t turnMicros = 0;
    int turns = 0;
    int periodEndTests = 0;
    bool periodOver = false;

  private:
    SimulatedClock& clock_;
};

struct KeyerRig {
    explicit KeyerRig(int msSpeedLpm, MachineClass machine = AT_CLASS, float speedIndex = 21.0f,
                      int cwIdSpeedLpm = 120)
        : machineClass(machine) {
        station.msSpeedLpm = static_cast<std::int16_t>(msSpeedLpm);
        station.cwIdSpeedLpm = static_cast<std::int16_t>(cwIdSpeedLpm);
        station.speedIndex = speedIndex;
        station.keyingPortAddress = COM1_ADDRESS;
        computeKeyingTiming(timing, msSpeedLpm, cwIdSpeedLpm, speedIndex);
        auto recording = std::make_unique<RecordingKeyingLine>(clock);
        // The pointer must be taken before the move, which leaves recording null. The rig does not
        // own the line.
        line = recording.get();
        pc.setKeyingLine(COM1_ADDRESS, std::move(recording));
        keyer.setService(&service);
    }

    void sendText(const std::string& text) {
        for (char c : text) keyer.sendMsTextCharacter(c);
    }

    // Members are built in this order, and later ones take earlier ones in their initialisers, so
    // clock stays ahead of pc and service, and pc, timing, machineClass and station ahead of
    // keyer.
    SimulatedClock clock{1'800'000'000'000'000};
    QuietFrontEnd frontEnd;
    Pc pc{clock, frontEnd};
    StationParameters station;
    KeyingTiming timing;
    MachineClass machineClass;
    RecordingKeyingLine* line = nullptr;
    MorseKeyer keyer{pc, timing, machineClass, station};
    ScriptedService service{clock};
};

}  // namespace trelvik::test

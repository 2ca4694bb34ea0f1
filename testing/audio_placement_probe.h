// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Forwards keying edges to an audio keying line and keeps, for each change, when it was due on
// the keyer's timeline and where the line placed it on the stream.

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/keying/audio_keying_line.h"

namespace trelvik::test {

class AudioPlacementProbe : public KeyingLine {
  public:
    explicit AudioPlacementProbe(std::unique_ptr<AudioKeyingLine> audio)
        : audio_(std::move(audio)) {}
    void write(int value) override { writeAt(value, audio_->steadyNow()); }
    void writeAt(int value, std::int64_t dueSteadyMicros) override {
        audio_->writeAt(value, dueSteadyMicros);
        if ((value != 0) != (last_ != 0)) {
            due.push_back(dueSteadyMicros);
            placed.push_back(audio_->lastEdgeSample());
        }
        last_ = value;
    }
    int lastValue() const override { return last_; }
    std::string failure() const override { return audio_->failure(); }
    AudioKeyingLine& audio() { return *audio_; }
    std::vector<std::int64_t> due;
    std::vector<double> placed;

  private:
    std::unique_ptr<AudioKeyingLine> audio_;
    int last_ = 0;
};

}  // namespace trelvik::test

// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Several keying lines keyed together (the serial line and the audio tone): every write goes to
// each; a failure of one is reported while the others go on keying.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/keying/keying_line.h"

namespace trelvik {

class CombinedKeyingLine : public KeyingLine {
  public:
    explicit CombinedKeyingLine(std::vector<std::unique_ptr<KeyingLine>> lines)
        : lines_(std::move(lines)) {}
    void write(int value) override;
    void writeAt(int value, std::int64_t dueSteadyMicros) override;
    int lastValue() const override { return last_; }
    // The failures of the lines that failed, joined with "; ".
    std::string failure() const override;
    bool keysSomething() const override;
    bool keysWhenWritten() const override;
    long lateEdges() const override;
    const std::vector<std::unique_ptr<KeyingLine>>& lines() const { return lines_; }

  private:
    std::vector<std::unique_ptr<KeyingLine>> lines_;
    int last_ = 0;
};

}  // namespace trelvik

// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// PTT through the rig around an own transmission (a transmit period, a Ctrl+T carrier): on
// before its first edge, off when it ends, also when it ends by an exception. A hold inside a
// transmission that already has PTT leaves it to the outer one.

namespace trelvik {

class Rig;

class PttHold {
  public:
    explicit PttHold(Rig& rig);
    ~PttHold();
    PttHold(const PttHold&) = delete;
    PttHold& operator=(const PttHold&) = delete;

  private:
    Rig& rig_;
    bool owner_ = false;
};

}  // namespace trelvik

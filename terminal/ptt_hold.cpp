// SPDX-License-Identifier: GPL-3.0-or-later

#include "terminal/ptt_hold.h"

#include "platform/rig/rig.h"

namespace trelvik {

PttHold::PttHold(Rig& rig) : rig_(rig), owner_(!rig.pttAsked()) {
    if (owner_) rig_.setPtt(true);
}

PttHold::~PttHold() {
    if (owner_) rig_.setPtt(false);
}

}  // namespace trelvik

// SPDX-License-Identifier: GPL-3.0-or-later

#include "terminal/ptt_hold.h"

#include "platform/keying/keying_line.h"
#include "platform/rig/rig.h"

namespace trelvik {

PttHold::PttHold(Rig& rig) : rig_(rig), owner_(!rig.pttAsked()) {
    if (!owner_) return;
    // A new transmission: one cut short by a stop of the process stays cut, this one keys.
    releaseKeyingLinesAfterStop();
    rig_.setPtt(true);
}

PttHold::~PttHold() {
    if (owner_) rig_.setPtt(false);
}

}  // namespace trelvik

// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The tones played when the operator acknowledges the sked alarm: "GM" in Morse, in the
// morning hours of the station's longitude band only.

namespace trelvik {

class Console;

// Whether the UT hour lies in the morning window of the longitude's band (east positive).
bool morningHour(float longitudeDeg, int hour);
void playAcknowledgementTones(Console& console, float longitudeDeg);

}  // namespace trelvik

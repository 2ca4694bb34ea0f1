// SPDX-License-Identifier: GPL-3.0-or-later

#include "records/terminal_state.h"

namespace trelvik {

// Maps minutes to whole seconds; fractions other than 2.5 are cut, so 1.9 gives 60.
int periodSecondsFor(float runPeriodMinutes) {
    if (runPeriodMinutes == 2.5f) return 150;
    // Written negated so that NaN gives 15 too.
    if (!(runPeriodMinutes >= 1.0f)) return 15;
    if (runPeriodMinutes > 1440.0f) return 86400;
    return static_cast<int>(runPeriodMinutes) * 60;  // whole minutes
}

}  // namespace trelvik

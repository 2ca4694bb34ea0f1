// SPDX-License-Identifier: GPL-3.0-or-later

#include "records/terminal_state.h"

namespace trelvik {

std::int16_t periodCodeFor(float runPeriodMinutes) {
    if (runPeriodMinutes == 2.5f) return 3;
    if (!(runPeriodMinutes >= 0.0f) || runPeriodMinutes > 30000.0f) return 0;
    return static_cast<std::int16_t>(runPeriodMinutes);  // 0.25 gives 0
}

}  // namespace trelvik

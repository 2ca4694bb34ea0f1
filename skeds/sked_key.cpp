// SPDX-License-Identifier: GPL-3.0-or-later

#include "skeds/sked_record.h"

namespace trelvik {

std::string skedKey(const std::string& dateTime) {
    // 1-based positions of the last day separator and of the last ".".
    std::size_t separator = 0;
    std::size_t point = 0;
    for (std::size_t i = 0; i < dateTime.size(); ++i) {
        if (dateTime[i] == '-' || dateTime[i] == ',') separator = i + 1;
        if (dateTime[i] == '.') point = i + 1;
    }
    // Past this check point is at least separator + 1, so the month length below cannot wrap under
    // zero.
    if ((separator != 2 && separator != 3) || point <= separator) return "";
    std::string month = dateTime.substr(separator, point - separator - 1);
    if (month.size() == 1) month = "0" + month;
    const std::string day = separator == 2 ? "0" + dateTime.substr(0, 1) : dateTime.substr(0, 2);
    return month + day + "." + dateTime.substr(point, 4);
}

}  // namespace trelvik

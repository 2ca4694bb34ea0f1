// SPDX-License-Identifier: GPL-3.0-or-later

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "skeds/sked_fields.h"

namespace trelvik {

namespace {

std::string speedKey(std::int16_t speed) {
    // The keys compare as text, so a three-digit speed gets a leading 0: 800 becomes " 0800" and
    // sorts before " 1200". Speeds from 100 to 9999 then follow their numeric order, and 0, as "
    // 00", comes before them.
    return (speed < 1000 ? " 0" : " ") + std::to_string(speed);
}

}  // namespace

std::string sortKey(const SkedRecord& sked, SkedField field) {
    switch (field) {
        case SkedField::DATE_TIME:
            return skedKey(sked.dateTime);
        case SkedField::CALL:
            return sked.call;
        case SkedField::FREQ:
            return sked.freq;
        case SkedField::SPEED:
            return speedKey(sked.speed);
        case SkedField::RXSP:
            return speedKey(sked.rxsp);
        case SkedField::STR:
            return sked.str;
        case SkedField::INFO:
            return sked.info;
    }
    return "";
}

void sortSkeds(SkedList& list, SkedField field) {
    const int count = list.count();
    std::vector<std::string> keys;
    keys.reserve(list.skeds.size());
    // Each key is built once and kept at the same index as its sked; every exchange must move
    // both, or later comparisons would judge the wrong record.
    for (const SkedRecord& sked : list.skeds) keys.push_back(sortKey(sked, field));
    // Five skeds start with a gap of 2, seven with 4. Lists of none or one give 0 and skip the
    // loop.
    int gap = static_cast<int>(std::nearbyint(count / 2.0));  // halves to even
    while (gap > 0) {
        for (int k = 1; k <= gap; ++k) {
            bool exchanged = true;
            while (exchanged) {
                exchanged = false;
                // Stopping at count - gap keeps the partner b inside the list.
                for (int i = k; i <= count - gap; i += gap) {
                    const auto a = static_cast<std::size_t>(i - 1);
                    const auto b = static_cast<std::size_t>(i - 1 + gap);
                    // Equal keys are not exchanged, otherwise the passes would not end. Skeds with
                    // equal keys may still change their order, since wider gaps carry records past
                    // each other.
                    if (keys[a] > keys[b]) {
                        std::swap(keys[a], keys[b]);
                        std::swap(list.skeds[a], list.skeds[b]);
                        exchanged = true;
                    }
                }
            }
        }
        // The last round has gap 1 and compares neighbours, which completes the order.
        gap /= 2;
    }
}

}  // namespace trelvik

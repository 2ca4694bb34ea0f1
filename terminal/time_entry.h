// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// One step of the "HH:MM:SS" time entry: the separators are added by the entry, any key but a
// digit cancels, eight characters are checked.

#include "records/entry_records.h"

namespace trelvik {

class Console;

enum class TimeEntryStep { PENDING, CANCELLED, REFUSED, ACCEPTED };

// Takes at most one key. CANCELLED and REFUSED have beeped; REFUSED has blanked the field and
// emptied the text; ACCEPTED leaves the valid time in timeText.
TimeEntryStep timeEntryStep(Console& console, TimeEntry& entry, int colour, int background);

}  // namespace trelvik

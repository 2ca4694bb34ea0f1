// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The sked list as it goes to the printer, with the printer's control bytes.

#include <string>

#include "skeds/sked_record.h"

namespace trelvik {

// dateString is the PC's "MM-DD-YYYY"; every line ends with CR LF.
std::string skedPrintText(const SkedList& list, const std::string& myCall,
                          const std::string& dateString);

}  // namespace trelvik

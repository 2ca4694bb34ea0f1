// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Files of the station folder that trelvik writes beside those of the original program, named
// once for the parts that write, read or copy them.

namespace trelvik {

inline constexpr const char* ADIF_LOG_FILE = "trelvik.adi";  // the station log
inline constexpr const char* RECEIVE_JOURNAL_FILE = "pings.tsv";

}  // namespace trelvik

// SPDX-License-Identifier: GPL-3.0-or-later

#include "terminal/keying_problem.h"

namespace trelvik {

std::string keyingProblemText(const std::string& problem, std::size_t width) {
    for (const std::string& text : {"KEYING LINE: " + problem + " - going on unkeyed",
                                    "KEYING LINE: " + problem + " - not keyed"}) {
        if (text.size() <= width) return text;
    }
    const std::string lead = "NOT KEYED: ";
    if (lead.size() + problem.size() <= width) return lead + problem;
    // A long device path: its start and the reason at the end are what tell.
    const std::string cut = "...";
    if (width <= lead.size() + cut.size()) return (lead + problem).substr(0, width);
    const std::size_t room = width - lead.size() - cut.size();
    const std::size_t head = room / 3;
    return lead + problem.substr(0, head) + cut + problem.substr(problem.size() - (room - head));
}

}  // namespace trelvik

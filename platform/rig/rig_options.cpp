// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/rig/rig_options.h"

namespace trelvik {

namespace {

// A whole decimal number from 1 to limit.
bool positiveNumber(const std::string& text, long limit, int& value) {
    // Nine digits at most keep number within 999999999, which fits even a 32-bit long, so the loop
    // cannot overflow. Leading zeros count towards the nine.
    if (text.empty() || text.size() > 9) return false;
    long number = 0;
    for (char c : text) {
        // Signs, spaces and decimal points are refused too, so "-5" and "9600 " both fail.
        if (c < '0' || c > '9') return false;
        number = number * 10 + (c - '0');
    }
    // value is written only after this check, so a refused text leaves the caller's field as it
    // was. Zero is refused because 0 in RigOptions means that the option was not given.
    if (number < 1 || number > limit) return false;
    value = static_cast<int>(number);
    return true;
}

}  // namespace

const std::vector<std::string>& rigOptionNames() {
    static const std::vector<std::string> names = {"--rig", "--rig-port", "--rig-speed", "--ptt"};
    return names;
}

// A flag that matches no branch changes nothing and still returns true, so true alone does not
// show that the flag was known.
bool applyRigOption(const std::string& flag, const std::string& value, RigOptions& rig,
                    std::string& error) {
    if (flag == "--rig") {
        if (!positiveNumber(value, 999999, rig.model)) {
            error = "option --rig: \"" + value + "\" is not a Hamlib rig model number";
            return false;
        }
    } else if (flag == "--rig-port") {
        rig.port = value;
    } else if (flag == "--rig-speed") {
        if (!positiveNumber(value, 4000000, rig.speedBaud)) {
            error = "option --rig-speed: \"" + value + "\" is not a speed in baud";
            return false;
        }
    } else if (flag == "--ptt") {
        if (value != "none" && value != "rig") {
            error = "option --ptt: \"" + value + "\" is not none or rig";
            return false;
        }
        rig.pttRig = value == "rig";
    }
    return true;
}

std::string rigOptionsProblem(const RigOptions& rig) {
    // The options arrive one at a time and in any order, so this pair can only be judged once all
    // of them have been applied.
    if (rig.pttRig && rig.model == 0) return "--ptt rig needs a rig: give --rig MODEL";
    return {};
}

std::string rigOptionsHelp() {
    return "  --rig MODEL                  rig control through Hamlib (model as rigctl -m;\n"
           "                               2 is a running rigctld)\n"
           "  --rig-port DEVICE|HOST:PORT  where the rig is (rigctld: localhost:4532)\n"
           "  --rig-speed BAUD             the rig's serial speed\n"
           "  --ptt none|rig               PTT through the rig in own transmit periods\n"
           "                               (default none)\n";
}

}  // namespace trelvik

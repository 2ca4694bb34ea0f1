// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The rig-control options: which Hamlib rig, where it is, and whether PTT goes through it.

#include <string>
#include <vector>

namespace trelvik {

struct RigOptions {
    int model = 0;        // --rig: Hamlib model number; 0 no rig control
    std::string port;     // --rig-port: device or HOST:PORT; "" the model's default
    int speedBaud = 0;    // --rig-speed: serial speed; 0 the model's default
    bool pttRig = false;  // --ptt rig (true) or none
};

// The options' names ("--rig", ...).
const std::vector<std::string>& rigOptionNames();
// Sets the option from its value; false with a message naming it when the value is bad.
bool applyRigOption(const std::string& flag, const std::string& value, RigOptions& rig,
                    std::string& error);
// What is wrong with the options together ("" when nothing).
std::string rigOptionsProblem(const RigOptions& rig);
// The lines of --help.
std::string rigOptionsHelp();

}  // namespace trelvik

// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// One reader of command lines for every program: "--name VALUE", "--name=VALUE", flags, and
// the arguments that are no option. Each program lists its options with what to do with each.

#include <functional>
#include <string>
#include <vector>

namespace trelvik {

struct CommandLineOption {
    enum class Value { NONE, REQUIRED, OPTIONAL };
    std::vector<std::string> names;  // "--frontend"; a flag may have a short form ("-h")
    Value value = Value::NONE;
    // Takes the value ("" for a flag, or an optional value not given); false with the error set
    // refuses the command line.
    std::function<bool(const std::string& value, std::string& error)> take;
};

// Reads argv[1..] with the options; every other argument goes to `operand`, which refuses it
// when it is null or returns false. An OPTIONAL value is the next argument when that is no
// option. On failure `error` says why, in the words every program uses.
bool readCommandLine(int argc, char** argv, const std::vector<CommandLineOption>& options,
                     const std::function<bool(const std::string&, std::string&)>& operand,
                     std::string& error);

}  // namespace trelvik

// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/pc/command_line.h"

#include <algorithm>

namespace trelvik {

namespace {

const CommandLineOption* find(const std::vector<CommandLineOption>& options,
                              const std::string& name) {
    for (const CommandLineOption& option : options) {
        if (std::find(option.names.begin(), option.names.end(), name) != option.names.end()) {
            return &option;
        }
    }
    return nullptr;
}

}  // namespace

bool readCommandLine(int argc, char** argv, const std::vector<CommandLineOption>& options,
                     const std::function<bool(const std::string&, std::string&)>& operand,
                     std::string& error) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // A lone "-" and an empty argument count as operands, not options.
        if (arg.size() < 2 || arg[0] != '-') {
            if (operand) {
                if (!operand(arg, error)) return false;
                continue;
            }
            error = "unexpected argument \"" + arg + "\" (see --help)";
            return false;
        }
        std::string name = arg;
        std::string value;
        bool hasValue = false;
        // Only the "--" form splits, and at the first '=': "--script=a=b" gives the value "a=b".
        // "-h=x" stays whole and is looked up under that name.
        if (const auto equals = arg.find('='); arg.rfind("--", 0) == 0 && equals != arg.npos) {
            name = arg.substr(0, equals);
            value = arg.substr(equals + 1);
            hasValue = true;
        }
        const CommandLineOption* option = find(options, name);
        if (option == nullptr) {
            error = "unknown option " + name + " (see --help)";
            return false;
        }
        using Value = CommandLineOption::Value;
        // hasValue, not the text, decides here, so "--help=" is refused too.
        if (option->value == Value::NONE && hasValue) {
            error = "option " + name + " takes no value";
            return false;
        }
        if (option->value == Value::REQUIRED) {
            if (!hasValue) {
                if (i + 1 >= argc) {
                    error = "option " + name + " needs a value";
                    return false;
                }
                // The next argument is taken whatever it starts with, so a value may begin with
                // '-'. The ++i keeps the loop from reading it again as an option.
                value = argv[++i];
            }
            if (value.empty()) {
                error = "option " + name + " needs a value";
                return false;
            }
        }
        // At the end of the line, or before an argument starting with '-', the value stays "".
        // "--name=" also ends as "" and leaves the next argument alone.
        if (option->value == Value::OPTIONAL && !hasValue && i + 1 < argc &&
            argv[i + 1][0] != '-') {
            value = argv[++i];
        }
        // Options take effect in the order given, so those before a refused one have already run;
        // a caller who needs all or nothing must store into a copy.
        if (!option->take(value, error)) return false;
    }
    return true;
}

}  // namespace trelvik

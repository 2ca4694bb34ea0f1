// SPDX-License-Identifier: GPL-3.0-or-later

#include "station/trelvik_conf.h"

#include <vector>

#include "platform/files/files.h"

namespace trelvik {

namespace {

// Turns each line of a settings file into the argument a user would have typed and hands it to
// parsePlatformOptions, so the file and the command line obey the same parser. A start first tries
// the command line alone, then lays the file over the options it was given, and then parses the
// command line again on top. Each stage works on a copy that replaces the caller's options only on
// success, so a failure leaves them unchanged and puts a message in error.
bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

// Lines are split at '\n' alone, so the '\r' of a CR LF file is still there and goes here as a
// blank. Without that, settingArgument would refuse it as a control character. The result is a
// view into text, which must outlive it.
std::string_view trimmed(std::string_view text) {
    while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
    return text;
}

// The line without its comment: "#" at the start or after a blank, so a value may hold one.
std::string_view withoutComment(std::string_view line) {
    for (std::size_t i = 0; i < line.size(); ++i) {
        // "a=b#1" keeps its "#1", while "a=b #1" is cut to "a=b ".
        if (line[i] == '#' && (i == 0 || isBlank(line[i - 1]))) return line.substr(0, i);
    }
    return line;
}

// One setting as the argument the command line would give: "--name=value" or "--name".
bool settingArgument(std::string_view line, std::string& argument, std::string& error) {
    // The setting becomes a command-line argument: a NUL would cut it short there.
    for (char c : line) {
        // The cast matters where char is signed: bytes above 127 would be negative there and count
        // as control characters.
        if (static_cast<unsigned char>(c) < 32 && c != '\t') {
            error = "a control character in the setting";
            return false;
        }
    }
    std::size_t end = 0;
    while (end < line.size() && !isBlank(line[end]) && line[end] != '=') ++end;
    const std::string name(line.substr(0, end));
    std::string_view rest = trimmed(line.substr(end));
    // Both "a = b" and "a b" end as "--a=b". Only the first "=" is taken off, so "a b=c" gives
    // "--a=b=c".
    const bool equals = !rest.empty() && rest.front() == '=';
    if (equals) rest = trimmed(rest.substr(1));
    if (name.empty()) {
        error = "a setting needs a name before \"=\"";
        return false;
    }
    if (name.rfind("-", 0) == 0) {
        error = "\"" + name + "\": write the option's name without its dashes";
        return false;
    }
    if (name == "help" || name == "version" || name == "make-station") {
        error = "\"" + name + "\" is not a setting";
        return false;
    }
    argument = "--" + name;
    // An "=" with nothing after it still passes on an empty value, "--a=", which differs from the
    // bare "--a".
    if (equals || !rest.empty()) argument += "=" + std::string(rest);
    return true;
}

}  // namespace

bool applyStationConfig(std::string_view text, const std::string& fileName,
                        PlatformOptions& options, std::string& error) {
    PlatformOptions applied = options;
    int lineNumber = 0;
    while (!text.empty()) {
        const std::size_t newline = text.find('\n');
        const std::string_view line = text.substr(0, newline);
        // A last line without a newline takes all that is left, which also ends the loop.
        text.remove_prefix(newline == std::string_view::npos ? text.size() : newline + 1);
        // Counted before empty lines are skipped, so the number in a message matches the line in
        // the file.
        ++lineNumber;
        const std::string_view setting = trimmed(withoutComment(line));
        if (setting.empty()) continue;
        std::string argument;
        std::string problem;
        std::vector<std::string> args = {"trelvik"};
        bool good = settingArgument(setting, argument, problem);
        if (good) {
            args.push_back(argument);
            std::vector<char*> argv;
            // The pointers are taken after the last push_back; one more could move the strings and
            // leave argv pointing at freed memory.
            for (std::string& arg : args) argv.push_back(arg.data());
            good =
                parsePlatformOptions(static_cast<int>(argv.size()), argv.data(), applied, problem);
        }
        if (!good) {
            error = fileName + " line " + std::to_string(lineNumber) + ": " + problem;
            return false;
        }
    }
    options = std::move(applied);
    return true;
}

// A few settings a line; anything this large is not the station's settings.
constexpr std::size_t STATION_CONFIG_LIMIT = std::size_t{1} << 20;

bool applyStationConfigFile(const std::string& dir, PlatformOptions& options, std::string& error) {
    const auto path = findFile(dir, STATION_CONFIG_FILE);
    if (!path) return true;
    std::string text;
    std::string why;
    if (readTextFile(*path, text, STATION_CONFIG_LIMIT, &why) != 0) {
        error = path->string() + ": cannot be read (" + why + ")";
        return false;
    }
    return applyStationConfig(text, path->filename().string(), options, error);
}

bool parseStartOptions(int argc, char** argv, const std::string& dir, PlatformOptions& options,
                       std::string& error) {
    // This first pass finds errors and the options that end a start early; otherwise its result is
    // thrown away.
    PlatformOptions commandLine = options;
    if (!parsePlatformOptions(argc, argv, commandLine, error)) return false;
    // None needs a station: the folder's file is not read for them.
    if (commandLine.help || commandLine.version || !commandLine.makeStation.empty()) {
        options = std::move(commandLine);
        return true;
    }
    // Starts again from the caller's options, not from commandLine, so the file's settings go in
    // first and the second parse of the command line comes after them.
    PlatformOptions start = options;
    if (!applyStationConfigFile(dir, start, error)) return false;
    if (!parsePlatformOptions(argc, argv, start, error)) return false;
    options = std::move(start);
    return true;
}

}  // namespace trelvik

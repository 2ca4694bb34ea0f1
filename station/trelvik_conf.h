// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// trelvik.conf in the station folder: the command-line options a station always wants, so they
// need not be typed on every start. One setting a line, "name = value" or "name value", where
// name is a long option without its dashes; "#" starts a comment. The command line wins.

#include <string>
#include <string_view>

#include "platform/pc/options.h"

namespace trelvik {

inline constexpr const char* STATION_CONFIG_FILE = "trelvik.conf";

// Applies the settings of text (the file's contents) to options. On a bad line returns false
// with a message naming fileName and the line; options is then unchanged.
bool applyStationConfig(std::string_view text, const std::string& fileName,
                        PlatformOptions& options, std::string& error);

// Reads trelvik.conf in dir (the name matched ignoring case) and applies it; no file is no
// setting. False with a message on an unreadable file or a bad line.
bool applyStationConfigFile(const std::string& dir, PlatformOptions& options, std::string& error);

// The options of a start: defaults, then dir's trelvik.conf, then the command line. A bad
// command line is reported before the file is read, so --help works beside a broken file.
bool parseStartOptions(int argc, char** argv, const std::string& dir, PlatformOptions& options,
                       std::string& error);

}  // namespace trelvik

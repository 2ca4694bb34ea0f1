// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/pc/options.h"

#include <cstdlib>
#include <sstream>

#include "platform/pc/command_line.h"
#include "platform/pc/program_version.h"
#include "platform/time/clock.h"

namespace trelvik {

namespace {

// Lets through only what Pc::makeKeyingLine can convert: "audio:" must be followed by plain
// digits, with no sign, blank or decimal point, because the text goes to std::stod there.
bool validKeying(const std::string& item) {
    if (item == "serial" || item == "audio") return true;
    if (item.rfind("audio:", 0) != 0) return false;
    const std::string hz = item.substr(6);
    // Five digits at most keep atoi within range; the limits on the value itself come after.
    if (hz.empty() || hz.size() > 5) return false;
    for (char c : hz) {
        if (c < '0' || c > '9') return false;
    }
    const int value = std::atoi(hz.c_str());
    return value >= 100 && value <= 5000;
}

// The caller's list changes only when each item is valid. "serial,,audio" fails on its empty
// middle item, while "serial," passes, as getline yields nothing after a last comma. An empty text
// gives no items and fails.
bool parseKeying(const std::string& text, std::vector<std::string>& keying) {
    std::vector<std::string> items;
    std::stringstream list(text);
    std::string item;
    while (std::getline(list, item, ',')) {
        if (!validKeying(item)) return false;
        items.push_back(item);
    }
    if (items.empty()) return false;
    keying = std::move(items);
    return true;
}

// A whole number from lowest to highest, or false.
bool parseWholeNumber(const std::string& text, long lowest, long highest, long& number) {
    // Nine digits at most, leading zeros included, so the result fits even a 32-bit long. Signs
    // and blanks fail the digit test.
    if (text.empty() || text.size() > 9) return false;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
    }
    // Stored before the range test, so a number out of range is left in `number` although the
    // result is false.
    number = std::atol(text.c_str());
    return number >= lowest && number <= highest;
}

}  // namespace

bool parsePlatformOptions(int argc, char** argv, PlatformOptions& options, std::string& error) {
    // Work on a copy: values already in `options` serve as defaults, and a refused command line
    // leaves the caller's options as they were.
    PlatformOptions parsed = options;
    using Value = CommandLineOption::Value;
    // An option that only stores its text.
    auto text = [](std::string& field) {
        // `field` refers to a member of `parsed`, so the returned function stays valid after this
        // lambda ends, but only as long as `parsed` lives.
        return [&field](const std::string& value, std::string&) {
            field = value;
            return true;
        };
    };
    // Each row's function writes into `parsed` when its option is read. The flag rows return the
    // assignment itself, which stores true and accepts in one step; reading then goes on, so a bad
    // argument after --help is still refused.
    std::vector<CommandLineOption> table = {
        {{"--help", "-h"},
         Value::NONE,
         [&](const std::string&, std::string&) { return parsed.help = true; }},
        {{"--version"},
         Value::NONE,
         [&](const std::string&, std::string&) { return parsed.version = true; }},
        {{"--frontend"},
         Value::REQUIRED,
         [&](const std::string& value, std::string& why) {
             if (value != "sdl" && value != "tty" && value != "headless") {
                 why = "option --frontend: \"" + value + "\" is not sdl, tty or headless";
                 return false;
             }
             parsed.frontEnd = value;
             return true;
         }},
        {{"--com1"}, Value::REQUIRED, text(parsed.com1Device)},
        {{"--com2"}, Value::REQUIRED, text(parsed.com2Device)},
        {{"--script"}, Value::REQUIRED, text(parsed.scriptFile)},
        {{"--snap-dir"}, Value::REQUIRED, text(parsed.snapDir)},
        {{"--drive-a"}, Value::REQUIRED, text(parsed.driveA)},
        {{"--drive-b"}, Value::REQUIRED, text(parsed.driveB)},
        {{"--make-station"}, Value::REQUIRED, text(parsed.makeStation)},
        {{"--clock"},
         Value::REQUIRED,
         [&](const std::string& value, std::string& why) {
             std::int64_t micros = 0;
             if (!parseClockStart(value, micros)) {
                 why = "option --clock: \"" + value + "\" is not a UT time YYYY-MM-DDTHH:MM:SS";
                 return false;
             }
             parsed.clockStartUtcMicros = micros;
             return true;
         }},
        {{"--keying"},
         Value::REQUIRED,
         [&](const std::string& value, std::string& why) {
             if (parseKeying(value, parsed.keying)) return true;
             why = "option --keying: \"" + value +
                   "\" is not a list of serial and audio[:HZ] (HZ 100 to 5000)";
             return false;
         }},
        // The device name is optional: the next argument is taken when it is not an option.
        {{"--receive-audio"},
         Value::OPTIONAL,
         [&](const std::string& value, std::string&) {
             // The two receive sources exclude each other, and the later one on the command line
             // wins: each clears what the other set. An empty device name stands for the default
             // input.
             parsed.receiveAudio = true;
             parsed.receiveAudioDevice = value;
             parsed.receiveWav.clear();
             return true;
         }},
        {{"--receive-wav"},
         Value::REQUIRED,
         [&](const std::string& value, std::string&) {
             parsed.receiveWav = value;
             parsed.receiveAudio = false;
             parsed.receiveAudioDevice.clear();
             return true;
         }},
        {{"--rx-disk-mb"},
         Value::REQUIRED,
         [&](const std::string& value, std::string& why) {
             // Writes straight into `parsed`, which is harmless for a refused number because the
             // whole copy is then dropped.
             if (parseWholeNumber(value, 1, 100000000, parsed.rxDiskMb)) return true;
             why = "option --rx-disk-mb: \"" + value + "\" is not a number of megabytes";
             return false;
         }},
        {{"--replay-pitch"},
         Value::REQUIRED,
         [&](const std::string& value, std::string& why) {
             long hz = 0;
             if (!parseWholeNumber(value, 200, 3000, hz)) {
                 why = "option --replay-pitch: \"" + value + "\" is not 200 to 3000 Hz";
                 return false;
             }
             parsed.replayPitchHz = static_cast<int>(hz);
             return true;
         }},
        // On alone, or "on" / "off" (as trelvik.conf gives it).
        {{"--auto-sequence"},
         Value::OPTIONAL,
         [&](const std::string& value, std::string& why) {
             // Since an optional value is the next argument without a '-', a stray word after the
             // flag ends up here and is refused.
             if (!value.empty() && value != "on" && value != "off") {
                 why = "option --auto-sequence: \"" + value + "\" is not on or off";
                 return false;
             }
             // The bare flag arrives as "" and so turns it on, like "on".
             parsed.autoSequence = value != "off";
             return true;
         }},
    };
    // The rig options are named and checked elsewhere and only joined to the table here. `flag` is
    // captured by copy because the loop variable is gone by the time the function runs; `parsed`
    // is captured by reference so that the value reaches the result.
    for (const std::string& flag : rigOptionNames()) {
        table.push_back(
            {{flag}, Value::REQUIRED, [&parsed, flag](const std::string& value, std::string& why) {
                 return applyRigOption(flag, value, parsed.rig, why);
             }});
    }
    // The null operand handler makes any argument that is not an option an error.
    if (!readCommandLine(argc, argv, table, nullptr, error)) return false;
    options = std::move(parsed);
    return true;
}

// This list is written by hand, apart from the table in parsePlatformOptions, so a new option
// needs an entry in both. The rig and version options bring their own text. Descriptions start
// after 31 characters, the number passed for the version line.
std::string platformOptionsHelp(const std::string& program) {
    std::string text =
        "Usage: " + program +
        " [options]\n"
        "  --frontend sdl|tty|headless  how the screen is shown (default: a window when a\n"
        "                               display is there, else the terminal)\n"
        "  --com1 DEVICE                serial device of COM1 (default /dev/ttyS0)\n"
        "  --com2 DEVICE                serial device of COM2 (default /dev/ttyS1)\n"
        "  --keying serial,audio[:HZ]   key the serial line and/or an audio tone (1000 Hz)\n"
        "  --script FILE                headless: the input script\n"
        "  --snap-dir DIR               headless: where snapshots go (default .)\n"
        "  --clock YYYY-MM-DDTHH:MM:SS  start the UT clock then; headless it is simulated\n"
        "  --drive-a DIR, --drive-b DIR folders that stand for the diskette drives A: and B:\n"
        "  --receive-audio [DEVICE]     the receiver's audio from a sound input (default:\n"
        "                               the default input)\n"
        "  --receive-wav FILE           the receiver's audio from a WAV file, played on the\n"
        "                               program clock from the start\n"
        "  --rx-disk-mb MB              recordings in rx/ kept below MB megabytes (1000)\n"
        "  --replay-pitch HZ            tone of re-keyed and pitch-kept playback (700)\n"
        "  --auto-sequence[=on|off]     take the proposed next message at the end of each\n"
        "                               receive period (default off: propose only)\n" +
        rigOptionsHelp() + "  --help                       this text\n" + versionOptionHelp(31);
    // Only the help depends on the program name; the parser accepts --make-station whichever
    // program calls it.
    if (program == "trelvik") {
        text +=
            "  --make-station DIR           make the station folder DIR from the program's data\n"
            "                               files (the station's own files are kept) and end\n";
    }
    return text;
}

std::filesystem::path driveFolder(const PlatformOptions& options,
                                  const std::filesystem::path& stationDir, char drive) {
    // Any letter other than 'A' reads the setting for B.
    const std::string& given = drive == 'A' ? options.driveA : options.driveB;
    if (!given.empty()) return given;
    // Without a given folder, the drive is a subfolder of the station named by its letter: drive
    // 'A' under "st" gives "st/A".
    return stationDir / std::string(1, drive);
}

}  // namespace trelvik

#include "platform/pc/options.h"

#include <cstdlib>
#include <sstream>

#include "platform/time/clock.h"

namespace trelvik {

namespace {

bool validKeying(const std::string& item) {
    if (item == "serial" || item == "audio") return true;
    if (item.rfind("audio:", 0) != 0) return false;
    const std::string hz = item.substr(6);
    if (hz.empty() || hz.size() > 5) return false;
    for (char c : hz) {
        if (c < '0' || c > '9') return false;
    }
    const int value = std::atoi(hz.c_str());
    return value >= 100 && value <= 5000;
}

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
    if (text.empty() || text.size() > 9) return false;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
    }
    number = std::atol(text.c_str());
    return number >= lowest && number <= highest;
}

}  // namespace

bool parsePlatformOptions(int argc, char** argv, PlatformOptions& options, std::string& error) {
    PlatformOptions parsed = options;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            parsed.help = true;
            continue;
        }
        if (arg.rfind("--", 0) != 0) {
            error = "unexpected argument \"" + arg + "\" (see --help)";
            return false;
        }
        std::string flag = arg;
        std::string value;
        bool hasValue = false;
        if (const auto equals = arg.find('='); equals != std::string::npos) {
            flag = arg.substr(0, equals);
            value = arg.substr(equals + 1);
            hasValue = true;
        }
        // The device name is optional: the next argument is taken when it is not an option.
        if (flag == "--receive-audio") {
            if (!hasValue && i + 1 < argc && argv[i + 1][0] != '-') {
                value = argv[++i];
            }
            parsed.receiveAudio = true;
            parsed.receiveAudioDevice = value;
            parsed.receiveWav.clear();
            continue;
        }
        static const char* const WITH_VALUE[] = {
            "--frontend",   "--com1",         "--com2",        "--script", "--snap-dir",
            "--clock",      "--drive-a",      "--drive-b",     "--keying", "--receive-wav",
            "--rx-disk-mb", "--replay-pitch", "--make-station"};
        bool known = false;
        for (const char* name : WITH_VALUE) known = known || flag == name;
        known = known || isRigOption(flag);
        if (!known) {
            error = "unknown option " + flag + " (see --help)";
            return false;
        }
        if (!hasValue) {
            if (i + 1 >= argc) {
                error = "option " + flag + " needs a value";
                return false;
            }
            value = argv[++i];
        }
        if (value.empty()) {
            error = "option " + flag + " needs a value";
            return false;
        }
        if (flag == "--frontend") {
            if (value != "sdl" && value != "tty" && value != "headless") {
                error = "option --frontend: \"" + value + "\" is not sdl, tty or headless";
                return false;
            }
            parsed.frontEnd = value;
        } else if (flag == "--com1") {
            parsed.com1Device = value;
        } else if (flag == "--com2") {
            parsed.com2Device = value;
        } else if (flag == "--script") {
            parsed.scriptFile = value;
        } else if (flag == "--snap-dir") {
            parsed.snapDir = value;
        } else if (flag == "--clock") {
            std::int64_t micros = 0;
            if (!parseClockStart(value, micros)) {
                error = "option --clock: \"" + value + "\" is not a UT time YYYY-MM-DDTHH:MM:SS";
                return false;
            }
            parsed.clockStartUtcMicros = micros;
        } else if (flag == "--drive-a") {
            parsed.driveA = value;
        } else if (flag == "--drive-b") {
            parsed.driveB = value;
        } else if (flag == "--make-station") {
            parsed.makeStation = value;
        } else if (isRigOption(flag)) {
            if (!applyRigOption(flag, value, parsed.rig, error)) return false;
        } else if (flag == "--keying") {
            if (!parseKeying(value, parsed.keying)) {
                error = "option --keying: \"" + value +
                        "\" is not a list of serial and audio[:HZ] (HZ 100 to 5000)";
                return false;
            }
        } else if (flag == "--receive-wav") {
            parsed.receiveWav = value;
            parsed.receiveAudio = false;
            parsed.receiveAudioDevice.clear();
        } else if (flag == "--rx-disk-mb") {
            if (!parseWholeNumber(value, 1, 100000000, parsed.rxDiskMb)) {
                error = "option --rx-disk-mb: \"" + value + "\" is not a number of megabytes";
                return false;
            }
        } else if (flag == "--replay-pitch") {
            long hz = 0;
            if (!parseWholeNumber(value, 200, 3000, hz)) {
                error = "option --replay-pitch: \"" + value + "\" is not 200 to 3000 Hz";
                return false;
            }
            parsed.replayPitchHz = static_cast<int>(hz);
        }
    }
    options = std::move(parsed);
    return true;
}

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
        "  --clock YYYY-MM-DDTHH:MM:SS  run on a simulated UT clock starting then\n"
        "  --drive-a DIR, --drive-b DIR folders that stand for the diskette drives A: and B:\n"
        "  --receive-audio [DEVICE]     the receiver's audio from a sound input (default:\n"
        "                               the default input)\n"
        "  --receive-wav FILE           the receiver's audio from a WAV file, played on the\n"
        "                               program clock from the start\n"
        "  --rx-disk-mb MB              recordings in rx/ kept below MB megabytes (1000)\n"
        "  --replay-pitch HZ            tone of re-keyed slowed playback (700)\n" +
        rigOptionsHelp() + "  --help                       this text\n";
    if (program == "trelvik") {
        text +=
            "  --make-station DIR           make the station folder DIR from the program's data\n"
            "                               files (the station's own files are kept) and end\n";
    }
    return text;
}

}  // namespace trelvik

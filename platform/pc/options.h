// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Command-line flags of the deliverables. The station itself is configured by its parameter
// file alone; these choose only how the PC is made on this machine.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/rig/rig_options.h"

namespace trelvik {

struct PlatformOptions {
    std::string frontEnd;  // "sdl", "tty", "headless" or "" (choose)
    std::string com1Device = "/dev/ttyS0";
    std::string com2Device = "/dev/ttyS1";
    std::string scriptFile;
    std::string snapDir = ".";
    std::optional<std::int64_t> clockStartUtcMicros;  // --clock: the clock's start
    std::string driveA;
    std::string driveB;
    std::vector<std::string> keying = {"serial"};  // --keying serial,audio[:HZ]
    // The receiver's audio: --receive-audio [DEVICE] (a sound input, "" the default one) or
    // --receive-wav FILE (a recording played on the program clock); the later one given wins.
    bool receiveAudio = false;
    std::string receiveAudioDevice;
    std::string receiveWav;
    long rxDiskMb = 1000;     // --rx-disk-mb: the recordings in rx/ are kept below this
    int replayPitchHz = 700;  // --replay-pitch: the tone of re-keyed and pitch-kept playback
    // --auto-sequence: the contact assistant's proposed message is taken at the end of each
    // receive period; off, it is only proposed.
    bool autoSequence = false;
    bool help = false;
    bool version = false;  // --version
    // --rig, --rig-port, --rig-speed, --ptt
    RigOptions rig;
    std::string makeStation;  // --make-station DIR: trelvik makes the station folder and ends
};

// Parses argv; on a bad flag returns false with a message naming it.
bool parsePlatformOptions(int argc, char** argv, PlatformOptions& options, std::string& error);
std::string platformOptionsHelp(const std::string& program);

// The folder that stands for diskette drive 'A' or 'B': the option's, else stationDir/A (B).
std::filesystem::path driveFolder(const PlatformOptions& options,
                                  const std::filesystem::path& stationDir, char drive);

}  // namespace trelvik

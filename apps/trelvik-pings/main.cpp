// SPDX-License-Identifier: GPL-3.0-or-later
// trelvik-pings: the receive side's ping finder and decoder on any recording. One line per ping
// on standard output, tab-separated: start (seconds from the file's start), length (seconds),
// peak SNR (dB in 2500 Hz), tone (Hz), the speed measured on the ping (LPM, "-" too short to
// measure), decoded text, the text's marks (one a character: "." sure, "?" uncertain), and the
// contact's texts matched by their keyed pattern ("-" none). When lines compete for the pitch, a
// first line "# tone candidates: ..." names them.

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/audio/audio_input.h"
#include "platform/audio/wav_file.h"
#include "platform/frontend/sdl_playback.h"
#include "platform/pc/command_line.h"
#include "platform/pc/program_version.h"
#include "platform/text/ascii.h"
#include "receive/channel_choice.h"
#include "receive/contact_texts.h"
#include "receive/message_match.h"
#include "receive/ping_finder.h"
#include "receive/rekeyed_playback.h"
#include "receive/slowed_playback.h"

namespace {

using namespace trelvik;

// Exit statuses: a bad command line and a file that cannot be read both give 2.
constexpr int EXIT_BAD_INPUT = 2;

const char* const USAGE_TEXT =
    "Usage: trelvik-pings FILE.wav --speed LPM [--tone HZ] [--mycall CALL] [--call CALL]\n"
    "                     [--play N [--pitch-kept | --rekeyed [--fade]] [--replay-pitch HZ]]\n"
    "Finds the pings of a recording of the receiver's audio (16-bit or float WAV, 8000 to\n"
    "48000 Hz, up to 15 minutes; of a stereo file the channel the pings are on, or both\n"
    "summed, said on standard error) and decodes them at the speed measured on each ping. One\n"
    "line a ping, tab-separated: start s, length s, peak SNR dB in 2500 Hz, tone Hz,\n"
    "measured speed LPM (\"-\": too short to measure), decoded text, marks (one a\n"
    "character of the text: \".\" sure, \"?\" uncertain), match (the contact's texts the\n"
    "ping holds by their keyed pattern, in time order; \"-\" none). When other lines'\n"
    "bursts compete with the pitch, a first line \"# tone candidates: HZ HZ ... Hz\" lists\n"
    "them.\n"
    "  --speed LPM   the partner's told speed in letters per minute (40 to 20000); each\n"
    "                ping's own is looked for within 30 % of it\n"
    "  --tone HZ     the partner's pitch (default: the line whose bursts stand out most)\n"
    "  --mycall CALL the own call, --call CALL the partner's: with either, each ping is\n"
    "                matched against the contact's texts (both calls, reports, R + report,\n"
    "                RRR, 73, CQ); a text is printed only when it fits far better than any\n"
    "                other text of its length\n"
    "  --play N      then play each ping slowed N times (2 to 64) on the sound output, as a\n"
    "                tape would (the pitch falls by N)\n"
    "  --pitch-kept  play each as that tape but with the ping's tone at the replay pitch\n"
    "  --rekeyed     play a clean tone at the replay pitch keyed from each ping's decoded\n"
    "                text, at exactly N times the ping's dot, at one level\n"
    "  --fade        the re-keyed tone follows the ping's rise and fade\n"
    "  --replay-pitch HZ\n"
    "                the pitch of --pitch-kept and --rekeyed, 200 to 3000 Hz (700)\n"
    "  --help        this text\n";

// 16 is the column where most descriptions in USAGE_TEXT begin, so it follows the layout of that
// text.
std::string usage() {
    return USAGE_TEXT + versionOptionHelp(16);
}

// What parseArguments fills and main and playPings read. Zero or an empty string stands for "not
// given", which works because the handlers refuse those values: a speed starts at 40, a replay
// pitch at 200, and a call has at least one character.
struct PingsArguments {
    std::string file;
    int speedLpm = 0;
    // 0: not given; it goes to the finder as it is, and --tone itself takes nothing below 50.
    double toneHz = 0.0;
    std::string myCall;       // "" not given
    std::string partnerCall;  // "" not given
    int slowdown = 0;         // 0: no playback
    bool rekeyed = false;
    bool pitchKept = false;
    bool fade = false;
    int replayPitchHz = 0;  // 0: not given (REKEYED_PITCH_HZ)
    bool help = false;
    bool version = false;
};

// Reads text as one number from low to high, both ends included. value is written even when the
// answer is false, so callers use it only after true.
bool parseNumber(const std::string& text, double low, double high, double& value) {
    char* end = nullptr;
    value = std::strtod(text.c_str(), &end);
    // The end test refuses trailing characters: for "120x" strtod stops at the x. Empty text needs
    // its own test, since there end already points at the closing zero. "nan" fails the
    // comparisons and "inf" the upper one.
    return !text.empty() && end != nullptr && *end == '\0' && value >= low && value <= high;
}

// Works in two stages: the handlers check each value by itself, then the tests after
// readCommandLine check how the options go together. The second stage waits for the whole line, so
// the options may come in any order.
bool parseArguments(int argc, char** argv, PingsArguments& args, std::string& error) {
    using Value = CommandLineOption::Value;
    // A whole number from low to high into field, or the complaint.
    auto whole = [](int& field, double low, double high, std::string complaint) {
        // The handler refers to the field in args but copies the complaint, because the parameter
        // complaint ends with the call that builds the handler.
        return [&field, low, high, complaint](const std::string& value, std::string& why) {
            double number = 0.0;
            // The range is tested first, so the cast to int cannot overflow. The cast then finds
            // fractions: 250.5 becomes 250, differs and is refused, while "1e3" is 1000 and
            // passes.
            if (!parseNumber(value, low, high, number) || number != static_cast<int>(number)) {
                why = complaint + value;
                return false;
            }
            field = static_cast<int>(number);
            return true;
        };
    };
    // A call: letters, digits and "/", as the keyer can send it.
    auto call = [](std::string& field, std::string name) {
        return [&field, name](const std::string& value, std::string& why) {
            // An empty call is refused, so an empty field goes on meaning that the option was not
            // given.
            const bool keyable = !value.empty() && value.size() <= 12 &&
                                 std::all_of(value.begin(), value.end(), [](char c) {
                                     return isAsciiLetterOrDigit(c) || c == '/';
                                 });
            if (!keyable) {
                why = name + " wants a call of letters, digits and /, up to 12: " + value;
                return false;
            }
            field = value;
            return true;
        };
    };
    const std::vector<CommandLineOption> table = {
        {{"--help", "-h"},
         Value::NONE,
         [&](const std::string&, std::string&) { return args.help = true; }},
        {{"--version"},
         Value::NONE,
         [&](const std::string&, std::string&) { return args.version = true; }},
        {{"--rekeyed"},
         Value::NONE,
         [&](const std::string&, std::string&) { return args.rekeyed = true; }},
        {{"--pitch-kept"},
         Value::NONE,
         [&](const std::string&, std::string&) { return args.pitchKept = true; }},
        {{"--fade"},
         Value::NONE,
         [&](const std::string&, std::string&) { return args.fade = true; }},
        {{"--replay-pitch"},
         Value::REQUIRED,
         whole(args.replayPitchHz, 200, 3000, "--replay-pitch wants whole Hz, 200 to 3000: ")},
        {{"--mycall"}, Value::REQUIRED, call(args.myCall, "--mycall")},
        {{"--call"}, Value::REQUIRED, call(args.partnerCall, "--call")},
        {{"--speed"},
         Value::REQUIRED,
         whole(args.speedLpm, 40, 20000, "--speed wants whole letters per minute, 40 to 20000: ")},
        {{"--play"},
         Value::REQUIRED,
         whole(args.slowdown, LEAST_SLOWDOWN, SLOWEST_SLOWDOWN,
               "--play wants a whole slowdown, 2 to 64: ")},
        {{"--tone"},
         Value::REQUIRED,
         [&](const std::string& value, std::string& why) {
             // Unlike the values read through whole, a fraction is welcome here: 1000.5 Hz is kept
             // as it is.
             if (!parseNumber(value, 50, 20000, args.toneHz)) {
                 why = "--tone wants a pitch in Hz, 50 to 20000: " + value;
                 return false;
             }
             return true;
         }},
    };
    // Takes the word that is not an option as the recording. A second one is refused rather than
    // replacing the first.
    auto recording = [&](const std::string& word, std::string& why) {
        if (!args.file.empty()) {
            why = "one recording at a time: " + word;
            return false;
        }
        args.file = word;
        return true;
    };
    if (!readCommandLine(argc, argv, table, recording, error)) return false;
    // Returns before the checks below, so --help and --version need neither a recording nor a
    // speed.
    if (args.help || args.version) return true;
    if (args.file.empty()) {
        error = "no recording named (see --help)";
        return false;
    }
    // Each test that fails overwrites the one before, so the last complaint is the one told. With
    // --rekeyed and --pitch-kept but no --play, the first three tests all fail and the user reads
    // "not both".
    const char* wrong = nullptr;
    if (args.rekeyed && args.slowdown == 0) wrong = "--rekeyed goes with --play N";
    if (args.pitchKept && args.slowdown == 0) wrong = "--pitch-kept goes with --play N";
    if (args.rekeyed && args.pitchKept) wrong = "--rekeyed or --pitch-kept, not both";
    // Needs no test of --play: --fade wants --rekeyed, and --rekeyed without --play was caught
    // above.
    if (args.fade && !args.rekeyed) wrong = "--fade goes with --rekeyed";
    if (args.replayPitchHz != 0 && !args.rekeyed && !args.pitchKept) {
        wrong = "--replay-pitch goes with --rekeyed or --pitch-kept";
    }
    if (wrong != nullptr) {
        error = wrong;
        return false;
    }
    // 0 can only mean that --speed was left out, as its handler takes nothing under 40.
    if (args.speedLpm == 0) {
        error = "the partner's speed is needed: --speed LPM";
        return false;
    }
    return true;
}

// One mark a character of the ping's text: "." sure, "?" uncertain, " " a word gap.
std::string textMarks(const Ping& ping) {
    std::string marks;
    for (std::size_t i = 0; i < ping.text.size(); ++i) {
        // uncertain may be shorter than the text; a character beyond its end counts as sure. For
        // the text "K1 A" with uncertain holding false, true the marks are ".? .", as long as the
        // text, so the two columns line up.
        const bool unsure = i < ping.uncertain.size() && ping.uncertain[i];
        marks.push_back(ping.text[i] == ' ' ? ' ' : (unsure ? '?' : '.'));
    }
    return marks;
}

// Plays each ping slowed, one after the other, with a short pause between; 2 when there is no
// sound output.
int playPings(const WavContents& wav, const PeriodPings& found, const PingsArguments& args) {
    // Holds the reason from opening the output first, and the answer of each play call after that,
    // where empty means it worked.
    std::string problem;
    const std::unique_ptr<AudioPlayback> output = openSdlPlayback(problem);
    if (output == nullptr) {
        std::fprintf(stderr, "trelvik-pings: no sound output to play on: %s\n", problem.c_str());
        return EXIT_BAD_INPUT;
    }
    bool first = true;
    for (const Ping& ping : found.pings) {
        // Used by the re-keyed and the pitch-kept playback; the tape playback has no use for it,
        // as its pitch follows from the slowdown.
        const double pitch = args.replayPitchHz != 0 ? args.replayPitchHz : REKEYED_PITCH_HZ;
        std::vector<float> slowed;
        if (args.rekeyed) {
            // The span covers this one ping without copying it, so no other ping's text is keyed
            // into its playback.
            slowed = rekeyedSlowed(wav.samples, wav.sampleRate, ping.startSeconds,
                                   ping.lengthSeconds, std::span<const Ping>(&ping, 1),
                                   {.slowdown = args.slowdown,
                                    .pitchHz = pitch,
                                    .peakAmplitude = 0.5f,
                                    .followFade = args.fade});
        } else if (args.pitchKept) {
            // Gets both the ping's own tone and the wanted pitch, since the shift depends on the
            // two together.
            slowed = pitchKeptSlowed(wav.samples, wav.sampleRate, ping.startSeconds,
                                     ping.lengthSeconds, args.slowdown, ping.toneHz, pitch);
        } else {
            slowed = tapeSlowed(wav.samples, wav.sampleRate, ping.startSeconds, ping.lengthSeconds,
                                args.slowdown);
        }
        // Played at the recording's own sample rate, so the slowing has to be in the samples
        // themselves. slowed is made anew for each ping and can be moved away.
        problem = output->play(std::move(slowed), wav.sampleRate);
        if (!problem.empty()) {
            // A device that cannot be opened shows at the first play: no sound output either.
            const std::string_view prefix = "sound output: ";
            // At the first ping the message below already says that there is no sound output, so
            // the same words are cut from the reason. Later failures read "cannot play" and keep
            // the prefix.
            if (first && problem.starts_with(prefix)) problem.erase(0, prefix.size());
            std::fprintf(stderr, "trelvik-pings: %s: %s\n",
                         first ? "no sound output to play on" : "cannot play", problem.c_str());
            return EXIT_BAD_INPUT;
        }
        // From here on the device has accepted sound, so a later failure is reported as a playback
        // problem and not as a missing output.
        first = false;
        while (output->playing()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        // Counted from the end of the sound, since the loop above waits until playing() turns
        // false; it also follows the last ping.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
    return 0;
}

}  // namespace

// Goes from the command line to the recording, one channel, the pings, their lines and last the
// playback. Results go to standard output, while errors and remarks go to standard error, so a
// program reading the lines does not meet them.
int main(int argc, char** argv) {
    PingsArguments args;
    std::string error;
    if (!parseArguments(argc, argv, args, error)) {
        std::fprintf(stderr, "trelvik-pings: %s\n", error.c_str());
        return EXIT_BAD_INPUT;
    }
    if (args.help) {
        std::fputs(usage().c_str(), stdout);
        return 0;
    }
    if (args.version) {
        std::fputs(versionText("trelvik-pings").c_str(), stdout);
        return 0;
    }
    WavContents wav;
    if (!readWav(args.file, wav, error)) {
        std::fprintf(stderr, "trelvik-pings: %s\n", error.c_str());
        return EXIT_BAD_INPUT;
    }
    // A remark about a file that was read all the same; the run goes on.
    if (!wav.note.empty()) std::fprintf(stderr, "trelvik-pings: %s\n", wav.note.c_str());
    // Checked before any search, so the channel choice and the finder get only rates within these
    // limits.
    if (wav.sampleRate < LOWEST_INPUT_RATE || wav.sampleRate > HIGHEST_INPUT_RATE) {
        std::fprintf(stderr, "trelvik-pings: %s: %d Hz; a receiver recording has %d to %d Hz\n",
                     args.file.c_str(), wav.sampleRate, LOWEST_INPUT_RATE, HIGHEST_INPUT_RATE);
        return EXIT_BAD_INPUT;
    }
    // The same settings serve chooseChannel and findPings, so the channel is picked for the speed,
    // tone and texts that are then searched for.
    FinderSettings settings;
    settings.partnerLpm = args.speedLpm;
    settings.toneHz = args.toneHz;
    // One call is enough; the other is then handed over empty. With neither, contactTexts is left
    // as FinderSettings sets it.
    if (!args.myCall.empty() || !args.partnerCall.empty()) {
        settings.contactTexts = contactTexts(args.myCall, args.partnerCall);
    }
    if (wav.channels > 1) {
        // The channel the pings are on, or the channels summed; said once.
        std::vector<std::span<const float>> channels = {wav.samples};
        // These spans only view the samples held in wav, so wav must stay unchanged until
        // chooseChannel has returned.
        for (const auto& other : wav.otherChannels) channels.emplace_back(other);
        ChosenChannel chosen = chooseChannel(channels, wav.sampleRate, settings);
        std::fprintf(stderr, "trelvik-pings: %s: %d channels, %s read\n", args.file.c_str(),
                     wav.channels, chosen.name.c_str());
        // Put back into wav because playPings cuts its sound from wav.samples too: what is heard
        // comes from the same channel the pings were found on. The spans above are not used after
        // this.
        wav.samples = std::move(chosen.samples);
        // Frees the samples of the channels that were not the first; nothing below reads them.
        wav.otherChannels.clear();
    }
    const PeriodPings found = findPings(wav.samples, wav.sampleRate, settings);
    // Lines that compete for the pitch: the operator chooses with --tone.
    if (!found.toneCandidates.empty()) {
        std::string line = "# tone candidates:";
        // Rounded to whole Hz: candidates of 1000.4 and 1249.6 give "# tone candidates: 1000 1250
        // Hz".
        for (double hz : found.toneCandidates) line += " " + std::to_string(std::lround(hz));
        std::printf("%s Hz (the first listened on; --tone HZ for another)\n", line.c_str());
    }
    for (const Ping& ping : found.pings) {
        // A measured 1999.6 is printed as 2000; the dash keeps the column filled when there is no
        // measured speed.
        const std::string speed =
            ping.speedMeasured ? std::to_string(static_cast<int>(std::lround(ping.lpm))) : "-";
        const std::string match = ping.matches.empty() ? "-" : matchedText(ping);
        // Last, so readers of the first eight columns read on as before.
        const char* station = ping.otherStation ? "other" : "partner";
        // One line a ping with nine columns, whose order readers depend on. The string that
        // textMarks returns lives until the end of this statement, so its c_str() is valid for the
        // call.
        std::printf("%.3f\t%.3f\t%.1f\t%.1f\t%s\t%s\t%s\t%s\t%s\n", ping.startSeconds,
                    ping.lengthSeconds, ping.peakSnrDb, ping.toneHz, speed.c_str(),
                    ping.text.c_str(), textMarks(ping).c_str(), match.c_str(), station);
    }
    // Playback can take long, so the lines are pushed out first, even into a pipe or file.
    std::fflush(stdout);
    // A recording without pings is no error: it ends with 0, and no sound device is opened for it.
    if (args.slowdown == 0 || found.pings.empty()) return 0;
    const int played = playPings(wav, found, args);
    return played;
}

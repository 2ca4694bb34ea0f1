// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/frontend/headless.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <system_error>
#include <thread>

#include "platform/display/render.h"
#include "platform/display/screen.h"
#include "platform/files/files.h"
#include "platform/input/keyboard.h"
#include "platform/pc/pc.h"
#include "platform/pc/program_exit.h"
#include "platform/text/ascii.h"
#include "platform/time/clock.h"

namespace trelvik {

namespace {

// A click the program never reads does not hold the script up for ever.
constexpr int CLICK_WAIT_TURNS = 1000;
// Polls after the script's end before a program that ignores Alt+X is ended.
constexpr long TURNS_AFTER_END = 200000;
constexpr double MAX_WAIT_SECONDS = 1.0e7;
constexpr auto HOLD_SLEEP = std::chrono::milliseconds(10);

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

std::vector<std::string> words(const std::string& text) {
    std::vector<std::string> result;
    std::istringstream in(text);
    std::string word;
    while (in >> word) result.push_back(word);
    return result;
}

bool parseInt(const std::string& text, int low, int high, int& value) {
    if (text.empty() || text.size() > 6) return false;
    for (char c : text) {
        if (!isAsciiDigit(c)) return false;
    }
    value = std::stoi(text);
    return value >= low && value <= high;
}

bool parseSeconds(const std::string& text, std::int64_t& micros) {
    if (text.empty()) return false;
    int dots = 0;
    for (char c : text) {
        if (c == '.') {
            ++dots;
        } else if (!isAsciiDigit(c)) {
            return false;
        }
    }
    if (dots > 1 || text == ".") return false;
    // strtod, not stod: a number past the range of a double is refused below, not thrown.
    const double seconds = std::strtod(text.c_str(), nullptr);
    if (!(seconds >= 0.0) || seconds > MAX_WAIT_SECONDS) return false;
    micros = std::llround(seconds * 1.0e6);
    return true;
}

bool parseTimeOfDay(const std::string& text, std::int64_t& micros) {
    int hours = 0;
    int minutes = 0;
    int seconds = 0;
    if (text.size() != 8 || text[2] != ':' || text[5] != ':' ||
        !parseInt(text.substr(0, 2), 0, 23, hours) ||
        !parseInt(text.substr(3, 2), 0, 59, minutes) ||
        !parseInt(text.substr(6, 2), 0, 59, seconds)) {
        return false;
    }
    micros = (static_cast<std::int64_t>(hours) * 3600 + minutes * 60 + seconds) * MICROS_PER_SECOND;
    return true;
}

// The line without its comment: "#" at the start or after a blank begins one.
std::string withoutComment(const std::string& line) {
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '#' && (i == 0 || isBlank(line[i - 1]))) return line.substr(0, i);
    }
    return line;
}

std::string trimmed(const std::string& text) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && (isBlank(text[begin]) || text[begin] == '\r')) ++begin;
    while (end > begin && (isBlank(text[end - 1]) || text[end - 1] == '\r')) --end;
    return text.substr(begin, end - begin);
}

bool parseLine(const std::string& line, int number, ScriptStep& step, std::string& problem) {
    const std::size_t blank = line.find_first_of(" \t");
    const std::string command = asciiLowerCase(line.substr(0, blank));
    const std::string rest = blank == std::string::npos ? std::string() : line.substr(blank + 1);
    const std::vector<std::string> args = words(rest);
    step = ScriptStep{};
    step.line = number;
    if (command == "key") {
        step.kind = ScriptStep::Kind::KEY;
        if (args.empty()) {
            problem = "key needs a key name";
            return false;
        }
        step.text = args[0];
        for (std::size_t i = 1; i < args.size(); ++i) {
            const std::string lock = asciiLowerCase(args[i]);
            if (lock == "caps") {
                step.capsLock = true;
            } else if (lock == "num") {
                step.numLock = true;
            } else {
                problem = "unknown lock state \"" + args[i] + "\" (caps or num)";
                return false;
            }
        }
        KeyEvent event;
        if (!keyEventForName(step.text, step.capsLock, step.numLock, event)) {
            problem = "unknown key \"" + step.text + "\"";
            return false;
        }
        return true;
    }
    if (command == "type") {
        step.kind = ScriptStep::Kind::TYPE;
        step.text = rest;
        if (step.text.empty()) {
            problem = "type needs the text to type";
            return false;
        }
        return true;
    }
    if (command == "click" || command == "rclick") {
        step.kind = command == "click" ? ScriptStep::Kind::CLICK : ScriptStep::Kind::RCLICK;
        if (args.size() != 2 || !parseInt(args[0], 1, 25, step.row) ||
            !parseInt(args[1], 1, 80, step.column)) {
            problem = command + " needs a row 1 to 25 and a column 1 to 80";
            return false;
        }
        return true;
    }
    if (command == "wait") {
        step.kind = ScriptStep::Kind::WAIT;
        if (args.size() != 1 || !parseSeconds(args[0], step.micros)) {
            problem = "wait needs a number of seconds";
            return false;
        }
        return true;
    }
    if (command == "until") {
        step.kind = ScriptStep::Kind::UNTIL;
        if (args.size() != 1 || !parseTimeOfDay(args[0], step.micros)) {
            problem = "until needs a UT time HH:MM:SS";
            return false;
        }
        return true;
    }
    if (command == "hold") {
        step.kind = ScriptStep::Kind::HOLD;
        if (args.size() != 1 || !parseSeconds(args[0], step.micros)) {
            problem = "hold needs a number of seconds";
            return false;
        }
        return true;
    }
    if (command == "snap") {
        step.kind = ScriptStep::Kind::SNAP;
        if (args.size() != 1) {
            problem = "snap needs one name";
            return false;
        }
        step.text = args[0];
        if (step.text.find('/') != std::string::npos || step.text == "." || step.text == "..") {
            problem = "snap name \"" + step.text + "\" must be a plain file name";
            return false;
        }
        return true;
    }
    problem = "unknown command \"" + line.substr(0, blank) + "\"";
    return false;
}

int cellHeightForClicks(const Screen& screen) {
    // The driver's plane: 8x8 cells in text mode and 640x200, 8x14 in 640x350.
    return screen.mode() == ScreenMode::GRAPHICS_640X350 ? 14 : 8;
}

std::string joinPath(const std::string& dir, const std::string& name) {
    return (std::filesystem::path(dir) / name).string();
}

}  // namespace

bool parseScript(const std::string& text, std::vector<ScriptStep>& steps, std::string& error) {
    std::vector<ScriptStep> parsed;
    std::istringstream in(text);
    std::string raw;
    int number = 0;
    while (std::getline(in, raw)) {
        ++number;
        const std::string line = trimmed(withoutComment(raw));
        if (line.empty()) continue;
        ScriptStep step;
        std::string problem;
        if (!parseLine(line, number, step, problem)) {
            error = "script line " + std::to_string(number) + ": " + problem;
            return false;
        }
        parsed.push_back(std::move(step));
    }
    steps = std::move(parsed);
    return true;
}

HeadlessFrontEnd::HeadlessFrontEnd(std::vector<ScriptStep> steps, std::string snapDir,
                                   SimulatedClock* clock)
    : keyingFile_(joinPath(snapDir, "keying.tsv")),
      steps_(std::move(steps)),
      snapDir_(std::move(snapDir)),
      clock_(clock) {}

void HeadlessFrontEnd::idle(Pc& pc) {
    SimulatedClock* simulated =
        clock_ != nullptr ? clock_ : dynamic_cast<SimulatedClock*>(&pc.clock);
    if (waiting_) {
        const std::int64_t now = waitOnSteady_ ? pc.clock.steadyMicros() : pc.clock.utcMicros();
        if (now < waitUntilUtc_) {
            if (simulated != nullptr) simulated->letTimePass(true);
            return;
        }
        waiting_ = false;
        if (simulated != nullptr) simulated->letTimePass(false);
    }
    if (std::chrono::steady_clock::now() < holdUntil_) {
        // Real time, in short sleeps: the program polls on as it would.
        std::this_thread::sleep_for(HOLD_SLEEP);
        return;
    }
    if (pc.mouse.clickUnsettled() && clickTurns_ < CLICK_WAIT_TURNS) {
        ++clickTurns_;
        return;
    }
    clickTurns_ = 0;
    while (next_ < steps_.size()) {
        const ScriptStep& step = steps_[next_++];
        switch (step.kind) {
            case ScriptStep::Kind::KEY: {
                KeyEvent event;
                if (keyEventForName(step.text, step.capsLock, step.numLock, event)) {
                    pc.keyboard.push(std::move(event));
                }
                return;
            }
            case ScriptStep::Kind::TYPE:
                for (char byte : utf8ToCp437(step.text)) {
                    KeyEvent event;
                    keyEventForName(std::string(1, byte), false, false, event);
                    pc.keyboard.push(std::move(event));
                }
                return;
            case ScriptStep::Kind::CLICK:
            case ScriptStep::Kind::RCLICK: {
                const int height = cellHeightForClicks(pc.screen);
                pc.mouse.click((step.column - 1) * 8 + 4, (step.row - 1) * height + height / 2,
                               step.kind == ScriptStep::Kind::CLICK ? 1 : 2);
                return;
            }
            case ScriptStep::Kind::WAIT:
                // Program time: setting the clock meanwhile does not shorten it.
                waiting_ = true;
                waitOnSteady_ = true;
                waitUntilUtc_ = pc.clock.steadyMicros() + step.micros;
                if (simulated != nullptr) simulated->letTimePass(true);
                return;
            case ScriptStep::Kind::UNTIL: {
                // The next such time of day; one just passed (under 12 hours ago) is reached.
                const std::int64_t now = pc.clock.utcMicros();
                const std::int64_t midnight =
                    now - ((now % MICROS_PER_DAY) + MICROS_PER_DAY) % MICROS_PER_DAY;
                std::int64_t target = midnight + step.micros;
                if (target < now && now - target > MICROS_PER_DAY / 2) target += MICROS_PER_DAY;
                if (target <= now) continue;
                waiting_ = true;
                waitOnSteady_ = false;
                waitUntilUtc_ = target;
                if (simulated != nullptr) simulated->letTimePass(true);
                return;
            }
            case ScriptStep::Kind::SNAP:
                snap(pc.screen, step.text);
                continue;
            case ScriptStep::Kind::HOLD:
                holdUntil_ =
                    std::chrono::steady_clock::now() + std::chrono::microseconds(step.micros);
                return;
        }
    }
    // The script has ended: the program is ended as by Alt+X. A screen where Alt+X does not
    // act (the sked editor) reads it as a key it ignores; then the key's trap is served
    // directly, so the run still ends through the program's own end of run.
    KeyEvent altX;
    keyEventForName("Alt+X", false, false, altX);
    if (!endRequested_) {
        endRequested_ = true;
        pc.keyboard.push(altX);
    } else if (pc.keyboard.empty() && !pc.keyboard.serveTrapOf(altX)) {
        pc.keyboard.push(altX);
    }
    if (++turnsAfterEnd_ > TURNS_AFTER_END) {
        std::fprintf(stderr, "headless: the program did not end after the script; ending it\n");
        throw EndAtOnce{};
    }
}

void HeadlessFrontEnd::cannotWrite(const std::string& path) const {
    std::fprintf(stderr, "headless: cannot write %s\n", path.c_str());
    outputFailed_ = true;
}

void HeadlessFrontEnd::snap(const Screen& screen, const std::string& name) const {
    std::error_code ec;
    std::filesystem::create_directories(snapDir_, ec);
    const std::string textPath = joinPath(snapDir_, name + ".txt");
    const std::string pngPath = joinPath(snapDir_, name + ".png");
    if (writeFileAtomically(textPath, textSnapshot(screen)) != 0) cannotWrite(textPath);
    if (!writePng(pngPath, renderScreen(screen))) cannotWrite(pngPath);
}

void HeadlessFrontEnd::recordKeying(RecordingKeyingLine* line) {
    if (keyingLine_ != nullptr && keyingLine_ != line) forgetKeying(keyingLine_);
    keyingLine_ = line;
    if (line == nullptr) return;
    keyingFile_.start();
    line->sendTo(&keyingFile_, keepKeyingEdges_);
}

void HeadlessFrontEnd::forgetKeying(RecordingKeyingLine* line) {
    if (line == nullptr || line != keyingLine_) return;
    line->sendTo(nullptr, true);
    keyingLine_ = nullptr;
}

void HeadlessFrontEnd::finish(const Screen& screen) {
    snap(screen, "final");
    if (!keyingFile_.started()) return;  // no keying line was made
    if (!keyingFile_.finish()) cannotWrite(keyingFile_.path());
}

}  // namespace trelvik

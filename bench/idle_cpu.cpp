// SPDX-License-Identifier: GPL-3.0-or-later
// What the real program costs while it waits: the trelvik binary in a station folder, started as
// a user starts it (the terminal front end in a tmux pane, the window under an Xvfb of its own),
// brought to the main menu, the start question, a receive period of the operating screen and
// its pause, and measured on each for TRELVIK_BENCH_SECONDS (20) from /proc/PID/stat (utime +
// stime of all threads): the CPU in % of one core. The same again with --receive-wav (the
// receiver's DSP runs). Each screen is checked before and after its measurement (the pane's text;
// the window's pixels from Xvfb's frame buffer against a headless snapshot of the same screen),
// so a run that did not start or did not get there fails loudly instead of measuring nothing.
// Needs tmux, Xvfb and xdotool (scripts/install-deps).

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "bench/bench_station.h"
#include "platform/audio/wav_file.h"
#include "platform/display/render.h"
#include "platform/frontend/sdl/picture_frame.h"

namespace {

namespace fs = std::filesystem;
using trelvik::RgbImage;

int measureSeconds() {
    const char* fromEnv = std::getenv("TRELVIK_BENCH_SECONDS");
    const int seconds = fromEnv != nullptr ? std::atoi(fromEnv) : 0;
    return seconds > 0 ? seconds : 20;
}

void sleepSeconds(double seconds) {
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

// Runs a program (no shell) and gives its standard output; throws when it fails.
std::string output(const std::vector<std::string>& arguments, bool mayFail = false) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) throw std::runtime_error("pipe failed");
    const pid_t pid = fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        dup2(pipeEnds[1], STDOUT_FILENO);
        if (mayFail) {
            const int devNull = ::open("/dev/null", O_WRONLY);
            if (devNull >= 0) dup2(devNull, STDERR_FILENO);
        }
        close(pipeEnds[0]);
        close(pipeEnds[1]);
        std::vector<char*> argv;
        for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    close(pipeEnds[1]);
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = read(pipeEnds[0], buffer, sizeof buffer)) > 0;) text.append(buffer, n);
    close(pipeEnds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!mayFail && (!WIFEXITED(status) || WEXITSTATUS(status) != 0)) {
        throw std::runtime_error(arguments[0] + " failed (status " + std::to_string(status) + ")");
    }
    return text;
}

pid_t start(const std::vector<std::string>& arguments, const fs::path& folder,
            const std::vector<std::string>& environment, int stdinFd = -1) {
    const pid_t pid = fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        if (!folder.empty() && chdir(folder.c_str()) != 0) _exit(126);
        for (const std::string& setting : environment) putenv(const_cast<char*>(setting.c_str()));
        if (stdinFd >= 0) dup2(stdinFd, STDIN_FILENO);
        const int devNull = ::open("/dev/null", O_WRONLY);
        if (devNull >= 0) dup2(devNull, STDOUT_FILENO);
        std::vector<char*> argv;
        for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    return pid;
}

// Also for a process of another parent (the pane's program is tmux's child).
bool running(pid_t pid) {
    int status = 0;
    const pid_t waited = waitpid(pid, &status, WNOHANG);
    if (waited == 0) return true;
    if (waited == pid) return false;
    return kill(pid, 0) == 0;
}

void stopProcess(pid_t pid) {
    if (pid <= 0 || !running(pid)) return;
    kill(pid, SIGTERM);
    for (int i = 0; i < 50 && running(pid); ++i) sleepSeconds(0.1);
    if (running(pid)) kill(pid, SIGKILL);
    waitpid(pid, nullptr, WNOHANG);
}

// A started program, ended (if it still runs) when this goes.
struct Child {
    pid_t pid = -1;
    ~Child() { stopProcess(pid); }
};

// utime + stime of all the process's threads, in seconds.
double cpuSeconds(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::size_t end = text.rfind(')');
    if (end == std::string::npos) throw std::runtime_error("trelvik is gone");
    std::istringstream fields(text.substr(end + 2));
    std::string field;
    long long utime = 0, stime = 0;
    // After the name: state is field 3; utime and stime are fields 14 and 15.
    for (int index = 3; index <= 15 && fields >> field; ++index) {
        if (index == 14) utime = std::stoll(field);
        if (index == 15) stime = std::stoll(field);
    }
    return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// A station folder with 5-minute periods (a receive period long enough to measure in).
fs::path makeStation(const fs::path& where) {
    return trelvik::bench_support::makeBenchStation(where, {{6, "5"}});
}

// Ten minutes of receiver noise for --receive-wav.
void writeNoise(const fs::path& file) {
    constexpr int RATE = 8000;
    std::vector<float> samples(static_cast<std::size_t>(RATE) * 600);
    std::mt19937 random(1);
    std::normal_distribution<float> noise(0.0f, 0.05f);
    for (float& sample : samples) sample = noise(random);
    if (trelvik::writeWav16(file, samples, RATE) != 0) throw std::runtime_error("no WAV written");
}

std::string binary() {
    return std::string(TRELVIK_BINARY_DIR) + "/trelvik";
}

// The screens in the order they are reached, each with a text it shows.
struct Stage {
    const char* name;
    const char* marker;
};
constexpr Stage MENU{"menu", "Edit log <L>"};
constexpr Stage QUESTION{"question", "DO I START?"};
constexpr Stage RECEIVE{"receive", "RECEIVE PERIOD"};
constexpr Stage PAUSED{"paused", "STBY, waiting start"};

// A front end the bench drives: keys in, whether a stage's marker is shown.
class Driver {
  public:
    virtual ~Driver() = default;
    virtual void key(const std::string& name) = 0;  // tmux key names
    virtual void type(const std::string& text) = 0;
    virtual bool shows(const Stage& stage) = 0;
    virtual std::string describe() = 0;
    pid_t pid = -1;
};

class PaneDriver : public Driver {
  public:
    PaneDriver(const fs::path& station, const std::vector<std::string>& options)
        : server_("trelvik-idle-cpu-" + std::to_string(getpid())) {
        std::string command = "exec '" + binary() + "' --frontend tty";
        for (const std::string& option : options) command += " '" + option + "'";
        output({"tmux", "-L", server_, "new-session", "-d", "-s", "t", "-x", "80", "-y", "25", "-c",
                station.string(), command});
        pid = std::stoi(output({"tmux", "-L", server_, "display", "-p", "-t", "t", "#{pane_pid}"}));
    }
    ~PaneDriver() override {
        stopProcess(pid);
        output({"tmux", "-L", server_, "kill-server"}, true);
    }
    void key(const std::string& name) override {
        output({"tmux", "-L", server_, "send-keys", "-t", "t", name});
    }
    void type(const std::string& text) override {
        output({"tmux", "-L", server_, "send-keys", "-t", "t", "-l", text});
    }
    bool shows(const Stage& stage) override {
        return describe().find(stage.marker) != std::string::npos;
    }
    std::string describe() override {
        return output({"tmux", "-L", server_, "capture-pane", "-p", "-t", "t"}, true);
    }

  private:
    std::string server_;
};

// The window's frame read from Xvfb's frame buffer file (XWD), compared with the headless
// snapshot of the same screen in the cells of its marker text.
class WindowDriver : public Driver {
  public:
    WindowDriver(const fs::path& station, const std::vector<std::string>& options,
                 const fs::path& work, const fs::path& snaps, bool audio)
        : work_(work), snaps_(snaps) {
        const fs::path displayFile = work / "display";
        const int displayFd = ::open(displayFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        xvfb_.pid = fork();
        if (xvfb_.pid == 0) {
            dup2(displayFd, 3);
            const int devNull = ::open("/dev/null", O_WRONLY);
            dup2(devNull, STDOUT_FILENO);
            dup2(devNull, STDERR_FILENO);
            execlp("Xvfb", "Xvfb", "-displayfd", "3", "-screen", "0", "1600x1200x24", "-nolisten",
                   "tcp", "-fbdir", work.c_str(), nullptr);
            _exit(127);
        }
        close(displayFd);
        for (int i = 0; i < 100 && fs::file_size(displayFile) == 0; ++i) sleepSeconds(0.1);
        std::ifstream in(displayFile);
        std::string number;
        if (!(in >> number)) throw std::runtime_error("Xvfb did not start");
        display_ = "DISPLAY=:" + number;
        std::vector<std::string> environment{display_};
        // A sound device like a station's (the program's speaker keeps one open all the time).
        if (audio) environment.push_back("SDL_AUDIODRIVER=dummy");
        std::vector<std::string> arguments{binary(), "--frontend", "sdl"};
        arguments.insert(arguments.end(), options.begin(), options.end());
        const int devNull = ::open("/dev/null", O_RDONLY);
        program_.pid = start(arguments, station, environment, devNull);
        pid = program_.pid;
        close(devNull);
        window_ = xdotool({"search", "--sync", "--name", "^Trelvik$"});
        window_ = window_.substr(0, window_.find('\n'));
        if (window_.empty()) throw std::runtime_error("the window did not open");
    }
    void key(const std::string& name) override {
        const std::string xName = name == "Enter" ? "Return" : name == "M-x" ? "alt+x" : name;
        xdotool({"key", "--window", window_, xName});
    }
    void type(const std::string& text) override { xdotool({"type", "--window", window_, text}); }
    bool shows(const Stage& stage) override { return wrongMarkerPixels(stage) == 0; }
    std::string describe() override {
        // Kept for a look: the run's folder goes at its end.
        const fs::path kept = fs::temp_directory_path() / "trelvik-idle-cpu-window.png";
        trelvik::writePng(kept.string(), frame());
        return "the window's marker cells differ from the headless snapshot; the window: " +
               kept.string();
    }

  private:
    std::string xdotool(const std::vector<std::string>& arguments) {
        std::vector<std::string> command{"env", display_, "timeout", "20", "xdotool"};
        command.insert(command.end(), arguments.begin(), arguments.end());
        return output(command);
    }

    // The window's frame as it is now, from Xvfb's frame buffer.
    RgbImage frame() {
        std::string geometry = xdotool({"getwindowgeometry", "--shell", window_});
        auto value = [&](const std::string& name) {
            const std::size_t at = geometry.find(name + "=");
            if (at == std::string::npos) throw std::runtime_error("no window geometry");
            return std::stoi(geometry.substr(at + name.size() + 1));
        };
        const int x = value("X"), y = value("Y"), width = value("WIDTH"), height = value("HEIGHT");
        const trelvik::FrameRect rect = trelvik::fitPictureFrame(width, height);
        std::ifstream in(work_ / "Xvfb_screen0", std::ios::binary);
        std::string buffer((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        auto card = [&](int index) {
            const auto* p = reinterpret_cast<const unsigned char*>(buffer.data() + index * 4);
            return static_cast<std::uint32_t>(p[0] << 24 | p[1] << 16 | p[2] << 8 | p[3]);
        };
        if (buffer.size() < 100) throw std::runtime_error("no frame buffer from Xvfb");
        const std::uint32_t headerSize = card(0), bitsPerPixel = card(11), bytesPerLine = card(12),
                            colours = card(19);
        const std::size_t pixelsAt = headerSize + static_cast<std::size_t>(colours) * 12;
        if (bitsPerPixel != 32) throw std::runtime_error("Xvfb's frame buffer is not 32 bits");
        RgbImage image;
        image.width = rect.width;
        image.height = rect.height;
        image.pixels.resize(static_cast<std::size_t>(rect.width) * rect.height);
        for (int row = 0; row < rect.height; ++row) {
            for (int column = 0; column < rect.width; ++column) {
                const std::size_t at = pixelsAt +
                                       static_cast<std::size_t>(y + rect.y + row) * bytesPerLine +
                                       static_cast<std::size_t>(x + rect.x + column) * 4;
                if (at + 4 > buffer.size())
                    throw std::runtime_error("the window is off the screen");
                std::uint32_t pixel = 0;
                std::memcpy(&pixel, buffer.data() + at, 4);  // the server's order: this machine's
                image.pixels[static_cast<std::size_t>(row) * rect.width + column] =
                    pixel & 0xFFFFFF;
            }
        }
        return image;
    }

    // Pixels of the marker's cells that differ between the window and the headless picture.
    int wrongMarkerPixels(const Stage& stage) {
        RgbImage expected;
        if (!trelvik::readPng((snaps_ / (std::string(stage.name) + ".png")).string(), expected)) {
            throw std::runtime_error(std::string("no headless snapshot of ") + stage.name);
        }
        std::ifstream text(snaps_ / (std::string(stage.name) + ".txt"));
        int markerRow = -1, markerColumn = -1;
        int row = 0;
        for (std::string line; std::getline(text, line); ++row) {
            const std::size_t at = line.find(stage.marker);
            if (at == std::string::npos) continue;
            markerRow = row;
            markerColumn = 0;
            for (std::size_t i = 0; i < at; ++i) {
                if ((static_cast<unsigned char>(line[i]) & 0xC0) != 0x80) ++markerColumn;
            }
            break;
        }
        if (markerRow < 0) throw std::runtime_error(std::string("headless ") + stage.name);
        const RgbImage shown = frame();
        const int cellHeight = expected.height / 25;
        const int length = static_cast<int>(std::strlen(stage.marker));
        int wrong = 0;
        for (int y = markerRow * cellHeight; y < (markerRow + 1) * cellHeight; ++y) {
            const int frameY = static_cast<int>((y + 0.5) * shown.height / expected.height);
            for (int x = markerColumn * 8; x < (markerColumn + length) * 8; ++x) {
                const int frameX = static_cast<int>((x + 0.5) * shown.width / expected.width);
                if (shown.pixels[static_cast<std::size_t>(frameY) * shown.width + frameX] !=
                    expected.pixels[static_cast<std::size_t>(y) * expected.width + x]) {
                    ++wrong;
                }
            }
        }
        return wrong;
    }

    fs::path work_;
    fs::path snaps_;
    Child xvfb_;  // declared before the program: ended after it
    Child program_;
    std::string display_;
    std::string window_;
};

// Seconds to the next whole 5 minutes of UT.
int secondsToBoundary() {
    const std::time_t now = std::time(nullptr);
    return static_cast<int>(300 - now % 300);
}

// The same screens headless on the simulated clock: the pictures the window is checked against.
void headlessSnapshots(const fs::path& station, const fs::path& snaps) {
    const fs::path script = snaps / "script.txt";
    fs::create_directories(snaps);
    std::ofstream(script) << "snap menu\nkey M\nwait 1\nkey Enter\nwait 1\nsnap question\n"
                             "key N\nkey F1\ntype EF2GH\nkey Enter\nwait 1\nkey F8\nwait 1\n"
                             "snap receive\nkey P\nwait 1\nsnap paused\nkey Alt+X\n";
    const pid_t pid = start({binary(), "--frontend", "headless", "--clock", "2026-12-25T12:00:10",
                             "--script", script.string(), "--snap-dir", snaps.string()},
                            station, {});
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        throw std::runtime_error("the headless run failed");
    }
}

void expectShown(Driver& driver, const Stage& stage, const char* when) {
    for (int i = 0; i < 20 && !driver.shows(stage); ++i) sleepSeconds(0.25);
    if (!running(driver.pid)) throw std::runtime_error("trelvik ended");
    if (!driver.shows(stage)) {
        throw std::runtime_error(std::string(stage.name) + " not shown " + when + ":\n" +
                                 driver.describe());
    }
}

void measureStage(benchmark::State& state, Driver& driver, const Stage& stage) {
    expectShown(driver, stage, "before its measurement");
    sleepSeconds(1.0);
    const auto wallStart = std::chrono::steady_clock::now();
    const double cpuStart = cpuSeconds(driver.pid);
    sleepSeconds(measureSeconds());
    const double cpu = cpuSeconds(driver.pid) - cpuStart;
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    expectShown(driver, stage, "after its measurement");
    state.counters[std::string(stage.name) + "_pct"] = 100.0 * cpu / wall;
}

// Menu, start question, a receive period (F8), its pause. A boundary in the receive period
// would start a transmission: the operating screen is entered once the next one is far enough.
void runStages(benchmark::State& state, Driver& driver) {
    measureStage(state, driver, MENU);
    driver.key("M");
    sleepSeconds(1.0);
    driver.key("Enter");
    measureStage(state, driver, QUESTION);
    if (secondsToBoundary() < measureSeconds() + 15) sleepSeconds(secondsToBoundary() + 1);
    driver.key("N");
    sleepSeconds(0.5);
    driver.key("F1");
    sleepSeconds(0.5);
    driver.type("EF2GH");
    driver.key("Enter");
    sleepSeconds(1.0);
    driver.key("F8");
    measureStage(state, driver, RECEIVE);
    driver.key("P");
    measureStage(state, driver, PAUSED);
    driver.key("M-x");
}

enum class FrontEndKind { TTY, WINDOW, WINDOW_WITH_AUDIO };

void idleCpu(benchmark::State& state, FrontEndKind kind, bool receiveWav) {
    const fs::path work =
        fs::temp_directory_path() / ("trelvik-idle-cpu-" + std::to_string(getpid()));
    for (auto _ : state) {
        try {
            fs::remove_all(work);
            fs::create_directories(work);
            const fs::path station = makeStation(work / "station");
            // No keying here: the machine's serial ports stay free for others.
            std::vector<std::string> options{"--com1", (work / "no-port").string(), "--com2",
                                             (work / "no-port").string()};
            if (receiveWav) {
                writeNoise(station / "receiver.wav");
                options.insert(options.end(), {"--receive-wav", "receiver.wav"});
            }
            std::unique_ptr<Driver> driver;
            if (kind == FrontEndKind::TTY) {
                driver = std::make_unique<PaneDriver>(station, options);
            } else {
                const fs::path snaps = work / "snaps";
                headlessSnapshots(makeStation(work / "headless"), snaps);
                driver = std::make_unique<WindowDriver>(station, options, work, snaps,
                                                        kind == FrontEndKind::WINDOW_WITH_AUDIO);
            }
            runStages(state, *driver);
        } catch (const std::exception& error) {
            state.SkipWithError(error.what());
        }
    }
    fs::remove_all(work);
}

BENCHMARK_CAPTURE(idleCpu, tty, FrontEndKind::TTY, false)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(idleCpu, ttyReceiveWav, FrontEndKind::TTY, true)
    ->Iterations(1)
    ->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(idleCpu, window, FrontEndKind::WINDOW, false)
    ->Iterations(1)
    ->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(idleCpu, windowWithAudio, FrontEndKind::WINDOW_WITH_AUDIO, false)
    ->Iterations(1)
    ->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(idleCpu, windowReceiveWav, FrontEndKind::WINDOW, true)
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();

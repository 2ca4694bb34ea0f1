// SPDX-License-Identifier: GPL-3.0-or-later
// The front ends on real devices: the window on an X display (Xvfb) driven by xdotool, the
// terminal in a tmux pane driven by send-keys. scripts/check-frontends starts the devices and
// sets TRELVIK_TEST_X_DISPLAY and TRELVIK_TEST_TMUX; without them these tests are skipped.
#if __has_include(<SDL.h>) && __has_include(<ncurses.h>)

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/display/render.h"
#include "platform/frontend/sdl/sdl_window.h"
#include "platform/frontend/tty/tty_terminal.h"
#include "platform/pc/pc.h"
#include "platform/time/clock.h"
#include "tests/platform/frontend_pictures.h"

namespace trelvik {
namespace {

// Runs a program with its arguments (no shell); its standard output in output.
int run(const std::vector<std::string>& args, std::string* output = nullptr) {
    int pipeFds[2] = {-1, -1};
    if (pipe(pipeFds) != 0) return -1;
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(pipeFds[1], STDOUT_FILENO);
        close(pipeFds[0]);
        close(pipeFds[1]);
        std::vector<char*> argv;
        for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        // execvp returns only when the program could not be started; the caller then sees 127.
        // _exit leaves without running the exit handlers or flushing the buffers copied from the
        // test process.
        execvp(argv[0], argv.data());
        _exit(127);
    }
    // The parent's copy of the write end has to go first: while it is open, read would never
    // report the end and the loop below would hang.
    close(pipeFds[1]);
    std::string text;
    char buffer[4096];
    // The output is drained before waitpid, since a program that fills the pipe blocks until
    // someone reads it and would never exit.
    for (ssize_t n = read(pipeFds[0], buffer, sizeof buffer); n > 0;
         n = read(pipeFds[0], buffer, sizeof buffer)) {
        text.append(buffer, static_cast<std::size_t>(n));
    }
    close(pipeFds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (output != nullptr) *output = text;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Calls condition about every 2 ms until it holds or the limit has passed. The condition does its
// work, such as pumping events, on the calling thread, so one that blocks can outlast the limit.
// It is not asked again after the deadline.
template <typename Condition>
bool within(std::chrono::seconds limit, Condition condition) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
}

// The window test and the terminal test both draw this text and compare the device with it. The
// bytes outside ASCII text check character translation, and row 25 checks the last line of the
// screen.
void printKnownScreen(Screen& screen) {
    screen.setColour(14, 1);
    screen.locate(2, 3);
    screen.print("Trelvik \xc4\xc4\xdb\x18\x19 on a device");
    screen.setColour(15, 4);
    screen.locate(25, 1);
    screen.print("bottom line");
}

// Turns a key code into decimal byte values: a zero byte and ';' become "0 59". The unsigned char
// keeps bytes above 127 from turning negative.
std::string describe(const std::string& code) {
    std::string text;
    for (const unsigned char c : code) text += (text.empty() ? "" : " ") + std::to_string(c);
    return text;
}

TEST(FrontEndOnDevices, WindowOnAnXDisplay) {
    const char* display = std::getenv("TRELVIK_TEST_X_DISPLAY");
    if (display == nullptr) GTEST_SKIP() << "no X display given (scripts/check-frontends)";
    // SDL reads these variables when it starts, so they have to be set before the front end is
    // constructed. A leftover SDL_VIDEODRIVER would override the X display.
    setenv("DISPLAY", display, 1);
    unsetenv("SDL_VIDEODRIVER");
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    SimulatedClock clock(0);
    SdlWindowFrontEnd frontEnd(clock);
    ASSERT_EQ(frontEnd.error(), "");
    Pc pc(clock, frontEnd);
    printKnownScreen(pc.screen);
    pc.service();
    ASSERT_TRUE(within(std::chrono::seconds(10), [&] {
        frontEnd.pump(pc);
        return frontEnd.framesDrawn() > 0;
    }));
    RgbImage frame;
    ASSERT_TRUE(frontEnd.screenshot(frame));
    EXPECT_EQ(frame.width * 3, frame.height * 4);
    // differingPixels gives -1 when the frame is smaller than the picture, so that case fails here
    // too.
    EXPECT_EQ(differingPixels(renderScreen(pc.screen, true), frame), 0);

    std::string window;
    ASSERT_EQ(run({"xdotool", "search", "--name", "^Trelvik$"}, &window), 0);
    window = window.substr(0, window.find('\n'));
    ASSERT_EQ(run({"xdotool", "key", "--window", window, "F1", "a", "shift+q", "Next", "shift+Tab",
                   "ctrl+t", "alt+x"}),
              0);
    std::vector<std::string> keys;
    // The result of the wait is ignored because the comparison below shows which keys are missing.
    within(std::chrono::seconds(10), [&] {
        frontEnd.pump(pc);
        for (std::string key = pc.keyboard.readKey(); !key.empty(); key = pc.keyboard.readKey()) {
            keys.push_back(describe(key));
        }
        return keys.size() >= 7;
    });
    // The leading zero tells extended keys from characters: Page Down is "0 81", while 81 alone is
    // the letter Q.
    EXPECT_EQ(keys, (std::vector<std::string>{"0 59", "97", "81", "0 81", "0 15", "20", "0 45"}));

    // The middle of the frame (the window is the frame): column 41, text row 13 in the
    // driver's 8x8 cells.
    ASSERT_EQ(run({"xdotool", "mousemove", "--window", window, std::to_string(frame.width / 2),
                   std::to_string(frame.height / 2), "click", "1"}),
              0);
    MouseReading reading;
    EXPECT_TRUE(within(std::chrono::seconds(10), [&] {
        frontEnd.pump(pc);
        reading = pc.mouse.read();
        return reading.buttons == 1;
    }));
    // With 80 by 25 cells of 8x8 the middle is at 320, 100: 320 / 8 + 1 = 41 and 100 / 8 + 1 = 13.
    EXPECT_EQ(reading.x / 8 + 1, 41);
    EXPECT_EQ(reading.y / 8 + 1, 13);
    frontEnd.finish(pc.screen);
}

// The program's own window against its headless run: scripts/check-frontends runs trelvik
// both ways to the same end and names the two pictures.
TEST(FrontEndOnDevices, WindowScreenshotMatchesTheHeadlessPicture) {
    const char* window = std::getenv("TRELVIK_TEST_WINDOW_PNG");
    const char* headless = std::getenv("TRELVIK_TEST_HEADLESS_PNG");
    if (window == nullptr || headless == nullptr) GTEST_SKIP() << "no pictures given";
    RgbImage windowImage;
    RgbImage headlessImage;
    ASSERT_TRUE(readPng(window, windowImage)) << window;
    ASSERT_TRUE(readPng(headless, headlessImage)) << headless;
    EXPECT_EQ(windowImage.width * 3, windowImage.height * 4);
    EXPECT_EQ(differingPixels(headlessImage, windowImage), 0);
}

// Reads a UTF-8 file into one char32_t per character, so that an index into a line is a screen
// column. A file that cannot be opened gives no lines.
std::vector<std::u32string> linesOf(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::u32string> lines;
    for (std::string line; std::getline(in, line);) {
        std::u32string decoded;
        for (std::size_t i = 0; i < line.size();) {
            const auto lead = static_cast<unsigned char>(line[i]);
            // The lead byte tells the length, and the mask keeps its payload bits. For E2 96 88
            // the length is 3 and the mask 0x0F: the value goes from 2 to 0x96 to 0x2588, the full
            // block.
            const int length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
            char32_t value = length == 1 ? lead : lead & (0x3F >> (length - 1));
            for (int k = 1; k < length && i + k < line.size(); ++k) {
                value = (value << 6) | (static_cast<unsigned char>(line[i + k]) & 0x3F);
            }
            decoded += value;
            i += length;
        }
        lines.push_back(decoded);
    }
    return lines;
}

// The program in a tmux pane against its headless text snapshot: every character of the
// snapshot is in the pane at its place; where the snapshot is blank the pane is blank or, on
// a graphics screen, shows the picture in block characters.
TEST(FrontEndOnDevices, PaneShowsTheHeadlessText) {
    const char* pane = std::getenv("TRELVIK_TEST_PANE_TXT");
    const char* headless = std::getenv("TRELVIK_TEST_HEADLESS_TXT");
    if (pane == nullptr || headless == nullptr) GTEST_SKIP() << "no texts given";
    const std::vector<std::u32string> shown = linesOf(pane);
    const std::vector<std::u32string> expected = linesOf(headless);
    ASSERT_EQ(expected.size(), 25u);
    int wrong = 0;
    for (std::size_t row = 0; row < expected.size(); ++row) {
        // Rows and columns missing from the pane's text count as blanks, so dropped trailing
        // spaces are not errors.
        const std::u32string line = row < shown.size() ? shown[row] : U"";
        for (std::size_t column = 0; column < expected[row].size(); ++column) {
            const char32_t want = expected[row][column];
            const char32_t got = column < line.size() ? line[column] : U' ';
            const bool block = got >= U'\u2580' && got <= U'\u259F';
            if (want == U' ' || want == U'\u00A0' ? !(got == U' ' || got == want || block)
                                                  : got != want) {
                ++wrong;
                ADD_FAILURE() << "row " << row + 1 << " column " << column + 1 << ": "
                              << static_cast<std::uint32_t>(got) << " instead of "
                              << static_cast<std::uint32_t>(want);
                if (wrong > 10) return;
            }
        }
    }
}

// The pane's side: the terminal front end on the pane's terminal, every key and click written
// to the log until Alt+X.
void runInPane(const std::string& paneTty, const std::string& termName,
               const std::filesystem::path& log) {
    // Runs in a forked child and ends through _exit instead of returning into the test runner.
    // setsid leaves the test's controlling terminal before the pane's terminal is opened.
    setsid();
    const int fd = open(paneTty.c_str(), O_RDWR);
    if (fd < 0) _exit(2);
    dup2(fd, STDIN_FILENO);
    dup2(fd, STDOUT_FILENO);
    // The terminal library picks its terminal description from TERM, and the locale decides the
    // character encoding, so both are set before TtyFrontEnd is made.
    setenv("TERM", termName.c_str(), 1);
    setenv("LC_ALL", "C.UTF-8", 1);
    {
        SimulatedClock clock(0);
        TtyFrontEnd frontEnd;
        std::ofstream out(log);
        if (!frontEnd.error().empty()) {
            out << "error " << frontEnd.error() << std::endl;
            _exit(3);
        }
        Pc pc(clock, frontEnd);
        printKnownScreen(pc.screen);
        pc.service();
        // The parent reads this log: the snapshot, then "ready", then the events. std::endl
        // flushes, so the parent sees the lines while this process still runs.
        out << "snapshot\n" << textSnapshot(pc.screen) << "ready" << std::endl;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < deadline) {
            pc.service();
            const std::string key = pc.keyboard.readKey();
            if (!key.empty()) out << "key " << describe(key) << std::endl;
            const MouseReading reading = pc.mouse.read();
            if (reading.buttons != 0) {
                out << "mouse " << reading.buttons << " " << reading.x << " " << reading.y
                    << std::endl;
            }
            // The length is given because the code starts with a zero byte; '-' is 45, so this is
            // the "0 45" of Alt+X.
            if (key == std::string("\0-", 2)) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    // _exit runs no destructors, so the block above closes first and the front end, Pc and log are
    // destroyed before it.
    _exit(0);
}

// A forked child runs the front end on the pane's terminal while the parent plays the user through
// tmux. The child reports through the log file: the parent waits for "ready", compares the pane,
// sends keys and a click, waits for the child to end and then reads the events.
TEST(FrontEndOnDevices, TerminalInATmuxPane) {
    if (std::getenv("TRELVIK_TEST_TMUX") == nullptr) {
        GTEST_SKIP() << "tmux not asked for (scripts/check-frontends)";
    }
    const std::string server = "trelvik-test-" + std::to_string(getpid());
    const auto tmux = [&](std::vector<std::string> args, std::string* output = nullptr) {
        args.insert(args.begin(), {"tmux", "-L", server});
        return run(args, output);
    };
    // sleep keeps the pane open without reading its terminal, which leaves the input to the child.
    ASSERT_EQ(tmux({"new-session", "-d", "-s", "t", "-x", "80", "-y", "25", "sleep 60"}), 0);
    std::string paneTty;
    std::string termName;
    tmux({"display", "-p", "-t", "t", "#{pane_tty}"}, &paneTty);
    tmux({"show", "-gv", "default-terminal"}, &termName);
    paneTty = paneTty.substr(0, paneTty.find('\n'));
    termName = termName.substr(0, termName.find('\n'));
    const auto log = std::filesystem::temp_directory_path() / (server + ".log");
    const pid_t child = fork();
    if (child == 0) runInPane(paneTty, termName, log);
    const auto logText = [&] {
        std::ifstream in(log);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    };
    EXPECT_TRUE(within(std::chrono::seconds(10), [&] {
        return logText().find("ready\n") != std::string::npos;
    })) << logText();
    // "ready" tells that the child has written its output, not that tmux has drawn it.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));

    // The pane shows the text snapshot (tmux drops the blanks at the ends of lines).
    std::string pane;
    tmux({"capture-pane", "-p", "-t", "t"}, &pane);
    std::string expected;
    std::istringstream snapshot(logText().substr(logText().find("snapshot\n") + 9));
    for (std::string line; std::getline(snapshot, line) && line != "ready";) {
        // For a blank line find_last_not_of gives npos, and npos + 1 wraps to 0, so the line
        // becomes empty.
        expected += line.substr(0, line.find_last_not_of(' ') + 1) + "\n";
    }
    EXPECT_EQ(pane, expected);

    tmux({"send-keys", "-t", "t", "F1", "F10", "NPage", "Home", "BTab", "C-r", "C-t", "a", "Q"});
    // A left press and its release on column 11, row 3 (xterm mouse report).
    tmux({"send-keys", "-t", "t", "-l", "\x1b[M +#"});
    // After ESC [ M come button, column and row, each plus 32: '+' is 43, column 11, and '#' is
    // 35, row 3. A space means button 0, the left press; '#' in its place is 3, the release.
    tmux({"send-keys", "-t", "t", "-l", "\x1b[M#+#"});
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    // Esc, then x typed apart as a person types them (within the second): Alt+X.
    tmux({"send-keys", "-t", "t", "Escape"});
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    tmux({"send-keys", "-t", "t", "x"});
    int status = 0;
    EXPECT_TRUE(within(std::chrono::seconds(20),
                       [&] { return waitpid(child, &status, WNOHANG) == child; }));
    tmux({"kill-server"});
    const std::string text = logText();
    std::filesystem::remove(log);
    std::istringstream events(text.substr(text.find("ready\n") + 6));
    std::string keys;
    // The child logs a held button on each turn, so one press can give several lines and only the
    // first is compared. The cell's centre is 10 * 8 + 4 = 84 across and 2 * 8 + 4 = 20 down.
    std::string clicks;
    for (std::string line; std::getline(events, line);) {
        (line.rfind("key", 0) == 0 ? keys : clicks) += line + "\n";
    }
    // Esc and x at the end are Alt+X.
    EXPECT_EQ(keys,
              "key 0 59\nkey 0 68\nkey 0 81\nkey 0 71\nkey 0 15\nkey 18\nkey 20\nkey 97\nkey 81\n"
              "key 0 45\n");
    // The centre of the cell in the driver's 8x8 text plane.
    EXPECT_EQ(clicks.substr(0, clicks.find('\n') + 1), "mouse 1 84 20\n");
}

}  // namespace
}  // namespace trelvik

#endif

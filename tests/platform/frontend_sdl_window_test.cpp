// SPDX-License-Identifier: GPL-3.0-or-later
// The window front end on SDL's dummy video driver: the picture in the window is the rendered
// Screen scaled into the 4:3 frame, and SDL input reaches the keyboard and mouse queues.
#if __has_include(<SDL.h>)

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "platform/display/render.h"
#include "platform/frontend/sdl/sdl_window.h"
#include "platform/keying/key_line_safety.h"
#include "platform/pc/pc.h"
#include "platform/time/clock.h"
#include "tests/platform/frontend_pictures.h"

namespace trelvik {
namespace {

class SdlWindow : public ::testing::Test {
  protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        frontEnd = std::make_unique<SdlWindowFrontEnd>(clock);
        ASSERT_EQ(frontEnd->error(), "");
        pc = std::make_unique<Pc>(clock, *frontEnd);
    }

    // Pumps until the condition holds; the window thread works at its own pace.
    template <typename Condition>
    bool pumpUntil(Condition condition) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < deadline) {
            frontEnd->pump(*pc);
            if (condition()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }

    static void pushKey(SDL_Keycode sym, Uint16 mod) {
        SDL_Event event{};
        event.type = SDL_KEYDOWN;
        event.key.keysym.sym = sym;
        event.key.keysym.mod = mod;
        SDL_PushEvent(&event);
    }
    static void pushText(const char* text) {
        SDL_Event event{};
        event.type = SDL_TEXTINPUT;
        SDL_strlcpy(event.text.text, text, sizeof event.text.text);
        SDL_PushEvent(&event);
    }
    static void pushButton(Uint32 type, Uint8 button, int x, int y) {
        SDL_Event event{};
        event.type = type;
        event.button.button = button;
        event.button.x = x;
        event.button.y = y;
        SDL_PushEvent(&event);
    }

    std::vector<std::string> keysRead(std::size_t count) {
        std::vector<std::string> keys;
        pumpUntil([&] {
            for (std::string key = pc->keyboard.readKey(); !key.empty();
                 key = pc->keyboard.readKey()) {
                keys.push_back(key);
            }
            return keys.size() >= count;
        });
        return keys;
    }

    SimulatedClock clock{0};
    std::unique_ptr<SdlWindowFrontEnd> frontEnd;
    std::unique_ptr<Pc> pc;
};

TEST_F(SdlWindow, ShowsTheRenderedScreenScaledIntoTheFrame) {
    for (const ScreenMode mode : {ScreenMode::TEXT_80X25, ScreenMode::GRAPHICS_640X350}) {
        Screen& screen = pc->screen;
        screen.setMode(mode);
        screen.setColour(14, 1);
        screen.locate(3, 10);
        screen.print("Trelvik \xdb\xc4 blink:");
        screen.setColour(16 + 12, 0);
        screen.print("QRV");
        if (screen.isGraphics()) {
            screen.circle(320, 200, 100, 10);
            screen.line(0, 349, 639, 0, 13);
        }
        const std::uint64_t before = frontEnd->framesDrawn();
        frontEnd->present(screen);
        pc->service();  // a frame held back by the rate limit goes out here
        ASSERT_TRUE(pumpUntil([&] { return frontEnd->framesDrawn() > before; }));
        RgbImage frame;
        ASSERT_TRUE(frontEnd->screenshot(frame));
        EXPECT_EQ(frame.width * 3, frame.height * 4) << "4:3 kept";
        EXPECT_EQ(frame.width % 640, 0) << "a whole scale factor";
        EXPECT_EQ(differingPixels(renderScreen(screen, true), frame), 0);
    }
}

TEST_F(SdlWindow, KeysAndTextReachReadKey) {
    pushKey(SDLK_F1, KMOD_NONE);
    pushText("a");
    // Alt+X comes as a key and its letter as text: one key, not two.
    pushKey(SDLK_x, KMOD_LALT);
    pushText("x");
    pushKey(SDLK_PAGEDOWN, KMOD_NONE);
    pushText("Q");
    const auto keys = keysRead(5);
    const std::string ext(1, '\0');
    EXPECT_EQ(keys, (std::vector<std::string>{ext + ";", "a", ext + "-", ext + "Q", "Q"}));
}

TEST_F(SdlWindow, ClosingTheWindowIsAltX) {
    int ended = 0;
    pc->keyboard.defineKeyTrap(21, KEY_FLAG_ALT, 45);
    pc->keyboard.onKeyTrap(21, [&] { ++ended; });
    pc->keyboard.keyTrapOn(21);
    SDL_Event event{};
    event.type = SDL_QUIT;
    SDL_PushEvent(&event);
    EXPECT_TRUE(pumpUntil([&] {
        pc->keyboard.dispatchTraps();
        return ended == 1;
    }));
}

TEST_F(SdlWindow, MouseMapsToTheModesPlaneAndAQuickClickIsSeenOnce) {
    // The dummy display gives a 640x480 window: the frame fills it.
    RgbImage frame;
    ASSERT_TRUE(frontEnd->screenshot(frame));
    ASSERT_EQ(frame.width, 640);
    struct Case {
        ScreenMode mode;
        int windowX;
        int windowY;
        int planeX;
        int planeY;
    };
    for (const Case& c : {Case{ScreenMode::TEXT_80X25, 320, 240, 320, 100},
                          Case{ScreenMode::TEXT_80X25, 639, 479, 639, 199},
                          Case{ScreenMode::GRAPHICS_640X350, 100, 240, 100, 175}}) {
        pc->screen.setMode(c.mode);
        pc->service();
        ASSERT_TRUE(pumpUntil([&] { return frontEnd->screenshot(frame); }));
        // Pressed and let go before the program polls.
        pushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, c.windowX, c.windowY);
        pushButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, c.windowX, c.windowY);
        ASSERT_TRUE(pumpUntil([&] { return pc->mouse.clickPending(); }));
        // Let the release arrive too: the window thread has taken every SDL event.
        ASSERT_TRUE(pumpUntil([] {
            return SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 0;
        }));
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        frontEnd->pump(*pc);
        const MouseReading first = pc->mouse.read();
        EXPECT_EQ(first.buttons, 1);
        EXPECT_EQ(first.x, c.planeX);
        EXPECT_EQ(first.y, c.planeY);
        frontEnd->pump(*pc);
        EXPECT_EQ(pc->mouse.read().buttons, 0);
    }
    // A held right button stays down for every read.
    pushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 10, 10);
    ASSERT_TRUE(pumpUntil([&] { return pc->mouse.clickPending(); }));
    for (int poll = 0; poll < 3; ++poll) {
        frontEnd->pump(*pc);
        EXPECT_EQ(pc->mouse.read().buttons, 2) << poll;
    }
}

TEST(SdlWindowEnd, AnEndingSignalEndsTheWaitForInputAtOnce) {
    // In a child, as the program's orderly end changes its signal handling: a SIGTERM during a
    // long wait for input ends the wait well within the end's two seconds of grace (else the
    // grace ends the child by the signal before it can say so).
    int report[2];
    ASSERT_EQ(::pipe(report), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(report[0]);
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        endRunsInOrderOnSignals();
        char said = 'n';
        {
            // The front end is closed before the child ends, its threads joined.
            SimulatedClock clock(0);
            SdlWindowFrontEnd frontEnd(clock);
            if (!frontEnd.error().empty()) ::_exit(3);
            frontEnd.waitForInput(1000);  // the wake-up is watched from the first wait on
            std::thread signaller([] {
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
                ::kill(::getpid(), SIGTERM);
            });
            frontEnd.waitForInput(60'000'000);
            said = endSignal() == SIGTERM ? 'y' : 'n';
            signaller.join();
        }
        if (::write(report[1], &said, 1) != 1) ::_exit(2);
        ::_exit(0);
    }
    ::close(report[1]);
    char said = 0;
    const ssize_t got = ::read(report[0], &said, 1);
    ::close(report[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_EQ(got, 1) << "the wait went on until the grace ended the child";
    EXPECT_EQ(said, 'y');
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

}  // namespace
}  // namespace trelvik

#endif

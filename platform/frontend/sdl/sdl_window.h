// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The window front end. The window, its events and its drawing live on a thread of their own
// that also created the window (as SDL requires); the program's thread only copies the Screen
// into a snapshot (when it looks different, at most 60 times a second) and takes the queued
// input. The window thread sleeps in SDL's event wait until an event, a snapshot or the next
// blink of blinking text.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/display/draw_pacing.h"
#include "platform/display/render.h"
#include "platform/display/screen.h"
#include "platform/frontend/sdl/picture_frame.h"
#include "platform/frontend/sdl/sdl_audio.h"
#include "platform/input/keyboard.h"
#include "platform/pc/front_end.h"

struct SDL_Window;
union SDL_Event;

namespace trelvik {

class Clock;

// Input seen by the window thread, for the program's thread to take in pump().
struct WindowInput {
    enum class Kind { KEY, MOUSE };
    Kind kind = Kind::KEY;
    KeyEvent key;
    int x = 0;  // mouse: the driver's plane
    int y = 0;
    int buttons = 0;     // mouse: the buttons held after this event
    bool press = false;  // mouse: a button went down
};

class SdlWindowFrontEnd : public FrontEnd {
  public:
    // Starts the window thread; check error() afterwards (empty when the window is open).
    explicit SdlWindowFrontEnd(Clock& clock);
    ~SdlWindowFrontEnd() override;

    const std::string& error() const { return error_; }

    std::string name() const override { return "sdl"; }
    void pump(Pc& pc) override;
    void waitForInput(std::int64_t timeoutMicros) override;
    void present(const Screen& screen) override;
    void soundOn(double frequencyHz) override;
    void soundOff() override;
    bool graphicsAvailable() const override { return true; }
    void finish(const Screen& screen) override;

    // The picture as it is in the window now (the 4:3 frame, blinking text shown); false
    // when the window is closed. Waits for the window thread.
    bool screenshot(RgbImage& image);
    // For tests: the audio of this window, null without a device.
    SdlAudio* audio() { return audio_.get(); }
    // For tests: the number of frames drawn so far.
    std::uint64_t framesDrawn();

  private:
    void run();
    bool openWindow();
    void closeWindow();
    void handle(const SDL_Event& event);
    void pushMouse(int windowX, int windowY, bool press);
    void draw(bool blinkOn);
    bool readFrame(RgbImage& image);
    void takeSnapshot(const Screen& screen, bool force);
    void wakeWindowThread();
    // The ending signal's wake-up, which the program thread's condition variable cannot see,
    // ends its wait for input.
    void watchEndSignal(int wakeFd);
    void stop();

    Clock& clock_;
    std::string error_;
    std::unique_ptr<SdlAudio> audio_;

    // Program thread only.
    std::uint64_t copiedVersion_ = 0;
    DrawPacing pacing_;
    const Screen* heldScreen_ = nullptr;    // the screen of a frame held back by the pacing
    std::shared_ptr<const Screen> copied_;  // the last one handed to the window thread
    int heldButtons_ = 0;
    bool finished_ = false;

    // Shared, under mutex_.
    std::mutex mutex_;
    std::condition_variable answered_;
    std::condition_variable inputCame_;
    std::shared_ptr<const Screen> pending_;
    std::vector<WindowInput> input_;
    bool stopping_ = false;
    bool endAsked_ = false;  // a signal asked the run to end: the wait for input ends too
    bool started_ = false;
    bool windowRunning_ = false;  // SDL is up on the window thread: it may be woken
    bool screenshotWanted_ = false;
    bool screenshotDone_ = false;
    bool screenshotOk_ = false;
    RgbImage* screenshotImage_ = nullptr;
    std::uint64_t framesDrawn_ = 0;

    // Window thread only.
    SDL_Window* window_ = nullptr;
    std::uint32_t wakeEvent_ = 0;   // set before the thread says it started
    bool eventWaitSleeps_ = false;  // the driver's event wait sleeps (it does not poll)
    RgbImage drawn_;                // the picture in the window now
    FrameRect drawnFrame_;          // where it is
    bool wholeFrame_ = true;        // the next draw covers the window (shown, exposed, resized)
    std::shared_ptr<const Screen> shown_;
    bool suppressText_ = false;
    int mouseButtons_ = 0;

    std::thread thread_;
    // Waits for the ending signal's wake-up (see watchEndSignal); started with the first wait
    // for input, stopped through its own pipe.
    std::thread endWatch_;
    int endWatchStop_[2] = {-1, -1};
};

}  // namespace trelvik

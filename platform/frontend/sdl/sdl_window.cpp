// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/frontend/sdl/sdl_window.h"

#include <SDL.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iostream>

#include "platform/frontend/sdl/frame_changes.h"
#include "platform/frontend/sdl/picture_frame.h"
#include "platform/frontend/sdl/sdl_key_map.h"
#include "platform/frontend/sdl_front_end.h"
#include "platform/keying/key_line_safety.h"
#include "platform/pc/pc.h"
#include "platform/time/clock.h"

namespace trelvik {

namespace {

// Runs an SDL window on a thread of its own and links it to the program's thread through state
// under mutex_. Pictures go one way: takeSnapshot() leaves a copy in pending_, run() takes it and
// draw() paints what changed. Input goes the other way: handle() and pushMouse() fill input_, and
// pump() empties it into the Pc. The window thread is woken by a user event, and it reports start,
// frames and screenshots through answered_. A further thread watches for the ending signal, and
// stop() joins both.
constexpr auto BLINK_INTERVAL = std::chrono::milliseconds(270);
constexpr Uint32 OTHER_DRIVERS_POLL_MILLIS = 4;
constexpr int TEXT_MOUSE_PLANE_HEIGHT = 200;  // the driver's 8x8 cells in text mode

// Foreground values from 16 up mark blinking text. run() asks once for each new snapshot, and
// without such a cell the blink timer causes no redraw.
bool anyBlinking(const Screen& screen) {
    for (int row = 1; row <= Screen::ROWS; ++row) {
        for (int column = 1; column <= Screen::COLUMNS; ++column) {
            if (screen.cell(row, column).foreground >= 16) return true;
        }
    }
    return false;
}

// Left is 1 and right is 2, so both held give 3; other buttons are dropped. The button events in
// handle() use the same bits.
int mouseButtonBits(Uint32 state) {
    int bits = 0;
    if ((state & SDL_BUTTON_LMASK) != 0) bits |= 1;
    if ((state & SDL_BUTTON_RMASK) != 0) bits |= 2;
    return bits;
}

}  // namespace

SdlWindowFrontEnd::SdlWindowFrontEnd(Clock& clock) : clock_(clock) {
    // Started in the body, not in the initialiser list, so all members exist before run() touches
    // them.
    thread_ = std::thread([this] { run(); });
    std::unique_lock<std::mutex> lock(mutex_);
    // started_ is set on success and on failure, so this wait ends either way. What openWindow()
    // wrote before it, such as error_ and wakeEvent_, can be read from here on.
    answered_.wait(lock, [this] { return started_; });
    if (!error_.empty()) {
        lock.unlock();
        thread_.join();
    }
}

SdlWindowFrontEnd::~SdlWindowFrontEnd() {
    stop();
}

// Runs from finish() and again from the destructor. The second call finds no joinable thread and
// descriptors already at -1, so it does nothing more.
void SdlWindowFrontEnd::stop() {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
        wakeWindowThread();
    }
    inputCame_.notify_all();
    if (thread_.joinable()) thread_.join();
    if (endWatch_.joinable()) {
        const char byte = 0;
        // The byte ends the poll in watchEndSignal(). The pipe is closed only after the join,
        // while nobody polls it any more.
        while (::write(endWatchStop_[1], &byte, 1) < 0 && errno == EINTR) {
        }
        endWatch_.join();
    }
    for (int& fd : endWatchStop_) {
        if (fd >= 0) ::close(fd);
        fd = -1;
    }
}

// Sleeps until the ending signal or stop() makes a descriptor readable. wakeFd is polled but not
// read here, so its readiness stays for others.
void SdlWindowFrontEnd::watchEndSignal(int wakeFd) {
    pollfd fds[2] = {{wakeFd, POLLIN, 0}, {endWatchStop_[0], POLLIN, 0}};
    while (::poll(fds, 2, -1) < 0 && errno == EINTR) {
    }
    // Only stop() called, so no end is reported.
    if ((fds[0].revents & POLLIN) == 0) return;
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        // Nothing clears this flag, so later waits for input return at once too.
        endAsked_ = true;
    }
    inputCame_.notify_all();
}

// --- window thread -------------------------------------------------------------------------

bool SdlWindowFrontEnd::openWindow() {
    // The program's own signal handlers stay (they drop the keying line).
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error_ = std::string("no display for the window: ") + SDL_GetError();
        return false;
    }
    // SDL falls back to drivers that show nothing; only a test asks for them by name.
    const std::string driver = SDL_GetCurrentVideoDriver();
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    // With SDL_VIDEODRIVER=dummy the dummy driver is accepted; with the variable unset, the same
    // driver counts as having no display.
    if ((driver == "offscreen" || driver == "dummy") && (asked == nullptr || driver != asked)) {
        error_ = "no display for the window (DISPLAY and WAYLAND_DISPLAY name none that opens)";
        SDL_Quit();
        return false;
    }
    // Starts at 1280x960 and shrinks to fit: a usable area of 1366x728 is too low for 960, so the
    // scale becomes 1 and the window 640x480. It never goes below 1, and stays 2 if the bounds are
    // unknown.
    int scale = 2;
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0) {
        while (scale > 1 && (640 * scale > usable.w || 480 * scale > usable.h)) --scale;
    }
    window_ = SDL_CreateWindow("Trelvik", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               640 * scale, 480 * scale, SDL_WINDOW_RESIZABLE);
    if (window_ == nullptr) {
        error_ = std::string("the window cannot be opened: ") + SDL_GetError();
        SDL_Quit();
        return false;
    }
    // Drawn into the window's own pixels, only where the picture changed; on X11 those go
    // straight to the server (SDL would otherwise put a renderer behind them, a software one
    // without a graphics card, presenting the whole window for every change).
    if (driver == "x11") SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_GetWindowSurface(window_) == nullptr) {
        error_ = std::string("the window cannot be drawn: ") + SDL_GetError();
        SDL_DestroyWindow(window_);
        window_ = nullptr;
        SDL_Quit();
        return false;
    }
    // Other drivers' event wait polls (SDL_Delay(1)): there the thread keeps its own pace.
    eventWaitSleeps_ = driver == "x11" || driver == "wayland";
    SDL_StartTextInput();
    wakeEvent_ = SDL_RegisterEvents(1);
    // SDL returns this value when no event numbers are left.
    if (wakeEvent_ == static_cast<Uint32>(-1)) wakeEvent_ = SDL_USEREVENT;
    audio_ = std::make_unique<SdlAudio>();
    // Missing sound is not an error: audio_ stays null, and soundOn() and soundOff() then do
    // nothing.
    if (!audio_->opened()) {
        std::cerr << program_invocation_short_name << ": no audio device (" << audio_->problem()
                  << "); running without sound\n";
        audio_.reset();
    }
    return true;
}

// The audio goes first, because SDL_Quit() shuts down all subsystems.
void SdlWindowFrontEnd::closeWindow() {
    audio_.reset();
    if (window_ != nullptr) SDL_DestroyWindow(window_);
    window_ = nullptr;
    SDL_Quit();
}

void SdlWindowFrontEnd::run() {
    const bool opened = openWindow();
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        started_ = true;
        windowRunning_ = opened;
    }
    answered_.notify_all();
    // openWindow() has already undone its own steps on failure, so closeWindow() is not needed.
    if (!opened) return;

    // An empty screen, so that draw() and pushMouse() have one to use before the first snapshot
    // comes.
    shown_ = std::make_shared<Screen>();
    bool blinkOn = true;
    bool dirty = true;
    bool blinking = false;
    auto nextBlink = std::chrono::steady_clock::now() + BLINK_INTERVAL;
    int waitMillis = 0;
    for (;;) {
        // Sleeps until an event, a wake from the program's thread, or the next blink.
        SDL_Event event;
        bool got = false;
        if (eventWaitSleeps_) {
            got = SDL_WaitEventTimeout(&event, waitMillis) != 0;
        } else {
            got = SDL_PollEvent(&event) != 0;
            // An empty poll is followed by a short sleep, except when a redraw is already due
            // (waitMillis 0).
            if (!got && waitMillis != 0) SDL_Delay(OTHER_DRIVERS_POLL_MILLIS);
        }
        if (got) {
            // The whole queue is emptied before drawing, so a burst of events costs one redraw.
            do {
                handle(event);
                // A resize or exposure can invalidate the window's pixels, so comparing with the
                // last picture is not enough.
                if (event.type == SDL_WINDOWEVENT) dirty = wholeFrame_ = true;
            } while (SDL_PollEvent(&event) != 0);
        }
        bool wantShot = false;
        RgbImage* shotImage = nullptr;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            if (stopping_) {
                // Cleared under the mutex that wakeWindowThread() needs, so no wake is pushed once
                // SDL is being closed.
                windowRunning_ = false;
                break;
            }
            if (pending_) {
                // The move leaves pending_ null, so each snapshot is taken once. If several came
                // since the last pass, only the newest is here.
                shown_ = std::move(pending_);
                blinking = anyBlinking(*shown_);
                dirty = true;
            }
            wantShot = screenshotWanted_;
            // Points to the image of the caller blocked in screenshot(), which stays valid until
            // screenshotDone_ is set. That lets readFrame() fill it without the mutex.
            shotImage = screenshotImage_;
        }
        const auto now = std::chrono::steady_clock::now();
        if (now >= nextBlink) {
            blinkOn = !blinkOn;
            nextBlink = now + BLINK_INTERVAL;
            if (blinking) dirty = true;
        }
        if (wantShot) {
            // Drawn again with blinking text shown and read back from the window.
            draw(true);
            const bool ok = readFrame(*shotImage);
            {
                const std::lock_guard<std::mutex> lock(mutex_);
                screenshotWanted_ = false;
                screenshotDone_ = true;
                screenshotOk_ = ok;
                ++framesDrawn_;
            }
            answered_.notify_all();
            // The shot was drawn with blinking text visible; if the blink is in its off phase, the
            // window has to be put back.
            dirty = !blinkOn;
        } else if (dirty) {
            draw(blinkOn);
            dirty = false;
            {
                const std::lock_guard<std::mutex> lock(mutex_);
                ++framesDrawn_;
            }
            answered_.notify_all();
        }
        // Without blinking text nothing is due until something happens.
        waitMillis = -1;
        if (dirty) {
            waitMillis = 0;
        } else if (blinking) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                nextBlink - std::chrono::steady_clock::now());
            // The cast cuts off fractions: 12.7 ms left counts as 12, and the added 1 makes the
            // wait 13, so it does not end just before the blink. The lower limit of 1 keeps an
            // overdue blink from giving a negative value, which would mean waiting without end.
            waitMillis = static_cast<int>(std::max<std::int64_t>(left.count() + 1, 1));
        }
    }
    closeWindow();
}

void SdlWindowFrontEnd::draw(bool blinkOn) {
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (surface == nullptr) return;
    RgbImage image = renderScreen(*shown_, blinkOn);
    const FrameRect frame = fitPictureFrame(surface->w, surface->h);
    // The comparison by rectangles only holds if the picture has the same size and sits in the
    // same place as last time.
    const bool whole = wholeFrame_ || image.width != drawn_.width ||
                       image.height != drawn_.height || frame != drawnFrame_;
    std::vector<FrameRect> rects;
    if (whole) {
        // Also blackens the bars around the frame, which the loops below do not touch.
        SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
        rects.push_back(frame);
    } else {
        rects = changedFrameRects(drawn_, image, frame);
    }
    if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
    const int bytes = surface->format->BytesPerPixel;
    // Runs of one colour are converted once. ~0u is no 24-bit colour, so the first such pixel is
    // always converted.
    std::uint32_t lastRgb = ~0u;
    Uint32 lastPixel = 0;
    for (const FrameRect& rect : rects) {
        for (int y = rect.y; y < rect.y + rect.height; ++y) {
            const int pictureY = pictureCoordinate(y - frame.y, frame.height, image.height);
            const std::uint32_t* source =
                image.pixels.data() + static_cast<std::size_t>(pictureY) * image.width;
            auto* target =
                static_cast<Uint8*>(surface->pixels) + static_cast<std::size_t>(y) * surface->pitch;
            for (int x = rect.x; x < rect.x + rect.width; ++x) {
                const std::uint32_t rgb =
                    source[pictureCoordinate(x - frame.x, frame.width, image.width)];
                if (rgb != lastRgb) {
                    lastRgb = rgb;
                    lastPixel = SDL_MapRGB(surface->format, (rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF,
                                           rgb & 0xFF);
                }
                // A pixel may take fewer than four bytes, so only the format's own count is
                // copied.
                std::memcpy(target + static_cast<std::size_t>(x) * bytes, &lastPixel, bytes);
            }
        }
    }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    if (whole) {
        SDL_UpdateWindowSurface(window_);
    } else if (!rects.empty()) {
        std::vector<SDL_Rect> update;
        for (const FrameRect& rect : rects)
            update.push_back({rect.x, rect.y, rect.width, rect.height});
        SDL_UpdateWindowSurfaceRects(window_, update.data(), static_cast<int>(update.size()));
    }
    // Kept as the base for the next comparison. The early return for a missing surface leaves it
    // and wholeFrame_ as they were, so an unpainted picture is not taken for a shown one.
    drawn_ = std::move(image);
    drawnFrame_ = frame;
    wholeFrame_ = false;
}

// Reads the pixels back from the window's surface, so the image has the frame's size in the
// window, not the size of the rendered picture. The bars around the frame are left out.
bool SdlWindowFrontEnd::readFrame(RgbImage& image) {
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (surface == nullptr) return false;
    const FrameRect frame = fitPictureFrame(surface->w, surface->h);
    image.width = frame.width;
    image.height = frame.height;
    image.pixels.assign(static_cast<std::size_t>(frame.width) * frame.height, 0);
    if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
    const int bytes = surface->format->BytesPerPixel;
    for (int y = 0; y < frame.height; ++y) {
        const auto* source = static_cast<const Uint8*>(surface->pixels) +
                             static_cast<std::size_t>(frame.y + y) * surface->pitch;
        for (int x = 0; x < frame.width; ++x) {
            // Zeroed first, because the copy may fill fewer than four bytes.
            Uint32 pixel = 0;
            std::memcpy(&pixel, source + static_cast<std::size_t>(frame.x + x) * bytes, bytes);
            Uint8 r = 0, g = 0, b = 0;
            SDL_GetRGB(pixel, surface->format, &r, &g, &b);
            // Packed as 0xRRGGBB, the order draw() takes apart: 255, 128, 0 becomes 0xFF8000.
            image.pixels[static_cast<std::size_t>(y) * frame.width + x] =
                static_cast<std::uint32_t>(r) << 16 | static_cast<std::uint32_t>(g) << 8 | b;
        }
    }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    return true;
}

// Runs on the window thread. Keys are gathered in made without the mutex and queued in one step at
// the end; mouse events are queued by pushMouse(), which locks for itself. The wake event falls to
// the default case, as its work is done once it ends the wait.
void SdlWindowFrontEnd::handle(const SDL_Event& event) {
    std::vector<WindowInput> made;
    switch (event.type) {
        case SDL_QUIT: {
            // Closing the window is Alt+X: the program ends the way it always does.
            WindowInput input;
            const SDL_Keymod mod = SDL_GetModState();
            keyEventForName("Alt+X", (mod & KMOD_CAPS) != 0, (mod & KMOD_NUM) != 0, input.key);
            made.push_back(std::move(input));
            break;
        }
        case SDL_KEYDOWN: {
            WindowInput input;
            const SDL_Keycode sym = event.key.keysym.sym;
            // This result sets suppressText_ anew on each press: Alt+x (120) turns it on, F1 or a
            // plain letter turns it off. A suppression that no text used up therefore does not
            // swallow later typing.
            const bool taken = keyEventForSdlKey(sym, event.key.keysym.mod, input.key);
            // Alt+letter and Ctrl+letter may still send their letter as text.
            suppressText_ = taken && sym >= ' ' && sym < 127;
            if (taken) made.push_back(std::move(input));
            break;
        }
        case SDL_TEXTINPUT: {
            // The text of a key already taken as Alt+letter or Ctrl+letter is not typed again.
            if (suppressText_) {
                suppressText_ = false;
                break;
            }
            for (KeyEvent& key : keyEventsForSdlText(event.text.text, SDL_GetModState())) {
                WindowInput input;
                input.key = std::move(key);
                made.push_back(std::move(input));
            }
            break;
        }
        case SDL_MOUSEMOTION:
            // Motion events carry the full button state, which replaces the one tracked from
            // single presses.
            mouseButtons_ = mouseButtonBits(event.motion.state);
            pushMouse(event.motion.x, event.motion.y, false);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            const int bit = event.button.button == SDL_BUTTON_LEFT    ? 1
                            : event.button.button == SDL_BUTTON_RIGHT ? 2
                                                                      : 0;
            if (bit == 0) break;
            const bool down = event.type == SDL_MOUSEBUTTONDOWN;
            // Updated before pushMouse() copies it. With right held (2), a left press gives 3 and
            // its release gives 2 again.
            mouseButtons_ = down ? (mouseButtons_ | bit) : (mouseButtons_ & ~bit);
            pushMouse(event.button.x, event.button.y, down);
            break;
        }
        default:
            break;
    }
    if (made.empty()) return;
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        for (WindowInput& input : made) input_.push_back(std::move(input));
    }
    inputCame_.notify_all();
}

void SdlWindowFrontEnd::pushMouse(int windowX, int windowY, bool press) {
    // Mouse positions are in window units, which may differ from the renderer's pixels.
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(window_, &width, &height);
    const FrameRect frame = fitPictureFrame(width, height);
    // On the 200-line text plane each row is 8 high, so y 16 to 23 is the third row. Graphics
    // screens use their own height.
    const int planeHeight = shown_->isGraphics() ? shown_->pixelHeight() : TEXT_MOUSE_PLANE_HEIGHT;
    const PlanePoint point =
        planePointForWindow(frame, windowX, windowY, shown_->pixelWidth(), planeHeight);
    WindowInput input;
    input.kind = WindowInput::Kind::MOUSE;
    input.x = point.x;
    input.y = point.y;
    input.buttons = mouseButtons_;
    input.press = press;
    const std::lock_guard<std::mutex> lock(mutex_);
    input_.push_back(std::move(input));
}

// --- program thread ------------------------------------------------------------------------

void SdlWindowFrontEnd::waitForInput(std::int64_t timeoutMicros) {
    // A frame held back by the pacing is copied when due, if it shows anything new.
    if (pacing_.holding() && copied_ && heldScreen_ != nullptr &&
        copied_->looksLike(*heldScreen_)) {
        pacing_.letGo();
    }
    timeoutMicros = pacing_.waitMicros(timeoutMicros, std::chrono::steady_clock::now());
    // The pipe has to exist before the thread that polls it. The joinable() test keeps later waits
    // from starting another one, and if the pipe cannot be made the next wait tries again.
    if (const int wakeFd = endSignalWakeFd();
        wakeFd >= 0 && !endWatch_.joinable() && ::pipe2(endWatchStop_, O_CLOEXEC) == 0) {
        endWatch_ = std::thread([this, wakeFd] { watchEndSignal(wakeFd); });
    }
    std::unique_lock<std::mutex> lock(mutex_);
    // The condition is tested before sleeping, so input queued earlier ends the wait at once.
    inputCame_.wait_for(lock, std::chrono::microseconds(timeoutMicros),
                        [this] { return stopping_ || endAsked_ || !input_.empty(); });
}

void SdlWindowFrontEnd::pump(Pc& pc) {
    // A frame skipped by the rate limit is copied here once it is due.
    takeSnapshot(pc.screen, false);
    // Held buttons stay down once a read has seen the press.
    if (heldButtons_ != 0 && !pc.mouse.clickPending()) pc.mouse.setButtons(heldButtons_);
    std::vector<WindowInput> taken;
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        // Swapping keeps the lock short: the window thread can queue more input while this batch
        // is handed on.
        taken.swap(input_);
    }
    for (WindowInput& input : taken) {
        if (input.kind == WindowInput::Kind::KEY) {
            pc.keyboard.push(std::move(input.key));
            continue;
        }
        // If left goes down and up before this pump, the inputs carry buttons 1 and 0. The second
        // only moves the pointer while the click is pending, and heldButtons_ ends at 0, so the
        // next pump presses nothing.
        heldButtons_ = input.buttons;
        if (input.press) {
            // Seen by at least one read even when the button is let go before the next poll.
            pc.mouse.click(input.x, input.y, input.buttons);
        } else {
            pc.mouse.moveTo(input.x, input.y);
            if (!pc.mouse.clickPending()) pc.mouse.setButtons(input.buttons);
        }
    }
}

void SdlWindowFrontEnd::present(const Screen& screen) {
    takeSnapshot(screen, false);
}

// Passes a screen on only if its version is new, the pacing allows it and it looks different from
// the last copy.
void SdlWindowFrontEnd::takeSnapshot(const Screen& screen, bool force) {
    if (copied_ && screen.version() == copiedVersion_) return;
    // Only the address is kept, for waitForInput() to compare with, so the screen has to live on
    // while its frame is held back.
    heldScreen_ = &screen;
    if (!pacing_.drawNow(std::chrono::steady_clock::now(), force)) return;
    // Left unchanged when the pacing refuses, so the next pump() tries again. It is set before the
    // comparison below, so a version that looks the same is compared only once.
    copiedVersion_ = screen.version();
    // A redraw of what is shown already (the same text again, a bar at the same height) is
    // not drawn again.
    if (copied_ && copied_->looksLike(screen)) return;
    // Both threads share this copy, and its contents need no lock because it is const.
    copied_ = std::make_shared<const Screen>(screen);
    const std::lock_guard<std::mutex> lock(mutex_);
    pending_ = copied_;
    wakeWindowThread();
}

void SdlWindowFrontEnd::wakeWindowThread() {
    // Under mutex_: the window thread ends SDL only after it has said so under it.
    if (!windowRunning_) return;
    SDL_Event wake{};
    wake.type = wakeEvent_;
    // SDL allows pushing events from other threads.
    SDL_PushEvent(&wake);
}

void SdlWindowFrontEnd::soundOn(double frequencyHz) {
    if (audio_) audio_->schedule(clock_.steadyMicros(), frequencyHz);
}

// A frequency of 0 stands for silence in the schedule.
void SdlWindowFrontEnd::soundOff() {
    if (audio_) audio_->schedule(clock_.steadyMicros(), 0.0);
}

std::uint64_t SdlWindowFrontEnd::framesDrawn() {
    const std::lock_guard<std::mutex> lock(mutex_);
    return framesDrawn_;
}

bool SdlWindowFrontEnd::screenshot(RgbImage& image) {
    std::unique_lock<std::mutex> lock(mutex_);
    // After stop() no thread is left to answer, and the wait below would not end.
    if (!thread_.joinable() || stopping_) return false;
    screenshotImage_ = &image;
    screenshotWanted_ = true;
    screenshotDone_ = false;
    wakeWindowThread();
    // The wait releases the mutex, which run() needs to see the request and to answer it.
    answered_.wait(lock, [this] { return screenshotDone_; });
    screenshotImage_ = nullptr;
    return screenshotOk_;
}

void SdlWindowFrontEnd::finish(const Screen& screen) {
    if (finished_) return;
    finished_ = true;
    // Forced, so the pacing cannot hold back the last picture. run() takes pending_ in the same
    // locked step as the screenshot request, so the shot below shows this screen.
    takeSnapshot(screen, true);
    if (const char* path = std::getenv("TRELVIK_SDL_SCREENSHOT"); path != nullptr && *path != 0) {
        RgbImage image;
        if (!screenshot(image) || !writePng(path, image)) {
            std::cerr << program_invocation_short_name
                      << ": the window's screenshot could not be written to " << path << "\n";
        }
    }
    // Comes last, because screenshot() needs the window thread.
    stop();
}

std::unique_ptr<FrontEnd> makeSdlFrontEnd(const PlatformOptions&, Clock& clock,
                                          std::string& error) {
    // The constructor returns only after the window has opened or failed, so error() is final
    // here.
    auto frontEnd = std::make_unique<SdlWindowFrontEnd>(clock);
    if (!frontEnd->error().empty()) {
        error = frontEnd->error();
        return nullptr;
    }
    return frontEnd;
}

}  // namespace trelvik

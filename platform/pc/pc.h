// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The virtual PC the program runs on: every device in one object, handed by reference to the
// code above platform/. service() is the "between any two steps" point: the front end's input
// is taken in and trapped keys are dispatched; the console helpers call it at every print,
// key read, mouse poll, clock read and wait.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/audio/audio_input.h"
#include "platform/display/screen.h"
#include "platform/input/keyboard.h"
#include "platform/input/mouse.h"
#include "platform/keying/audio_keying_line.h"
#include "platform/keying/keying_line.h"
#include "platform/pc/devices.h"
#include "platform/pc/front_end.h"
#include "platform/pc/options.h"
#include "platform/rig/rig.h"
#include "platform/rig/rig_guard.h"
#include "platform/sound/audio_playback.h"
#include "platform/sound/speaker.h"
#include "platform/time/clock.h"

namespace trelvik {

inline constexpr int COM1_ADDRESS = 1020;
inline constexpr int COM2_ADDRESS = 764;

class Pc {
  public:
    Pc(Clock& clock, FrontEnd& frontEnd, PlatformOptions options = {});
    ~Pc();
    Pc(const Pc&) = delete;
    Pc& operator=(const Pc&) = delete;

    Screen screen;
    Keyboard keyboard;
    Mouse mouse;
    Clock& clock;
    FrontEnd& frontEnd;
    Speaker speaker;
    Random random;
    std::unique_ptr<Printer> printer;
    std::unique_ptr<Shell> shell;
    std::unique_ptr<Memory> memory;
    PlatformOptions options;
    // Opens the sound output of `--keying audio`; set by programs that have one (the SDL one).
    AudioOutputOpener audioOutputOpener = nullptr;
    // The receiver's audio of --receive-audio or --receive-wav; null without either.
    std::unique_ptr<AudioInput> audioInput;
    using AudioInputOpener = std::unique_ptr<AudioInput> (*)(const std::string& deviceName,
                                                             std::string& problem);
    // Opens audioInput as the options say, a sound input through opener (a WAV file is read on
    // this PC's clock from now on). False with the reason when it cannot be opened.
    bool openAudioInput(AudioInputOpener opener, std::string& problem);
    // The sound output of slowed playback, opened on first use through audioPlaybackOpener (set
    // by programs with a window or terminal); without one a RecordingPlayback that sounds nowhere
    // (headless runs). Null, with the reason in problem, when the opener fails.
    using AudioPlaybackOpener = std::unique_ptr<AudioPlayback> (*)(std::string& problem);
    AudioPlaybackOpener audioPlaybackOpener = nullptr;
    AudioPlayback* audioPlayback(std::string& problem);

    // Pump the front end, present the screen when due, dispatch traps. Once a signal has asked
    // for the end (see key_line_safety.h), throws EndOnSignal unless the end is under way.
    void service();
    // The run's closing steps are running (its end-of-run records being written): a signal
    // lets them finish instead of cutting them short. A new run clears it.
    void setEndUnderWay(bool on) { endUnderWay_ = on; }
    // An input poll found nothing: let the front end feed input or time pass, then service().
    // On the real clock this waits for input up to the next whole second of the clock.
    void idle();
    // A loop with something due sooner (a beep, a bar's next step) asks the next idle() to
    // return within micros; the shortest ask since the last idle() holds.
    void wakeWithin(std::int64_t micros);
    // Inside the keyer's element chain no service turn and no idle advance may happen.
    void setInElementChain(bool on) { inElementChain_ = on; }

    // The keying line behind a port address (1020 COM1, 764 COM2), opened on first use from the
    // options' device; a recording line when the options ask for one (headless runs); a null
    // line (and failure() set) when the device cannot be opened. `--keying audio[:HZ]` adds the
    // audio tone line; with serial too, both are keyed together.
    KeyingLine& keyingLine(int portAddress);
    void setKeyingLine(int portAddress, std::unique_ptr<KeyingLine> line);
    // Why the line behind portAddress cannot key ("" when it can or was never opened).
    std::string keyingLineProblem(int portAddress) const;
    // Writes 0 to every opened line and takes the rig's PTT off.
    void forceKeyUp();

    // The rig of --rig (made on first use; no rig control without it). Headless runs on the
    // simulated clock record its PTT requests in ptt.tsv of the snapshot folder.
    Rig& rig();
    void setRig(std::unique_ptr<Rig> rig);
    // At the program's end (every way it ends): the key up and PTT off, confirmed by the rig,
    // or else taken off by the rig guard's own connection. "" when PTT is known to be off (or
    // never went through the rig), else what to tell; a second call gives the same answer.
    std::string takePttOffAtTheEnd();

    // Whether the machine model byte is that of an XT; on Linux, always AT.
    int machineModelByte() const { return 0xFC; }

  private:
    std::unique_ptr<KeyingLine> makeKeyingLine(int portAddress);
    std::unique_ptr<KeyingLine>* lineSlot(int portAddress);
    bool inElementChain_ = false;
    bool endUnderWay_ = false;
    std::int64_t wakeAtSteady_ = -1;  // steady micros an idle() must return by; -1 none
    std::uint64_t presentedVersion_ = ~std::uint64_t{0};
    std::unique_ptr<KeyingLine> com1_;
    std::unique_ptr<KeyingLine> com2_;
    std::unique_ptr<KeyingLine> otherPort_;
    std::unique_ptr<AudioPlayback> playback_;
    std::string playbackProblem_;
    bool pttEnded_ = false;
    std::string pttEndProblem_;
    std::unique_ptr<RigPttGuard> rigGuard_;  // kill -9 and crashes: PTT off from outside
    std::unique_ptr<Rig> rig_;               // last, so it is gone before the lines it follows
};

}  // namespace trelvik

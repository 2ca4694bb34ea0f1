// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/pc/pc.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <vector>

#include "platform/audio/wav_input.h"
#include "platform/frontend/headless.h"
#include "platform/keying/combined_keying_line.h"
#include "platform/keying/key_line_safety.h"
#include "platform/pc/program_exit.h"
#include "platform/rig/rig_hamlib.h"
#include "platform/rig/rig_recording.h"
#include "platform/rig/rig_thread.h"

namespace trelvik {

namespace {

// Carries the virtual PC's turn between two steps, its waits and its devices opened on first use.
// service() takes in input, shows a changed screen and dispatches traps; idle() lets time pass
// first and then ends in service(). Keying lines sit in three slots which keyingLine() fills from
// the options, and rig() makes the rig the same way, so a run that never keys opens neither.
// Letting go runs through forceKeyUp(), shared by the destructor and takePttOffAtTheEnd(), which
// then waits for the rig's confirmation.
constexpr double DEFAULT_AUDIO_KEYING_HZ = 1000.0;
// The rig's confirmation twice and the guard's rigctl, each bounded on its own.
constexpr unsigned PTT_END_SECONDS = 10;

}  // namespace

Pc::Pc(Clock& clockRef, FrontEnd& frontEndRef, PlatformOptions optionsValue)
    : clock(clockRef),
      frontEnd(frontEndRef),
      speaker(clockRef, frontEndRef),
      printer(std::make_unique<SystemPrinter>("PRN.TXT")),
      shell(std::make_unique<Shell>()),
      memory(std::make_unique<Memory>()),
      options(std::move(optionsValue)) {
    // Keying lines and the rig are made on first use, so the handlers stand before any key can go
    // down.
    installKeyLineSignalHandlers();
}

Pc::~Pc() {
    forceKeyUp();
    // The headless front end was given plain pointers to the recording lines in makeKeyingLine().
    // They are withdrawn here, before the slots that own the lines are destroyed.
    if (auto* headless = dynamic_cast<HeadlessFrontEnd*>(&frontEnd)) {
        for (auto* slot : {&com1_, &com2_}) {
            if (auto* recording = dynamic_cast<RecordingKeyingLine*>(slot->get())) {
                headless->forgetKeying(recording);
            }
        }
    }
}

bool Pc::openAudioInput(AudioInputOpener opener, std::string& problem) {
    // A recording goes before a sound input if both are set. With neither, the call succeeds and
    // audioInput stays null.
    if (!options.receiveWav.empty()) {
        audioInput = WavFileInput::open(options.receiveWav, clock, problem);
        if (audioInput) return true;
        problem = "--receive-wav " + problem;
        return false;
    }
    if (!options.receiveAudio) return true;
    if (opener == nullptr) {
        problem = "--receive-audio: this program has no sound input";
        return false;
    }
    audioInput = opener(options.receiveAudioDevice, problem);
    if (audioInput) return true;
    problem = "--receive-audio: " + problem;
    return false;
}

AudioPlayback* Pc::audioPlayback(std::string& problem) {
    // A failure is remembered in playbackProblem_, so a failed opener is not tried again and later
    // calls give the same reason.
    if (!playback_ && playbackProblem_.empty()) {
        if (audioPlaybackOpener == nullptr) {
            playback_ = std::make_unique<RecordingPlayback>(clock);
        } else {
            playback_ = audioPlaybackOpener(playbackProblem_);
            // A reason is filled in if the opener gave none; with an empty one the next call would
            // try to open again.
            if (!playback_ && playbackProblem_.empty()) playbackProblem_ = "no sound output";
        }
    }
    problem = playbackProblem_;
    return playback_.get();
}

void Pc::service() {
    // This comes before the signal check too, so EndOnSignal is not thrown inside an element chain
    // but at the first turn after it.
    if (inElementChain_) return;
    // The signal's handler has lifted the key; the run ends here, between two steps.
    if (endSignal() != 0 && !endUnderWay_) throw EndOnSignal{};
    frontEnd.pump(*this);
    if (screen.version() != presentedVersion_) {
        presentedVersion_ = screen.version();
        frontEnd.present(screen);
    }
    keyboard.dispatchTraps();
}

void Pc::idle() {
    if (inElementChain_) return;
    frontEnd.idle(*this);
    if (clock.simulated()) {
        clock.idle();
    } else {
        // Until input comes, but no later than the next second of the clock (what the screens
        // show and the periods turn on) or what a loop asked for.
        const std::int64_t toNextSecond = MICROS_PER_SECOND - clock.utcMicros() % MICROS_PER_SECOND;
        // At 300,000 micros into a second, 700,000 remain and the timeout is 700,100: the extra
        // 100 put the wake just past the turn of the second.
        std::int64_t timeout = toNextSecond + 100;
        if (wakeAtSteady_ >= 0) {
            // An ask already overdue gives 0, and one later than the next second is cut to that
            // second.
            timeout = std::clamp<std::int64_t>(wakeAtSteady_ - clock.steadyMicros(), 0, timeout);
        }
        frontEnd.waitForInput(timeout);
    }
    // An ask holds for one idle() only; a loop that still needs it must ask again before the next.
    wakeAtSteady_ = -1;
    service();
}

void Pc::wakeWithin(std::int64_t micros) {
    const std::int64_t at = clock.steadyMicros() + std::max<std::int64_t>(micros, 0);
    // At steady 1,000,000 an ask for 50,000 sets 1,050,000; a further ask for 20,000 moves it to
    // 1,020,000, while one for 80,000 changes nothing.
    if (wakeAtSteady_ < 0 || at < wakeAtSteady_) wakeAtSteady_ = at;
}

std::unique_ptr<KeyingLine>* Pc::lineSlot(int portAddress) {
    if (portAddress == COM1_ADDRESS) return &com1_;
    if (portAddress == COM2_ADDRESS) return &com2_;
    return &otherPort_;
}

KeyingLine& Pc::keyingLine(int portAddress) {
    std::unique_ptr<KeyingLine>& slot = *lineSlot(portAddress);
    if (!slot) slot = makeKeyingLine(portAddress);
    // The reference holds until setKeyingLine() replaces the line in this slot.
    return *slot;
}

std::unique_ptr<KeyingLine> Pc::makeKeyingLine(int portAddress) {
    if (portAddress != COM1_ADDRESS && portAddress != COM2_ADDRESS) {
        return std::make_unique<UnavailableKeyingLine>("no serial port at address " +
                                                       std::to_string(portAddress));
    }
    if (frontEnd.name() == "headless" && clock.simulated()) {
        // Times from the clock's start, which is steady 0 on the simulated clock.
        auto recording = std::make_unique<RecordingKeyingLine>(clock, 0);
        if (auto* headless = dynamic_cast<HeadlessFrontEnd*>(&frontEnd)) {
            headless->recordKeying(recording.get());
        }
        return recording;
    }
    std::vector<std::unique_ptr<KeyingLine>> lines;
    for (const std::string& item : options.keying) {
        if (item == "serial") {
            const std::string& device =
                portAddress == COM1_ADDRESS ? options.com1Device : options.com2Device;
            try {
                lines.push_back(std::make_unique<SerialKeyingLine>(device));
            } catch (const std::runtime_error& error) {
                // A device that fails to open becomes a line carrying the reason, so the other
                // items of the list are still made.
                lines.push_back(std::make_unique<UnavailableKeyingLine>(error.what()));
            }
        } else if (item == "audio" || item.rfind("audio:", 0) == 0) {
            ToneShape shape;
            // The number starts after the six characters of "audio:". "audio:650" gives 650 Hz;
            // "audio", "audio:" and "audio:x" give 0 and so the default of 1000 Hz.
            const double hz = item == "audio" ? 0.0 : std::strtod(item.c_str() + 6, nullptr);
            shape.toneHz = hz > 0.0 ? hz : DEFAULT_AUDIO_KEYING_HZ;
            auto audio = std::make_unique<AudioKeyingLine>(clock, shape);
            audio->open(audioOutputOpener);
            lines.push_back(std::move(audio));
        }
    }
    if (lines.empty()) return std::make_unique<NullKeyingLine>();
    if (lines.size() == 1) return std::move(lines.front());
    return std::make_unique<CombinedKeyingLine>(std::move(lines));
}

void Pc::setKeyingLine(int portAddress, std::unique_ptr<KeyingLine> line) {
    std::unique_ptr<KeyingLine>& slot = *lineSlot(portAddress);
    if (slot) {
        // The old line is released before it is destroyed, or the key could stay down with nothing
        // left to lift it. A null line empties the slot, and the next keyingLine() opens one from
        // the options again.
        slot->write(0);
        auto* headless = dynamic_cast<HeadlessFrontEnd*>(&frontEnd);
        auto* recording = dynamic_cast<RecordingKeyingLine*>(slot.get());
        if (headless != nullptr && recording != nullptr) headless->forgetKeying(recording);
    }
    slot = std::move(line);
}

std::string Pc::keyingLineProblem(int portAddress) const {
    // Only looks, never opens. The choice of slot repeats lineSlot(), which is not const.
    const std::unique_ptr<KeyingLine>& slot = portAddress == COM1_ADDRESS   ? com1_
                                              : portAddress == COM2_ADDRESS ? com2_
                                                                            : otherPort_;
    return slot ? slot->failure() : std::string();
}

void Pc::forceKeyUp() {
    for (auto* slot : {&com1_, &com2_, &otherPort_}) {
        if (*slot && (*slot)->lastValue() != 0) (*slot)->write(0);
    }
    forceAllKeyingLinesUp();
    // Tests rig_ rather than calling rig(), which would make a rig just to release it. PTT goes
    // off after the key is up.
    if (rig_ && rig_->pttAsked()) rig_->setPtt(false);
}

Rig& Pc::rig() {
    if (rig_) return *rig_;
    if (options.rig.model == 0) {
        rig_ = std::make_unique<NoRig>();
        return *rig_;
    }
    // Declared ahead of rig_, the guard is also destroyed after it.
    if (options.rig.pttRig) rigGuard_ = std::make_unique<RigPttGuard>(options.rig);
    rig_ = std::make_unique<ThreadedRig>(std::make_unique<HamlibRigLink>(options.rig),
                                         options.rig.pttRig);
    if (frontEnd.name() == "headless" && clock.simulated()) {
        const std::string tsv = (std::filesystem::path(options.snapDir) / "ptt.tsv").string();
        // The recorder takes over the threaded rig and its place in rig_, so callers reach the rig
        // through it.
        rig_ = std::make_unique<RecordingRig>(clock, 0, std::move(rig_), tsv);
    }
    return *rig_;
}

std::string Pc::takePttOffAtTheEnd() {
    forceKeyUp();
    // Without a rig pttEnded_ stays false, so a rig made later is still seen to by the next call.
    if (!rig_ || pttEnded_) return pttEndProblem_;
    pttEnded_ = true;
    // An end by a signal waits for this, within bounds, before its own grace runs out.
    const ExtendedOrderlyEnd longer(PTT_END_SECONDS);
    if (rig_->endPtt()) return {};
    // Tried only when the rig did not confirm, since it uses the guard up. Its default wait of 5
    // seconds fits within PTT_END_SECONDS.
    if (rigGuard_ && rigGuard_->takePttOff()) return {};
    const std::string why = rig_->problem();
    pttEndProblem_ = "PTT could not be confirmed off" + (why.empty() ? "" : " (" + why + ")");
    return pttEndProblem_;
}

void Pc::setRig(std::unique_ptr<Rig> rig) {
    // The outgoing rig is released first, as forceKeyUp() reaches only the one in rig_. After a
    // null rig, rig() makes one from the options again.
    if (rig_ && rig_->pttAsked()) rig_->setPtt(false);
    rig_ = std::move(rig);
}

}  // namespace trelvik

/*
 * Ties the devices of a PC together and routes port addresses to the keying lines behind them.
 * service() moves input in, presents the screen if its version changed, then runs keyboard traps;
 * idle() lets the front end and the clock wait and ends in service(). Both return at once while an
 * element chain is running. Keying lines are made from the options on first use and stay in their
 * slot until setKeyingLine() replaces them. Replacement and destruction both put the key up first.
 */
#include "platform/pc.h"

#include <stdexcept>

#include "platform/headless.h"
#include "platform/key_line_safety.h"

namespace trelvik {

namespace {

constexpr double DEFAULT_SIDETONE_HZ = 700.0;

}  // namespace

Pc::Pc(Clock& clockRef, FrontEnd& frontEndRef, PlatformOptions optionsValue)
    : clock(clockRef),
      frontEnd(frontEndRef),
      speaker(clockRef, frontEndRef),
      printer(std::make_unique<SystemPrinter>("PRN.TXT")),
      shell(std::make_unique<Shell>()),
      memory(std::make_unique<Memory>()),
      options(std::move(optionsValue)) {
    installKeyLineSignalHandlers();
}

Pc::~Pc() {
    forceKeyUp();
    // The headless front end was handed raw pointers to the recorders, so they are withdrawn
    // before the slots destroy them.
    if (auto* headless = dynamic_cast<HeadlessFrontEnd*>(&frontEnd)) {
        for (auto* slot : {&com1_, &com2_}) {
            if (auto* recording = dynamic_cast<RecordingKeyingLine*>(slot->get())) {
                headless->forgetKeying(recording);
            }
        }
    }
}

void Pc::service() {
    if (inElementChain_) return;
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
    clock.idle();
    service();
}

std::unique_ptr<KeyingLine>* Pc::lineSlot(int portAddress) {
    if (portAddress == COM1_ADDRESS) return &com1_;
    if (portAddress == COM2_ADDRESS) return &com2_;
    // Ports other than COM1 and COM2 share this one slot.
    return &otherPort_;
}

KeyingLine& Pc::keyingLine(int portAddress) {
    std::unique_ptr<KeyingLine>& slot = *lineSlot(portAddress);
    if (!slot) slot = makeKeyingLine(portAddress);
    return *slot;
}

std::unique_ptr<KeyingLine> Pc::makeKeyingLine(int portAddress) {
    if (portAddress != COM1_ADDRESS && portAddress != COM2_ADDRESS) {
        return std::make_unique<UnavailableKeyingLine>("no serial port at address " +
                                                       std::to_string(portAddress));
    }
    // A headless run on the real clock does not record; it gets its lines from the options below.
    if (frontEnd.name() == "headless" && clock.simulated()) {
        // Times from the clock's start, which is steady 0 on the simulated clock.
        auto recording = std::make_unique<RecordingKeyingLine>(clock, 0);
        if (auto* headless = dynamic_cast<HeadlessFrontEnd*>(&frontEnd)) {
            headless->recordKeying(recording.get());
        }
        return recording;
    }
    bool serial = false;
    double sidetoneHz = 0.0;
    // The last audio item wins. "serial,audio:600" sets serial and 600 Hz, as substr(6) skips
    // "audio:".
    for (const std::string& item : options.keying) {
        if (item == "serial") serial = true;
        if (item == "audio") sidetoneHz = DEFAULT_SIDETONE_HZ;
        if (item.rfind("audio:", 0) == 0) sidetoneHz = std::stod(item.substr(6));
    }
    std::unique_ptr<KeyingLine> line;
    if (serial) {
        const std::string& device =
            portAddress == COM1_ADDRESS ? options.com1Device : options.com2Device;
        try {
            line = std::make_unique<SerialKeyingLine>(device);
        } catch (const std::runtime_error& error) {
            line = std::make_unique<UnavailableKeyingLine>(error.what());
        }
    } else {
        line = std::make_unique<NullKeyingLine>();
    }
    // The tone wraps whichever line was made above, the unavailable one included.
    if (sidetoneHz > 0.0) {
        line = std::make_unique<SidetoneKeyingLine>(std::move(line), frontEnd, sidetoneHz);
    }
    return line;
}

void Pc::setKeyingLine(int portAddress, std::unique_ptr<KeyingLine> line) {
    std::unique_ptr<KeyingLine>& slot = *lineSlot(portAddress);
    // The old line is keyed up and forgotten while it still exists. A null replacement empties the
    // slot, so the next keyingLine() makes a line from the options.
    if (slot) {
        slot->write(0);
        auto* headless = dynamic_cast<HeadlessFrontEnd*>(&frontEnd);
        auto* recording = dynamic_cast<RecordingKeyingLine*>(slot.get());
        if (headless != nullptr && recording != nullptr) headless->forgetKeying(recording);
    }
    slot = std::move(line);
}

std::string Pc::keyingLineProblem(int portAddress) const {
    const std::unique_ptr<KeyingLine>& slot = portAddress == COM1_ADDRESS   ? com1_
                                              : portAddress == COM2_ADDRESS ? com2_
                                                                            : otherPort_;
    // Asking does not make a line, so "" is also the answer for a port not used yet.
    return slot ? slot->failure() : std::string();
}

void Pc::forceKeyUp() {
    for (auto* slot : {&com1_, &com2_, &otherPort_}) {
        if (*slot && (*slot)->lastValue() != 0) (*slot)->write(0);
    }
    forceAllKeyingLinesUp();
}

}  // namespace trelvik

// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The Morse keyer: MS messages and the identification on the transmitter's keying line. Edges
// are kept on an absolute timeline; key traps, screen work and entry turns happen only in the
// gaps where they are allowed, and only when they fit before the next edge (otherwise they wait
// for a later gap). The key line is up after every element, gap and tune.

#include <cstdint>
#include <string>

#include "keyer/keying_timeline.h"
#include "keyer/keying_timing.h"

namespace trelvik {

class Pc;
struct StationParameters;

// What the keyer gives its gaps to: the operating screen's entries and the sequencer's
// period-end test.
class KeyerService {
  public:
    virtual ~KeyerService() = default;
    // Whether a field entry is open, or (timeEntryToo) a field entry or the time entry.
    virtual bool entryActive(bool timeEntryToo) = 0;
    // One turn of the open field entry, else (timeEntryToo) of the time entry.
    virtual void entryTurn(bool timeEntryToo) = 0;
    // The sequencer's period-end test; true when the transmit period is over.
    virtual bool periodEndTest() = 0;
};

class MorseKeyer {
  public:
    MorseKeyer(Pc& pc, KeyingTiming& timing, const MachineClass& machineClass,
               const StationParameters& station);

    void setService(KeyerService* service) { service_ = service; }

    void keyUp();
    // One table entry at MS speed with its letter gap.
    void sendMsCharacter(int index);
    // The gap of a blank or carriage return; below 301 LPM the period-end test runs and, when it
    // ends the period, "K" is sent: returns true, the rest of the text is not to be sent.
    bool sendMsWordGap();
    // One character of a message text: a blank or carriage return is a word gap, a character
    // without a table entry is skipped. Returns true when the period ended at a word gap.
    bool sendMsTextCharacter(char character);
    void sendIdCharacter(int index);
    void sendIdWordGap();
    // Keys a whole text at identification speed (blanks and carriage returns as word gaps).
    void sendIdText(const std::string& text);
    // The start pulse of a transmit period: a pause of 0.0171 s, 0.25 s key down, 0.25 s up.
    void startPulse();
    // The Ctrl+T carrier: 18 identification dashes' worth of loop counts, on either class.
    void tune();
    // Waits for the end of the running gap and ends the chain.
    void finishChain();
    // Forces the line up and ends the chain.
    void forceKeyUp();

    // How long keying takes, counted from the start of its first element to the key-up edge of
    // its last: a text at MS speed (blanks and carriage returns as word gaps), one table entry
    // at identification speed, the start pulse. 0 when nothing would be keyed.
    std::int64_t msTextSpanMicros(const std::string& text) const;
    std::int64_t idCharacterSpanMicros(int index) const;
    static std::int64_t startPulseSpanMicros();
    // A text at MS speed with all its gaps, the letter gap after its last character included:
    // what it moves the next element on by.
    std::int64_t msTextLengthMicros(const std::string& text) const;
    // When the next element would begin (steady microseconds): the end of the running gap, or
    // now when no chain runs.
    std::int64_t nextElementMicros() const;

    // Whether gap work (a mouse poll) fits before the next edge.
    bool gapHasRoom() const { return !timeline_.running() || fits(); }

    // Microseconds an entry turn with trap dispatch is expected to need (the largest recent
    // one); a turn is given only when this fits before the next edge.
    // Edges that came too late to keep the chain (a stalled machine, a tune in a gap).
    long rebases() const { return timeline_.rebases(); }
    // Edges made later than a tenth of a dot after they were due, since the keyer was made, on
    // a line that keys when written; on one that plays ahead, the edges that came too late.
    long stalls() const;

  private:
    bool xt() const { return machineClass_ == XT_CLASS; }
    struct Span {
        std::int64_t lastKeyUp = 0;  // from the first element's start
        std::int64_t length = 0;     // with the gaps after the last element
    };
    Span msSpan(const std::string& text) const;
    std::int64_t loopMicros(float counts) const;
    std::int64_t msDot() const;
    std::int64_t rebaseLimit() const;
    void edge(int value, std::int64_t dotMicros);
    // A mark and the element gap of one dot after it.
    void element(std::int64_t markMicros, std::int64_t dotMicros);
    // Gap work: trap dispatch and, when wanted, one entry turn. Returns whether an entry was
    // active and got its turn.
    bool gapTurn(bool entryTurnWanted, bool timeEntryToo);
    bool fits() const;
    void measure(std::int64_t startMicros);

    Pc& pc_;
    KeyingTiming& timing_;
    const MachineClass& machineClass_;
    const StationParameters& station_;
    KeyerService* service_ = nullptr;
    KeyingTimeline timeline_;
    std::int64_t serviceEstimate_ = 200;
};

}  // namespace trelvik

// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The period sequencer's loops over the clock, the keys, the key line and the receiver: the
// waiting loop, the receive period and the own transmit period, each running until the event
// that ends it; the sequencer's rules say what follows and what is done on the way. The
// screen, the entries and the contact's notes are the PeriodScreen's.

#include <cstdint>
#include <memory>
#include <string>

#include "keyer/morse_keyer.h"
#include "receive/period_listener.h"
#include "terminal/period_screen.h"
#include "terminal/period_sequencer.h"

namespace trelvik {

class Console;
class Pc;
struct StationParameters;
struct TerminalRecords;
struct TerminalState;
struct TerminalRunValues;

class PeriodLoops : public KeyerService {
  public:
    PeriodLoops(Console& console, StationParameters& station, TerminalRecords& records,
                PeriodScreen& screen);
    PeriodLoops(const PeriodLoops&) = delete;
    PeriodLoops& operator=(const PeriodLoops&) = delete;

    // From the waiting loop on through the phases that the rules give; ends only by the end of
    // the run or a restart.
    [[noreturn]] void run();

    SequencerEvent waitingLoop();
    SequencerEvent receivePeriod();
    // actions: those of the step that began it (WITHOUT_IDENTIFICATION).
    SequencerEvent transmitPeriod(std::uint32_t actions);
    // The actions of a step of the sequencer, in their order.
    void carryOut(std::uint32_t actions);

    MorseKeyer& keyer() { return keyer_; }
    // The receiver's listener, made with the first receive period that has audio in; the ping
    // window and the contact assistant read its period.
    const std::unique_ptr<PeriodListener>& listener() const { return listener_; }
    // Whether slowed playback sounds through the output of the keying tone (--keying audio):
    // then it is stopped while transmitting.
    bool playbackSharesKeyingTone() const;
    // The partner's told speed, else the own.
    int partnerLpm() const;
    // The keyer's late edges since the last own period began, counted from now on anew.
    long takeStalls();

    // KeyerService: the keyer's gaps.
    bool entryActive(bool timeEntryToo) override;
    void entryTurn(bool timeEntryToo) override;
    bool periodEndTest() override;

  private:
    // period_listening.cpp
    void beginListening();
    void serviceListening();
    void endListening();
    // -1 in manual mode or without a next boundary.
    double secondsToPeriodEnd() const;
    // recording_input.cpp: a WAV file played in as the receiver: of more than one channel the
    // one the partner's pings are on (or all summed) is heard; which, and that a header was
    // never finished, is the listener's first message.
    std::string chooseRecordedChannel();

    // Whether a boundary that starts the own transmit period is under way.
    bool ownPeriodBegins();
    void updateClockCode();
    void skedStartWait();
    // The boundary (UT microseconds) at which a transmit period started now ends; -1 none.
    std::int64_t transmitPeriodEnd();
    // Whether keying of spanMicros from the next element on ends before the period's end.
    bool endsBeforePeriodEnd(std::int64_t spanMicros);
    // Start pulse, identification and the repeated message, up to the last character that ends
    // before the period's end (PERIOD_END), F8 or "P" (PAUSE).
    SequencerEvent keyTransmission(bool withIdentification);
    SequencerEvent keyMessages();
    // PTT and the key line wait for the boundary.
    SequencerEvent waitForPeriodEnd();
    // A word gap and "K", where they fit.
    void endWithLetterK();
    // The end sign at identification speed, and the end of the run.
    [[noreturn]] void endWithEndSign(bool afterWordGap);
    // An "E" waiting in the keyboard is taken and kept for the end sign.
    void takeEndKey();
    static std::string wordFrom(const std::string& text, std::size_t at);
    // The word after the gap at gapAt: after the text's last gap, the next repetition's first.
    std::string wordAfter(const std::string& text, std::size_t gapAt);
    // A key read inside a transmit period: without the idle pause of the polling loops.
    std::string readKeyInGap();

    Console& console_;
    Pc& pc_;
    StationParameters& station_;
    TerminalRecords& records_;
    TerminalState& state_;
    TerminalRunValues& run_;
    PeriodScreen& screen_;
    MorseKeyer keyer_;
    std::unique_ptr<PeriodListener> listener_;  // with --receive-audio or --receive-wav

    std::int64_t txStartUtc_ = 0;       // where the guard of the period's end counts from
    std::int64_t periodEndUtc_ = -1;    // the transmit period's end boundary; -1 none
    std::int64_t receiveStartUtc_ = 0;  // its own start boundary does not start a transmission
    bool endSignRequested_ = false;     // "E": the end sign where the next repetition ends
    bool periodEndDue_ = false;         // the next word gap ends the transmission with "K"
    bool cutNow_ = false;               // not even "K" fits before the period's end
    bool endTonesDue_ = false;          // 1-minute periods: the end tones in the receive period
    std::string nextWord_;              // what follows the word gap being keyed
    long stallsAtPeriodStart_ = 0;
};

}  // namespace trelvik

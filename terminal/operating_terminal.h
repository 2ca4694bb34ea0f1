// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The terminal while it runs: the operating screen, the polled operator entries, the key
// handlers and the contact's notes, as the screen of the period loops that run the keyer. One
// instance per entry into the terminal; its records live in TerminalRecords.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "assistant/contact_assistant.h"
#include "platform/rig/rig.h"
#include "receive/period_listener.h"
#include "terminal/period_loops.h"
#include "terminal/period_screen.h"
#include "terminal/ping_window.h"
#include "terminal/run_terminal.h"
#include "terminal/screen_taking_errors.h"

namespace trelvik {

class Pc;

// A CQ without a partner computes the path summary for this distance.
inline constexpr float CQ_TYPICAL_QRB_KM = 1000.0f;

class OperatingTerminal : public PeriodScreen {
  public:
    explicit OperatingTerminal(TerminalContext& context);
    OperatingTerminal(const OperatingTerminal&) = delete;
    OperatingTerminal& operator=(const OperatingTerminal&) = delete;

    [[noreturn]] void run();

    // PeriodScreen (period_screen.cpp and the files named below).
    void loopBegins(TerminalLoop loop) override;
    bool takeF8() override;
    void pollOperatorInput() override;
    void serviceEntries() override;
    bool entryActive(bool timeEntryToo) override;
    void entryTurn(bool timeEntryToo) override;
    void actOnEntryKeys(const std::string& key) override;
    std::string keyWhileReceiving(const std::string& read) override;
    std::string keyWhileTransmitting(const std::string& read) override;
    void showPhaseLabel() override;
    void showClock() override;
    void drawProgressBar() override;
    void clearProgressBar() override;
    void refreshOnSecond(const std::string& time, bool receiving) override;
    void showBanner() override;
    void soundAlarm() override;
    void alarmAcknowledged() override;
    void receivePeriodBegins() override;
    void listeningBegins() override;
    void pingsChanged() override;
    void showListenerMessage(const std::string& message) override;
    void showReceivePeriod() override;
    void installReceiveHandlers() override;
    void makeRoomForEntries() override;
    void receivePeriodEnds(bool transmitsNext) override;
    void showOperatingValues() override;
    void showTransmitPeriod() override;
    void noteTransmitPeriod() override;
    void noteMessageKeyed() override;
    void logOwnPeriod() override;
    void endOfRun() override;

  private:
    using Loop = TerminalLoop;

    // terminal_start.cpp
    void startTerminal();
    void askStartQuestion();
    void countTowardsReminderBeep();
    void selectFirstMessage();

    // operating_screen.cpp
    void drawOperatingScreen();
    void showReport();
    void showMessageLine();
    void highlightKeyLabel();
    void drawVgaFrame();
    void drawStarField();
    void printAt(int row, int column, const std::string& text, int colour);
    // standing_problems.cpp: the lasting problems on row 24, when one comes, clears or takes
    // its turn and, with again, whenever the screen is drawn and at each transmit period.
    void showStandingProblems(bool again);
    // rig_display.cpp: the rig's frequency and mode in the banner.
    void showRigState();
    // The UT time after the "UT" label, redrawn when the second changes (always when forced).
    void showClock(bool force);
    void showPhasePrompt();
    void applyBackgroundColour();
    // The whole screen again: layout, values, phase prompt and received lines.
    void redrawWholeScreen();
    // After a step that may have shown an error message and gone on.
    void redrawAfterError();
    // The background index text is printed on: on VGA palette entry 0, which carries the
    // operator's background colour, so a change recolours the whole screen at once.
    int textBackground() const;

    // keying_stalls.cpp
    void takeKeyingStalls();

    // path_summary.cpp
    // The partner's place for the path: the known locator, a typical one for a CQ to nobody,
    // else the locator of the call's prefix.
    void partnerLocatorForPath();
    void refreshPathSummary();
    void showPathValues();
    void lightRefresh();
    void clearPartnerData();

    // operator_entries.cpp
    void openEntry(std::int16_t fieldNumber);
    void fieldEditorTurn();
    void completeEntry();
    void completeReceivedText();
    void finishEntry();
    void showReceivedLines();
    void openTimeEntry();
    void timeEditorTurn();

    // key_handlers.cpp
    void installKeyHandlers();
    void chooseMessage(int key);
    void completeMessageEntry();
    void setMessage(const std::string& message);
    void onF8();
    [[noreturn]] void restart();
    void openSkedEditor();
    void handleClick();
    void setFunctionTraps(bool on);
    void changeBackground(int step);
    bool partnerKnown() const;

    // receive_period.cpp: the pings of the own receive periods on the screen
    void showPingSummary();
    // The loops' answers, for the ping window and the journal.
    int partnerLpm() const;
    bool playbackSharesKeyingTone() const;
    // The receive loop's key for the ping window; returns what the loop itself should act on.
    std::string pingWindowKey(const std::string& key);
    // contact_assist.cpp: the period's copy, the standing and the proposal
    void followContactCalls();
    bool assistantShown() const;
    void showAssistant();
    void showStandingRow(const ContactStanding& standing);
    void showProposal();
    // The message of a step ("" when it cannot be made: no partner, no report to send).
    std::string proposedMessage(MessageStep step) const;
    // Takes the proposal as the function key would; false when there is none.
    bool takeProposal();
    void assistantKey(const std::string& key);
    // The standing into the station-log record: complete or not, the confirmed report.
    void noteStanding();
    void runningPingsChanged();
    // The single place a receive period ends (next: what follows): the period's copy and
    // journal rows, and with auto-sequence the proposal taken.
    void endReceivePeriod(bool transmitsNext);

    // ping_window.cpp
    // A ping of the window's list: of the running period, the last one or one before it.
    struct ShownPing {
        const Ping* ping = nullptr;
        std::int64_t periodStartUtcMicros = 0;
        bool playable = false;  // its period's samples are the listener's
    };
    std::vector<ShownPing> shownPings() const;
    // The list's index of the listener's first ping (the strip's pings).
    int firstListenerPing() const;
    void drawWindowCopy();
    void showPlaybackProblem(const std::string& problem);
    void openPingWindow();
    void closePingWindow();
    void drawPingWindow();
    void drawPingList();
    void drawSpectrogramStrip();
    void choosePing(int index);
    // The ping window's pitch key: the next candidate, past the last the finder's own choice.
    void stepPitch();
    void pingWindowClick(int row, int column);
    void playChosen(PlaybackForm form);
    void copyChosenToReceived();

    TerminalContext& context_;
    Console& console_;
    Pc& pc_;
    StationParameters& station_;
    TerminalRecords& records_;
    TerminalState& state_;
    TerminalRunValues& run_;
    PropagationState& propagation_;
    ScreenTakingErrors errors_;
    PeriodLoops loops_;
    MorseKeyer& keyer_;  // the loops' own, for Ctrl+T and to lift the line
    const std::unique_ptr<PeriodListener>& listener_;  // the loops' own, for the ping window

    Loop loop_ = Loop::START_QUESTION;
    bool vga_ = true;
    bool f8Request_ = false;
    bool skedEditorRequest_ = false;
    bool timeEntryRequest_ = false;
    bool receivedEntryRequest_ = false;
    float startQuestionCounter_ = 0.0f;
    std::int64_t reminderPassMicros_ = -1;  // steady time of the last pass counted
    float lastBarFraction_ = -1.0f;
    std::string lastRefreshTime_;
    std::string lastSecondShown_;
    std::string clockShown_;
    std::string standingShown_;        // the standing problem on row 24, "" for none
    float standingCheckedAt_ = -1.0f;  // timer of the last look at them
    RigReading shownRig_;
    bool cqPathNew_ = false;      // F6 has just made the partner nobody: a full refresh is due
    float waitMinutes_ = 200.0f;  // from the last full refresh of the path summary
    PingWindow pingWindow_;
    ContactAssistant assistant_;
};

}  // namespace trelvik

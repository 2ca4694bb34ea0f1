// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// What the period loops ask of the operating screen: its drawing, the operator's entries and
// keys, the ping window, the contact's notes, the log and the end of the run. The operating
// terminal is this screen; a test can script one, so the loops run without a screen.

#include <string>

namespace trelvik {

// Which loop runs: decides what F8 and clicks do.
enum class TerminalLoop { START_QUESTION, IDLE, WAITING, RECEIVE, TRANSMIT };

class PeriodScreen {
  public:
    virtual ~PeriodScreen() = default;

    virtual void loopBegins(TerminalLoop loop) = 0;
    // Whether F8 (or its label) was pressed since the last look; the look takes it.
    virtual bool takeF8() = 0;

    // A pass of a loop: standing problems, rig, clock and the mouse; then one turn of the open
    // entry (timeEntryToo: a field entry or the time entry).
    virtual void pollOperatorInput() = 0;
    virtual void serviceEntries() = 0;
    virtual bool entryActive(bool timeEntryToo) = 0;
    virtual void entryTurn(bool timeEntryToo) = 0;
    // PgUp, "S" and "L" and the clicks that stand for them, where the running loop takes them.
    virtual void actOnEntryKeys(const std::string& key) = 0;
    // A key read in a receive or transmit period: the ping window's and the contact
    // assistant's keys act on it; returns what the loop itself should act on.
    virtual std::string keyWhileReceiving(const std::string& read) = 0;
    virtual std::string keyWhileTransmitting(const std::string& read) = 0;

    virtual void showPhaseLabel() = 0;
    virtual void showClock() = 0;
    virtual void drawProgressBar() = 0;
    virtual void clearProgressBar() = 0;
    // The light refresh at second 05 (receiving: 20 too) of the time shown.
    virtual void refreshOnSecond(const std::string& time, bool receiving) = 0;

    // The sked alarm: the banner once it comes, the alarm sounded each pass, the spacebar.
    virtual void showBanner() = 0;
    virtual void soundAlarm() = 0;
    virtual void alarmAcknowledged() = 0;

    // The receive period: its start noted, the receiver heard from its start on (the pings
    // found so far changed, a message of the listener), its screen, its keys, the rows entries
    // need, and its end (transmitsNext: the own period follows).
    virtual void receivePeriodBegins() = 0;
    virtual void listeningBegins() = 0;
    virtual void pingsChanged() = 0;
    virtual void showListenerMessage(const std::string& message) = 0;
    virtual void showReceivePeriod() = 0;
    virtual void installReceiveHandlers() = 0;
    virtual void makeRoomForEntries() = 0;
    virtual void receivePeriodEnds(bool transmitsNext) = 0;

    // The transmit period: the values and phase shown, the own period noted, a message chosen
    // mid-period noted as keyed.
    virtual void showOperatingValues() = 0;
    virtual void showTransmitPeriod() = 0;
    virtual void noteTransmitPeriod() = 0;
    virtual void noteMessageKeyed() = 0;

    // The own period's log lines with its keying stalls.
    virtual void logOwnPeriod() = 0;
    // The program's end of run (the end sign, the QRT time); it throws EndOfRun, and the loops
    // throw it after it too.
    virtual void endOfRun() = 0;
};

}  // namespace trelvik

// SPDX-License-Identifier: GPL-3.0-or-later
// The ping list window over rows 11 to 18 of the operating screen: the period's copy, then the
// pings of the running or last receive period and of the periods before it (scrolling back) with
// their decoded text (the partner's call, the own call and the message forms highlighted,
// uncertain characters dimmed), arrows choose; on VGA a spectrogram strip of the listener's
// period around the partner's tone with the pings marked under it, a click on a ping chooses
// it. It opens in transmit periods too, without the strip there (the keyer's timing comes
// first).

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <span>
#include <string>

#include "platform/pc/pc.h"
#include "receive/fragments.h"
#include "receive/message_match.h"
#include "receive/rekeyed_playback.h"
#include "receive/slowed_playback.h"
#include "receive/spectrogram.h"
#include "terminal/operating_terminal.h"
#include "ui/console.h"

namespace trelvik {

namespace {

constexpr int FIRST_ROW = 11;
constexpr int LAST_ROW = 18;
// VGA: the strip takes rows 12 and 13 (pixels 154 to 181), the list rows 14 to 18.
constexpr int STRIP_LEFT = 8;
constexpr int STRIP_WIDTH = 624;
constexpr int STRIP_TOP = 154;
constexpr int STRIP_HEIGHT = 22;
constexpr int MARK_TOP = STRIP_TOP + STRIP_HEIGHT + 1;
constexpr int MARK_HEIGHT = 3;
constexpr double STRIP_SPAN_HZ = 400.0;
constexpr int TEXT_COLUMN = 34;  // after the figures and a blank
constexpr int CHOSEN_COLOUR = 15;
constexpr int LINE_COLOUR = 7;
constexpr int OTHER_STATION_COLOUR = 8;
// Pitch candidates shown in the header, the one listened on first.
constexpr std::size_t SHOWN_CANDIDATES = 3;
// The contact's texts matched by their keyed pattern follow the text after this sign, in their
// own colour: they are the contact's texts laid over the ping, not a reading of it.
constexpr char MATCH_SIGN = '=';
constexpr int MATCH_COLOUR = 13;
// A whole period slowed is played for at most this long (the transmit period stops it anyway).
constexpr double LONGEST_PLAYBACK_SECONDS = 300.0;

int fragmentColour(FragmentKind kind) {
    switch (kind) {
        case FragmentKind::PARTNER_CALL:
            return 14;
        case FragmentKind::OWN_CALL:
            return 11;
        default:
            return 10;
    }
}

// Spectrogram levels over the noise, in the strip's colours.
int levelColour(float db) {
    // The noise itself stays dark: it is often a few dB over its median.
    if (db < 6.0f) return 0;
    // A limit itself belongs to the brighter step: 9.9 dB gives colour 1, 10 dB gives 9.
    if (db < 10.0f) return 1;
    if (db < 15.0f) return 9;
    if (db < 20.0f) return 11;
    if (db < 25.0f) return 14;
    return 15;
}

// The tone listened on; where other lines compete, theirs after it: "800/950 Hz".
std::string toneText(const PeriodPings& found) {
    char text[48];
    std::snprintf(text, sizeof text, "%4.0f", found.toneHz);
    std::string out = text;
    for (std::size_t i = 1; i < found.toneCandidates.size() && i < SHOWN_CANDIDATES; ++i) {
        std::snprintf(text, sizeof text, "/%.0f", found.toneCandidates[i]);
        out += text;
    }
    return out + " Hz";
}

// The list's first row: the copy is on the row before it.
int firstListRow(bool vga) {
    return vga ? 15 : 13;
}

}  // namespace

std::vector<OperatingTerminal::ShownPing> OperatingTerminal::shownPings() const {
    std::vector<ShownPing> shown;
    // The listener holds the samples of its running period, or of the last one after it ended.
    const bool running = listener_->inPeriod();
    for (const HeardPeriod& period : assistant_.periods()) {
        const bool playable = !running && period.startUtcMicros == listener_->startUtcMicros();
        for (const Ping& ping : period.pings.pings) {
            shown.push_back({&ping, period.startUtcMicros, playable});
        }
    }
    if (running) {
        for (const Ping& ping : listener_->pings().pings) {
            shown.push_back({&ping, listener_->startUtcMicros(), true});
        }
    }
    return shown;
}

int OperatingTerminal::firstListenerPing() const {
    const std::vector<ShownPing> shown = shownPings();
    for (std::size_t i = 0; i < shown.size(); ++i) {
        if (shown[i].playable) return static_cast<int>(i);
    }
    return static_cast<int>(shown.size());
}

void OperatingTerminal::openPingWindow() {
    pingWindow_.open = true;
    if (pingWindow_.slowdown == 0) pingWindow_.slowdown = defaultSlowdown(partnerLpm());
    const int count = static_cast<int>(shownPings().size());
    if (pingWindow_.chosen < 0 || pingWindow_.chosen >= count) pingWindow_.chosen = count - 1;
    drawPingWindow();
}

void OperatingTerminal::closePingWindow() {
    pingWindow_.open = false;
    // The path summary, the received lines and their frames come back whole.
    for (int row = FIRST_ROW; row <= LAST_ROW; ++row) printAt(row, 1, std::string(80, ' '), 7);
    if (vga_) {
        Screen& s = pc_.screen;
        // The blanks and this fill also cover the side lines at the screen's edges and the
        // dividing line at 320, so these are drawn again after them, and the values last.
        s.filledBox(1, 137, 638, 251, 0);
        s.line(320, 80, 320, 252, 7);
        s.box(0, 136, 640, 252, 7);
        s.line(639, 80, 639, 252, 7);
        clearProgressBar();
    } else {
        // C4 is the horizontal line in code page 437; rows 10 and 19 are the lines just above and
        // below the window.
        printAt(10, 1, std::string(80, '\xC4'), 7);
        printAt(19, 1, std::string(80, '\xC4'), 7);
    }
    drawOperatingScreen();
    showOperatingValues();
    showReceivedLines();
    showPingSummary();
}

void OperatingTerminal::drawPingWindow() {
    // Until the operator chooses, the newest ping is the chosen one.
    const int count = static_cast<int>(shownPings().size());
    if (pingWindow_.chosen < 0 && count > 0) pingWindow_.chosen = count - 1;
    for (int row = FIRST_ROW; row <= LAST_ROW; ++row) printAt(row, 1, std::string(80, ' '), 7);
    if (vga_) pc_.screen.filledBox(1, 137, 638, 251, 0);
    const PeriodPings& found = listener_->pings();
    // The partner's tone is known from pings only; one the operator chose is shown as such.
    std::string tone = "       ";
    const double told = listener_->toldToneHz();
    if (told > 0.0) {
        char text[24];
        std::snprintf(text, sizeof text, "%4.0f Hz set", told);
        tone = text;
    } else if (!found.pings.empty()) {
        tone = toneText(found);
    }
    char header[96];
    // Another station's pings are counted apart: "3+2".
    const auto others = static_cast<int>(std::count_if(
        found.pings.begin(), found.pings.end(), [](const Ping& p) { return p.otherStation; }));
    const int partner = static_cast<int>(found.pings.size()) - others;
    char counted[24];
    if (others > 0) {
        std::snprintf(counted, sizeof counted, "%3d+%d", partner, others);
    } else {
        std::snprintf(counted, sizeof counted, "%3d ", partner);
    }
    std::snprintf(header, sizeof header, "PINGS from %s:%s %s  x%-2d %s",
                  utTimeOf(listener_->startUtcMicros()).c_str(), counted, tone.c_str(),
                  pingWindow_.slowdown,
                  pingWindow_.target == PlaybackTarget::PING ? "ping  " : "period");
    printAt(FIRST_ROW, 2, header, 11);
    // Candidates make the header longer: the keys' hint moves on, as far as the row has room.
    static constexpr char KEYS[] = "T/H/K play W +/- F C L Esc";
    const int hint = std::min(std::max(46, 3 + static_cast<int>(std::strlen(header))),
                              81 - static_cast<int>(std::strlen(KEYS)));
    printAt(FIRST_ROW, hint, KEYS, 3);
    if (vga_ && state_.phase != PHASE_TRANSMIT) drawSpectrogramStrip();
    drawWindowCopy();
    drawPingList();
    console_.setColour(7, textBackground());
}

void OperatingTerminal::drawWindowCopy() {
    const int row = firstListRow(vga_) - 1;
    printAt(row, 1, std::string(80, ' '), LINE_COLOUR);
    printAt(row, 2, "Copy:", 3);
    const PeriodCopy& copy = assistant_.copy();
    const std::string text = copy.text().substr(0, 47);
    const std::vector<float> shares = copy.confidence();
    for (std::size_t i = 0; i < text.size(); ++i) {
        const int colour = shares[i] >= 0.6f ? 15 : (shares[i] >= 0.3f ? 7 : 8);
        printAt(row, 8 + static_cast<int>(i), text.substr(i, 1), colour);
    }
    printAt(row, 57, "1-5 Y:confirm N:next", 3);
}

void OperatingTerminal::drawPingList() {
    const std::vector<ShownPing> pings = shownPings();
    const int firstRow = firstListRow(vga_);
    const int lines = LAST_ROW - firstRow + 1;
    const int count = static_cast<int>(pings.size());
    if (pingWindow_.chosen >= 0) {
        if (pingWindow_.chosen < pingWindow_.firstShown)
            pingWindow_.firstShown = pingWindow_.chosen;
        if (pingWindow_.chosen >= pingWindow_.firstShown + lines) {
            pingWindow_.firstShown = pingWindow_.chosen - lines + 1;
        }
    }
    pingWindow_.firstShown = std::clamp(pingWindow_.firstShown, 0, std::max(0, count - lines));
    for (int line = 0; line < lines; ++line) {
        const int row = firstRow + line;
        const int index = pingWindow_.firstShown + line;
        printAt(row, 1, std::string(80, ' '), LINE_COLOUR);
        if (index >= count) continue;
        const Ping& ping = *pings[static_cast<std::size_t>(index)].ping;
        const bool chosen = index == pingWindow_.chosen;
        const auto at = pings[static_cast<std::size_t>(index)].periodStartUtcMicros +
                        static_cast<std::int64_t>(std::llround(ping.startSeconds * 1e6));
        // The speed measured on the ping; "-" where it was too short to measure.
        char speed[16] = "    -";
        if (ping.speedMeasured) std::snprintf(speed, sizeof speed, "%5.0f", ping.lpm);
        char figures[64];
        std::snprintf(figures, sizeof figures, "%c%2d %s %5.2fs %+4.0fdB %s", chosen ? '>' : ' ',
                      index + 1, utTimeOf(at).c_str(), ping.lengthSeconds, ping.peakSnrDb, speed);
        // Another station's ping is shown grey throughout.
        const int lineColour =
            ping.otherStation ? OTHER_STATION_COLOUR : (chosen ? CHOSEN_COLOUR : LINE_COLOUR);
        printAt(row, 1, figures, lineColour);
        // The match keeps its room at the row's end; the text gives way to it.
        const auto room = static_cast<std::size_t>(80 - TEXT_COLUMN);
        const std::string match = ping.matches.empty() ? "" : MATCH_SIGN + matchedText(ping);
        const std::size_t textRoom = match.empty() ? room : room - std::min(room, match.size() + 1);
        const std::string text = ping.text.substr(0, textRoom);
        const auto fragments = findFragments(text, state_.partnerCall, run_.runMyCall);
        for (std::size_t i = 0; i < text.size(); ++i) {
            int colour = lineColour;
            for (const Fragment& f : fragments) {
                if (i >= f.start && i < f.start + f.length && !ping.otherStation) {
                    colour = fragmentColour(f.kind);
                }
            }
            if (i < ping.uncertain.size() && ping.uncertain[i]) colour = 8;
            printAt(row, TEXT_COLUMN + static_cast<int>(i), text.substr(i, 1), colour);
        }
        if (!match.empty()) {
            const std::size_t column = text.empty() ? 0 : text.size() + 1;
            printAt(row, TEXT_COLUMN + static_cast<int>(column), match.substr(0, room - column),
                    MATCH_COLOUR);
        }
    }
}

void OperatingTerminal::drawSpectrogramStrip() {
    const auto samples = listener_->samples();
    const int rate = listener_->sampleRate();
    const double periodSeconds = run_.runPeriodMinutes * 60.0;
    const double heardSeconds = static_cast<double>(samples.size()) / rate;
    // The strip stands for the whole period: what has been heard fills it from the left.
    const double stripSeconds = std::max(periodSeconds, heardSeconds);
    const int columns =
        std::clamp(static_cast<int>(STRIP_WIDTH * heardSeconds / stripSeconds), 0, STRIP_WIDTH);
    Screen& s = pc_.screen;
    s.box(STRIP_LEFT - 1, STRIP_TOP - 1, STRIP_LEFT + STRIP_WIDTH, MARK_TOP + MARK_HEIGHT, 8);
    const PeriodPings& found = listener_->pings();
    if (columns > 0 && found.toneHz > 0.0) {
        const Spectrogram strip =
            makeSpectrogram(samples, rate, found.toneHz, STRIP_SPAN_HZ, columns, STRIP_HEIGHT);
        for (int c = 0; c < strip.columns; ++c) {
            for (int r = 0; r < strip.rows; ++r) {
                const int colour = levelColour(strip.at(c, r));
                if (colour != 0)
                    s.setPoint(STRIP_LEFT + c, STRIP_TOP + STRIP_HEIGHT - 1 - r, colour);
            }
        }
    }
    const auto& pings = found.pings;
    const int first = firstListenerPing();
    for (std::size_t i = 0; i < pings.size(); ++i) {
        const double secondsPerPixel = stripSeconds / STRIP_WIDTH;
        const int from = STRIP_LEFT + static_cast<int>(pings[i].startSeconds / secondsPerPixel);
        const int to = std::max(
            from, STRIP_LEFT + static_cast<int>((pings[i].startSeconds + pings[i].lengthSeconds) /
                                                secondsPerPixel));
        const bool chosen = first + static_cast<int>(i) == pingWindow_.chosen;
        s.filledBox(from, MARK_TOP, std::min(to, STRIP_LEFT + STRIP_WIDTH - 1),
                    MARK_TOP + MARK_HEIGHT - 1, chosen ? 14 : 12);
    }
}

void OperatingTerminal::choosePing(int index) {
    const int count = static_cast<int>(shownPings().size());
    if (count == 0) return;
    pingWindow_.chosen = std::clamp(index, 0, count - 1);
    if (vga_ && state_.phase != PHASE_TRANSMIT) drawSpectrogramStrip();
    drawPingList();
    console_.setColour(7, textBackground());
}

void OperatingTerminal::stepPitch() {
    // Only the running period's samples are looked at again.
    if (!listener_->inPeriod()) {
        console_.beep();
        return;
    }
    const double told = listener_->toldToneHz();
    std::vector<double>& pitches = pingWindow_.pitches;
    if (told <= 0.0) pitches = listener_->pings().toneCandidates;
    // The candidates after the one the finder chose, then its own choice again (0).
    double next = 0.0;
    if (told <= 0.0) {
        if (pitches.size() < 2) {
            console_.beep();
            return;
        }
        next = pitches[1];
    } else {
        const auto at = std::find(pitches.begin(), pitches.end(), told);
        if (at != pitches.end() && at + 1 != pitches.end()) next = *(at + 1);
    }
    listener_->tellTone(next);
    drawPingWindow();
}

void OperatingTerminal::pingWindowClick(int row, int column) {
    const auto& pings = listener_->pings().pings;
    if (vga_ && (row == 12 || row == 13) && state_.phase != PHASE_TRANSMIT) {
        // The ping nearest the moment under the pointer.
        const double periodSeconds = run_.runPeriodMinutes * 60.0;
        const double heard =
            static_cast<double>(listener_->samples().size()) / listener_->sampleRate();
        const double stripSeconds = std::max(periodSeconds, heard);
        const double x = (column - 1) * 8 + 4 - STRIP_LEFT;
        const double at = x * stripSeconds / STRIP_WIDTH;
        int best = -1;
        double bestDistance = 0.0;
        for (std::size_t i = 0; i < pings.size(); ++i) {
            const double start = pings[i].startSeconds;
            const double end = start + pings[i].lengthSeconds;
            const double distance = at < start ? start - at : (at > end ? at - end : 0.0);
            if (best < 0 || distance < bestDistance) {
                best = static_cast<int>(i);
                bestDistance = distance;
            }
        }
        if (best >= 0) choosePing(firstListenerPing() + best);
        return;
    }
    const int firstRow = firstListRow(vga_);
    if (row >= firstRow && row <= LAST_ROW) {
        const int index = pingWindow_.firstShown + row - firstRow;
        if (index < static_cast<int>(shownPings().size())) choosePing(index);
    }
}

void OperatingTerminal::showPlaybackProblem(const std::string& problem) {
    printAt(24, 2, ("PLAYBACK: " + problem).substr(0, 78), 12);
    console_.setColour(7, textBackground());
}

void OperatingTerminal::playChosen(PlaybackForm form) {
    if (state_.phase == PHASE_TRANSMIT && playbackSharesKeyingTone()) {
        showPlaybackProblem("not while transmitting: the keying tone has the same sound output");
        return;
    }
    const auto samples = listener_->samples();
    const int rate = listener_->sampleRate();
    const std::vector<ShownPing> pings = shownPings();
    double start = 0.0;
    double length = static_cast<double>(samples.size()) / rate;
    double toneHz = listener_->pings().toneHz;
    std::span<const Ping> keyed(listener_->pings().pings);
    if (pingWindow_.target == PlaybackTarget::PING) {
        if (pingWindow_.chosen < 0 || pingWindow_.chosen >= static_cast<int>(pings.size())) {
            console_.beep();
            return;
        }
        const ShownPing& shown = pings[static_cast<std::size_t>(pingWindow_.chosen)];
        if (!shown.playable) {
            showPlaybackProblem("only the last receive period's audio is kept");
            return;
        }
        const Ping& ping = *shown.ping;
        start = ping.startSeconds;
        length = ping.lengthSeconds;
        toneHz = ping.toneHz;
        keyed = std::span<const Ping>(shown.ping, 1);
    }
    length = std::min(length, LONGEST_PLAYBACK_SECONDS / pingWindow_.slowdown);
    const double pitch = pc_.options.replayPitchHz;
    std::vector<float> sound;
    switch (form) {
        case PlaybackForm::REKEYED:
            sound = rekeyedSlowed(samples, rate, start, length, keyed,
                                  {.slowdown = pingWindow_.slowdown, .pitchHz = pitch});
            break;
        case PlaybackForm::PITCH_KEPT:
            sound =
                pitchKeptSlowed(samples, rate, start, length, pingWindow_.slowdown, toneHz, pitch);
            break;
        case PlaybackForm::TAPE:
            sound = tapeSlowed(samples, rate, start, length, pingWindow_.slowdown);
            break;
    }
    sound.resize(std::min(sound.size(), static_cast<std::size_t>(LONGEST_PLAYBACK_SECONDS * rate)));
    std::string problem;
    AudioPlayback* playback = pc_.audioPlayback(problem);
    if (playback != nullptr) problem = playback->play(std::move(sound), rate);
    if (!problem.empty()) showPlaybackProblem(problem);
}

void OperatingTerminal::copyChosenToReceived() {
    const std::vector<ShownPing> pings = shownPings();
    if (station_.msLogOn == 0 || entryActive(false) || pingWindow_.chosen < 0 ||
        pingWindow_.chosen >= static_cast<int>(pings.size())) {
        console_.beep();
        return;
    }
    // Another station's text is not the partner's: not copied.
    if (pings[static_cast<std::size_t>(pingWindow_.chosen)].ping->otherStation) {
        console_.beep();
        return;
    }
    const std::string text = pings[static_cast<std::size_t>(pingWindow_.chosen)].ping->text;
    closePingWindow();
    openEntry(FIELD_RECEIVED);
    // Typed into the entry as if by the operator, who edits it before Enter.
    for (char c : text) pc_.keyboard.push(KeyEvent{std::string(1, c), 0, 0});
}

}  // namespace trelvik

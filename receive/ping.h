// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// What the receive side finds in a receive period: the partner's pings, each with its place,
// strength, tone and decoded text. Samples are mono floats in -1..1 at the capture rate.

#include <string>
#include <vector>

#include "receive/steady_carriers.h"

namespace trelvik {

struct FinderSettings {
    int partnerLpm = 0;           // the partner's speed (the sked's, else the own); dot = 6 / LPM s
    double toneHz = 0.0;          // the partner's pitch; 0: the line whose bursts stand out most
    double lowestToneHz = 200.0;  // where a pitch is looked for
    double highestToneHz = 3500.0;
    bool decode = true;  // fill each ping's text
    // The contact's texts a ping may hold (calls, reports, R + report, RRR, 73, CQ), found by
    // their keyed pattern; none: no matching.
    std::vector<std::string> contactTexts;
};

// One of the contact's texts found in a ping.
struct MessageMatch {
    std::string text;
    double startSeconds = 0.0;  // its first mark, from the buffer's start
    double endSeconds = 0.0;    // the end of its last mark
    double marginNats = 0.0;    // log-likelihood ratio over the best other text of its length
};

struct Ping {
    double startSeconds = 0.0;  // from the first sample of the buffer
    double lengthSeconds = 0.0;
    double peakSnrDb = 0.0;  // tone power over the noise in 2500 Hz, at the ping's peak
    double toneHz = 0.0;
    double lpm = 0.0;            // the speed the text was read at (measured, else as told)
    bool speedMeasured = false;  // lpm measured on the ping itself
    // Its tone lies far from the period's: another station's ping, shown apart and not copied.
    bool otherStation = false;
    std::string text;             // decoded at lpm; "" when not decoded
    std::vector<bool> uncertain;  // one per character of text
    // Per character of text: where its first mark begins and its last ends (seconds from the
    // buffer's start).
    std::vector<double> characterStarts;
    std::vector<double> characterEnds;
    // The contact's texts the ping's evidence matches far better than any other text of their
    // length, in time order (none: no match).
    std::vector<MessageMatch> matches;
};

struct PeriodPings {
    double toneHz = 0.0;  // the pitch the finder listened on (set, or found)
    // When other lines' bursts compete with the pitch found: their pitches too, the one listened
    // on first (the operator may choose another); empty when one line stands out or the pitch
    // was set.
    std::vector<double> toneCandidates;
    double noiseDbFs = 0.0;  // noise power in 2500 Hz, dB below full scale
    // The speed most measured pings agree on (their median, when at least two measured and two
    // thirds of them within 5 % of it); 0 when they do not agree.
    double agreedLpm = 0.0;
    std::vector<Ping> pings;  // in time order
    // Steady carriers taken away before the pings were looked for.
    std::vector<SteadyCarrier> carriers;
};

// The noise bandwidth that peak SNRs refer to.
inline constexpr double SNR_REFERENCE_HZ = 2500.0;

// The partner's dot in seconds at lpm (the keyer's 6000000 / LPM microseconds).
inline double dotSeconds(int lpm) {
    return lpm > 0 ? 6.0 / lpm : 0.0;
}

}  // namespace trelvik

// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The conditions bench/receive puts the receive side through: the sample rates a sound card
// gives, a partner keying faster or slower than told, impulse noise, another station near the
// pitch, and a receiver in front. Each makes one 15-second period with the partner's pings.

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "testing/ping_model.h"
#include "testing/receiver_model.h"
#include "testing/synthetic_period.h"

namespace trelvik::bench_receive {

enum class Interference { NONE, QRN, QRM_CARRIER, QRM_STATION, QRM_PINGS, RECEIVER };

struct Condition {
    std::string name;
    int sampleRate = 12000;
    double toldShare = 0.0;  // the told speed is the keyed one times (1 + this)
    Interference interference = Interference::NONE;
    double amount = 0.0;  // QRN: clicks a second; QRM: Hz above the partner's pitch
    bool pings = true;    // false: noise (and interference) alone
};

inline std::vector<Condition> operatorConditions() {
    using I = Interference;
    return {
        {"8000 Hz", 8000},
        {"11025 Hz", 11025},
        {"12000 Hz", 12000},
        {"48000 Hz", 48000},
        {"told -25 %", 12000, -0.25},
        {"told -10 %", 12000, -0.10},
        {"told +10 %", 12000, 0.10},
        {"told +25 %", 12000, 0.25},
        {"QRN 10/s", 12000, 0.0, I::QRN, 10.0},
        {"QRN 50/s", 12000, 0.0, I::QRN, 50.0},
        {"QRM carrier +150", 12000, 0.0, I::QRM_CARRIER, 150.0},
        {"QRM steady +150", 12000, 0.0, I::QRM_STATION, 150.0},
        {"QRM steady +400", 12000, 0.0, I::QRM_STATION, 400.0},
        {"QRM pings +150", 12000, 0.0, I::QRM_PINGS, 150.0},
        {"QRM pings +400", 12000, 0.0, I::QRM_PINGS, 400.0},
        {"receiver", 11025, 0.0, I::RECEIVER},
        {"noise alone", 12000, 0.0, I::NONE, 0.0, false},
        {"QRN 10/s alone", 12000, 0.0, I::QRN, 10.0, false},
    };
}

inline constexpr double CONDITION_SECONDS = 15.0;
inline constexpr double CONDITION_TONE_HZ = 800.0;
inline constexpr double QRN_PEAK_DB = 30.0;
// Another station is this much stronger than the partner's peak.
inline constexpr double QRM_OVER_DB = 3.0;
inline constexpr int QRM_LPM = 1500;
inline constexpr double HUM_DB = 10.0;
inline const std::string QRM_MESSAGE = "CQ XY9ZZ CQ XY9ZZ ";

struct MadePeriod {
    ModelPeriod period;
    std::vector<ModelPing> pings;  // the partner's
    std::vector<float> samples;
    std::vector<float> clean;  // the partner's tone alone
};

// A period of condition c with the partner's pings (at snrDb) keyed as keyed.
inline MadePeriod makePeriod(const Condition& c, const test::KeyedText& keyed,
                             const std::vector<ModelPing>& pings, std::uint32_t seed) {
    MadePeriod made;
    made.period.sampleRate = c.sampleRate;
    made.period.seconds = CONDITION_SECONDS;
    made.period.toneHz = CONDITION_TONE_HZ;
    made.period.seed = seed;
    if (c.pings) made.pings = pings;
    made.samples = renderPeriod(made.period, keyed.key, made.pings, &made.clean);
    const double peakDb = pings.empty() ? 10.0 : pings.front().peakSnrDb;
    const double otherHz = CONDITION_TONE_HZ + c.amount;
    switch (c.interference) {
        case Interference::NONE:
            break;
        case Interference::QRN:
            addImpulses(made.samples, made.period, c.amount, QRN_PEAK_DB, seed + 1);
            break;
        case Interference::QRM_CARRIER:
            addCarrier(made.samples, made.period, otherHz, peakDb + QRM_OVER_DB);
            break;
        case Interference::QRM_STATION:
        case Interference::QRM_PINGS: {
            static const test::KeyedText other =
                test::keyText(QRM_MESSAGE, QRM_LPM, CONDITION_SECONDS);
            ModelPeriod quiet = made.period;
            quiet.toneHz = otherHz;
            quiet.noiseRms = made.period.noiseRms;
            std::vector<ModelPing> theirs;
            if (c.interference == Interference::QRM_STATION) {
                // Heard all period long: one burst that never fades inside it.
                theirs.push_back({.startSeconds = 0.0,
                                  .peakSnrDb = peakDb + QRM_OVER_DB,
                                  .overdense = true,
                                  .lengthSeconds = CONDITION_SECONDS + 1.0,
                                  .seed = seed + 2});
            } else {
                std::mt19937 random(seed + 3);
                std::uniform_real_distribution<double> at(0.5, CONDITION_SECONDS - 1.0);
                for (int i = 0; i < 3; ++i) {
                    theirs.push_back({.startSeconds = at(random),
                                      .peakSnrDb = peakDb + QRM_OVER_DB,
                                      .decaySeconds = 0.15,
                                      .seed = seed + 4 + static_cast<std::uint32_t>(i)});
                }
            }
            std::vector<float> tone;
            renderPeriod(quiet, other.key, theirs, &tone);
            for (std::size_t i = 0; i < tone.size() && i < made.samples.size(); ++i) {
                made.samples[i] += tone[i];
            }
            break;
        }
        case Interference::RECEIVER:
            addHum(made.samples, made.period, HUM_DB);
            ssbFilter(made.samples, c.sampleRate, 300.0, 2700.0);
            pumpingAgc(made.samples, made.period);
            break;
    }
    return made;
}

}  // namespace trelvik::bench_receive

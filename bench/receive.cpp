// SPDX-License-Identifier: GPL-3.0-or-later
// The receive side against a ping model of our own: the partner's text keyed by our keyer
// (on the simulated clock), seen through underdense trails (3 ms rise, exponential fade of
// 20-200 ms) and overdense bursts (0.3-1.5 s with flutter), each with a Doppler drift of a few
// Hz, in white noise. For 1000, 2000, 4000 and 8000 LPM and peak SNRs of -6 to +12 dB in
// 2500 Hz: the share of pings found, false pings in noise alone, the character error rate over
// the characters wholly inside the part of each ping above the noise, and the detector that
// knows the keying (a matched filter) beside it; then the processing time of a 2.5-minute
// period on one core. Prints a table; --plot FILE writes the curves as a PNG (receive.png).
// --periods N sets the periods per cell (20), --noise-minutes M the noise per speed (20).

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "bench/receive_conditions.h"
#include "bench/receive_measures.h"
#include "bench/receive_plot.h"
#include "bench/receive_scores.h"
#include "receive/contact_texts.h"
#include "receive/message_match.h"
#include "receive/ping_decoder.h"
#include "receive/ping_finder.h"
#include "testing/ping_model.h"
#include "testing/synthetic_period.h"

namespace trelvik::bench_receive {
namespace {

constexpr int RATE = 12000;
constexpr double PERIOD_SECONDS = 15.0;
constexpr int PINGS_PER_PERIOD = 5;
constexpr double TONE_HZ = 800.0;
constexpr double NOISE_RMS = 0.05;
const std::string PARTNER_MESSAGE = "AB1CD EF2GH 262626 ";
// The contact's texts: the partner EF2GH sends to AB1CD; another station sends none of them.
const std::vector<std::string> CONTACT_TEXTS = contactTexts("AB1CD", "EF2GH");
const std::string OTHER_MESSAGE = "XY9ZZ QR7ST ";

struct Options {
    int periods = 20;
    double noiseMinutes = 20.0;
    std::string plot = "receive.png";
    int periodsPerSnr = 4;            // the operator's table: periods per speed and SNR
    std::string only;                 // "operator" or "timing": that part alone
    std::string condition;            // only the operator's conditions whose name holds this
    double matchNoiseMinutes = 30.0;  // noise stretches matched per speed
};

// The operator's table: speeds whose dot is mostly not a whole number of samples, and the
// peak SNRs the targets are pooled over.
constexpr int OPERATOR_SPEEDS[] = {1000, 2200, 4400, 7700};
constexpr double OPERATOR_SNRS[] = {6.0, 9.0, 12.0, 16.0};

double threadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// Five pings spread over the period, of random kinds.
std::vector<ModelPing> randomPings(std::mt19937& random, double snrDb) {
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::vector<ModelPing> pings;
    const double slot = (PERIOD_SECONDS - 1.0) / PINGS_PER_PERIOD;
    for (int i = 0; i < PINGS_PER_PERIOD; ++i) {
        ModelPing p;
        p.peakSnrDb = snrDb;
        p.overdense = unit(random) < 0.3;
        p.decaySeconds = 0.02 * std::pow(10.0, unit(random));  // 20-200 ms, even in log
        p.lengthSeconds = 0.3 + 1.2 * unit(random);
        p.driftHz = -5.0 + 10.0 * unit(random);
        p.seed = static_cast<std::uint32_t>(random());
        const double room = std::max(0.0, slot - pingDuration(p) * 0.6);
        p.startSeconds = 0.5 + i * slot + room * 0.5 * unit(random);
        pings.push_back(p);
    }
    return pings;
}

// A period of the table's rate, length, pitch and noise.
ModelPeriod benchPeriod(std::uint32_t seed) {
    ModelPeriod period;
    period.sampleRate = RATE;
    period.seconds = PERIOD_SECONDS;
    period.toneHz = TONE_HZ;
    period.noiseRms = NOISE_RMS;
    period.seed = seed;
    return period;
}

// One cell of the table: a speed and a peak SNR.
TableCell measureCell(int lpm, double snrDb, const test::KeyedText& keyed, const Options& options) {
    TableCell cell;
    cell.lpm = lpm;
    cell.snrDb = snrDb;
    std::mt19937 random(static_cast<std::uint32_t>(lpm * 1000 + std::lround(snrDb * 10) + 5000));
    MatchedFilterBound bound(dotSeconds(lpm), static_cast<std::uint32_t>(random()));
    double idealSum = 0.0;
    for (int p = 0; p < options.periods; ++p) {
        const ModelPeriod period = benchPeriod(static_cast<std::uint32_t>(random()));
        const std::vector<ModelPing> pings = randomPings(random, snrDb);
        std::vector<float> clean;
        const std::vector<float> samples = renderPeriod(period, keyed.key, pings, &clean);
        FinderSettings settings;
        settings.partnerLpm = lpm;
        const PeriodPings found = findPings(samples, RATE, settings);
        std::vector<bool> used(found.pings.size(), false);
        for (const ModelPing& ping : pings) {
            ++cell.pings;
            const double from = ping.startSeconds - 0.02;
            const double to = ping.startSeconds + visibleSeconds(ping);
            const std::size_t first = static_cast<std::size_t>(ping.startSeconds * RATE);
            const std::size_t last =
                static_cast<std::size_t>((ping.startSeconds + pingDuration(ping)) * RATE);
            idealSum += bound.detectionProbability(clean, first, last, NOISE_RMS);
            int match = -1;
            for (std::size_t i = 0; i < found.pings.size(); ++i) {
                const Ping& f = found.pings[i];
                if (f.startSeconds <= to && f.startSeconds + f.lengthSeconds >= from) {
                    if (match < 0) match = static_cast<int>(i);
                    used[i] = true;
                }
            }
            if (match < 0) continue;
            ++cell.found;
            cell.snrErrorDb += found.pings[static_cast<std::size_t>(match)].peakSnrDb -
                               keyedPeakSnrDb(ping, keyed.key, dotSeconds(lpm));
            const DecodedText decoded =
                decodePing(samples, RATE, found.pings[static_cast<std::size_t>(match)], lpm);
            scoreCharacters(keyed, ping, decoded, dotSeconds(lpm), cell.characters,
                            cell.characterErrors);
        }
        for (bool u : used) cell.strayPings += u ? 0 : 1;
    }
    cell.idealFound = idealSum;
    return cell;
}

// False pings in noise alone at a speed, per minute.
double falsePingsPerMinute(int lpm, const Options& options) {
    const int periods = std::max(1, static_cast<int>(options.noiseMinutes * 60.0 / PERIOD_SECONDS));
    int count = 0;
    for (int p = 0; p < periods; ++p) {
        ModelPeriod period;
        period.sampleRate = RATE;
        period.seconds = PERIOD_SECONDS;
        period.noiseRms = NOISE_RMS;
        period.seed = static_cast<std::uint32_t>(lpm * 7919 + p);
        const std::vector<float> samples = renderPeriod(period, {}, {});
        FinderSettings settings;
        settings.partnerLpm = lpm;
        count += static_cast<int>(findPings(samples, RATE, settings).pings.size());
    }
    return count / (periods * PERIOD_SECONDS / 60.0);
}

// Seconds on one core for findPings (with decoding) on a 2.5-minute period with pings.
double periodSeconds(int rate, int lpm) {
    const test::KeyedText keyed = test::keyText(PARTNER_MESSAGE, lpm, 150.0);
    ModelPeriod period;
    period.sampleRate = rate;
    period.seconds = 150.0;
    period.noiseRms = NOISE_RMS;
    std::mt19937 random(99);
    std::vector<ModelPing> pings;
    for (int i = 0; i < 30; ++i) {
        ModelPing p;
        p.startSeconds = 1.0 + i * 4.9;
        p.peakSnrDb = 6.0;
        p.overdense = i % 4 == 0;
        p.decaySeconds = 0.1;
        p.lengthSeconds = 1.0;
        p.seed = static_cast<std::uint32_t>(i + 1);
        pings.push_back(p);
    }
    const std::vector<float> samples = renderPeriod(period, keyed.key, pings);
    double best = 1e9;
    for (int run = 0; run < 3; ++run) {
        FinderSettings settings;
        settings.partnerLpm = lpm;
        settings.contactTexts = CONTACT_TEXTS;
        const double start = threadSeconds();
        const PeriodPings found = findPings(samples, rate, settings);
        best = std::min(best, threadSeconds() - start);
        if (found.pings.empty()) std::fprintf(stderr, "no pings found in the timing period\n");
    }
    return best;
}

// One row of the operator's table: a condition at a speed, pooled over the SNRs.
OperatorRow operatorRow(const Condition& c, int lpm, const Options& options) {
    OperatorRow row;
    row.condition = c.name;
    row.lpm = lpm;
    const test::KeyedText keyed = test::keyText(PARTNER_MESSAGE, lpm, CONDITION_SECONDS);
    const double dot = dotSeconds(lpm);
    const int told = static_cast<int>(std::lround(lpm * (1.0 + c.toldShare)));
    for (double snr : OPERATOR_SNRS) {
        std::mt19937 random(static_cast<std::uint32_t>(lpm * 31 + std::lround(snr) * 7 +
                                                       c.sampleRate + 1000 * c.toldShare));
        MatchedFilterBound bound(dot, static_cast<std::uint32_t>(random()));
        for (int p = 0; p < options.periodsPerSnr; ++p) {
            const std::vector<ModelPing> pings = randomPings(random, snr);
            const MadePeriod made =
                makePeriod(c, keyed, pings, static_cast<std::uint32_t>(random()));
            FinderSettings settings;
            settings.partnerLpm = told;
            settings.contactTexts = CONTACT_TEXTS;
            const PeriodPings found = findPings(made.samples, c.sampleRate, settings);
            OperatorRow one = scorePeriod(made.pings, keyed, found.pings, dot, CONDITION_SECONDS);
            for (const ModelPing& ping : made.pings) {
                const auto first = static_cast<std::size_t>(ping.startSeconds * c.sampleRate);
                const auto last = static_cast<std::size_t>(
                    (ping.startSeconds + pingDuration(ping)) * c.sampleRate);
                one.idealFound +=
                    bound.detectionProbability(made.clean, first, last, made.period.noiseRms);
            }
            row.add(one);
        }
    }
    return row;
}

std::string percentText(double value) {
    if (std::isnan(value)) return "-";
    char text[16];
    std::snprintf(text, sizeof text, "%.1f", value);
    return text;
}

void printOperatorRow(const OperatorRow& r, const char* speed) {
    std::printf(
        "%-17s\t%s\t%s\t%s\t%s\t%s\t%s\t%.2f\t%s\t%.1f\n", r.condition.c_str(), speed,
        percentText(share(r.found, r.pings)).c_str(),
        percentText(share(r.idealFound, r.pings)).c_str(),
        percentText(share(static_cast<double>(r.recovered), static_cast<double>(r.copyable)))
            .c_str(),
        percentText(share(r.callsCopied, r.calls)).c_str(),
        percentText(share(static_cast<double>(r.printedKeyed), static_cast<double>(r.printed)))
            .c_str(),
        r.minutes > 0 ? r.falsePings / r.minutes : 0.0,
        percentText(share(r.matchedCalls, r.keyedCalls)).c_str(),
        r.minutes > 0 ? 60.0 * r.falseMatches / r.minutes : 0.0);
}

// The table of what an operator meets, one row per condition and speed and one pooled over the
// speeds; then the targets' pools.
void operatorTable(const Options& options) {
    std::printf(
        "What an operator meets: %d periods of %.0f s per speed and SNR (peak %.0f to %.0f dB "
        "in 2500 Hz), 5 pings each\n"
        "copyable: characters keyed where the energy per dot stays >= %.0f dB over the noise "
        "density\n\n",
        options.periodsPerSnr, CONDITION_SECONDS, OPERATOR_SNRS[0],
        OPERATOR_SNRS[std::size(OPERATOR_SNRS) - 1], 10.0 * std::log10(COPYABLE_DOT_SNR));
    std::printf(
        "condition\t\tLPM\tfound %%\tbound %%\tchars %%\tcalls %%\tkeyed %%\tfalse/min\t"
        "matched %%\tfalse matches/h\n");
    OperatorRow rates, toldRight, toldOff;
    rates.condition = "pooled: all rates";
    toldOff.condition = "pooled: told 25 % off";
    for (const Condition& c : operatorConditions()) {
        if (c.name.find(options.condition) == std::string::npos) continue;
        OperatorRow pooled;
        pooled.condition = c.name;
        for (int lpm : OPERATOR_SPEEDS) {
            const OperatorRow r = operatorRow(c, lpm, options);
            printOperatorRow(r, std::to_string(lpm).c_str());
            pooled.add(r);
        }
        printOperatorRow(pooled, "all");
        std::fflush(stdout);
        if (c.interference == Interference::NONE && c.pings && c.toldShare == 0.0)
            rates.add(pooled);
        if (std::abs(std::abs(c.toldShare) - 0.25) < 1e-9) toldOff.add(pooled);
    }
    std::printf("\n");
    printOperatorRow(rates, "all");
    printOperatorRow(toldOff, "all");
    std::printf("\n");
}

// False matches an hour: on stretches of noise alone, each matched as if it were a ping, and on
// the pings of another station that sends none of the contact's texts.
void matchTable(const Options& options) {
    std::printf(
        "False matches an hour: noise alone (%.0f minutes a speed in 0.4 s stretches, each "
        "taken for a ping), another station's calls (%s) at %.0f to %.0f dB\n",
        options.matchNoiseMinutes, OTHER_MESSAGE.c_str(), OPERATOR_SNRS[0],
        OPERATOR_SNRS[std::size(OPERATOR_SNRS) - 1]);
    std::printf("LPM\tnoise/h\tother calls/h\tother pings\n");
    constexpr double STRETCH_SECONDS = 0.4;
    for (int lpm : OPERATOR_SPEEDS) {
        int noiseMatches = 0;
        double noiseSeconds = 0.0;
        for (std::uint32_t p = 0; noiseSeconds < options.matchNoiseMinutes * 60.0; ++p) {
            const ModelPeriod period = benchPeriod(static_cast<std::uint32_t>(lpm * 104729) + p);
            const std::vector<float> samples = renderPeriod(period, {}, {});
            const DotEnvelope envelope = dotEnvelope(samples, RATE, TONE_HZ, dotSeconds(lpm));
            for (double t = 0.5; t + STRETCH_SECONDS + 0.5 < PERIOD_SECONDS;
                 t += STRETCH_SECONDS + 0.1) {
                Ping ping = test::stretchAt(t, STRETCH_SECONDS, TONE_HZ);
                ping.lpm = lpm;
                noiseMatches += static_cast<int>(
                    matchPing(samples, RATE, ping, envelope.noisePower * envelope.dotSamples,
                              CONTACT_TEXTS)
                        .size());
                noiseSeconds += STRETCH_SECONDS;
            }
        }
        const test::KeyedText other = test::keyText(OTHER_MESSAGE, lpm, PERIOD_SECONDS);
        std::mt19937 random(static_cast<std::uint32_t>(lpm * 13 + 7));
        int otherMatches = 0, otherPings = 0;
        double otherSeconds = 0.0;
        for (double snr : OPERATOR_SNRS) {
            for (int p = 0; p < options.periodsPerSnr; ++p) {
                const ModelPeriod period = benchPeriod(static_cast<std::uint32_t>(random()));
                const std::vector<float> samples =
                    renderPeriod(period, other.key, randomPings(random, snr));
                FinderSettings settings;
                settings.partnerLpm = lpm;
                settings.contactTexts = CONTACT_TEXTS;
                const PeriodPings found = findPings(samples, RATE, settings);
                otherPings += static_cast<int>(found.pings.size());
                for (const Ping& ping : found.pings) {
                    otherMatches += static_cast<int>(ping.matches.size());
                }
                otherSeconds += PERIOD_SECONDS;
            }
        }
        std::printf("%d\t%.2f\t%.2f\t\t%d\n", lpm, 3600.0 * noiseMatches / noiseSeconds,
                    3600.0 * otherMatches / otherSeconds, otherPings);
        std::fflush(stdout);
    }
    std::printf("\n");
}

void printTiming() {
    std::printf("\nProcessing a 2.5-minute period on one core (finder, decoder and matching):\n");
    for (int rate : {12000, 48000}) {
        for (int lpm : {2000, 8000}) {
            const double seconds = periodSeconds(rate, lpm);
            std::printf("  %d Hz, %d LPM: %.3f s (real-time factor %.4f)\n", rate, lpm, seconds,
                        seconds / 150.0);
        }
    }
}

// The SNR (dB) at which the share found first reaches share, by straight lines between the
// measured points; NAN when it never does.
double snrAtShare(const std::vector<TableCell>& cells, int lpm, double share, bool ideal) {
    const TableCell* previous = nullptr;
    for (const TableCell& c : cells) {
        if (c.lpm != lpm) continue;
        const double value = ideal ? c.idealShare() : c.foundShare();
        if (value >= share) {
            if (previous == nullptr) return c.snrDb;
            const double before = ideal ? previous->idealShare() : previous->foundShare();
            return previous->snrDb +
                   (c.snrDb - previous->snrDb) * (share - before) / std::max(1e-9, value - before);
        }
        previous = &c;
    }
    return NAN;
}

// An SNR where a share is reached: "<=-6" when already at the lowest, "-" when never.
std::string snrText(double snr) {
    if (std::isnan(snr)) return "-";
    char text[16];
    std::snprintf(text, sizeof text, snr <= -6.0 ? "<=%+.0f" : "%+.1f", snr);
    return text;
}

// The gap in dB; a bound below the table's lowest SNR makes it a lower limit.
std::string gapText(double ours, double ideal) {
    if (std::isnan(ours) || std::isnan(ideal)) return "-";
    char text[16];
    std::snprintf(text, sizeof text, ideal <= -6.0 ? ">=%.1f" : "%.1f", ours - ideal);
    return text;
}

Options parseOptions(int argc, char** argv) {
    Options o;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string flag = argv[i];
        if (flag == "--periods") o.periods = std::max(1, std::atoi(argv[i + 1]));
        if (flag == "--noise-minutes") o.noiseMinutes = std::max(0.25, std::atof(argv[i + 1]));
        if (flag == "--plot") o.plot = argv[i + 1];
        if (flag == "--periods-per-snr") o.periodsPerSnr = std::max(1, std::atoi(argv[i + 1]));
        if (flag == "--only") o.only = argv[i + 1];
        if (flag == "--condition") o.condition = argv[i + 1];
        if (flag == "--match-noise-minutes")
            o.matchNoiseMinutes = std::max(0.5, std::atof(argv[i + 1]));
    }
    return o;
}

int run(int argc, char** argv) {
    const Options options = parseOptions(argc, argv);
    if (options.only == "timing") {
        printTiming();
        return 0;
    }
    if (options.only == "match") {
        matchTable(options);
        return 0;
    }
    if (options.only.empty()) matchTable(options);
    operatorTable(options);
    if (options.only == "operator") return 0;
    const int speeds[] = {1000, 2000, 4000, 8000};
    const double snrs[] = {-6.0, -3.0, 0.0, 3.0, 6.0, 9.0, 12.0};
    std::vector<TableCell> cells;
    std::printf(
        "Receive benchmark: %d periods of %.0f s with %d pings per cell, %d Hz, "
        "pitch found by the finder\n\n",
        options.periods, PERIOD_SECONDS, PINGS_PER_PERIOD, RATE);
    std::printf("LPM\tSNR dB\tpings\tfound %%\tideal %%\tstray\tSNR err dB\tchars\tCER %%\n");
    for (int lpm : speeds) {
        const test::KeyedText keyed = test::keyText(PARTNER_MESSAGE, lpm, PERIOD_SECONDS);
        for (double snr : snrs) {
            const TableCell c = measureCell(lpm, snr, keyed, options);
            cells.push_back(c);
            std::printf("%d\t%+.0f\t%d\t%.1f\t%.1f\t%d\t%+.1f\t%zu\t%s\n", lpm, snr, c.pings,
                        100.0 * c.foundShare(), 100.0 * c.idealShare(), c.strayPings,
                        c.found > 0 ? c.snrErrorDb / c.found : 0.0, c.characters,
                        c.characters > 0 ? std::to_string(100.0 * c.characterErrors /
                                                          static_cast<double>(c.characters))
                                               .substr(0, 5)
                                               .c_str()
                                         : "-");
            std::fflush(stdout);
        }
    }
    std::printf(
        "\nLPM\tfalse/min\tfalse/hour\tSNR 50%% dB\tideal 50%%\tgap dB\tSNR 95%% dB\t"
        "ideal 95%%\tgap dB\n");
    std::vector<SpeedSummary> summaries;
    for (int lpm : speeds) {
        SpeedSummary s;
        s.lpm = lpm;
        s.falsePerMinute = falsePingsPerMinute(lpm, options);
        s.snr50 = snrAtShare(cells, lpm, 0.5, false);
        s.ideal50 = snrAtShare(cells, lpm, 0.5, true);
        s.snr95 = snrAtShare(cells, lpm, 0.95, false);
        s.ideal95 = snrAtShare(cells, lpm, 0.95, true);
        summaries.push_back(s);
        std::printf("%d\t%.2f\t\t%.0f\t\t%s\t\t%s\t\t%s\t%s\t\t%s\t\t%s\n", lpm, s.falsePerMinute,
                    60.0 * s.falsePerMinute, snrText(s.snr50).c_str(), snrText(s.ideal50).c_str(),
                    gapText(s.snr50, s.ideal50).c_str(), snrText(s.snr95).c_str(),
                    snrText(s.ideal95).c_str(), gapText(s.snr95, s.ideal95).c_str());
    }
    printTiming();
    if (!writeReceivePlot(options.plot, cells, summaries)) {
        std::fprintf(stderr, "cannot write %s\n", options.plot.c_str());
        return 1;
    }
    std::printf("\nPlot: %s\n", options.plot.c_str());
    return 0;
}

}  // namespace
}  // namespace trelvik::bench_receive

int main(int argc, char** argv) {
    return trelvik::bench_receive::run(argc, argv);
}

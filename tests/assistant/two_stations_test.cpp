// SPDX-License-Identifier: GPL-3.0-or-later
// Two stations working each other, end to end: two headless trelvik runs on the simulated clock
// with auto-sequence, each keying into its recording, each recording passed through a meteor
// channel (seeded pings in noise) and heard by the other as its receiver (--receive-wav).
//
// The runs go in lock-step by periods: round i runs both stations from the start to just past
// the end of period i, each hearing the other's keying of round i-1. What a station keys in
// period i depends only on what it heard before, which round i-1 already gave it whole; so each
// round's keying agrees with the last one's and adds one period. A last round hears every
// period's keying whole.

#include <sys/wait.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "platform/audio/wav_file.h"
#include "platform/keying/keying_line.h"
#include "testing/adif_reader.h"
#include "testing/file_bytes.h"
#include "testing/morse_decoder.h"
#include "testing/ping_model.h"
#include "testing/station_run.h"

namespace trelvik {
namespace {

namespace fs = std::filesystem;

constexpr int RATE = 8000;
constexpr double PERIOD_SECONDS = 15.0;
constexpr int LPM = 1000;
// The runs start at 12:00:00; the first period begins at the first boundary after the start
// question, 12:00:15.
constexpr const char* CLOCK_START = "2026-12-24T12:00:00";
constexpr double FIRST_PERIOD_SECONDS = 15.0;

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::stringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

std::vector<std::string> fieldsOf(const std::string& line) {
    std::vector<std::string> fields;
    std::stringstream in(line);
    std::string field;
    while (std::getline(in, field, '\t')) fields.push_back(field);
    if (!line.empty() && line.back() == '\t') fields.push_back("");
    return fields;
}

std::vector<KeyingEdge> keyingOf(const fs::path& tsv) {
    std::vector<KeyingEdge> edges;
    for (const std::string& line : linesOf(test::fileBytes(tsv))) {
        const std::vector<std::string> f = fieldsOf(line);
        if (f.size() != 2) continue;
        edges.push_back({std::stoll(f[0]), std::stoi(f[1])});
    }
    return edges;
}

// HH:MM:SS of seconds after the clock start.
std::string clockTime(double seconds) {
    const int s = 12 * 3600 + static_cast<int>(seconds);
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", s / 3600, s / 60 % 60, s % 60);
    return text;
}

struct Channel {
    double lowestSnrDb = 0.0;
    double highestSnrDb = 0.0;
    int pingsPerPeriod = 2;
    std::uint32_t seed = 1;
};

// The keying through the channel for the first `seconds`: in each period a few overdense pings
// at seeded places and strengths, in white noise throughout. A period's pings depend on its
// number alone, so a longer rendering begins with the shorter one.
std::vector<float> throughChannel(const std::vector<KeyingEdge>& edges, const Channel& channel,
                                  double seconds) {
    ModelPeriod period;
    period.sampleRate = RATE;
    period.seconds = seconds;
    period.noiseRms = 0.02;
    period.seed = channel.seed;
    std::vector<ModelPing> pings;
    for (int k = 0; k * PERIOD_SECONDS < seconds; ++k) {
        std::mt19937 random(channel.seed * 7919u + static_cast<std::uint32_t>(k));
        std::uniform_real_distribution<double> place(0.5, PERIOD_SECONDS - 2.0);
        std::uniform_real_distribution<double> length(0.6, 1.3);
        std::uniform_real_distribution<double> snr(channel.lowestSnrDb, channel.highestSnrDb);
        for (int p = 0; p < channel.pingsPerPeriod; ++p) {
            ModelPing ping;
            ping.startSeconds = k * PERIOD_SECONDS + place(random);
            ping.overdense = true;
            ping.lengthSeconds = length(random);
            ping.peakSnrDb = snr(random);
            ping.driftHz = 3.0;
            ping.seed = static_cast<std::uint32_t>(k * 10 + p + 1);
            pings.push_back(ping);
        }
    }
    return renderPeriod(period, keyStretchesOf(edges, 0), pings);
}

struct Station {
    std::string call;
    std::string partner;
    bool startsFirst = false;  // "Y" to the start question: transmits first
    fs::path root;
    fs::path folder() const { return root / "station"; }
    fs::path snaps() const { return root / "snaps"; }
};

// A fresh station folder: 15-second periods at 1000 LPM.
void makeStation(const Station& s) {
    fs::remove_all(s.root);
    ASSERT_TRUE(test::makeStationWithCall(s.folder(), s.call));
    std::vector<std::string> lines = linesOf(test::fileBytes(s.folder() / "SETUP.PAR"));
    ASSERT_GE(lines.size(), 19u);
    lines[6] = " .25 ";
    std::ofstream out(s.folder() / "SETUP.PAR", std::ios::binary);
    for (const std::string& line : lines) out << line << "\r\n";
    fs::create_directories(s.snaps());
}

pid_t startRound(const Station& s, double untilSeconds) {
    std::ofstream(s.root / "script.txt")
        << "key M\nkey Enter\nkey " << (s.startsFirst ? "Y" : "N") << "\nkey F1\ntype " << s.partner
        << "\nkey Enter\nuntil " << clockTime(untilSeconds) << "\n";
    return test::startInStation(
        s.folder(), s.root / "out.txt",
        {"trelvik", "--frontend", "headless", "--clock", CLOCK_START, "--script",
         (s.root / "script.txt").string(), "--snap-dir", s.snaps().string(), "--receive-wav",
         (s.root / "receiver.wav").string(), "--auto-sequence"});
}

// What a station keyed in each of its transmit periods up to endSeconds, read back from its
// recorded line.
std::map<int, std::string> keyedPeriods(const std::vector<KeyingEdge>& edges, double endSeconds) {
    std::map<int, std::vector<KeyingEdge>> byPeriod;
    for (const KeyingEdge& e : edges) {
        if (static_cast<double>(e.micros) * 1e-6 >= endSeconds) break;
        const int period = static_cast<int>(static_cast<double>(e.micros) * 1e-6 / PERIOD_SECONDS);
        byPeriod[period].push_back(e);
    }
    std::map<int, std::string> out;
    for (const auto& [period, periodEdges] : byPeriod) {
        std::string text;
        for (const std::string& piece : test::decodeMorse(periodEdges, {6000000 / LPM}))
            text += piece;
        if (!text.empty()) out[period] = text;
    }
    return out;
}

struct Outcome {
    std::map<std::string, std::vector<KeyingEdge>> keying;  // by call
    std::map<std::string, std::map<int, std::string>> keyed;
};

class TwoStations : public ::testing::Test {
  protected:
    void SetUp() override {
        std::random_device seed;
        root = fs::temp_directory_path() / ("trelvik-two-" + std::to_string(seed()));
        a = {"AB1CD", "EF2GH", true, root / "a"};
        b = {"EF2GH", "AB1CD", false, root / "b"};
    }
    void TearDown() override { fs::remove_all(root); }

    // One round: fresh folders, each hearing the other's keying of the round before.
    Outcome round(const Outcome& before, double untilSeconds, const Channel& channel) {
        Outcome now;
        std::vector<pid_t> pids;
        for (Station* s : {&a, &b}) {
            makeStation(*s);
            const Station& other = s == &a ? b : a;
            Channel heard = channel;
            heard.seed = channel.seed + (s == &a ? 0u : 100u);
            const auto it = before.keying.find(other.call);
            const std::vector<KeyingEdge> none;
            EXPECT_EQ(writeWav16(s->root / "receiver.wav",
                                 throughChannel(it == before.keying.end() ? none : it->second,
                                                heard, untilSeconds + 2.0),
                                 RATE),
                      0);
            pids.push_back(startRound(*s, untilSeconds));
        }
        for (pid_t pid : pids) {
            int status = 0;
            waitpid(pid, &status, 0);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
                << test::fileBytes((pid == pids[0] ? a : b).root / "out.txt");
        }
        for (Station* s : {&a, &b}) {
            now.keying[s->call] = keyingOf(s->snaps() / "keying.tsv");
            // The second into the next period is left out: it is there only to end the last.
            now.keyed[s->call] = keyedPeriods(now.keying[s->call], untilSeconds - 1.0);
        }
        return now;
    }

    // Rounds until both stations have keyed 73 (at most maxPeriods), then the last round.
    Outcome work(const Channel& channel, int maxPeriods, bool untilSeventyThree) {
        Outcome last;
        int period = 1;
        for (; period <= maxPeriods; ++period) {
            const double end = FIRST_PERIOD_SECONDS + period * PERIOD_SECONDS + 1.0;
            Outcome next = round(last, end, channel);
            // Each round keys what the round before keyed, and one period more.
            for (const auto& [call, periods] : last.keyed) {
                for (const auto& [p, text] : periods) {
                    if (p <= period - 1) {
                        EXPECT_EQ(next.keyed[call][p], text) << call << " " << p;
                    }
                }
            }
            last = next;
            if (untilSeventyThree && sentSeventyThree(last, a.call) &&
                sentSeventyThree(last, b.call)) {
                break;
            }
        }
        finalPeriods = std::min(period, maxPeriods);
        const double end = FIRST_PERIOD_SECONDS + finalPeriods * PERIOD_SECONDS + 1.0;
        return round(last, end, channel);
    }

    static bool sentSeventyThree(const Outcome& o, const std::string& call) {
        const auto& periods = o.keyed.at(call);
        return !periods.empty() && periods.rbegin()->second.find("73") != std::string::npos;
    }

    fs::path root;
    Station a;
    Station b;
    int finalPeriods = 0;
};

// The sent lines of ms-log.txt: period start time -> message.
std::map<std::string, std::string> sentLines(const Station& s) {
    std::map<std::string, std::string> sent;
    for (const std::string& line : linesOf(test::fileBytes(s.folder() / "ms-log.txt"))) {
        if (line.size() > 15 && line[2] == ':' && line.find(" T ") != std::string::npos) {
            sent[line.substr(0, 8)] = line.substr(line.find(" T ") + 3);
        }
    }
    return sent;
}

std::string withoutBlanks(std::string text) {
    text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
    return text;
}

TEST_F(TwoStations, AutoSequenceWorksACompleteContactEndingWith73) {
    Channel channel;
    channel.lowestSnrDb = 16.0;
    channel.highestSnrDb = 24.0;
    channel.pingsPerPeriod = 3;
    channel.seed = 3;
    const Outcome o = work(channel, 24, true);
    ASSERT_TRUE(sentSeventyThree(o, a.call)) << "no 73 from " << a.call;
    ASSERT_TRUE(sentSeventyThree(o, b.call)) << "no 73 from " << b.call;

    std::map<std::string, test::AdifFile> adif;
    for (const Station* s : {&a, &b}) {
        SCOPED_TRACE(s->call);
        // What the log says was sent is what the line keyed.
        const auto sent = sentLines(*s);
        ASSERT_FALSE(sent.empty());
        for (const auto& [time, message] : sent) {
            const int period = (std::stoi(time.substr(3, 2)) * 60 + std::stoi(time.substr(6, 2))) /
                               static_cast<int>(PERIOD_SECONDS);
            // The end of the run, a second into the next period, logs that period's start.
            if (period > finalPeriods) continue;
            const std::string keyed = o.keyed.at(s->call).count(period) != 0
                                          ? o.keyed.at(s->call).at(period)
                                          : std::string();
            EXPECT_NE(withoutBlanks(keyed).find(withoutBlanks(message)), std::string::npos)
                << time << " " << message << " keyed " << keyed;
        }
        adif[s->call] = test::readAdif(test::fileBytes(s->folder() / "trelvik.adi"));
        ASSERT_TRUE(adif[s->call].ok) << adif[s->call].problem;
        ASSERT_EQ(adif[s->call].records.size(), 1u);
        const auto& record = adif[s->call].records[0];
        EXPECT_EQ(record.at("CALL"), s->partner);
        EXPECT_EQ(record.at("QSO_COMPLETE"), "Y");
    }
    // The reports agree: each one received is the one the other sent, and the other keyed it.
    for (const Station* s : {&a, &b}) {
        const Station& other = s == &a ? b : a;
        const auto& mine = adif[s->call].records[0];
        const auto& theirs = adif[other.call].records[0];
        ASSERT_EQ(mine.count("RST_RCVD"), 1u) << s->call;
        EXPECT_EQ(mine.at("RST_RCVD"), theirs.at("RST_SENT")) << s->call;
        bool keyedIt = false;
        for (const auto& [p, text] : o.keyed.at(other.call)) {
            keyedIt = keyedIt || text.find(theirs.at("RST_SENT")) != std::string::npos;
        }
        EXPECT_TRUE(keyedIt) << other.call << " never keyed " << theirs.at("RST_SENT");
    }
    // The journals: a row per ping and per receive period; every character a period's copy has
    // is the one the partner sent there, at its place in the message.
    for (const Station* s : {&a, &b}) {
        SCOPED_TRACE(s->call);
        const Station& other = s == &a ? b : a;
        const auto sentByOther = sentLines(other);
        const std::vector<std::string> rows = linesOf(test::fileBytes(s->folder() / "pings.tsv"));
        ASSERT_GE(rows.size(), 2u);
        EXPECT_EQ(rows[0], "utc\tperiod\tkind\tseconds\tsnr_db\ttone_hz\tlpm\ttext\tmarks");
        // "utc period kind seconds snr_db tone_hz lpm text marks": a row per ping and period.
        int copies = 0;
        int pings = 0;
        int checked = 0;
        int agreeing = 0;
        for (std::size_t i = 1; i < rows.size(); ++i) {
            const std::vector<std::string> f = fieldsOf(rows[i]);
            ASSERT_EQ(f.size(), 9u) << rows[i];
            if (f[2] == "ping") {
                ++pings;
                continue;
            }
            ASSERT_EQ(f[2], "copy");
            ++copies;
            const std::string time = f[0].substr(11, 8);
            const auto message = sentByOther.find(time);
            if (message == sentByOther.end() || f[7].size() != message->second.size()) continue;
            for (std::size_t c = 0; c < f[7].size(); ++c) {
                if (f[7][c] == '_' || f[7][c] == ' ') continue;
                ++checked;
                agreeing += f[7][c] == message->second[c] ? 1 : 0;
                // What the votes are sure of is right.
                if (f[8][c] == '9') {
                    EXPECT_EQ(f[7][c], message->second[c]) << rows[i];
                }
            }
        }
        EXPECT_GE(copies, finalPeriods / 2 - 1);
        EXPECT_GT(pings, 0);
        EXPECT_GT(checked, 20);
        EXPECT_GE(agreeing, checked * 9 / 10) << agreeing << " of " << checked;
    }
}

// Pings too weak to read: the decoder's noise never completes a contact, and no station sends
// more than its calls and the report.
TEST_F(TwoStations, AtALowSnrNoiseAloneCompletesNothing) {
    Channel channel;
    channel.lowestSnrDb = -4.0;
    channel.highestSnrDb = 2.0;
    channel.pingsPerPeriod = 3;
    channel.seed = 3;
    const Outcome o = work(channel, 8, false);
    for (const Station* s : {&a, &b}) {
        SCOPED_TRACE(s->call);
        for (const auto& [p, text] : o.keyed.at(s->call)) {
            EXPECT_EQ(text.find("RRR"), std::string::npos) << p << " " << text;
            EXPECT_EQ(text.find("73"), std::string::npos) << p << " " << text;
        }
        const test::AdifFile adif = test::readAdif(test::fileBytes(s->folder() / "trelvik.adi"));
        ASSERT_TRUE(adif.ok) << adif.problem;
        ASSERT_EQ(adif.records.size(), 1u);
        EXPECT_EQ(adif.records[0].at("QSO_COMPLETE"), "N");
        EXPECT_EQ(adif.records[0].count("RST_RCVD"), 0u);
    }
}

}  // namespace
}  // namespace trelvik

// SPDX-License-Identifier: GPL-3.0-or-later
// The receive side in a contact: slowed playback of the chosen ping through the PC's sound
// output, never into the transmit period, and the window's keys.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/audio/wav_file.h"
#include "platform/audio/wav_input.h"
#include "platform/sound/audio_playback.h"
#include "testing/ping_model.h"
#include "testing/stereo_wav.h"
#include "testing/synthetic_period.h"
#include "tests/terminal/scenario_fixture.h"

namespace trelvik {
namespace {

constexpr int RATE = 8000;

// The receiver from 12:04:00: two bursts of the partner's message in the receive period that
// runs from 12:07:30 to 12:10:00.
// The partner keys at lpm; the station's speed is 1000 LPM.
std::vector<float> receiverSamples(int lpm = 1000) {
    const test::KeyedText keyed = test::keyText("AB1CD EF2GH 26 26 ", lpm, 370.0);
    ModelPeriod period;
    period.sampleRate = RATE;
    period.seconds = 370.0;
    period.noiseRms = 0.02;
    ModelPing burst;
    burst.startSeconds = 250.0;
    burst.peakSnrDb = 18.0;
    burst.overdense = true;
    burst.lengthSeconds = 1.0;
    ModelPing later = burst;
    later.startSeconds = 320.0;
    later.seed = 2;
    return renderPeriod(period, keyed.key, {burst, later});
}

// The receiver's file opened as the program's --receive-wav opens it.
void openTheReceiver(test::Scenario& scenario, const std::filesystem::path& path) {
    std::string problem;
    scenario.pc().audioInput = WavFileInput::open(path.string(), scenario.clock(), problem);
    ASSERT_NE(scenario.pc().audioInput, nullptr) << problem;
}

void hearTheReceiver(test::Scenario& scenario, int lpm = 1000) {
    const auto path = std::filesystem::current_path() / "receiver.wav";
    ASSERT_EQ(writeWav16(path, receiverSamples(lpm), RATE), 0);
    openTheReceiver(scenario, path);
}

RecordingPlayback& playbackOf(test::Scenario& scenario) {
    std::string problem;
    auto* playback = dynamic_cast<RecordingPlayback*>(scenario.pc().audioPlayback(problem));
    EXPECT_NE(playback, nullptr) << problem;
    static RecordingPlayback none(scenario.clock());
    return playback != nullptr ? *playback : none;
}

// The chosen ping plays slowed; the transmit period stops it only where the keying tone has the
// same sound output, and the window opened while transmitting plays the last receive period's
// pings only there where it does not.
TEST(ReceiveScenario, TheChosenPingPlaysSlowedAndTransmittingStopsItOnTheKeyingToneOutput) {
    for (const bool toneKeying : {true, false}) {
        SCOPED_TRACE(toneKeying ? "keying tone" : "serial keying");
        // Up chooses the first ping; "-" twice from the default slowdown (7 at 1000 LPM).
        test::Scenario scenario(
            "2026-12-24T12:03:50",
            "key Enter\nuntil 12:04:00\nkey Y\nkey F1\ntype EF2GH\nkey Enter\n"
            "until 12:09:30\nkey R\nkey Up\nkey -\nkey -\nkey T\nwait 1\n"
            "snap tape\nkey H\nwait 1\nkey W\nkey K\nwait 1\nsnap period\nuntil 12:10:02\n"
            "snap across\n"
            "key Esc\nwait 2\nkey R\nwait 2\nkey W\nwait 2\nkey T\nwait 2\nsnap transmitting\n");
        if (toneKeying) scenario.pc().options.keying = {"serial", "audio"};
        hearTheReceiver(scenario);
        EXPECT_EQ(scenario.run(), test::RunEnd::END_OF_RUN);
        const auto header = scenario.snapText("tape", 11, 2, 48);
        EXPECT_NE(header.find("x5  ping"), std::string::npos) << header;
        EXPECT_EQ(scenario.snapText("tape", 15, 1, 3), "> 1");
        EXPECT_NE(scenario.snapText("period", 11, 2, 48).find("x5  period"), std::string::npos);

        RecordingPlayback& playback = playbackOf(scenario);
        EXPECT_EQ(playback.lastSampleRate(), RATE);
        // The window stays open into the transmit period, drawn whole over the values shown
        // there, and opens there again with the last receive period's pings.
        EXPECT_EQ(scenario.snapText("across", 11, 2, 12), "PINGS from ");
        EXPECT_EQ(scenario.snapText("across", 14, 2, 6), "Copy:");
        EXPECT_EQ(scenario.snapText("across", 12, 1, 80), std::string(80, ' '));
        EXPECT_EQ(scenario.snapText("transmitting", 1, 2, 12), "XMIT PERIOD");
        EXPECT_EQ(scenario.snapText("transmitting", 11, 2, 12), "PINGS from ");
        EXPECT_EQ(scenario.snapText("transmitting", 15, 1, 3), "> 1");
        // Tape, pitch kept and re-keyed in the receive period.
        if (toneKeying) {
            EXPECT_EQ(playback.plays(), 3);
            EXPECT_EQ(scenario.snapText("transmitting", 24, 2, 49),
                      "PLAYBACK: not while transmitting: the keying ton");
        } else {
            EXPECT_EQ(playback.plays(), 4) << "played while transmitting";
            EXPECT_TRUE(playback.playing());
        }
    }
}

TEST(ReceiveScenario, NoToneBeforeAPingAndThePingRowsStayWholeAfterAnEntry) {
    // The window before the first burst (12:08:10); a received text typed after both.
    test::Scenario scenario("2026-12-24T12:03:50",
                            "key Enter\nuntil 12:04:00\nkey Y\nkey F1\ntype EF2GH\nkey Enter\n"
                            "until 12:08:00\nkey R\nsnap empty\nkey Esc\nuntil 12:09:40\n"
                            "snap before\nkey L\ntype rrr\nkey Enter\nsnap after\n");
    hearTheReceiver(scenario);
    scenario.run();
    const std::string header = scenario.snapText("empty", 11, 2, 45);
    EXPECT_NE(header.find(":  0 "), std::string::npos) << header;
    EXPECT_EQ(header.find("Hz"), std::string::npos) << "no tone without a ping: " << header;
    const std::string rows = scenario.snapText("before", 4, 57, 79);
    ASSERT_EQ(rows.rfind("Pings:  2 last ", 0), 0u) << rows;
    EXPECT_EQ(scenario.snapText("after", 4, 57, 79), rows);
    EXPECT_EQ(scenario.snapText("after", 5, 57, 79), scenario.snapText("before", 5, 57, 79));
}

// The pings agree on a speed a fifth above the told one: the ping row says so, and each ping's
// line has it; at the told speed the row shows no speed.
TEST(ReceiveScenario, ThePingRowSaysWhenThePartnerKeysAtAnotherSpeed) {
    for (int lpm : {1000, 1200}) {
        SCOPED_TRACE(lpm);
        test::Scenario scenario("2026-12-24T12:03:50",
                                "key Enter\nuntil 12:04:00\nkey Y\nkey F1\ntype EF2GH\nkey Enter\n"
                                "until 12:09:50\nsnap rx\nkey R\nsnap window\nuntil 12:10:02\n");
        hearTheReceiver(scenario, lpm);
        EXPECT_EQ(scenario.run(), test::RunEnd::END_OF_RUN);
        const std::string row = scenario.snapText("rx", 5, 57, 80);
        EXPECT_EQ(row.find("LPM") != std::string::npos, lpm != 1000) << row;
        if (lpm != 1000) {
            const std::size_t at = row.find("LPM<R>");
            ASSERT_NE(at, std::string::npos) << row;
            EXPECT_NEAR(std::atof(row.substr(at - 6, 6).c_str()), lpm, 0.02 * lpm) << row;
        }
        for (int line : {15, 16}) {
            EXPECT_NEAR(std::atof(scenario.snapText("window", line, 28, 32).c_str()), lpm,
                        0.02 * lpm);
            // The text stands apart from the speed.
            EXPECT_EQ(scenario.snapText("window", line, 33, 33), " ");
        }
    }
}

TEST(ReceiveScenario, AClickOnTheStripOrALineChoosesAPing) {
    // The strip stands for the 150 s from 12:07:30: the bursts at 12:08:10 and 12:09:20 lie
    // under columns 22 and 58.
    test::Scenario scenario("2026-12-24T12:03:50",
                            "key Enter\nuntil 12:04:00\nkey Y\nkey F1\ntype EF2GH\nkey Enter\n"
                            "until 12:09:50\nkey R\nsnap newest\nclick 13 22\nsnap first\n"
                            "click 12 57\nsnap second\nclick 15 10\nsnap line\n");
    hearTheReceiver(scenario);
    EXPECT_EQ(scenario.run(), test::RunEnd::END_OF_RUN);
    struct Case {
        const char* snap;
        const char* row15;
        const char* row16;
    };
    for (const Case& c : {Case{"newest", "  1", "> 2"}, Case{"first", "> 1", "  2"},
                          Case{"second", "  1", "> 2"}, Case{"line", "> 1", "  2"}}) {
        EXPECT_EQ(scenario.snapText(c.snap, 15, 1, 3), c.row15) << c.snap;
        EXPECT_EQ(scenario.snapText(c.snap, 16, 1, 3), c.row16) << c.snap;
    }
}

TEST(ReceiveScenario, ARunEndedInAReceivePeriodKeepsItsRecording) {
    test::Scenario scenario("2026-12-24T12:03:50",
                            "key Enter\nuntil 12:04:00\nkey Y\nkey F1\ntype EF2GH\nkey Enter\n"
                            "until 12:09:00\n");
    hearTheReceiver(scenario);
    EXPECT_EQ(scenario.run(), test::RunEnd::END_OF_RUN);
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator("rx")) files.push_back(entry);
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].filename().string().substr(0, 17), "2026-12-24_120730");
    WavContents back;
    std::string problem;
    ASSERT_TRUE(readWav(files[0], back, problem)) << problem;
    // From the boundary of 12:07:30 to the end of the run at 12:09:00 (and its closing tune).
    EXPECT_GE(back.samples.size(), 90u * RATE);
    EXPECT_LT(back.samples.size(), 91u * RATE);
}

// 16-bit stereo with the receiver on one side and another receiver's noise on the other.
void writeStereo(const std::filesystem::path& path, const std::vector<float>& receiver,
                 bool right) {
    const std::vector<float> other =
        renderPeriod({.sampleRate = RATE, .seconds = 370.0, .noiseRms = 0.02, .seed = 9}, {}, {});
    ASSERT_TRUE(test::writeStereoWav(path, right ? other : receiver, right ? receiver : other, RATE,
                                     SF_FORMAT_PCM_16));
}

// A recording that is not quite right as the receiver: of a stereo file the channel with the
// partner's pings is heard, and a header never finished (data size 0 or 0xFFFFFFFF) does not
// hide the samples; row 24 says which channel, and that the header was mended, once.
TEST(ReceiveScenario, TheRecordingsChannelAndUnfinishedHeaderAreNotedOnRow24) {
    const std::vector<float> receiver = receiverSamples();
    std::string bytes = wav16Bytes(receiver, RATE);
    const std::size_t data = bytes.find("data");
    ASSERT_NE(data, std::string::npos);
    const std::string samples = std::to_string(receiver.size());
    const struct {
        const char* name;
        std::string size;  // the header's data size written over; "" as written
        int side;          // -1 mono, 0 left, 1 right
        std::string note;
    } cases[] = {
        {"mono.wav", "", -1, ""},
        {"left.wav", "", 0, "RX: left.wav: 2 channels, left read"},
        {"right.wav", "", 1, "RX: right.wav: 2 channels, right read"},
        {"unset.wav", std::string(4, '\0'), -1,
         "RX: unset.wav: data size 0 in the header; its " + samples + " samples read"},
        {"running.wav", std::string(4, '\xFF'), -1,
         "RX: running.wav: data size 0xFFFFFFFF in the header; its " + samples + " samples read"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::Scenario scenario("2026-12-24T12:03:50",
                                "key Enter\nuntil 12:04:00\nkey Y\nkey F1\ntype EF2GH\n"
                                "key Enter\nuntil 12:07:31\nsnap begun\nuntil 12:08:20\n"
                                "snap heard\n");
        const auto path = std::filesystem::current_path() / c.name;
        if (c.side >= 0) {
            writeStereo(path, receiver, c.side == 1);
        } else {
            std::string written = bytes;
            if (!c.size.empty()) written.replace(data + 4, 4, c.size);
            std::ofstream(path, std::ios::binary) << written;
        }
        openTheReceiver(scenario, path);
        EXPECT_EQ(scenario.run(), test::RunEnd::END_OF_RUN);
        const std::string row = scenario.snapText("begun", 24, 2, 79);
        if (c.note.empty()) {
            EXPECT_EQ(row.find("RX:"), std::string::npos) << row;
        } else {
            EXPECT_EQ(row.rfind(c.note, 0), 0u) << row;
        }
        // The partner's first burst (12:08:00) is heard whichever way the file came.
        EXPECT_EQ(scenario.snapText("heard", 4, 57, 66), "Pings:  1 ");
    }
}

// The partner's bursts (at startsSeconds, 18 dB) with another station's 400 Hz above (at
// otherStarts, otherSnrDb), from 12:04:00 for seconds, written where the scenario runs.
void hearCompetingPitches(test::Scenario& scenario, double seconds,
                          const std::vector<double>& starts, const std::vector<double>& otherStarts,
                          double otherSnrDb) {
    ModelPeriod period;
    period.sampleRate = RATE;
    period.seconds = seconds;
    period.noiseRms = 0.02;
    const auto bursts = [](const std::vector<double>& at, double snrDb, std::uint32_t seed) {
        std::vector<ModelPing> out;
        for (const double start : at) {
            out.push_back({.startSeconds = start,
                           .peakSnrDb = snrDb,
                           .overdense = true,
                           .lengthSeconds = 1.0,
                           .seed = seed++});
        }
        return out;
    };
    std::vector<float> samples = renderPeriod(
        period, test::keyText("AB1CD EF2GH 26 26 ", 1000, seconds).key, bursts(starts, 18.0, 1));
    ModelPeriod beside = period;
    beside.toneHz = period.toneHz + 400.0;
    std::vector<float> tone;
    renderPeriod(beside, test::keyText("CQ XY9ZZ ", 1000, seconds).key,
                 bursts(otherStarts, otherSnrDb, 11), &tone);
    for (std::size_t i = 0; i < samples.size(); ++i) samples[i] += tone[i];
    const auto path = std::filesystem::current_path() / "receiver.wav";
    ASSERT_EQ(writeWav16(path, samples, RATE), 0);
    openTheReceiver(scenario, path);
}

// The header's pitches: "800/1200 Hz" as {800, 1200}; "800 Hz set" as {800}.
std::vector<int> headerPitches(const std::string& header) {
    const std::size_t at = header.find(" Hz");
    if (at == std::string::npos) return {};
    std::vector<int> pitches;
    const std::size_t from = header.rfind(' ', at - 1) + 1;
    std::string field = header.substr(from, at - from);
    std::replace(field.begin(), field.end(), '/', ' ');
    std::istringstream in(field);
    for (int hz = 0; in >> hz;) pitches.push_back(hz);
    return pitches;
}

// The pings on the pitch listened on, counted in the header ("PINGS from 12:07:30:  2+1": 2).
int listenedCount(const std::string& header) {
    int count = -1;
    const std::size_t at = header.find("PINGS from ");
    if (at == std::string::npos) return count;
    std::sscanf(header.c_str() + at, "PINGS from %*8s:%d", &count);
    return count;
}

// Another station's bursts 400 Hz above compete with the partner's: the window's header names
// both pitches, the one listened on first.
TEST(ReceiveScenario, TheWindowNamesCompetingPitches) {
    test::Scenario scenario("2026-12-24T12:03:50",
                            "key Enter\nuntil 12:04:00\nkey Y\nkey F1\ntype EF2GH\nkey Enter\n"
                            "until 12:09:50\nkey R\nsnap window\n");
    hearCompetingPitches(scenario, 370.0, {250.0, 320.0}, {280.0, 340.0}, 18.0);
    scenario.run();
    const std::string header = scenario.snapText("window", 11, 2, 79);
    const std::vector<int> pitches = headerPitches(header);
    ASSERT_EQ(pitches.size(), 2u) << header;
    EXPECT_NEAR(std::min(pitches[0], pitches[1]), ModelPeriod{}.toneHz, 15.0) << header;
    EXPECT_NEAR(std::max(pitches[0], pitches[1]), ModelPeriod{}.toneHz + 400.0, 15.0) << header;
    EXPECT_NE(header.find("T/H/K play"), std::string::npos) << header;
}

// Another station's stronger bursts win the pitch: F makes the window listen on the partner's,
// in the period shown and the next receive period, until F past the last candidate gives the
// finder its own choice again. In the transmit period between, F is no key.
TEST(ReceiveScenario, ThePitchKeyListensOnTheNextCandidateUntilSteppedBack) {
    // Receive periods 12:07:30-12:10:00 and 12:12:30-12:15:00.
    test::Scenario scenario("2026-12-24T12:03:50",
                            "key Enter\nuntil 12:04:00\nkey Y\nkey F1\ntype EF2GH\nkey Enter\n"
                            "until 12:09:40\nkey R\nsnap auto\nkey F\nwait 1\nsnap chosen\n"
                            "until 12:11:00\nkey F\nsnap transmitting\n"
                            "until 12:14:40\nsnap kept\nkey F\nwait 1\nsnap back\n");
    const double seconds = 11 * 60.0;
    hearCompetingPitches(scenario, seconds, {250.0, 320.0, 560.0, 620.0}, {280.0, 590.0}, 24.0);
    scenario.run();
    const int partner = static_cast<int>(ModelPeriod{}.toneHz);
    const int other = partner + 400;
    const auto near = [](const std::vector<int>& pitches, std::size_t i, int hz) {
        return pitches.size() > i && std::abs(pitches[i] - hz) <= 15;
    };
    const std::string automatic = scenario.snapText("auto", 11, 2, 79);
    const std::vector<int> found = headerPitches(automatic);
    ASSERT_TRUE(near(found, 0, other) && near(found, 1, partner)) << automatic;
    EXPECT_EQ(listenedCount(automatic), 1) << automatic;

    struct Case {
        const char* snap;
        bool chosen;   // the partner's pitch, "set"
        int listened;  // pings on the pitch listened on
    };
    for (const Case& c : {Case{"chosen", true, 2}, Case{"transmitting", true, 2},
                          Case{"kept", true, 2}, Case{"back", false, 1}}) {
        SCOPED_TRACE(c.snap);
        const std::string header = scenario.snapText(c.snap, 11, 2, 79);
        const std::vector<int> pitches = headerPitches(header);
        EXPECT_TRUE(near(pitches, 0, c.chosen ? partner : other)) << header;
        EXPECT_EQ(header.find(" Hz set") != std::string::npos, c.chosen) << header;
        EXPECT_EQ(listenedCount(header), c.listened) << header;
    }
    // The partner's pings are listed as the partner's: their text in the partner's call's rows.
    const std::vector<std::string> lines = scenario.snapLines("chosen");
    const int partnerRows = static_cast<int>(
        std::count_if(lines.begin() + 14, lines.begin() + 18, [](const std::string& line) {
            return line.find("EF2GH") != std::string::npos ||
                   line.find("AB1CD") != std::string::npos;
        }));
    EXPECT_GE(partnerRows, 1) << scenario.snapText("chosen", 15, 1, 80);
}

TEST(ReceiveScenario, WithoutAReceiverTheWindowKeyIsNoKeyAndNothingIsShown) {
    test::Scenario scenario("2026-12-24T12:03:50",
                            "key Enter\nuntil 12:04:00\nkey Y\nkey F1\ntype EF2GH\nkey Enter\n"
                            "until 12:09:30\nkey R\nsnap plain\n");
    EXPECT_EQ(scenario.run(), test::RunEnd::END_OF_RUN);
    EXPECT_EQ(scenario.snapText("plain", 4, 57, 79), std::string(23, ' '));
    EXPECT_EQ(scenario.snapText("plain", 11, 2, 25), "PATH and SHOWER DATA to:");
    EXPECT_FALSE(std::filesystem::exists("rx"));
}

}  // namespace
}  // namespace trelvik

// SPDX-License-Identifier: GPL-3.0-or-later
// The audio keying line, fed by the real keyer on the simulated clock and played by a capture
// that takes the stream as a sound device would (in real time, a chunk at a time).

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "keyer/keying_timing.h"
#include "keyer/morse_keyer.h"
#include "platform/keying/audio_keying_line.h"
#include "platform/keying/combined_keying_line.h"
#include "platform/pc/front_end.h"
#include "platform/pc/pc.h"
#include "platform/time/clock.h"
#include "station/station_parameters.h"
#include "testing/morse_decoder.h"
#include "testing/tone_edges.h"

namespace trelvik {
namespace {

constexpr int CHUNK = 256;

class QuietFrontEnd : public FrontEnd {
  public:
    std::string name() const override { return "quiet"; }
};

class CaptureOutput : public AudioOutput {
  public:
    int deviceBufferSamples() const override { return 0; }
};

// A simulated clock after whose every wait the sound device may play up to the moment, as its own
// thread would while the keyer waits for an edge.
class PlayingClock : public SimulatedClock {
  public:
    using SimulatedClock::SimulatedClock;
    void waitUntilSteady(std::int64_t targetMicros) override {
        SimulatedClock::waitUntilSteady(targetMicros);
        if (played) played();
    }
    std::function<void()> played;
};

struct AudioRig {
    AudioRig(int msSpeedLpm, double toneHz) {
        station.msSpeedLpm = static_cast<std::int16_t>(msSpeedLpm);
        station.cwIdSpeedLpm = 120;
        station.speedIndex = 21.0f;
        station.keyingPortAddress = COM1_ADDRESS;
        computeKeyingTiming(timing, msSpeedLpm, 120, 21.0f);
        shape.toneHz = toneHz;
        auto recordingLine = std::make_unique<RecordingKeyingLine>(clock);
        auto audioLine = std::make_unique<AudioKeyingLine>(clock, shape);
        recording = recordingLine.get();
        audio = audioLine.get();
        audio->attach(std::make_unique<CaptureOutput>());
        std::vector<std::unique_ptr<KeyingLine>> lines;
        lines.push_back(std::move(recordingLine));
        lines.push_back(std::move(audioLine));
        pc.setKeyingLine(COM1_ADDRESS, std::make_unique<CombinedKeyingLine>(std::move(lines)));
    }

    // The device plays the stream in step with the clock (pace 1), or faster or slower.
    void playUntilNow() {
        const std::int64_t now = clock.steadyMicros() - startMicros;
        const auto micros = [&](std::int64_t samples) {
            return static_cast<std::int64_t>(static_cast<double>(samples) * 1e6 /
                                             (shape.sampleRate * pace));
        };
        while (true) {
            const auto position = static_cast<std::int64_t>(stream.size());
            const std::int64_t callMicros = micros(position);
            if (micros(position + CHUNK) > now) break;
            stream.resize(stream.size() + CHUNK);
            audio->renderStream(stream.data() + position, CHUNK, startMicros + callMicros);
        }
    }

    void keyText(const std::string& text) {
        for (char c : text) {
            keyer.sendMsTextCharacter(c);
            playUntilNow();
        }
        keyer.finishChain();
        clock.waitMicros(200000);
        playUntilNow();
    }

    PlayingClock clock{1'800'000'000'000'000};
    std::int64_t startMicros = clock.steadyMicros();
    QuietFrontEnd frontEnd;
    Pc pc{clock, frontEnd};
    StationParameters station;
    KeyingTiming timing;
    MachineClass machineClass = AT_CLASS;
    MorseKeyer keyer{pc, timing, machineClass, station};
    ToneShape shape;
    RecordingKeyingLine* recording = nullptr;
    AudioKeyingLine* audio = nullptr;
    std::vector<std::int16_t> stream;
    double pace = 1.0;
};

TEST(AudioKeying, KeyedMessageDecodesBackAndEdgesSitOnTheKeyersTimes) {
    const std::string message = "CQ DE OH5ABC KP20";
    struct Case {
        int lpm;
        double toneHz;
    };
    for (const Case c : {Case{1000, 1000.0}, Case{6000, 1500.0}, Case{9999, 2500.0}}) {
        SCOPED_TRACE(c.lpm);
        AudioRig rig(c.lpm, c.toneHz);
        rig.keyText(message);

        const std::vector<KeyingEdge> keyed = test::transitionsOf(rig.recording->edges());
        const std::vector<test::FoundEdge> found = test::toneEdges(rig.stream, rig.shape);
        ASSERT_EQ(found.size(), keyed.size());
        const AudioLatency latency = rig.audio->latency();
        const double leadSamples = latency.leadMicros * rig.shape.sampleRate / 1e6;
        double worst = 0.0;
        std::vector<KeyingEdge> heard;
        for (std::size_t i = 0; i < found.size(); ++i) {
            EXPECT_EQ(found[i].down, keyed[i].value != 0) << i;
            const double expected = keyed[i].micros * rig.shape.sampleRate / 1e6 + leadSamples;
            worst = std::max(worst, std::abs(found[i].centreSample - expected));
            EXPECT_LT(found[i].spread, 0.5) << "edge " << i << " is not a raised cosine";
            heard.push_back({static_cast<std::int64_t>(
                                 std::llround(found[i].centreSample * 1e6 / rig.shape.sampleRate)),
                             found[i].down ? 3 : 0});
        }
        EXPECT_LE(worst, 1.0) << "samples off the keyer's edge times";
        EXPECT_EQ(test::decodeMorse(heard, {rig.timing.msDotMicros}),
                  (std::vector<std::string>{message}));

        // The latency is the lead, the same for every edge, and measured as such.
        const double sampleMicros = 1e6 / rig.shape.sampleRate;
        EXPECT_EQ(latency.measuredEdges, static_cast<std::int64_t>(keyed.size()));
        EXPECT_NEAR(latency.measuredMinMicros, latency.leadMicros, sampleMicros);
        EXPECT_NEAR(latency.measuredMaxMicros, latency.leadMicros, sampleMicros);
        EXPECT_EQ(latency.lateEdges, 0);
    }
}

// A driver may write silence before the stream starts (SDL's disk driver, while the device
// waits to be started): the edges are read from the carrier's phase all the same.
TEST(AudioKeying, EdgesAreReadBehindSilenceTheStreamDidNotGive) {
    AudioRig rig(2000, 1000.0);
    rig.keyText("PARIS PARIS");
    const std::vector<test::FoundEdge> plain = test::toneEdges(rig.stream, rig.shape);
    ASSERT_FALSE(plain.empty());
    for (const int silence : {256, 1000, 47}) {
        SCOPED_TRACE(silence);
        std::vector<std::int16_t> recording(static_cast<std::size_t>(silence), 0);
        recording.insert(recording.end(), rig.stream.begin(), rig.stream.end());
        const std::vector<test::FoundEdge> found = test::toneEdges(recording, rig.shape);
        ASSERT_EQ(found.size(), plain.size());
        for (std::size_t i = 0; i < found.size(); ++i) {
            EXPECT_NEAR(found[i].centreSample, plain[i].centreSample + silence, 0.01) << i;
        }
        EXPECT_EQ(test::unsteadySamples(recording, rig.shape, found), 0);
    }
}

// A device that gains on the clock (SDL's disk driver: 5 ms sleeps for 5.33 ms of audio) may not
// change an element: the stream's gain is taken in word gaps and pauses alone, and no edge
// comes after its place was played, even where words are long.
TEST(AudioKeying, ADeviceThatGainsOnTheClockLengthensOnlyWordGapsAndPauses) {
    for (const int lpm : {1000, 2000}) {
        SCOPED_TRACE(lpm);
        AudioRig rig(lpm, 1000.0);
        rig.pace = 256.0 / 240.0;
        rig.clock.played = [&rig] { rig.playUntilNow(); };
        rig.keyer.startPulse();
        rig.playUntilNow();
        rig.keyText("EF2GH NOCALLEF2GH NOCALLEF2GH NOCALLEF2GH NOCALLEF2GH NOCALL");

        const std::vector<KeyingEdge> keyed = test::transitionsOf(rig.recording->edges());
        const std::vector<test::FoundEdge> found = test::toneEdges(rig.stream, rig.shape);
        ASSERT_EQ(found.size(), keyed.size());
        EXPECT_EQ(rig.audio->latency().lateEdges, 0);
        const double perMicro = rig.shape.sampleRate / 1e6;
        const std::int64_t dot = rig.timing.msDotMicros;
        double worst = 0.0;
        double gained = 0.0;
        for (std::size_t i = 0; i + 1 < keyed.size(); ++i) {
            const std::int64_t nominal = keyed[i + 1].micros - keyed[i].micros;
            const double played = found[i + 1].centreSample - found[i].centreSample;
            const double intended = static_cast<double>(nominal) * perMicro;
            if (keyed[i].value == 0 && nominal * 10 >= 36 * dot) {
                EXPECT_GE(played, intended - 0.01) << "gap " << i << " shortened";
                gained += played - intended;
            } else {
                worst = std::max(worst, std::abs(played - intended));
            }
        }
        EXPECT_LT(worst, 0.01) << "samples off an element's length";
        // All of the stream's gain but what it has in hand (the lead) went into those gaps.
        const double keyedSamples =
            static_cast<double>(keyed.back().micros - keyed.front().micros) * perMicro;
        EXPECT_GT(gained, keyedSamples * (rig.pace - 1.0) - 2.0 * 0.04 * rig.shape.sampleRate);
    }
}

TEST(AudioKeying, EdgesMakeNoClicks) {
    AudioRig rig(1000, 1000.0);
    rig.keyText("PARIS 5NN");
    const double amplitude = rig.shape.level * 32767.0;
    const double ramp = rig.shape.rampMicros * rig.shape.sampleRate / 1e6;
    // The steepest a keyed sine may move in one sample: the carrier's own slope plus the
    // envelope's.
    const double carrierStep = 2.0 * std::numbers::pi * rig.shape.toneHz / rig.shape.sampleRate;
    const double limit = amplitude * (carrierStep + std::numbers::pi / (2.0 * ramp)) + 2.0;
    int largest = 0;
    for (std::size_t n = 1; n < rig.stream.size(); ++n) {
        largest = std::max(largest, std::abs(rig.stream[n] - rig.stream[n - 1]));
    }
    EXPECT_LE(largest, limit);
    EXPECT_GT(largest, amplitude * carrierStep * 0.9) << "the tone was keyed at all";
    EXPECT_EQ(rig.stream.back(), 0);
}

TEST(AudioKeying, StreamAheadOfTheProgramPlacesLateEdgesAtOnceAndEndsSilent) {
    AudioRig rig(1000, 1000.0);
    KeyingLine& line = rig.pc.keyingLine(COM1_ADDRESS);
    // The device has played a second the program's clock has not seen.
    std::vector<std::int16_t> block(48000);
    rig.audio->renderStream(block.data(), 48000, rig.startMicros);
    line.write(3);
    rig.clock.waitMicros(6000);
    line.write(0);
    rig.audio->renderStream(block.data(), 48000, rig.startMicros);
    EXPECT_EQ(rig.audio->latency().lateEdges, 1) << "the key-up moved with its key-down";
    EXPECT_EQ(line.lateEdges(), 1) << "the keyer's stall: the line played it late";
    EXPECT_FALSE(rig.audio->keysWhenWritten()) << "a late write alone is no stall";
    const auto first = std::find_if(block.begin(), block.end(), [](auto v) { return v != 0; });
    const auto last = std::find_if(block.rbegin(), block.rend(), [](auto v) { return v != 0; });
    ASSERT_NE(first, block.end()) << "the late element was sounded";
    const auto sounded = static_cast<double>(block.rend() - last - (first - block.begin()));
    const double ramp = rig.shape.rampMicros * rig.shape.sampleRate / 1e6;
    EXPECT_NEAR(sounded, 6000 * rig.shape.sampleRate / 1e6 + ramp, 2.0) << "at its full length";
    EXPECT_EQ(block.back(), 0) << "and the tone ended";
}

}  // namespace
}  // namespace trelvik

// SPDX-License-Identifier: GPL-3.0-or-later
// A receive period heard: the finder looks at fixed amounts of audio and not when the period
// is about to end, the recording is the period's samples, a failed write says so once and
// stops recording, and the worker's results come through on the real clock's way too.

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <random>
#include <thread>
#include <vector>

#include "platform/audio/audio_input.h"
#include "platform/audio/wav_file.h"
#include "platform/audio/wav_input.h"
#include "platform/files/files.h"
#include "platform/time/clock.h"
#include "receive/period_listener.h"
#include "receive/recordings.h"
#include "testing/synthetic_period.h"

namespace trelvik {
namespace {

namespace fs = std::filesystem;

constexpr std::int64_t NOON = 1798113600LL * 1000000;

// Hands out the next `step` samples of a buffer at each take, as a device would.
class BufferInput : public AudioInput {
  public:
    explicit BufferInput(std::vector<float> samples) : samples_(std::move(samples)) {}
    int sampleRate() const override { return test::TEST_RATE; }
    void take(std::vector<float>& out, std::size_t most) override {
        const std::size_t end = next_ + std::min({step, most, samples_.size() - next_});
        out.insert(out.end(), samples_.begin() + static_cast<std::ptrdiff_t>(next_),
                   samples_.begin() + static_cast<std::ptrdiff_t>(end));
        next_ = end;
    }
    void discard() override {}
    std::string failure() const override { return {}; }
    std::string description() const override { return "buffer"; }
    std::size_t step = test::TEST_RATE / 10;

  private:
    std::vector<float> samples_;
    std::size_t next_ = 0;
};

class PeriodListenerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::random_device seed;
        root = fs::temp_directory_path() / ("trelvik-listener-" + std::to_string(seed()));
        settings.folder = root / "rx";
        settings.synchronous = true;
        ModelPing burst;
        burst.startSeconds = 3.0;
        burst.peakSnrDb = 15.0;
        burst.overdense = true;
        burst.lengthSeconds = 0.8;
        audio = test::burstPeriod(1000, 20.0, burst);
        finder.partnerLpm = 1000;
    }
    void TearDown() override {
        injectWriteFailure(0);
        fs::remove_all(root);
    }
    std::vector<std::string> recordings() const {
        std::vector<std::string> names;
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(settings.folder, ec)) {
            names.push_back(entry.path().filename().string());
        }
        return names;
    }

    fs::path root;
    ListenerSettings settings;
    FinderSettings finder;
    std::vector<float> audio;
};

TEST_F(PeriodListenerTest, TheFinderLooksEveryFewSecondsButNotJustBeforeTheEnd) {
    BufferInput input(audio);
    PeriodListener listener(input, settings);
    listener.begin(NOON, "EF2GH", 3, finder);
    // 4.9 s of audio: no look yet; at 5 s the burst at 3 s is found.
    for (int pass = 0; pass < 49; ++pass) EXPECT_FALSE(listener.poll(-1.0)) << pass;
    EXPECT_TRUE(listener.poll(-1.0));
    ASSERT_EQ(listener.pings().pings.size(), 1u);
    EXPECT_NEAR(listener.pings().pings[0].startSeconds, 3.0, 0.1);
    // Five seconds more, but the period ends in 1.5 s: no look is started that late.
    for (int pass = 0; pass < 60; ++pass) EXPECT_FALSE(listener.poll(1.5)) << pass;
    // With room again it looks at once.
    EXPECT_TRUE(listener.poll(30.0));
    EXPECT_EQ(listener.samples().size(), static_cast<std::size_t>(test::TEST_RATE) * 111 / 10);
}

TEST_F(PeriodListenerTest, TheRecordingIsThePeriodsSamples) {
    BufferInput input(audio);
    input.step = audio.size() / 4;
    PeriodListener listener(input, settings);
    listener.begin(NOON + 330000000, "EF2GH", 3, finder);
    listener.poll(-1.0);
    listener.end();  // takes what is left
    ASSERT_EQ(recordings(), std::vector<std::string>{"2026-12-24_120530_EF2GH_p3.wav"});
    EXPECT_EQ(listener.lastRecording(), "2026-12-24_120530_EF2GH_p3.wav");
    WavContents back;
    std::string problem;
    ASSERT_TRUE(readWav(settings.folder / recordings()[0], back, problem)) << problem;
    ASSERT_EQ(back.samples.size(), input.step * 2);
    for (std::size_t i = 0; i < back.samples.size(); i += 997) {
        ASSERT_NEAR(back.samples[i], audio[i], 1.0 / 32768) << i;
    }
    EXPECT_EQ(listener.takeMessage(), "");
}

// The program stopped for two minutes inside a 15 s period (SIGSTOP): the receiver's file ran
// on meanwhile, but the period keeps only its own 15 s, read no further than that.
TEST_F(PeriodListenerTest, AStallKeepsOnlyWhatBelongsToThePeriod) {
    const fs::path wav = root / "receiver.wav";
    fs::create_directories(root);
    std::vector<float> receiver(static_cast<std::size_t>(test::TEST_RATE) * 150);
    for (std::size_t n = 0; n < receiver.size(); ++n) {
        receiver[n] = static_cast<float>(n % 1000) / 2000.0f;
    }
    ASSERT_EQ(writeWav16(wav, receiver, test::TEST_RATE), 0);
    SimulatedClock clock(NOON);
    std::string problem;
    auto input = WavFileInput::open(wav.string(), clock, problem);
    ASSERT_NE(input, nullptr) << problem;
    PeriodListener listener(*input, settings);
    listener.begin(NOON, "EF2GH", 2, finder, 15.0);
    clock.advance(5000000);
    listener.poll(10.0);
    clock.advance(120000000);  // stopped
    listener.poll(-1.0);
    const std::size_t period = static_cast<std::size_t>(test::TEST_RATE) * 15;
    EXPECT_EQ(listener.samples().size(), period);
    clock.advance(13500000);  // the terminal sees its boundary only now
    listener.end();
    ASSERT_EQ(recordings(), std::vector<std::string>{"2026-12-24_120000_EF2GH_p2.wav"});
    WavContents back;
    ASSERT_TRUE(readWav(settings.folder / recordings()[0], back, problem)) << problem;
    ASSERT_EQ(back.samples.size(), period);
    EXPECT_NEAR(back.samples[period - 1], receiver[period - 1], 1.0 / 32768);
}

// A period that holds less than a second is the switch between two periods (the standby's
// end, an F8 at once): nothing worth a file.
TEST_F(PeriodListenerTest, APeriodOfLessThanASecondLeavesNoRecording) {
    const struct {
        std::size_t samples;
        bool recorded;
    } cases[] = {{1, false},
                 {static_cast<std::size_t>(test::TEST_RATE) - 1, false},
                 {static_cast<std::size_t>(test::TEST_RATE), true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.samples);
        fs::remove_all(settings.folder);
        BufferInput input(audio);
        input.step = c.samples;
        PeriodListener listener(input, settings);
        listener.begin(NOON, "EF2GH", 1, finder);
        listener.poll(-1.0);
        input.step = 0;
        listener.end();
        EXPECT_EQ(recordings().size(), c.recorded ? 1u : 0u);
        EXPECT_EQ(listener.lastRecording().empty(), !c.recorded);
        EXPECT_EQ(listener.takeMessage(), "");
    }
}

TEST_F(PeriodListenerTest, AFailedWriteSaysWhyOnceAndRecordingStops) {
    const struct {
        int errnoValue;
        std::string message;
    } cases[] = {
        {ENOSPC, "RX: disk full, recording stopped"},
        {EACCES, "RX: " + (settings.folder / "").string() +
                     " cannot be written (Permission denied), recording stopped"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.errnoValue);
        BufferInput input(audio);
        PeriodListener listener(input, settings);
        injectWriteFailure(c.errnoValue);
        listener.begin(NOON, "EF2GH", 1, finder);
        for (int pass = 0; pass < 20; ++pass) listener.poll(-1.0);
        listener.end();
        EXPECT_EQ(listener.takeMessage(), c.message);
        EXPECT_EQ(listener.takeMessage(), "");
        injectWriteFailure(0);
        // The disk has room again, but this run records no more; the pings are still found.
        listener.begin(NOON + 150000000, "EF2GH", 2, finder);
        for (int pass = 0; pass < 60; ++pass) listener.poll(-1.0);
        listener.end();
        EXPECT_EQ(listener.takeMessage(), "");
        EXPECT_TRUE(recordings().empty());
        EXPECT_EQ(listener.pings().pings.size(), 1u);
    }
}

TEST_F(PeriodListenerTest, TheWorkerThreadGivesTheSameResult) {
    settings.synchronous = false;
    BufferInput input(audio);
    input.step = test::TEST_RATE * 6;
    {
        PeriodListener listener(input, settings);
        listener.begin(NOON, "EF2GH", 1, finder);
        bool changed = false;
        // Waits for the worker, however long it takes (the bound only stops a hang).
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        while (!changed && std::chrono::steady_clock::now() < giveUp) {
            changed = listener.poll(-1.0);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        ASSERT_TRUE(changed);
        ASSERT_EQ(listener.pings().pings.size(), 1u);
        EXPECT_NEAR(listener.pings().pings[0].startSeconds, 3.0, 0.1);
        listener.end();
    }  // the writer is waited for here
    EXPECT_EQ(recordings(), std::vector<std::string>{"2026-12-24_120000_EF2GH_p1.wav"});
}

}  // namespace
}  // namespace trelvik

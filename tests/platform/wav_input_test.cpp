// SPDX-License-Identifier: GPL-3.0-or-later
// A WAV file as the receiver: it is heard on the program clock from the moment it is opened,
// the left channel of a stereo file until another is chosen, silence after its end, and bad
// files named.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <sndfile.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <vector>

#include "platform/audio/wav_file.h"
#include "platform/audio/wav_input.h"
#include "platform/time/clock.h"
#include "testing/isolated_run.h"

namespace trelvik {
namespace {

namespace fs = std::filesystem;

class WavInputTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::random_device seed;
        dir = fs::temp_directory_path() / ("trelvik-wav-" + std::to_string(seed()));
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // A file whose sample n is (n % 1000) / 1000, in float so values come back exactly.
    fs::path rampFile(int rate, int channels, int frames) {
        const fs::path path = dir / "ramp.wav";
        SF_INFO info{};
        info.samplerate = rate;
        info.channels = channels;
        info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
        SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
        EXPECT_NE(file, nullptr);
        std::vector<float> data;
        for (int n = 0; n < frames; ++n) {
            for (int c = 0; c < channels; ++c)
                data.push_back(c == 0 ? (n % 1000) / 1000.0f : -0.5f);
        }
        sf_writef_float(file, data.data(), frames);
        sf_close(file);
        return path;
    }

    fs::path dir;
};

TEST_F(WavInputTest, SamplesFollowTheClockFromTheOpening) {
    SimulatedClock clock(1798113840LL * 1000000);
    clock.advance(3000000);  // the program ran for a while before: the file starts at opening
    std::string problem;
    auto input = WavFileInput::open(rampFile(8000, 2, 24000).string(), clock, problem);
    ASSERT_NE(input, nullptr) << problem;
    EXPECT_EQ(input->sampleRate(), 8000);

    std::vector<float> heard;
    input->take(heard, ALL_ARRIVED);
    EXPECT_TRUE(heard.empty());
    clock.advance(250000);  // 0.25 s: 2000 samples
    input->take(heard, ALL_ARRIVED);
    ASSERT_EQ(heard.size(), 2000u);
    EXPECT_FLOAT_EQ(heard[0], 0.0f);
    EXPECT_FLOAT_EQ(heard[1999], 0.999f);  // the left channel only

    // A bounded take reads no more than it asks for and leaves the rest for the next one; a
    // discard skips what the clock passed, and the next take goes on from there.
    clock.advance(1000000);
    heard.clear();
    input->take(heard, 100);
    ASSERT_EQ(heard.size(), 100u);
    EXPECT_FLOAT_EQ(heard[0], 0.0f);  // sample 2000
    input->take(heard, 50);
    ASSERT_EQ(heard.size(), 150u);
    EXPECT_FLOAT_EQ(heard[149], 0.149f);
    input->discard();
    clock.advance(1000);  // 8 samples
    heard.clear();
    input->take(heard, ALL_ARRIVED);
    ASSERT_EQ(heard.size(), 8u);
    EXPECT_FLOAT_EQ(heard[0], ((2000 + 8000) % 1000) / 1000.0f);
    EXPECT_FLOAT_EQ(heard[7], 0.007f);

    // Past the end of the file (3 s) the receiver is silent, and the count still follows time.
    clock.advance(3000000);
    heard.clear();
    input->take(heard, ALL_ARRIVED);
    ASSERT_EQ(heard.size(), 24000u);
    EXPECT_FLOAT_EQ(heard[0], ((10008) % 1000) / 1000.0f);
    EXPECT_FLOAT_EQ(heard[24000 - 10009], 0.999f);
    for (std::size_t n = 24000 - 10008; n < heard.size(); ++n) ASSERT_EQ(heard[n], 0.0f) << n;
    EXPECT_EQ(input->failure(), "");
}

// A stereo recording longer than a file read whole (an evening's sked) is heard as it plays:
// the channel chosen, or both summed; a stretch read to choose by leaves the playing place.
TEST_F(WavInputTest, ALongStereoFilePlaysTheChosenChannel) {
    const int rate = 8000;
    const auto frames = static_cast<sf_count_t>((LONGEST_WAV_SECONDS + 60.0) * rate);
    const fs::path path = dir / "evening.wav";
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = 2;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* out = sf_open(path.c_str(), SFM_WRITE, &info);
    ASSERT_NE(out, nullptr);
    std::vector<short> chunk;
    for (sf_count_t n = 0; n < frames; ++n) {
        chunk.push_back(static_cast<short>(n % 1000));  // left: (n % 1000) / 32768
        chunk.push_back(-8192);                         // right: -0.25
        if (chunk.size() == 16384 || n + 1 == frames) {
            ASSERT_EQ(sf_writef_short(out, chunk.data(), static_cast<sf_count_t>(chunk.size() / 2)),
                      static_cast<sf_count_t>(chunk.size() / 2));
            chunk.clear();
        }
    }
    ASSERT_EQ(sf_close(out), 0);

    SimulatedClock clock(1798113840LL * 1000000);
    std::string problem;
    auto input = WavFileInput::open(path.string(), clock, problem);
    ASSERT_NE(input, nullptr) << problem;
    EXPECT_EQ(input->channels(), 2);
    EXPECT_EQ(input->frames(), frames);
    clock.advance(1000000);  // 8000 samples of the left
    std::vector<float> heard;
    input->take(heard, ALL_ARRIVED);
    ASSERT_EQ(heard.size(), 8000u);
    EXPECT_FLOAT_EQ(heard[7999], 999.0f / 32768.0f);

    const auto stretch = input->channelStretch(frames - 10, 100);
    ASSERT_EQ(stretch.size(), 2u);
    ASSERT_EQ(stretch[0].size(), 10u) << "no more than the file holds";
    EXPECT_FLOAT_EQ(stretch[0][0], static_cast<float>((frames - 10) % 1000) / 32768.0f);
    EXPECT_FLOAT_EQ(stretch[1][9], -0.25f);

    const struct {
        int channel;
        float first;  // of the next second: sample 8000 + k * 8000, (n % 1000) == 0 on the left
    } cases[] = {{1, -0.25f}, {-1, -0.25f}, {0, 0.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.channel);
        input->useChannel(c.channel);
        clock.advance(1000000);
        heard.clear();
        input->take(heard, ALL_ARRIVED);
        ASSERT_EQ(heard.size(), 8000u);
        EXPECT_FLOAT_EQ(heard[0], c.first);
        const float left999 = 999.0f / 32768.0f;
        EXPECT_FLOAT_EQ(heard[999], c.channel == 1    ? -0.25f
                                    : c.channel == -1 ? left999 - 0.25f
                                                      : left999);
    }
    EXPECT_EQ(input->failure(), "");
}

TEST_F(WavInputTest, BadFilesAreRefusedByName) {
    SimulatedClock clock(0);
    std::ofstream(dir / "text.wav") << "RIFF but not really";
    const fs::path fast = dir / "fast.wav";
    {
        WavContents unused;
        std::vector<float> silence(100, 0.0f);
        ASSERT_EQ(writeWav16(fast, silence, 96000), 0);
    }
    struct Case {
        fs::path path;
        const char* says;
    };
    fs::create_directory(dir / "folder.wav");
    ASSERT_EQ(::mkfifo((dir / "fifo.wav").c_str(), 0644), 0);
    for (const Case& c :
         {Case{dir / "missing.wav", "no such file"}, Case{dir / "text.wav", "not a WAV file"},
          Case{fast, "8000 to 48000 Hz"}, Case{dir / "folder.wav", "a folder, not a file"},
          Case{dir / "fifo.wav", "a pipe, not a file"}}) {
        // In a child: an open that waits on the FIFO fails the case, not the test program.
        const std::string problem = test::runIsolated([&] {
            std::string why;
            return WavFileInput::open(c.path.string(), clock, why) ? std::string("opened") : why;
        });
        EXPECT_NE(problem.find(c.path.string()), std::string::npos) << problem;
        EXPECT_NE(problem.find(c.says), std::string::npos) << problem;
        WavContents contents;
        std::string why;
        if (c.path != fast) {
            EXPECT_EQ(test::runIsolated([&] {
                          return readWav(c.path, contents, why) ? std::string("read") : "refused";
                      }),
                      "refused");
        }
    }
}

TEST_F(WavInputTest, RecordingsAreSixteenBitAndReadBack) {
    std::vector<float> samples = {0.0f, 0.5f, -0.5f, 1.0f, -1.0f, 2.0f, -2.0f};
    const fs::path path = dir / "rec.wav";
    ASSERT_EQ(writeWav16(path, samples, 12000), 0);
    EXPECT_FALSE(fs::exists(dir / "rec.wav.tmp"));
    WavContents back;
    std::string problem;
    ASSERT_TRUE(readWav(path, back, problem)) << problem;
    EXPECT_EQ(back.sampleRate, 12000);
    EXPECT_EQ(back.channels, 1);
    EXPECT_EQ(back.bitsPerSample, 16);
    ASSERT_EQ(back.samples.size(), samples.size());
    for (std::size_t i = 0; i < 5; ++i) EXPECT_NEAR(back.samples[i], samples[i], 1.0 / 32768);
    // Beyond full scale is clipped, not wrapped round to the other sign.
    EXPECT_GT(back.samples[5], 0.99f);
    EXPECT_LT(back.samples[6], -0.99f);
    EXPECT_EQ(fs::file_size(path), 44u + 2 * samples.size());
}

}  // namespace
}  // namespace trelvik

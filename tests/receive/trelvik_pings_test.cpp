// SPDX-License-Identifier: GPL-3.0-or-later
// trelvik-pings as the operator runs it on a recording: the ping lines on standard output, and
// a clear message with exit status 2 for a file that is not a readable WAV file.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sndfile.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "platform/audio/wav_file.h"
#include "testing/stereo_wav.h"
#include "testing/synthetic_period.h"

namespace trelvik {
namespace {

namespace fs = std::filesystem;

// The tests build recordings with known bursts in a temporary folder, run the built program on
// them as a child process, and compare its exit status and both output streams with what was put
// in. run() starts the child with standard output and error sent to two files, waits for it, and
// reads them back through fileText() into an Outcome. The folder is shared by the runs of one
// test, and each run reuses the same two output files, so an Outcome holds its own copy of the
// text. The playback test also steers the child through environment variables, which it inherits.
std::string fileText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The status stays -1 unless the child exited by itself. An exit status lies in 0 to 255, so a
// failed fork or a death by signal cannot pass for the 0 or 2 the tests expect.
struct Outcome {
    int status = -1;
    std::string out;
    std::string err;
};

class TrelvikPingsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp overwrites the six X's in place, so the pattern has to be a writable array and
        // not a pointer to a literal.
        char pattern[] = "/tmp/trelvik-pings-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        dir_ = pattern;
    }
    void TearDown() override { fs::remove_all(dir_); }

    // The arguments are taken by value because the program name is put in front and execv wants
    // pointers to writable characters. The pointers are gathered only after the insert, which may
    // move the strings. No shell is involved, so an argument with a blank in it arrives as one
    // argument.
    Outcome run(std::vector<std::string> args) {
        const std::string program = TRELVIK_BINARY_DIR "/trelvik-pings";
        args.insert(args.begin(), program);
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        const std::string out = (dir_ / "out.txt").string();
        const std::string err = (dir_ / "err.txt").string();
        const pid_t pid = ::fork();
        if (pid == 0) {
            // Opened in the child, so the test's own output stays where it was. O_TRUNC drops the
            // text of the run before.
            const int o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            const int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            // The child is a copy of the test process until execv. _exit leaves without flushing
            // the copied stdio buffers or running exit handlers, which would repeat the test's own
            // output. 127 differs from the statuses the tests expect, so a failed start shows up
            // as a failure.
            if (o < 0 || e < 0 || ::dup2(o, 1) < 0 || ::dup2(e, 2) < 0) ::_exit(127);
            ::execv(program.c_str(), argv.data());
            ::_exit(127);
        }
        Outcome outcome;
        int status = 0;
        // The wait has to come before the files are read, or the output could still be incomplete.
        if (pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status)) {
            outcome.status = WEXITSTATUS(status);
        }
        outcome.out = fileText(out);
        outcome.err = fileText(err);
        return outcome;
    }

    fs::path dir_;
};

// Two channels of float samples, the pings on one (the left unless told), another signal on
// the other.
void writeFloatStereo(const fs::path& path, const std::vector<float>& pings, int rate,
                      bool right = false) {
    std::vector<float> other(pings.size());
    for (std::size_t i = 0; i < other.size(); ++i) {
        other[i] = 0.3f * static_cast<float>((i % 7) - 3) / 3.0f;
    }
    // The flag only swaps the two vectors between the channels. ASSERT_TRUE returns from the
    // function it stands in, which is why this helper returns void.
    ASSERT_TRUE(test::writeStereoWav(path, right ? other : pings, right ? pings : other, rate,
                                     SF_FORMAT_FLOAT));
}

// A period with two bursts, as 16-bit mono and as float stereo: each gives one line a burst,
// with its place, strength, pitch and the calls.
TEST_F(TrelvikPingsTest, OneLineAPingFromMonoAndStereoFiles) {
    // The text is keyed at 2000, the same number the runs below give as --speed, and for 10.0
    // seconds, the length of the period.
    const test::KeyedText keyed = test::keyText(test::TEST_MESSAGE, 2000, 10.0);
    ModelPeriod period;
    period.sampleRate = test::TEST_RATE;
    period.seconds = 10.0;
    period.toneHz = 900.0;
    // These are the true values the printed rows are compared with by index, so they have to stay
    // in order of start time.
    const std::vector<ModelPing> pings = {
        {.startSeconds = 2.0,
         .peakSnrDb = 14.0,
         .overdense = true,
         .lengthSeconds = 1.0,
         .seed = 4},
        {.startSeconds = 7.0,
         .peakSnrDb = 12.0,
         .overdense = true,
         .lengthSeconds = 0.8,
         .seed = 6},
    };
    const std::vector<float> samples = renderPeriod(period, keyed.key, pings);
    // All five files carry the same samples, so one set of expectations serves for all of them and
    // only the note on standard error differs.
    ASSERT_EQ(writeWav16(dir_ / "mono.wav", samples, test::TEST_RATE), 0);
    writeFloatStereo(dir_ / "stereo.wav", samples, test::TEST_RATE);
    writeFloatStereo(dir_ / "right.wav", samples, test::TEST_RATE, true);
    // A recorder killed before it wrote the data size, and one still writing: the samples are
    // there and are read, with a note.
    std::string bytes = wav16Bytes(samples, test::TEST_RATE);
    // In a WAV file the four bytes after the chunk name "data" hold the size of the samples.
    // Overwriting data + 4 to data + 7 changes that size alone; the samples behind it stay as they
    // were.
    const std::size_t data = bytes.find("data");
    ASSERT_NE(data, std::string::npos);
    // The zero bytes are built with a count because a literal of zeros would end at its first byte
    // and give an empty string.
    for (const auto& [name, size] : {std::pair{"unset.wav", std::string(4, '\0')},
                                     std::pair{"running.wav", std::string(4, '\xFF')}}) {
        std::string broken = bytes;
        broken.replace(data + 4, 4, size);
        std::ofstream(dir_ / name, std::ios::binary) << broken;
    }

    // The note is the whole of standard error, compared exactly. For the mono file it is empty, so
    // the program has to stay silent there. The 120000 samples are the period's ten seconds at
    // 12000 a second.
    const struct {
        const char* name;
        std::string note;
    } files[] = {
        {"mono.wav", ""},
        {"stereo.wav",
         "trelvik-pings: " + (dir_ / "stereo.wav").string() + ": 2 channels, left read\n"},
        {"right.wav",
         "trelvik-pings: " + (dir_ / "right.wav").string() + ": 2 channels, right read\n"},
        {"unset.wav", "trelvik-pings: " + (dir_ / "unset.wav").string() +
                          ": the header's data size is 0; the 120000 samples there are read\n"},
        {"running.wav",
         "trelvik-pings: " + (dir_ / "running.wav").string() +
             ": the header's data size is 0xFFFFFFFF; the 120000 samples there are read\n"},
    };
    for (const auto& file : files) {
        SCOPED_TRACE(file.name);
        const Outcome o = run({(dir_ / file.name).string(), "--speed", "2000"});
        ASSERT_EQ(o.status, 0) << o.err;
        EXPECT_EQ(o.err, file.note);
        std::istringstream lines(o.out);
        std::string line;
        std::vector<std::vector<std::string>> rows;
        while (std::getline(lines, line)) {
            // getline yields no field after a closing tab, so a row whose last column were empty
            // would count eight fields here and fail the check for nine.
            std::vector<std::string> fields;
            std::istringstream cells(line);
            std::string cell;
            while (std::getline(cells, cell, '\t')) fields.push_back(cell);
            rows.push_back(fields);
        }
        // Fatal on purpose: the loop below uses the row number as an index into pings, which has
        // two entries. The check for nine fields guards the column indexes 0 to 8 in the same way.
        ASSERT_EQ(rows.size(), 2u) << o.out;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            ASSERT_EQ(rows[i].size(), 9u) << o.out;
            // The first five columns are start, length, strength, pitch and speed. A burst at 2.0
            // may be printed as 1.95 to 2.05. The length has only a lower bound, 0.5, below both
            // modelled lengths of 1.0 and 0.8.
            EXPECT_NEAR(std::atof(rows[i][0].c_str()), pings[i].startSeconds, 0.05);
            EXPECT_GT(std::atof(rows[i][1].c_str()), 0.5);
            EXPECT_NEAR(std::atof(rows[i][2].c_str()), pings[i].peakSnrDb, 3.0);
            EXPECT_NEAR(std::atof(rows[i][3].c_str()), 900.0, 10.0);
            EXPECT_NEAR(std::atof(rows[i][4].c_str()), 2000.0, 40.0) << rows[i][4];
            EXPECT_NE(rows[i][5].find("AB1CD"), std::string::npos) << rows[i][5];
            // One mark a character, a blank under each blank.
            ASSERT_EQ(rows[i][6].size(), rows[i][5].size());
            // Both directions are checked: a blank in the text needs a blank mark, and a blank
            // mark needs a blank in the text. The other marks allowed are a dot and a question
            // mark.
            for (std::size_t c = 0; c < rows[i][5].size(); ++c) {
                EXPECT_EQ(rows[i][5][c] == ' ', rows[i][6][c] == ' ');
                EXPECT_NE(std::string(" .?").find(rows[i][6][c]), std::string::npos);
            }
            // No calls given: nothing to match.
            EXPECT_EQ(rows[i][7], "-");
            EXPECT_EQ(rows[i][8], "partner");
        }
    }
    // With the calls the contact's texts are matched.
    const Outcome matched = run(
        {(dir_ / "mono.wav").string(), "--speed", "2000", "--mycall", "ef2gh", "--call", "AB1CD"});
    ASSERT_EQ(matched.status, 0) << matched.err;
    std::istringstream matchedLines(matched.out);
    std::string matchedLine;
    int namingCall = 0;
    while (std::getline(matchedLines, matchedLine)) {
        // Cutting at the last tab drops the ninth column, and what then follows the last remaining
        // tab is the eighth, the matched text. Searching the whole line would not do, because the
        // decoded text in the sixth column contains AB1CD even without a match.
        const std::string row = matchedLine.substr(0, matchedLine.rfind('\t'));
        const std::string column = row.substr(row.rfind('\t') + 1);
        namingCall += column.find("AB1CD") != std::string::npos ? 1 : 0;
    }
    EXPECT_GE(namingCall, 1) << matched.out;
    // The blank makes this call invalid; it is refused with status 2 although the recording itself
    // is readable.
    const Outcome badCall =
        run({(dir_ / "mono.wav").string(), "--speed", "2000", "--call", "AB 1"});
    EXPECT_EQ(badCall.status, 2);
    EXPECT_NE(badCall.err.find("--call wants a call"), std::string::npos) << badCall.err;
    // A set pitch is listened on: at the partner's the same pings, far from it none.
    const Outcome set = run({(dir_ / "mono.wav").string(), "--speed", "2000", "--tone", "905"});
    // 905 is 5 Hz from the modelled 900 and still finds both bursts; 2500 is 1600 Hz away and
    // finds none. Finding nothing is still a success with status 0 and empty output.
    ASSERT_EQ(set.status, 0);
    EXPECT_EQ(std::count(set.out.begin(), set.out.end(), '\n'), 2) << set.out;
    const Outcome away = run({(dir_ / "mono.wav").string(), "--speed", "2000", "--tone", "2500"});
    ASSERT_EQ(away.status, 0);
    EXPECT_EQ(away.out, "");
}

// Two stations' bursts compete for the pitch: a first line names both, and --tone listens on
// the one chosen, without that line.
TEST_F(TrelvikPingsTest, CompetingPitchesAreListedAndToneChoosesOne) {
    const test::KeyedText partner = test::keyText(test::TEST_MESSAGE, 2000, 10.0);
    const test::KeyedText other = test::keyText("CQ XY9ZZ ", 2000, 10.0);
    ModelPeriod period;
    period.sampleRate = test::TEST_RATE;
    period.seconds = 10.0;
    // The four bursts take turns and do not overlap: this station at 1.0 and 6.0, the other at 3.5
    // and 8.5, each 0.6 seconds long. All have the same peak strength, so neither station stands
    // out by that.
    std::vector<float> samples = renderPeriod(period, partner.key,
                                              {{.startSeconds = 1.0,
                                                .peakSnrDb = 12.0,
                                                .overdense = true,
                                                .lengthSeconds = 0.6,
                                                .seed = 1},
                                               {.startSeconds = 6.0,
                                                .peakSnrDb = 12.0,
                                                .overdense = true,
                                                .lengthSeconds = 0.6,
                                                .seed = 2}});
    // Copying the period keeps the rate and the length, so both renderings can be added sample by
    // sample. Only the pitch, 400 Hz higher, and the seed differ.
    ModelPeriod beside = period;
    beside.toneHz = period.toneHz + 400.0;
    beside.seed = period.seed + 1;
    // The samples this second call returns are dropped; what it puts in this vector is what gets
    // added to the first period.
    std::vector<float> tone;
    renderPeriod(beside, other.key,
                 {{.startSeconds = 3.5,
                   .peakSnrDb = 12.0,
                   .overdense = true,
                   .lengthSeconds = 0.6,
                   .seed = 3},
                  {.startSeconds = 8.5,
                   .peakSnrDb = 12.0,
                   .overdense = true,
                   .lengthSeconds = 0.6,
                   .seed = 4}},
                 &tone);
    for (std::size_t i = 0; i < samples.size(); ++i) samples[i] += tone[i];
    ASSERT_EQ(writeWav16(dir_ / "two.wav", samples, test::TEST_RATE), 0);

    const Outcome both = run({(dir_ / "two.wav").string(), "--speed", "2000"});
    ASSERT_EQ(both.status, 0) << both.err;
    const std::string first = both.out.substr(0, both.out.find('\n'));
    int low = 0, high = 0;
    // The count of 2 says that both numbers were read. It does not cover the "Hz" behind them,
    // since sscanf counts conversions only.
    ASSERT_EQ(std::sscanf(first.c_str(), "# tone candidates: %d %d Hz", &low, &high), 2) << first;
    // The order in which the program names the two pitches is left open.
    if (low > high) std::swap(low, high);
    EXPECT_NEAR(low, period.toneHz, 15.0);
    EXPECT_NEAR(high, period.toneHz + 400.0, 15.0);
    // The pitch passed on is the one the program printed, not the modelled one, just as an
    // operator would copy it from the first line.
    const Outcome chosen =
        run({(dir_ / "two.wav").string(), "--speed", "2000", "--tone", std::to_string(high)});
    ASSERT_EQ(chosen.status, 0) << chosen.err;
    EXPECT_EQ(chosen.out.find('#'), std::string::npos) << chosen.out;
    // Its two bursts at its tone (the partner's, further off, may be listed at theirs, as
    // another station's).
    std::istringstream lines(chosen.out);
    std::string line;
    int atChosen = 0;
    while (std::getline(lines, line)) {
        double start = 0.0, length = 0.0, snr = 0.0, hz = 0.0;
        ASSERT_EQ(std::sscanf(line.c_str(), "%lf\t%lf\t%lf\t%lf", &start, &length, &snr, &hz), 4);
        // The stations are 400 Hz apart, so a window of 15 Hz cannot take in both.
        const bool near = std::abs(hz - high) < 15.0;
        atChosen += near ? 1 : 0;
        // The last column follows the pitch listened on. With --tone at the higher pitch the XY9ZZ
        // bursts are "partner", and a burst of the first station, if listed, is "other".
        EXPECT_EQ(line.substr(line.rfind('\t') + 1), near ? "partner" : "other") << line;
    }
    EXPECT_EQ(atChosen, 2) << chosen.out;
    EXPECT_NE(chosen.out.find("XY9ZZ"), std::string::npos) << chosen.out;
}

// --play N sounds each ping slowed on the sound output: here SDL's disk driver, which writes
// what it plays to a file.
TEST_F(TrelvikPingsTest, PlaySoundsThePingsOnTheSoundOutput) {
    const ModelPing burst{
        .startSeconds = 1.0, .peakSnrDb = 14.0, .overdense = true, .lengthSeconds = 0.5, .seed = 4};
    ASSERT_EQ(writeWav16(dir_ / "one.wav", test::burstPeriod(2000, 3.0, burst), test::TEST_RATE),
              0);
    const fs::path raw = dir_ / "played.raw";
    // The variables are set in the test process and reach the program because execv keeps the
    // environment. They are removed at the end so that later tests in this process do not inherit
    // them.
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", raw.c_str(), 1);
    // The disk driver waits this many milliseconds between buffers instead of the time they would
    // take to sound, so slowed playback does not hold up the test.
    setenv("SDL_DISKAUDIODELAY", "1", 1);
    // The empty form is plain playback. The third adds --fade and --replay-pitch to --rekeyed,
    // since --fade is refused without it and --replay-pitch needs it or --pitch-kept.
    const std::vector<std::vector<std::string>> forms = {
        {}, {"--rekeyed"}, {"--rekeyed", "--fade", "--replay-pitch", "600"}, {"--pitch-kept"}};
    for (const std::vector<std::string>& form : forms) {
        // The empty form has no first element to name, hence the word of its own.
        SCOPED_TRACE(form.empty() ? "tape" : form[0]);
        std::vector<std::string> args = {(dir_ / "one.wav").string(), "--speed", "2000", "--play",
                                         "3"};
        args.insert(args.end(), form.begin(), form.end());
        const Outcome o = run(args);
        EXPECT_EQ(o.status, 0) << o.err;
        EXPECT_EQ(std::count(o.out.begin(), o.out.end(), '\n'), 1) << o.out;
        // Something louder than silence went out.
        const std::string played = fileText(raw);
        EXPECT_GT(played.size(), 1000u);
        // The set of one zero byte needs the counted constructor, as a literal would be taken for
        // an empty set. A byte other than zero means that some sample was not silent.
        EXPECT_NE(played.find_first_not_of(std::string(1, '\0')), std::string::npos);
    }
    // No driver, or a driver whose device will not open (as ALSA without a card): the same.
    setenv("SDL_DISKAUDIOFILE", (dir_ / "no-folder" / "played.raw").c_str(), 1);
    // The two fail at different steps: the first name matches no driver, while the second driver
    // exists but cannot create its file in a folder that was never made.
    for (const char* driver : {"no-such-driver", "disk"}) {
        setenv("SDL_AUDIODRIVER", driver, 1);
        const Outcome none = run({(dir_ / "one.wav").string(), "--speed", "2000", "--play", "3"});
        EXPECT_EQ(none.status, 2);
        // rfind with position 0 can match only at the start, so this is a test for a prefix.
        EXPECT_EQ(none.err.rfind("trelvik-pings: no sound output to play on: ", 0), 0u) << none.err;
        // The reason must not bring a second "sound output: " heading with it. The expected prefix
        // does not trip this, as it reads "sound output to play on: ".
        EXPECT_EQ(none.err.find("sound output: "), std::string::npos) << none.err;
    }
    unsetenv("SDL_AUDIODRIVER");
    unsetenv("SDL_DISKAUDIOFILE");
    unsetenv("SDL_DISKAUDIODELAY");
}

TEST_F(TrelvikPingsTest, UnreadableFilesAndBadArgumentsGiveAMessageAndStatus2) {
    // The unnamed stream is closed at the end of the statement, so the file is complete before a
    // run opens it.
    std::ofstream(dir_ / "text.wav") << "This is not a sound file at all, just some words.\n";
    std::ofstream(dir_ / "empty.wav");
    // A WAV file cut short: the header promises more data than there is.
    const std::vector<float> tone(12000, 0.1f);
    const std::string whole = wav16Bytes(tone, 12000);
    // The header still states the full size, 24000 bytes for 12000 samples of 16 bits, but only
    // about half follow. Unlike the sizes 0 and 0xFFFFFFFF in the test above, a definite size that
    // is not met is refused.
    std::ofstream(dir_ / "cut.wav", std::ios::binary) << whole.substr(0, whole.size() / 2);
    // A sound file of another kind.
    SF_INFO info{};
    info.samplerate = 12000;
    info.channels = 1;
    // An AIFF file under a .wav name: the refusal has to come from the content, not from the name.
    info.format = SF_FORMAT_AIFF | SF_FORMAT_PCM_16;
    SNDFILE* aiff = sf_open((dir_ / "sound.wav").c_str(), SFM_WRITE, &info);
    ASSERT_NE(aiff, nullptr);
    sf_writef_float(aiff, tone.data(), static_cast<sf_count_t>(tone.size()));
    // Closing completes the file, so it has to happen before the program reads it.
    sf_close(aiff);

    // Sample rates the finder cannot use, and a recording longer than a receive period's.
    for (int rate : {16, 200, 4000, 96000}) {
        // Three rates lie below the accepted 8000 to 48000 Hz and one above. Even at 16 Hz the
        // 12000 samples last 750 seconds, or 12.5 minutes, so the limit of 15 minutes is not what
        // refuses them.
        ASSERT_EQ(writeWav16(dir_ / ("rate" + std::to_string(rate) + ".wav"), tone, rate), 0);
    }
    // 16 * 60 * 8000 samples at 8000 Hz are 16 minutes. The rate is the lowest one accepted, so
    // the length alone is at fault.
    ASSERT_EQ(writeWav16(dir_ / "long.wav", std::vector<float>(16 * 60 * 8000, 0.0f), 8000), 0);

    // The message is what standard error must begin with after the program's name; anything behind
    // it is left open. Entries that end in a colon and a blank therefore fix the file's name but
    // not the reason.
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    const std::string d = dir_.string() + "/";
    // The option cases name text.wav, which is unreadable itself, yet expect the option's message:
    // arguments are checked before the file is read. The slowdowns 1 and 65 are refused, while 9
    // gets past that check to the complaint about the other options.
    const Case cases[] = {
        {{d + "text.wav", "--speed", "2000"}, d + "text.wav: "},
        {{d + "empty.wav", "--speed", "2000"}, d + "empty.wav: "},
        {{d + "cut.wav", "--speed", "2000"}, d + "cut.wav: ends before its stated length"},
        {{d + "sound.wav", "--speed", "2000"}, d + "sound.wav: not a WAV file"},
        {{d + "missing.wav", "--speed", "2000"}, d + "missing.wav: "},
        {{d + "rate16.wav", "--speed", "2000"},
         d + "rate16.wav: 16 Hz; a receiver recording has 8000 to 48000 Hz"},
        {{d + "rate200.wav", "--speed", "2000"}, d + "rate200.wav: 200 Hz"},
        {{d + "rate4000.wav", "--speed", "2000"}, d + "rate4000.wav: 4000 Hz"},
        {{d + "rate96000.wav", "--speed", "2000"}, d + "rate96000.wav: 96000 Hz"},
        {{d + "long.wav", "--speed", "2000"},
         d + "long.wav: 16.0 minutes long; at most 15 minutes are read"},
        {{d + "text.wav"}, "the partner's speed is needed: --speed LPM"},
        {{"--speed", "2000"}, "no recording named"},
        {{d + "text.wav", "--speed", "fast"}, "--speed wants whole letters per minute"},
        {{d + "text.wav", "--speed", "30"}, "--speed wants whole letters per minute"},
        {{d + "text.wav", "--speed", "2000", "--tone"}, "option --tone needs a value"},
        {{d + "text.wav", "--speed", "2000", "--tone", "0"}, "--tone wants a pitch in Hz"},
        {{d + "text.wav", "--speed", "2000", "--loud"}, "unknown option --loud"},
        {{d + "text.wav", "--speed", "2000", "--play", "1"}, "--play wants a whole slowdown"},
        {{d + "text.wav", "--speed", "2000", "--play", "65"}, "--play wants a whole slowdown"},
        {{d + "text.wav", "--speed", "2000", "--rekeyed"}, "--rekeyed goes with --play N"},
        {{d + "text.wav", "--speed", "2000", "--pitch-kept"}, "--pitch-kept goes with --play N"},
        {{d + "text.wav", "--speed", "2000", "--play", "9", "--rekeyed", "--pitch-kept"},
         "--rekeyed or --pitch-kept, not both"},
        {{d + "text.wav", "--speed", "2000", "--play", "9", "--fade"},
         "--fade goes with --rekeyed"},
        {{d + "text.wav", "--speed", "2000", "--play", "9", "--replay-pitch", "700"},
         "--replay-pitch goes with --rekeyed or --pitch-kept"},
        {{d + "text.wav", "--speed", "2000", "--play", "9", "--rekeyed", "--replay-pitch", "100"},
         "--replay-pitch wants whole Hz, 200 to 3000: 100"},
    };
    for (const Case& c : cases) {
        const Outcome o = run(c.args);
        EXPECT_EQ(o.status, 2) << c.args[0];
        EXPECT_EQ(o.out, "");
        EXPECT_EQ(o.err.rfind("trelvik-pings: " + c.message, 0), 0u) << o.err;
        EXPECT_EQ(o.err.back(), '\n');
    }
    // Help counts as success: it goes to standard output with status 0 and needs neither a
    // recording nor a speed.
    const Outcome help = run({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out.rfind("Usage: trelvik-pings FILE.wav --speed LPM", 0), 0u);
}

}  // namespace
}  // namespace trelvik

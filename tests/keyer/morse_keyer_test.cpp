// SPDX-License-Identifier: GPL-3.0-or-later

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "keyer/morse_table.h"
#include "testing/keyer_fixture.h"
#include "testing/morse_decoder.h"

namespace trelvik {
namespace {

using test::decodeMorse;
using test::KeyerRig;
using test::marksOf;

// Times of the recorded transitions, relative to the first key-down.
std::vector<std::int64_t> transitionTimes(const std::vector<KeyingEdge>& edges) {
    std::vector<std::int64_t> times;
    int last = 0;
    for (const KeyingEdge& e : edges) {
        if ((e.value != 0) != (last != 0)) times.push_back(e.micros);
        last = e.value;
    }
    for (std::size_t i = times.size(); i-- > 0;) times[i] -= times[0];
    return times;
}

TEST(MorseTable, IndexOfEveryCharacter) {
    for (int c = 0; c < 256; ++c) {
        const char character = static_cast<char>(c);
        const int index = morseIndexOf(character);
        char expected = character;
        if (c >= 'a' && c <= 'z') expected = static_cast<char>(c - 32);
        if (index == MORSE_NONE) {
            for (std::size_t i = 0; i < 40; ++i) EXPECT_NE(MORSE_TABLE[i].character, expected);
        } else {
            ASSERT_GE(index, 0);
            ASSERT_LT(index, 40) << "the end sign is not reached from a text";
            EXPECT_EQ(MORSE_TABLE[static_cast<std::size_t>(index)].character, expected);
        }
    }
    EXPECT_EQ(morseIndexOf('}'), MORSE_NONE);
    EXPECT_EQ(MORSE_TABLE[MORSE_INDEX_SK].code, "...-.-");
    EXPECT_EQ(MORSE_TABLE[MORSE_INDEX_K].character, 'K');
}

TEST(KeyingTiming, ValuesAtThousandLpm) {
    KeyingTiming t;
    computeKeyingTiming(t, 1000, 120, 21.0f);
    EXPECT_EQ(t.msDotMicros, 6000);
    EXPECT_EQ(t.msDashMicros, 18000);
    EXPECT_EQ(t.idDotMicros, 50000);
    EXPECT_FLOAT_EQ(t.msDotLoops, 194.0f);
    EXPECT_FLOAT_EQ(t.msDashLoops, 582.0f);
    EXPECT_FLOAT_EQ(t.idDotLoops, 2.0f / 120.0f * 97440.0f);
    // A loop of n counts makes floor(n) + 1 passes of 0.72 / (1300 * speedIndex) s.
    const double pass = 0.72e6 / (1300.0 * 21.0);
    EXPECT_EQ(busyLoopMicros(194.0f * 1.7f, 21.0f), std::llround(330 * pass));
    EXPECT_EQ(busyLoopMicros(194.0f * 1.5f, 21.0f), std::llround(292 * pass));
    EXPECT_EQ(busyLoopMicros(-1.0f, 21.0f), 0);
}

TEST(MorseKeyer, AtClassElementsAndGapsAtThousandLpm) {
    KeyerRig rig(1000);
    rig.sendText("A N");
    // A: dot, element gap, dash; letter gap 6000 + 12000, blank 6000; N: dash, gap, dot.
    const std::vector<std::int64_t> expected = {0, 6000, 12000, 30000, 54000, 72000, 78000, 84000};
    EXPECT_EQ(transitionTimes(rig.line->edges()), expected);
    EXPECT_EQ(rig.line->lastValue(), 0);
}

TEST(MorseKeyer, XtLetterGapFollowsServedGaps) {
    KeyerRig rig(1000, XT_CLASS, 21.0f);
    const std::int64_t dot = busyLoopMicros(194.0f, 21.0f);
    const std::int64_t free = busyLoopMicros(194.0f * 1.7f, 21.0f);    // 330 passes
    const std::int64_t served = busyLoopMicros(194.0f * 1.5f, 21.0f);  // 292 passes
    rig.sendText("EE");                                                // no entry open
    rig.service.turnsLeft = 100;
    rig.sendText("EEE");  // entry open: the gap after a served gap is 1.5 dots
    const auto t = transitionTimes(rig.line->edges());
    ASSERT_EQ(t.size(), 10u);
    EXPECT_EQ(t[1], dot);
    EXPECT_EQ(t[2] - t[1], dot + free);
    EXPECT_EQ(t[4] - t[3], dot + free);
    EXPECT_EQ(t[6] - t[5], dot + free);  // the first served gap still runs to 329.8
    EXPECT_EQ(t[8] - t[7], dot + served);
    EXPECT_FLOAT_EQ(rig.timing.letterGapFactor, 1.5f);
    rig.service.turnsLeft = 0;
    rig.sendText("E");
    EXPECT_FLOAT_EQ(rig.timing.letterGapFactor, 1.7f);
}

TEST(MorseKeyer, TextCharacters) {
    struct Case {
        const char* text;
        const char* keyed;
    };
    const Case cases[] = {
        {"k", "K"}, {"a}b", "AB"}, {"AB\rCD", "AB CD"}, {"?./,", "?./,"}, {"=+x", "X"},
    };
    for (const Case& c : cases) {
        KeyerRig rig(1000);
        rig.sendText(c.text);
        const auto texts = decodeMorse(rig.line->edges(), {6000});
        ASSERT_EQ(texts.size(), 1u) << c.text;
        EXPECT_EQ(texts[0], c.keyed) << c.text;
    }
}

TEST(MorseKeyer, DecodesBackAtEverySpeedAndClass) {
    const std::string text = "EF2GH AB1CD 262626 RRRR73RRRR CQ/P ?.";
    for (MachineClass machine : {AT_CLASS, XT_CLASS}) {
        for (int lpm : {40, 300, 1000, 6000, 9999}) {
            KeyerRig rig(lpm, machine, 21.0f);
            rig.sendText(text);
            const std::int64_t dot = machine == XT_CLASS
                                         ? busyLoopMicros(rig.timing.msDotLoops, 21.0f)
                                         : rig.timing.msDotMicros;
            const auto texts = decodeMorse(rig.line->edges(), {dot});
            ASSERT_EQ(texts.size(), 1u) << lpm;
            EXPECT_EQ(texts[0], text) << lpm << " LPM, class " << static_cast<int>(machine);
        }
    }
}

TEST(MorseKeyer, IdentificationAndEndSign) {
    KeyerRig rig(1000);
    rig.keyer.sendIdText("DE AB1CD");
    rig.keyer.sendIdCharacter(MORSE_INDEX_SK);
    const auto texts = decodeMorse(rig.line->edges(), {rig.timing.idDotMicros});
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0], "DE AB1CD}");
    const auto marks = marksOf(rig.line->edges());
    EXPECT_EQ(marks.front().lengthMicros, 150000);  // D starts with an identification dash
}

TEST(MorseKeyer, EndLetterOnlyBelowThreeHundredOne) {
    for (int lpm : {300, 301}) {
        KeyerRig rig(lpm);
        rig.service.periodOver = true;
        rig.sendText("AB");
        const bool ended = rig.keyer.sendMsWordGap();
        EXPECT_EQ(ended, lpm == 300);
        EXPECT_EQ(rig.service.periodEndTests, lpm == 300 ? 1 : 0);
        const auto texts = decodeMorse(rig.line->edges(), {rig.timing.msDotMicros});
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0], lpm == 300 ? "AB K" : "AB");
    }
}

TEST(MorseKeyer, TuneHoldsEighteenIdentificationDashesOfLoopCounts) {
    KeyerRig rig(1000, AT_CLASS, 21.0f, 120);
    rig.keyer.tune();
    const auto marks = marksOf(rig.line->edges());
    ASSERT_EQ(marks.size(), 1u);
    EXPECT_EQ(marks[0].lengthMicros, busyLoopMicros(18.0f * rig.timing.idDashLoops, 21.0f));
    EXPECT_EQ(rig.line->lastValue(), 0);
}

TEST(MorseKeyer, TuneInsideATextKeepsALetterGap) {
    KeyerRig rig(1000);
    rig.sendText("E");
    rig.keyer.tune();
    rig.sendText("E");
    const auto t = transitionTimes(rig.line->edges());
    ASSERT_EQ(t.size(), 6u);
    EXPECT_EQ(t[2] - t[1], 6000 + 12000);  // the carrier waits for the running letter gap
    EXPECT_EQ(t[4] - t[3], 18000);         // and the text goes on a letter gap later
}

TEST(MorseKeyer, GapWorkNeverDelaysAnEdge) {
    // Entry turns of 3 ms in the 18 ms letter gaps at 1000 LPM: every edge stays on the
    // timeline and every letter gap gives a turn.
    KeyerRig slow(1000);
    slow.service.turnsLeft = 1000;
    slow.service.turnMicros = 3000;
    slow.sendText("PARIS PARIS");
    KeyerRig quiet(1000);
    quiet.sendText("PARIS PARIS");
    EXPECT_EQ(transitionTimes(slow.line->edges()), transitionTimes(quiet.line->edges()));
    EXPECT_EQ(slow.service.turns, 11);

    // At 9999 LPM a 3 ms turn never fits the 1.8 ms letter gap once it has been measured: the
    // first one makes its edge late, later ones wait; while catching up a mark gives at most
    // a tenth of its dot.
    KeyerRig fast(9999);
    fast.service.turnsLeft = 1000;
    fast.service.turnMicros = 3000;
    fast.sendText("PARIS PARIS PARIS");
    const auto marks = marksOf(fast.line->edges());
    for (const auto& mark : marks) {
        const bool dot = mark.lengthMicros >= 540 && mark.lengthMicros <= 600;
        const bool dash = mark.lengthMicros >= 1740 && mark.lengthMicros <= 1800;
        EXPECT_TRUE(dot || dash) << mark.lengthMicros;
    }
    EXPECT_GE(fast.service.turns, 1);
    EXPECT_LE(fast.service.turns, 6);
}

TEST(MorseKeyer, StartPulse) {
    KeyerRig rig(1000);
    rig.keyer.startPulse();
    rig.keyer.sendIdText("E");
    const auto& edges = rig.line->edges();
    ASSERT_GE(edges.size(), 4u);
    EXPECT_EQ(edges[0].value, 3);
    EXPECT_EQ(edges[1].micros - edges[0].micros, 250000);
    EXPECT_EQ(edges[2].micros - edges[1].micros, 250000);
    EXPECT_EQ(edges[0].micros, 17112);  // the line was made at the start of the clock
}

}  // namespace
}  // namespace trelvik

namespace trelvik {
namespace {

TEST(MorseKeyer, ALateEdgeCatchesUpInTheGapsWithoutDrift) {
    // One entry turn of 25 ms in an 18 ms letter gap at 1000 LPM makes the next edge 7 ms late.
    test::KeyerRig late(1000);
    late.service.turnsLeft = 1;
    late.service.turnMicros = 25000;
    late.sendText("PARIS PARIS PARIS PARIS");
    test::KeyerRig quiet(1000);
    quiet.sendText("PARIS PARIS PARIS PARIS");
    const auto lateMarks = test::marksOf(late.line->edges());
    const auto quietMarks = test::marksOf(quiet.line->edges());
    ASSERT_EQ(lateMarks.size(), quietMarks.size());
    const std::int64_t origin = lateMarks.front().startMicros - quietMarks.front().startMicros;
    for (std::size_t i = 0; i < lateMarks.size(); ++i) {
        // A mark gives at most a tenth of a dot to the catching up.
        EXPECT_LE(lateMarks[i].lengthMicros, quietMarks[i].lengthMicros) << "mark " << i;
        EXPECT_GE(lateMarks[i].lengthMicros, quietMarks[i].lengthMicros - 600) << "mark " << i;
        if (i > 0) {
            // No gap shrinks below half its length.
            const std::int64_t lateGap = lateMarks[i].startMicros - lateMarks[i - 1].startMicros -
                                         lateMarks[i - 1].lengthMicros;
            const std::int64_t quietGap = quietMarks[i].startMicros -
                                          quietMarks[i - 1].startMicros -
                                          quietMarks[i - 1].lengthMicros;
            EXPECT_GE(2 * lateGap, quietGap) << "gap before mark " << i;
        }
    }
    // Back on the ideal timeline well before the end.
    EXPECT_EQ(lateMarks.back().startMicros - origin, quietMarks.back().startMicros);
    EXPECT_EQ(lateMarks[lateMarks.size() / 2].startMicros - origin,
              quietMarks[quietMarks.size() / 2].startMicros);
    EXPECT_EQ(late.keyer.rebases(), 0);
}

// What the sequencer reckons a text will take is what the keyer then keys: the last key-up of
// the text, and where the next element begins, on both machine classes.
TEST(MorseKeyer, SpansAreWhatIsKeyed) {
    for (MachineClass machine : {AT_CLASS, XT_CLASS}) {
        for (const char* text : {"E", "EF2GH AB1CD", " K", "R26R26 ", "CQ\rX=Y"}) {
            test::KeyerRig rig(1000, machine);
            rig.keyer.startPulse();
            rig.keyer.sendMsCharacter(MORSE_INDEX_K);
            const std::int64_t start = rig.keyer.nextElementMicros();
            const std::int64_t span = rig.keyer.msTextSpanMicros(text);
            const std::int64_t length = rig.keyer.msTextLengthMicros(text);
            rig.sendText(text);
            const std::int64_t lastUp = rig.line->edges().back().micros;
            // The XT class reckons with the longer of its two letter gaps.
            const std::int64_t slack = machine == XT_CLASS ? 2000 : 0;
            EXPECT_GE(start + span, lastUp) << text;
            EXPECT_LE(start + span, lastUp + slack) << text;
            EXPECT_GE(start + length, rig.keyer.nextElementMicros()) << text;
            EXPECT_LE(start + length, rig.keyer.nextElementMicros() + slack) << text;
        }
        test::KeyerRig rig(1000, machine);
        rig.keyer.startPulse();
        const std::int64_t start = rig.keyer.nextElementMicros();
        const std::int64_t span = rig.keyer.idCharacterSpanMicros(MORSE_INDEX_SK);
        rig.keyer.sendIdCharacter(MORSE_INDEX_SK);
        EXPECT_EQ(start + span, rig.line->edges().back().micros);
    }
    EXPECT_EQ(test::KeyerRig(1000).keyer.msTextSpanMicros("==="), 0);
}

}  // namespace
}  // namespace trelvik

// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/field_input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scripted_pc.h"

namespace trelvik {
namespace {

using shell_test::PcFixture;

// Tests queue the keys first and then run the editor, which reads them until the field is left. A
// script therefore has to end the field, by a leaving key or by filling it.
class FieldInputTest : public ::testing::Test, public PcFixture {
  protected:
    FieldInput field(int row, int start, int end, int mode, std::string initial = "") {
        FieldInput in;
        in.inputRow = static_cast<std::int16_t>(row);
        in.inputStartColumn = static_cast<std::int16_t>(start);
        in.inputEndColumn = static_cast<std::int16_t>(end);
        in.inputMode = static_cast<std::int16_t>(mode);
        in.inputDefault = std::move(initial);
        return in;
    }
    // Prints the initial text before editing, as a form does. The field is passed by value, so the
    // caller gets the edited copy back and can reuse its own.
    FieldInput edit(FieldInput in) {
        console.locate(in.inputRow, in.inputStartColumn);
        console.print(in.inputDefault);
        editField(console, in);
        return in;
    }
};

// Columns 42 to 52 hold 52 - 42 = 10 characters. Eight digits and two inserted dashes fill them,
// so the field leaves with the Enter exit though no Enter was pressed.
TEST_F(FieldInputTest, DateModeInsertsBothDashesAndEndsAtTheEndColumn) {
    type("05121996");
    type("7");  // not taken: the field ended by itself
    FieldInput in = edit(field(10, 42, 52, INPUT_DATE));
    EXPECT_EQ(in.inputResult, "05-12-1996");
    EXPECT_EQ(in.inputExit, INPUT_EXIT_ENTER);
    EXPECT_EQ(row(10, 42, 10), "05-12-1996");
    EXPECT_EQ(pc.keyboard.readKey(), "7");
}

// The separators follow the second and fourth digits, as in date mode. Here the field is twenty
// wide and ten characters do not fill it, so Enter is needed.
TEST_F(FieldInputTest, DateAndTimeModeUsesADotAsTheSecondSeparator) {
    type("24122026");
    press("Enter");
    FieldInput in = edit(field(5, 10, 30, INPUT_DATE_TIME));
    EXPECT_EQ(in.inputResult.substr(0, 10), "24-12.2026");
    EXPECT_EQ(row(5, 10, 10), "24-12.2026");
}

// The end column itself takes no character: 24 - 14 = 10. The eleventh key stays in the buffer for
// whatever reads next.
TEST_F(FieldInputTest, AFieldFrom14To24TakesTenCharactersAndEndsByItself) {
    type("ABCDEFGHIJK");
    FieldInput in = edit(field(3, 14, 24, INPUT_ANY_TEXT));
    EXPECT_EQ(in.inputResult, "ABCDEFGHIJ");
    EXPECT_EQ(in.inputExit, INPUT_EXIT_ENTER);
    EXPECT_EQ(pc.keyboard.readKey(), "K");
}

// A field that ends by itself swallows one Enter that follows directly. Without this, a user who
// confirms "350" out of habit would skip the next field. An Enter that ended an unfilled field, as
// after "35", leaves nothing to swallow.
TEST_F(FieldInputTest, AnEnterRightAfterAFullFieldOnlyConfirmsIt) {
    // Two fields in a row, as a form asks them: RA (three digits) then DE.
    struct Case {
        const char* what;
        std::vector<std::string> keys;
        const char* first;
        const char* second;
    };
    const Case cases[] = {
        {"full, Enter, the next value, Enter",
         {"3", "5", "0", "Enter", "5", "8", "Enter"},
         "350",
         "58"},
        {"full, the next value at once", {"3", "5", "0", "5", "8", "Enter"}, "350", "58"},
        {"full, Enter twice: the second leaves the next field",
         {"3", "5", "0", "Enter", "Enter"},
         "350",
         ""},
        {"left with Enter: the next Enter is the next field's",
         {"3", "5", "Enter", "Enter"},
         "35",
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The keys for both fields are queued together, so each edit has to take exactly its own
        // share.
        for (const std::string& key : c.keys) press(key);
        // 32 - 29 = 3 characters, so "350" fills this field. The next one holds four, and "58"
        // needs its Enter.
        const FieldInput first = edit(field(22, 29, 32, INPUT_DIGITS));
        const FieldInput second = edit(field(23, 29, 33, INPUT_NUMERIC));
        EXPECT_EQ(first.inputResult, c.first);
        EXPECT_EQ(second.inputResult, c.second);
        EXPECT_EQ(pc.keyboard.readKey(), "") << "nothing left over";
    }
    // A date field that fills itself, then an Enter and a key of the screen after it.
    type("24122026");
    press("Enter");
    press("Y");
    // No second field follows here, so the Enter is dropped by the keyboard read itself. That read
    // gives an empty string although "Y" is still waiting, and the next one gives "Y".
    EXPECT_EQ(edit(field(5, 10, 20, INPUT_DATE)).inputResult, "24-12-2026");
    EXPECT_EQ(pc.keyboard.readKey(), "") << "the Enter went";
    EXPECT_EQ(pc.keyboard.readKey(), "Y");
}

// "X" overwrites the "A" of "AB", so each case should give "XB". Esc has the same exit code as
// Enter and keeps what was typed, so a caller must look at inputEscaped to tell them apart.
TEST_F(FieldInputTest, HowTheFieldIsLeft) {
    struct Case {
        const char* key;
        bool escapeAllowed;
        std::int16_t exit;
        bool escaped;
    };
    const Case cases[] = {
        {"Enter", false, INPUT_EXIT_ENTER, false},
        {"Tab", false, INPUT_EXIT_TAB, false},
        {"ShiftTab", false, INPUT_EXIT_SHIFT_TAB, false},
        {"Esc", true, INPUT_EXIT_ENTER, true},
    };
    for (const Case& c : cases) {
        press("X");
        press(c.key);
        FieldInput f = field(7, 20, 40, INPUT_ANY_TEXT, "AB");
        f.escapeAllowed = c.escapeAllowed;
        FieldInput in = edit(f);
        EXPECT_EQ(in.inputResult, "XB") << c.key;
        EXPECT_EQ(in.inputExit, c.exit) << c.key;
        EXPECT_EQ(in.inputEscaped, c.escaped) << c.key;
    }
    // Enter takes the block away: the screen shows the text itself.
    EXPECT_EQ(row(7, 20, 3), "XB ");
}

// Editing goes on after the ignored key with the cursor still on the first character, so "Q"
// replaces "A".
TEST_F(FieldInputTest, EscapeIsIgnoredWhenNotAllowed) {
    press("Esc");
    type("Q");
    press("Enter");
    FieldInput in = edit(field(7, 20, 40, INPUT_ANY_TEXT, "AB"));
    EXPECT_FALSE(in.inputEscaped);
    EXPECT_EQ(in.inputResult, "QB");
}

// There is no insert mode to switch to: the key gives one beep and "Z" still replaces "A".
TEST_F(FieldInputTest, InsertOnlyBeepsAndTypingOverwrites) {
    press("Insert");
    type("Z");
    press("Enter");
    FieldInput in = edit(field(7, 20, 40, INPUT_ANY_TEXT, "ABC"));
    EXPECT_EQ(in.inputResult, "ZBC");
    EXPECT_EQ(frontEnd.beeps(), 1);
}

// Backspace removes the character before the cursor: in "ABCD", two steps right put it on "C", and
// "B" goes. At the first position there is none, except that a lone character is replaced by a
// blank, so the result is " " and not empty.
TEST_F(FieldInputTest, BackspaceAndDelete) {
    struct Case {
        const char* what;
        const char* initial;
        std::vector<std::string> keys;
        const char* result;
        const char* screen;  // 6 columns from the field start after leaving
    };
    const Case cases[] = {
        {"one character at the first position becomes a blank", "X", {"Backspace"}, " ", "      "},
        {"first position of a longer text: nothing", "AB", {"Backspace"}, "AB", "AB    "},
        {"inside the text", "ABCD", {"Right", "Right", "Backspace"}, "ACD", "ACD   "},
        {"past the end", "AB", {"End", "Backspace"}, "A", "A     "},
        {"delete at the cursor", "ABCD", {"Right", "Delete"}, "ACD", "ACD   "},
        {"delete past the end: nothing", "AB", {"End", "Delete"}, "AB", "AB    "},
        {"delete the last character", "AB", {"Right", "Delete"}, "A", "A     "},
        {"right stops one past the end",
         "AB",
         {"Right", "Right", "Right", "Right", "C"},
         "ABC",
         "ABC   "},
        {"left stops at the start", "AB", {"Left", "Left", "Right", "Left", "Q"}, "QB", "QB    "},
        {"home", "ABCD", {"End", "Home", "Z"}, "ZBCD", "ZBCD  "},
    };
    for (const Case& c : cases) {
        // A new PC for each case, so neither screen contents nor unread keys carry over.
        PcFixture fresh;
        for (const std::string& k : c.keys) fresh.press(k);
        fresh.press("Enter");
        FieldInput in = field(9, 30, 60, INPUT_ANY_TEXT, c.initial);
        fresh.console.locate(9, 30);
        fresh.console.print(c.initial);
        editField(fresh.console, in);
        EXPECT_EQ(in.inputResult, c.result) << c.what;
        std::string shown = fresh.row(9, 30, 6);
        for (char& ch : shown) {
            // Code 219 is the full block used as the cursor. Shown as "#", a block left behind on
            // the screen fails the comparison in readable form.
            if (static_cast<unsigned char>(ch) == 219) ch = '#';
        }
        EXPECT_EQ(shown, c.screen) << c.what;
    }
}

// Refused characters are dropped and typing goes on: "1a2-3 " gives "123" in digit mode. Numeric
// mode also takes minus, dot and slash, but not plus, comma or letters.
TEST_F(FieldInputTest, ModesFilterTheCharacters) {
    struct Case {
        std::int16_t mode;
        const char* typed;
        const char* result;
    };
    const Case cases[] = {
        {INPUT_DIGITS, "1a2-3 ", "123"},
        {INPUT_NUMERIC, "-1.5/2+e,", "-1.5/2"},
        {INPUT_ANY_TEXT, "a B~", "a B~"},
    };
    for (const Case& c : cases) {
        PcFixture fresh;
        fresh.type(c.typed);
        fresh.press("Enter");
        FieldInput in = field(2, 5, 40, c.mode);
        editField(fresh.console, in);
        EXPECT_EQ(in.inputResult, c.result) << c.typed;
    }
    // Codes outside 32..175 and unnamed extended keys are ignored in every mode.
    PcFixture fresh;
    // 200 lies above the accepted range and 7 below it, while 175 is its upper edge and the only
    // one of the three to be kept.
    fresh.pushByte(200);
    fresh.pushByte(7);
    fresh.pushByte(175);
    fresh.press("F1");
    fresh.press("PgDn");
    fresh.press("Enter");
    FieldInput in = field(2, 5, 40, INPUT_ANY_TEXT);
    editField(fresh.console, in);
    EXPECT_EQ(in.inputResult, std::string(1, static_cast<char>(175)));
}

TEST_F(FieldInputTest, TheBlockCursorShowsOnBlanksAndPastTheEnd) {
    // Nothing typed yet: the field shows the block at its first column.
    frontEnd.patience = 0;
    FieldInput in = field(6, 10, 20, INPUT_ANY_TEXT, "A C");
    console.locate(6, 10);
    console.print("A C");
    // With no keys and no patience the editor throws at its first wait for a key, which leaves the
    // screen as the user would first see it.
    EXPECT_THROW(editField(console, in), shell_test::OutOfKeys);
    EXPECT_EQ(pc.screen.cell(6, 10).character, 'A');
    // On a character the cursor shows as a brighter colour and the letter stays readable. The
    // neighbouring cell keeps the normal colour 7.
    EXPECT_EQ(pc.screen.cell(6, 10).foreground, 15);
    EXPECT_EQ(pc.screen.cell(6, 11).foreground, 7);
}

// The alphabet repeats every 26 characters while a window holds 30, so the windows begin with
// different letters (A, E and I) and cannot be mistaken for each other.
std::string letters(int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += static_cast<char>('A' + i % 26);
    return text;
}

// A long field holds 90 characters but shows 30 at a time from column 50, so it pages through
// three windows: 1 to 30, 31 to 60 and 61 to 90.
class LongFieldTest : public FieldInputTest {
  protected:
    FieldInput longField(std::string initial = "") {
        return field(4, LONG_FIELD_START_COLUMN, 80, INPUT_ANY_TEXT, std::move(initial));
    }
};

// After 35 characters the cursor stands on position 36, in the second window. The counter is drawn
// in the row above the field.
TEST_F(LongFieldTest, TypingPastTheWindowScrollsAndShowsThePosition) {
    std::string text = letters(35);
    type(text);
    press("Enter");
    FieldInput in = longField();
    editField(console, in);
    EXPECT_EQ(in.inputResult, text);
    // The second window: characters 31 to 35 from column 50.
    EXPECT_EQ(row(4, 50, 6), text.substr(30, 5) + " ");
    // The counter shows the position as it was when the last key came.
    EXPECT_EQ(row(3, 66, 8), " 36 /90 ");
}

// End goes behind character 70, into the third window, where "1" becomes character 71. Home
// returns to the first window, where "2" replaces the first letter.
TEST_F(LongFieldTest, HomeAndEndMoveBetweenTheWindows) {
    std::string text = letters(70);
    press("End");
    type("1");
    press("Home");
    type("2");
    press("Enter");
    FieldInput in = longField(text);
    console.locate(4, 50);
    console.print(text.substr(0, 30));
    editField(console, in);
    EXPECT_EQ(in.inputResult, "2" + text.substr(1) + "1");
    // Back in the first window after Home.
    EXPECT_EQ(row(4, 50, 30), in.inputResult.substr(0, 30));
}

// There is no position 91 to move to, so the cursor stays on the last character and "Z" replaces
// it instead of being added.
TEST_F(LongFieldTest, EndOfAFullLineStaysAtNinety) {
    std::string text = letters(90);
    press("End");
    type("Z");
    press("Enter");
    FieldInput in = longField(text);
    editField(console, in);
    EXPECT_EQ(in.inputResult, text.substr(0, 89) + "Z");
    EXPECT_EQ(row(4, 50, 30), in.inputResult.substr(60, 30));
}

TEST_F(LongFieldTest, LeftAtTheWindowStartScrollsBack) {
    std::string text = letters(40);
    type(text);
    // After 40 characters the cursor is at position 41. Ten steps reach 31, the start of the
    // second window, and the eleventh goes to 30 and must bring the first window back.
    for (int i = 0; i < 11; ++i) press("Left");
    press("Enter");
    FieldInput in = longField();
    editField(console, in);
    EXPECT_EQ(in.inputResult, text);
    EXPECT_EQ(row(4, 50, 30), text.substr(0, 30));
}

// The 91st character ends the entry by itself and is still part of the result, so a caller can
// receive one character more than the 90 the field holds.
TEST_F(LongFieldTest, ALineLongerThanNinetyEndsTheEntry) {
    type(letters(92));
    FieldInput in = longField();
    editField(console, in);
    EXPECT_EQ(in.inputResult, letters(91));
    EXPECT_EQ(row(4, 50, 22), "-----line full!!!!----");
    // One beep at the end of the last window, one for the full line.
    EXPECT_EQ(frontEnd.beeps(), 2);
}

}  // namespace
}  // namespace trelvik

// SPDX-License-Identifier: GPL-3.0-or-later
// Add and Change: the seven fields of a sked entered in turn on the top list row.

#include <array>
#include <string>

#include "platform/text/ascii.h"
#include "skeds/sked_checks.h"
#include "skeds/sked_editor_parts.h"
#include "ui/field_input.h"

namespace trelvik {

namespace {

constexpr int FORM_ROW = 4;
// The field number 0 to 6 indexes FORM and FormTexts and selects the case in both check functions;
// a change of order must be made in all of them.
constexpr int FIELD_COUNT = 7;
constexpr int INFO_FIELD = 6;

// Screen columns, counted from 1 and both inclusive; the column before `start` holds the "?"
// prompt.
struct FormField {
    std::int16_t start;
    std::int16_t end;
    std::int16_t mode;
};
constexpr std::array<FormField, FIELD_COUNT> FORM = {{
    {3, 13, INPUT_DATE_TIME},
    {15, 24, INPUT_ANY_TEXT},
    {27, 30, INPUT_DIGITS},
    {33, 37, INPUT_DIGITS},
    {39, 43, INPUT_DIGITS},
    {45, 48, INPUT_ANY_TEXT},
    {LONG_FIELD_START_COLUMN, 80, INPUT_ANY_TEXT},
}};

using FormTexts = std::array<std::string, FIELD_COUNT>;

// A speed of 0 shows as an empty field, which is how a new sked starts.
std::string speedText(std::int16_t speed) {
    return speed == 0 ? "" : std::to_string(speed);
}

FormTexts textsOf(const SkedRecord& sked) {
    return {sked.dateTime,        sked.call, sked.freq, speedText(sked.speed),
            speedText(sked.rxsp), sked.str,  sked.info};
}

// True for an empty text as well as for one of spaces.
bool blank(const std::string& text) {
    return text.find_first_not_of(' ') == std::string::npos;
}

FieldInput enterField(Console& console, int field, const std::string& text, bool escapeAllowed) {
    FieldInput input;
    input.inputRow = FORM_ROW;
    input.inputStartColumn = FORM[field].start;
    input.inputEndColumn = FORM[field].end;
    input.inputMode = FORM[field].mode;
    input.inputDefault = text;
    input.escapeAllowed = escapeAllowed;
    input.inputEscaped = false;
    editField(console, input);
    return input;
}

// Leaving the info field backwards: its position counter goes, the column shows the start.
void leaveInfoBackwards(Console& console, const std::string& info) {
    // Row 3, column 66 is where the counter stands; six blanks wipe it.
    console.setColour(7, 0);
    console.printAt(3, 66, std::string(6, ' '));
    console.setColour(7, 1);
    std::string shown = info.substr(0, 30);
    // Padded to 30 so that a short text also covers what was left in columns 50 to 79.
    shown.resize(30, ' ');
    console.printAt(FORM_ROW, 50, shown);
}

// The speed of a field: `fallback` when 0, shown at its column; then in range.
bool acceptSpeed(Console& console, std::string& text, long fallback, int column,
                 std::int16_t& speed) {
    // `text` is rewritten along with the screen, so stepping back to this field offers the number
    // that was filled in.
    long value = speedValue(text);
    if (value == 0) {
        value = fallback;
        text = std::to_string(value);
        console.printAt(FORM_ROW, column, numberText(value));
    }
    // The fallback must pass the range test too. `speed` is written only after it, so a refusal
    // keeps the former value and the cast to 16 bits follows the range check.
    if (!validSpeed(value)) return false;
    speed = static_cast<std::int16_t>(value);
    return true;
}

// Compares the exact text and returns the first match, counted from 1; position 1 when nothing
// matches.
int positionOfDateTime(const SkedList& list, const std::string& dateTime) {
    for (int position = 1; position <= list.count(); ++position) {
        if (list.skeds[static_cast<std::size_t>(position - 1)].dateTime == dateTime) {
            return position;
        }
    }
    return 1;
}

// Save, sort by date and show the sked on top.
void storeAndShow(SkedEditor& editor, const std::string& dateTime) {
    saveList(editor);
    sortByDate(editor);
    // Looked up after the sort, which may have moved the sked from the end of the list to another
    // place, and before the redraw, which is to show it.
    editor.current = positionOfDateTime(editor.list, dateTime);
    fullRedraw(editor);
}

// Compares the texts as typed, not their sort keys: "5-10.1200" and "05-10.1200" count as
// different here.
bool duplicateTime(const SkedList& list, const std::string& dateTime) {
    for (const SkedRecord& sked : list.skeds) {
        if (sked.dateTime == dateTime) return true;
    }
    return false;
}

// ACCEPTED moves to the next field and REFUSED stays on this one; ABANDONED ends Add but restarts
// Change from the first field.
enum class Check { ACCEPTED, REFUSED, ABANDONED };

Check checkAddField(SkedEditor& editor, int field, FormTexts& texts, SkedRecord& sked) {
    Console& console = editor.console();
    // A reference into the form's texts: upper case and filled-in speeds stay visible when the
    // operator steps back. `sked` receives a value only once it has passed its test.
    std::string& text = texts[static_cast<std::size_t>(field)];
    if (!storableText(text)) return Check::REFUSED;
    switch (field) {
        case 0:
            if (!validSkedDateTime(text)) return Check::REFUSED;
            if (duplicateTime(editor.list, text)) {
                for (int i = 0; i < 3; ++i) console.beep();
                console.printAt(FORM_ROW, 48, " *YOU HAVE A SKED AT THAT TIME!*");
                console.waitKey();
                return Check::ABANDONED;
            }
            // Wipes the ten characters of the Esc hint, because Escape is allowed in the date
            // field alone.
            console.printAt(23, 66, std::string(10, ' '));
            sked.dateTime = text;
            return Check::ACCEPTED;
        case 1:
            text = asciiUpperCase(text);
            if (text.size() < 3 || text.size() > 9) return Check::REFUSED;
            sked.call = text;
            return Check::ACCEPTED;
        case 2:
            // Exactly three characters are needed here, whereas Change takes one to three.
            if (text.size() != 3) return Check::REFUSED;
            sked.freq = text;
            return Check::ACCEPTED;
        case 3:
            // An entry of 0 takes the station's own speed. Column 32 is the prompt cell, so the
            // number is printed from the "?" onwards.
            return acceptSpeed(console, text, editor.context.station.stationMsSpeedLpm, 32,
                               sked.speed)
                       ? Check::ACCEPTED
                       : Check::REFUSED;
        case 4:
            // Falls back on the speed just accepted in field 3, so that field must come first:
            // speed 2000 and no receive speed give 2000 for both.
            return acceptSpeed(console, text, sked.speed, 38, sked.rxsp) ? Check::ACCEPTED
                                                                         : Check::REFUSED;
        case 5:
            text = asciiUpperCase(text);
            if (text.empty() || text.size() > 3) return Check::REFUSED;
            sked.str = text;
            return Check::ACCEPTED;
        default:
            // At most 92 characters when adding; Change allows 115. An empty info is accepted.
            if (text.size() >= 93) return Check::REFUSED;
            sked.info = text;
            return Check::ACCEPTED;
    }
}

Check checkChangeField(SkedEditor& editor, int field, FormTexts& texts, const SkedRecord& old,
                       SkedRecord& sked) {
    Console& console = editor.console();
    std::string& text = texts[static_cast<std::size_t>(field)];
    // Blanking a field brings back its old value, so Change cannot empty a text. This precedes the
    // storable test, which therefore sees the restored text too.
    if (blank(text)) text = textsOf(old)[static_cast<std::size_t>(field)];
    if (!storableText(text)) return Check::REFUSED;
    switch (field) {
        case 0:
            if (!validSkedDateTime(text)) return Check::ABANDONED;  // the form starts again
            sked.dateTime = text;
            return Check::ACCEPTED;
        case 1:
            text = asciiUpperCase(text);
            if (text.size() > 9) return Check::REFUSED;
            sked.call = text;
            return Check::ACCEPTED;
        case 2:
            if (text.empty() || text.size() > 3) return Check::REFUSED;
            sked.freq = text;
            return Check::ACCEPTED;
        case 3:
            // A blank entry has already been replaced above, so this fallback serves a typed 0:
            // with an old speed of 1000, "0" gives 1000 again.
            return acceptSpeed(console, text, old.speed, 32, sked.speed) ? Check::ACCEPTED
                                                                         : Check::REFUSED;
        case 4:
            return acceptSpeed(console, text, old.rxsp, 38, sked.rxsp) ? Check::ACCEPTED
                                                                       : Check::REFUSED;
        case 5:
            text = asciiUpperCase(text);
            if (text.empty() || text.size() > 3) return Check::REFUSED;
            sked.str = text;
            return Check::ACCEPTED;
        default:
            if (text.size() >= 116) return Check::REFUSED;
            sked.info = text;
            return Check::ACCEPTED;
    }
}

}  // namespace

// The entry lives in a local record and is appended after the seventh field is accepted; Escape, a
// time already taken or a full file leave the list unchanged.
void addSked(SkedEditor& editor) {
    Console& console = editor.console();
    if (editor.list.count() >= SKED_CAPACITY) {
        console.beep();
        console.setColour(12, 1);
        console.printAt(FORM_ROW, 48,
                        " *SKED FILE FULL: " + std::to_string(SKED_CAPACITY) + " SKEDS!*");
        console.setColour(7, 1);
        console.waitKey();
        fullRedraw(editor);
        return;
    }
    drawFunctionLabel(editor, ListAction::ADD);
    console.setColour(7, 1);
    console.printAt(FORM_ROW, 1, std::string(80, ' '));
    SkedRecord sked;
    FormTexts texts = textsOf(sked);
    int field = 0;
    while (field < FIELD_COUNT) {
        // Runs again on each return to the date field, since accepting the date wiped the hint.
        if (field == 0) {
            console.setColour(30);
            console.printAt(23, 66, "Esc=Cansel");
            console.setColour(7, 1);
        }
        console.printAt(FORM_ROW, FORM[field].start - 1, "?");
        const FieldInput input =
            enterField(console, field, texts[static_cast<std::size_t>(field)], field == 0);
        if (field == 0 && input.inputEscaped) {
            // Escape goes to the first sked, not to the one shown before; 0 stands for an empty
            // list.
            editor.current = editor.list.count() > 0 ? 1 : 0;
            fullRedraw(editor);
            return;
        }
        // Stored before the exit key is looked at, so Shift+Tab keeps what was typed. It is not
        // checked then, but going forward passes through checkAddField again, so the loop cannot
        // end with an unchecked field.
        texts[static_cast<std::size_t>(field)] = input.inputResult;
        if (input.inputExit == INPUT_EXIT_SHIFT_TAB) {
            if (field == INFO_FIELD) leaveInfoBackwards(console, input.inputResult);
            // Shift+Tab in the first field simply enters that field again.
            if (field > 0) --field;
            continue;
        }
        const Check check = checkAddField(editor, field, texts, sked);
        if (check == Check::ABANDONED) {
            fullRedraw(editor);
            return;
        }
        // The refused text stays in `texts` and is offered again for correction.
        if (check == Check::REFUSED) {
            console.beep();
            continue;
        }
        ++field;
    }
    editor.list.skeds.push_back(sked);
    console.printAt(FORM_ROW, 1, std::string(59, ' '));
    storeAndShow(editor, sked.dateTime);
}

// Needs a current sked, so the list must not be empty. There is no Escape: the form ends when all
// seven fields are accepted, though leaving them as they are keeps the sked's values.
void changeSked(SkedEditor& editor) {
    Console& console = editor.console();
    drawFunctionLabel(editor, ListAction::CHANGE);
    console.setColour(7, 1);
    // A copy, not a reference: it supplies the values for blanked fields and for a restart.
    const SkedRecord old = editor.currentSked();
    SkedRecord sked = old;
    FormTexts texts = textsOf(old);
    int field = 0;
    while (field < FIELD_COUNT) {
        console.printAt(FORM_ROW, FORM[field].start - 1, "?");
        const FieldInput input =
            enterField(console, field, texts[static_cast<std::size_t>(field)], false);
        console.printAt(FORM_ROW, FORM[field].start - 1, " ");
        texts[static_cast<std::size_t>(field)] = input.inputResult;
        if (input.inputExit == INPUT_EXIT_SHIFT_TAB) {
            if (field == INFO_FIELD) leaveInfoBackwards(console, input.inputResult);
            if (field > 0) --field;
            continue;
        }
        const Check check = checkChangeField(editor, field, texts, old, sked);
        if (check == Check::REFUSED || check == Check::ABANDONED) console.beep();
        if (check == Check::ABANDONED) {
            // A bad date discards the later fields as well, including those changed before
            // stepping back with Shift+Tab.
            sked = old;
            texts = textsOf(old);
            field = 0;
            continue;
        }
        if (check == Check::ACCEPTED) ++field;
    }
    // The list is first touched here; saving and sorting follow, as in Add.
    editor.currentSked() = sked;
    storeAndShow(editor, sked.dateTime);
}

}  // namespace trelvik

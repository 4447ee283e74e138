/*
 * Finds a format's row in one constant table, by format or by typed key, and copies its colour
 * switches into the globals or into a returned pair.
 */
#include "screenfiles/save_formats.h"

#include "platform/text_helpers.h"
#include "screenfiles/color_codes.h"

namespace ruzoruda {

namespace {

constexpr FormatChoice FormatChoices[] = {
    {'A', " Ansi", 200, SaveFormat::Ansi, "ANS", true, false},
    {'V', " Avatar", 100, SaveFormat::Avatar, "AVT", false, true},
    {'I', " Ascii", 200, SaveFormat::Ascii, "ASC", false, false},
};

}  // namespace

const FormatChoice& ChoiceOf(SaveFormat format) {
    for (const FormatChoice& choice : FormatChoices)
        if (choice.Format == format) return choice;
    // A value without a row falls back to the first one, Ansi.
    return FormatChoices[0];
}

const FormatChoice* ChoiceForKey(uint8_t key) {
    key = UpperAscii(key);
    for (const FormatChoice& choice : FormatChoices)
        if (choice.Key == key) return &choice;
    return nullptr;
}

void SetColorSwitches(const FormatChoice& choice) {
    UseAnsiColors = choice.Ansi;
    UseAvatarColors = choice.Avatar;
}

void SetColorSwitches(SaveFormat format) { SetColorSwitches(ChoiceOf(format)); }

ColorSwitches SwitchesOf(SaveFormat format) {
    const FormatChoice& choice = ChoiceOf(format);
    // The pair takes Avatar first, the reverse of the order in the table rows.
    return {choice.Avatar, choice.Ansi};
}

}  // namespace ruzoruda

// The colour text of an attribute in each of the three forms.
#include <gtest/gtest.h>

#include <string>

#include "screenfiles/color_codes.h"

namespace ruzoruda {
namespace {

// Checks the text that sets a colour, written as AVATAR codes, as ANSI sequences or not at all.
// The form depends on two global switches, which Choose sets before the text functions are called
// and the fixture turns back on afterwards. A table compares chosen attributes byte for byte, then
// a loop over the 256 attributes checks the rules that join the full text to its parts.
enum class Form { Avatar, Ansi, Empty };

// Empty matches neither comparison, so both switches go off.
void Choose(Form form) {
    UseAvatarColors = form == Form::Avatar;
    UseAnsiColors = form == Form::Ansi;
}

struct ColorCodesTest : ::testing::Test {
    // The switches are global and would otherwise carry the last form into later tests.
    void TearDown() override { UseAvatarColors = UseAnsiColors = true; }
};

std::string Esc(const char* rest) { return std::string("\x1b") + rest; }
// The attribute code, and after it the blink code for a blinking colour.
std::string Av(uint8_t attr) {
    // The attribute is appended as a char, so that attribute 0 still adds its byte; as part of a C
    // string it would end the text. 0x8F becomes 16 01 0F 16 02.
    std::string code = std::string("\x16\x01", 2) + static_cast<char>(attr & 0x7F);
    return attr & 0x80 ? code + "\x16\x02" : code;
}

TEST_F(ColorCodesTest, EachOperationInEachForm) {
    using Op = ShortText (*)(uint8_t);
    // ANSI splits the attribute: 0x1E is 1;33;44 in full, 33 as foreground, 44 as background, and
    // its bright bit is left to the intensity text. AVATAR sends the whole attribute whichever
    // part is asked for.
    struct {
        Form Switches;
        Op Operation;
        const char* Name;
        uint8_t Attr;
        std::string Expected;
    } cases[] = {
        {Form::Avatar, ColorCodeText, "full", 0x0F, Av(0x0F)},
        {Form::Avatar, ColorCodeText, "full", 0x8F, std::string("\x16\x01\x0F\x16\x02", 5)},
        {Form::Avatar, ColorCodeText, "full", 0x00, Av(0x00)},
        {Form::Avatar, ForegroundText, "fg", 0x1E, Av(0x1E)},
        {Form::Avatar, BackgroundText, "bg", 0x9E, Av(0x9E)},
        {Form::Avatar, IntensityText, "intensity", 0x1E, Av(0x1E)},
        {Form::Ansi, ColorCodeText, "full", 0x07, Esc("[0;37;40m")},
        {Form::Ansi, ColorCodeText, "full", 0x70, Esc("[0;30;47m")},
        {Form::Ansi, ColorCodeText, "full", 0xFC, Esc("[1;31;47;5m")},
        {Form::Ansi, ColorCodeText, "full", 0x1E, Esc("[1;33;44m")},
        {Form::Ansi, ColorCodeText, "full", 0x63, Esc("[0;36;43m")},
        {Form::Ansi, ColorCodeText, "full", 0x5D, Esc("[1;35;45m")},
        {Form::Ansi, ForegroundText, "fg", 0x1E, Esc("[33m")},
        {Form::Ansi, ForegroundText, "fg", 0x08, Esc("[30m")},
        {Form::Ansi, ForegroundText, "fg", 0x01, Esc("[34m")},
        {Form::Ansi, BackgroundText, "bg", 0x1E, Esc("[44m")},
        {Form::Ansi, BackgroundText, "bg", 0xC0, Esc("[41m")},
        {Form::Ansi, IntensityText, "intensity", 0x08, Esc("[1m")},
        {Form::Ansi, IntensityText, "intensity", 0x77, Esc("[0m")},
    };
    for (const auto& c : cases) {
        Choose(c.Switches);
        EXPECT_EQ(c.Operation(c.Attr).Str(), c.Expected) << c.Name << " of " << int(c.Attr);
    }
}

TEST_F(ColorCodesTest, FormsOverEveryAttribute) {
    for (int attr = 0; attr < 256; ++attr) {
        uint8_t a = static_cast<uint8_t>(attr);
        Choose(Form::Empty);
        EXPECT_TRUE(ColorCodeText(a).Empty() && ForegroundText(a).Empty() && BackgroundText(a).Empty() &&
                    IntensityText(a).Empty());
        Choose(Form::Ansi);
        // Blink is a 5 at the end of the full text, and only there.
        std::string plain = ColorCodeText(a & 0x7F).Str();
        // Esc, bracket, intensity digit, two colours of two digits, two semicolons and the m make
        // ten bytes.
        EXPECT_EQ(plain.size(), 10u);
        // The first nine bytes are the text without its m, so blink goes in before it.
        EXPECT_EQ(ColorCodeText(a).Str(), a & 0x80 ? plain.substr(0, 9) + ";5m" : plain);
        // Flipping bit 7 must change nothing in the parts.
        EXPECT_EQ(ForegroundText(a).Str(), ForegroundText(a ^ 0x80).Str());
        EXPECT_EQ(BackgroundText(a).Str(), BackgroundText(a ^ 0x80).Str());
        // AVATAR wins whatever the ANSI switch says.
        UseAvatarColors = true;
        // The ANSI switch is still on from Choose above, so both are set here.
        EXPECT_EQ(ColorCodeText(a).Str(), Av(a));
    }
}

}  // namespace
}  // namespace ruzoruda

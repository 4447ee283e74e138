// The PC colours as the terminal is given them: the VGA palette, typed here
// from the platform notes rather than taken from the code that sends it.
#include <gtest/gtest.h>

#include <cstdint>

#include "platform/terminal/terminal_output.h"

namespace ruzoruda {
namespace {

TEST(TerminalOutput, PcColoursAreTheVgaPalette) {
    const struct {
        const char* Name;
        uint32_t Rgb;
    } palette[16] = {
        {"black", 0x000000},     {"blue", 0x0000AA},          {"green", 0x00AA00},       {"cyan", 0x00AAAA},
        {"red", 0xAA0000},       {"magenta", 0xAA00AA},       {"brown", 0xAA5500},       {"light grey", 0xAAAAAA},
        {"dark grey", 0x555555}, {"light blue", 0x5555FF},    {"light green", 0x55FF55}, {"light cyan", 0x55FFFF},
        {"light red", 0xFF5555}, {"light magenta", 0xFF55FF}, {"yellow", 0xFFFF55},      {"white", 0xFFFFFF},
    };
    for (int colour = 0; colour < 16; ++colour)
        EXPECT_EQ(VgaColor(colour), palette[colour].Rgb) << colour << " (" << palette[colour].Name << ")";
}

TEST(TerminalOutput, TrueColourSequencesCarryThePalette) {
    TerminalCaps caps;
    caps.Colors = ColorMode::TrueColor;
    // Brown on blue, then bright white on black with blink.
    EXPECT_NE(AttributeSequence(caps, 0x16).find("38;2;170;85;0"), std::string::npos);
    EXPECT_NE(AttributeSequence(caps, 0x16).find("48;2;0;0;170"), std::string::npos);
    EXPECT_NE(AttributeSequence(caps, 0x8F).find("38;2;255;255;255"), std::string::npos);
}

// ANSI numbers its colours red first, the PC blue first.
TEST(TerminalOutput, SixteenColourSequencesTakeTheAnsiOrder) {
    TerminalCaps caps;
    caps.Colors = ColorMode::Ansi16;
    const struct {
        uint8_t Attr;
        const char* Sequence;
    } cases[] = {
        {0x01, "\x1b[0;34;40m"},  // blue on black
        {0x04, "\x1b[0;31;40m"},  // red
        {0x06, "\x1b[0;33;40m"},  // brown
        {0x09, "\x1b[0;94;40m"},  // light blue
        {0x0E, "\x1b[0;93;40m"},  // yellow
        {0x30, "\x1b[0;30;46m"},  // black on cyan
        {0x57, "\x1b[0;37;45m"},  // light grey on magenta
    };
    for (const auto& c : cases) EXPECT_EQ(AttributeSequence(caps, c.Attr), c.Sequence) << int(c.Attr);
}

// With the display's blink switch turned to bright backgrounds (iCE
// colours) bit 7 is the bright half of the background and nothing blinks.
TEST(TerminalOutput, BitSevenIsABrightBackgroundUnderIce) {
    const struct {
        ColorMode Mode;
        uint8_t Attr;
        const char* Sequence;
    } cases[] = {
        {ColorMode::Ansi16, 0x9F, "\x1b[0;97;104m"},                             // white on light blue
        {ColorMode::Ansi16, 0x80, "\x1b[0;30;100m"},                             // black on dark grey
        {ColorMode::TrueColor, 0xCE, "\x1b[0;38;2;255;255;85;48;2;255;85;85m"},  // yellow on light red
    };
    for (const auto& c : cases) {
        TerminalCaps caps;
        caps.Colors = c.Mode;
        caps.BrightBackgrounds = true;
        EXPECT_EQ(AttributeSequence(caps, c.Attr), c.Sequence) << int(c.Attr);
        caps.BrightBackgrounds = false;
        EXPECT_NE(AttributeSequence(caps, c.Attr).find(";5;"), std::string::npos) << "blink without iCE";
    }
}

TEST(TerminalOutput, TurningTheBlinkSwitchRedrawsTheCells) {
    static Cell cells[ScreenHeight][ScreenWidth];
    for (auto& row : cells)
        for (Cell& cell : row) cell = Cell{' ', 0x07};
    cells[0][0] = Cell{'A', 0x9F};
    TerminalCaps caps;
    caps.Colors = ColorMode::Ansi16;
    TerminalFrame frame;
    std::string out;
    RenderFrame(frame, caps, cells, CursorView{}, out);
    out.clear();
    caps.BrightBackgrounds = true;
    RenderFrame(frame, caps, cells, CursorView{}, out);
    EXPECT_NE(out.find("104m"), std::string::npos) << "the bright background not drawn";
}

}  // namespace
}  // namespace ruzoruda

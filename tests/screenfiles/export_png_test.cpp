// The page as a PNG picture, read back with libpng; and pages of real
// screens drawn next to libansilove's own picture of the file.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "editor/canvas.h"
#include "interpreter/interpreter.h"
#include "interpreter/music.h"
#include "interpreter/startup.h"
#include "platform/console.h"
#include "platform/dos.h"
#include "platform/scripted_host.h"
#include "screenfiles/export_png.h"
#include "screenfiles/pictures.h"
#include "screenfiles/play_file.h"
#include "support/program_runner.h"

namespace ruzoruda {
namespace {

using testing::Decode;
using testing::Picture;

struct PngExport : ::testing::Test {
    ScriptedHost host;
    void SetUp() override {
        testing::ResetMachine(host);
        ConsoleStartup();
        InterpreterLayerStartup();
        Canvas = MakePage(PageRows, PageColumns);
    }

    static Picture Render(int width, bool ice) {
        std::string png, error;
        Picture picture;
        EXPECT_TRUE(PageAsPng(Canvas, PngOptions{width, ice}, png, error)) << error;
        EXPECT_TRUE(Decode(png.data(), png.size(), picture));
        return picture;
    }

    void ExpectTheRenderersPicture(const std::vector<std::string>& paths);
};

constexpr uint32_t Black = 0x000000, Blue = 0x0000AA, LightBlue = 0x5555FF, LightRed = 0xFF5555, Yellow = 0xFFFF55,
                   Grey = 0xAAAAAA;

// The colours found in the cell's pixels, as a set of at most a few.
std::vector<uint32_t> CellColours(const Picture& p, int width, int row, int column, int from_x = 0, int to_x = -1) {
    std::vector<uint32_t> found;
    if (to_x < 0) to_x = width - 1;
    for (int y = 0; y < 16; ++y)
        for (int x = from_x; x <= to_x; ++x) {
            uint32_t c = p.At((column - 1) * width + x, (row - 1) * 16 + y);
            if (std::find(found.begin(), found.end(), c) == found.end()) found.push_back(c);
        }
    std::sort(found.begin(), found.end());
    return found;
}

TEST_F(PngExport, CellsHaveTheirColoursInBothFontsAndWithIceColours) {
    Canvas.Chars[0][0] = 0xDB;  // full block
    Canvas.Colors[0][0] = 0x0C;
    Canvas.Colors[0][1] = 0x10;  // blank on blue
    Canvas.Colors[0][2] = 0x90;  // blank on blue, blinking
    Canvas.Chars[0][3] = 0xC4;   // horizontal line: reaches the ninth column
    Canvas.Colors[0][3] = 0x0E;
    Canvas.Chars[0][4] = 'A';  // a letter does not
    Canvas.Colors[0][4] = 0x0E;
    Canvas.Chars[1][0] = 0x0A;  // a control byte in a cell is its glyph
    Canvas.Colors[1][0] = 0x07;
    for (int width : {8, 9})
        for (bool ice : {false, true}) {
            SCOPED_TRACE(::testing::Message() << width << " pixels, ice " << ice);
            Picture p = Render(width, ice);
            ASSERT_EQ(p.Width, 80 * width);
            ASSERT_EQ(p.Height, 24 * 16);
            EXPECT_EQ(CellColours(p, width, 1, 1, 0, 7), std::vector<uint32_t>{LightRed});
            EXPECT_EQ(CellColours(p, width, 1, 2), std::vector<uint32_t>{Blue});
            EXPECT_EQ(CellColours(p, width, 1, 3), std::vector<uint32_t>{ice ? LightBlue : Blue});
            EXPECT_EQ(CellColours(p, width, 1, 4), (std::vector<uint32_t>{Black, Yellow}));
            EXPECT_EQ(CellColours(p, width, 2, 1), (std::vector<uint32_t>{Black, Grey}));
            EXPECT_EQ(CellColours(p, width, 24, 80), std::vector<uint32_t>{Black});
            if (width == 9) {
                EXPECT_EQ(CellColours(p, 9, 1, 4, 8, 8), (std::vector<uint32_t>{Black, Yellow}));
                EXPECT_EQ(CellColours(p, 9, 1, 5, 8, 8), std::vector<uint32_t>{Black});
            }
        }
}

// Pages of screens, drawn, are the renderer's picture of the file on every
// row and column: tall ones, ones drawn to column 80, ones whose line ends
// were turned into LF alone (before, each line started where the last one
// ended).
void PngExport::ExpectTheRenderersPicture(const std::vector<std::string>& paths) {
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        SetUp();
        TextFile file;
        AssignFile(file, path);
        ResetFile(file);
        ASSERT_EQ(LastIoResult(), 0);
        ASSERT_TRUE(PlayFileIntoPage(file, Canvas, PageSauce));
        CloseFile(file);
        for (bool ice : {false, true}) {
            SCOPED_TRACE(ice ? "iCE colours" : "blink");
            Picture ours = Render(8, ice), theirs;
            std::string error, first;
            ASSERT_TRUE(testing::RendererPicture(path, ice, theirs, error)) << error;
            ASSERT_EQ(theirs.Width, ours.Width);
            EXPECT_EQ(ours.Height, Canvas.Rows * 16);
            EXPECT_EQ(testing::DifferingCells(theirs, ours, first), 0) << "first at " << first;
        }
    }
}

TEST_F(PngExport, FixtureScreensMatchTheRenderersPicture) {
    ExpectTheRenderersPicture({std::string(RUZORUDA_SOURCE_DIR) + "/tests/fixtures/screens/UNIXLF.ANS",
                               std::string(RUZORUDA_SOURCE_DIR) + "/tests/fixtures/screens/ICEART.ANS"});
}

// Every corpus screen but those read as UTF-8 (DS94.ANS), which the
// renderer draws byte by byte as CP437.
TEST_F(PngExport, CorpusScreensMatchTheRenderersPicture) {
    RUZORUDA_CORPUS_OR_SKIP(corpus);
    std::erase_if(corpus, testing::ReadAsUtf8);
    ExpectTheRenderersPicture(corpus);
}

}  // namespace
}  // namespace ruzoruda

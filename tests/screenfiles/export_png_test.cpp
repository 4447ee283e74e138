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

constexpr uint32_t Black = 0x000000, Blue = 0x0000AA, LightBlue = 0x5555FF, LightRed = 0xFF5555,
                   Yellow = 0xFFFF55, Grey = 0xAAAAAA;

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
    Canvas.Chars[0][4] = 'A';    // a letter does not
    Canvas.Colors[0][4] = 0x0E;
    Canvas.Chars[1][0] = 0x0A;   // a control byte in a cell is its glyph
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

// Screens whose line ends were turned into LF alone: their pages, drawn,
// are the renderer's picture of the file, row for row (before, each line
// started where the last one ended). The screens chosen stay inside 24
// rows and 79 columns, where the page and the renderer's picture meet.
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
        Picture ours = Render(8, false);

        Picture theirs;
        std::string error;
        ASSERT_TRUE(testing::RendererPicture(path, false, theirs, error)) << error;

        ASSERT_EQ(theirs.Width, ours.Width);
        int rows = std::min(theirs.Height, ours.Height) / 16;
        EXPECT_GE(rows, 15);
        int differing = 0;
        for (int row = 1; row <= rows; ++row)
            for (int column = 1; column <= PageColumns; ++column) {
                bool same = true;
                for (int y = 0; y < 16 && same; ++y)
                    for (int x = 0; x < 8 && same; ++x) {
                        int px = (column - 1) * 8 + x, py = (row - 1) * 16 + y;
                        same = theirs.At(px, py) == ours.At(px, py);
                    }
                if (!same && ++differing <= 5) ADD_FAILURE() << "row " << row << " column " << column << " differs";
            }
        EXPECT_EQ(differing, 0);
    }
}

TEST_F(PngExport, UnixLineEndScreensMatchTheRenderersPicture) {
    ExpectTheRenderersPicture({std::string(RUZORUDA_SOURCE_DIR) + "/tests/fixtures/screens/UNIXLF.ANS"});
}

TEST_F(PngExport, CorpusUnixLineEndScreensMatchTheRenderersPicture) {
    RUZORUDA_CORPUS_OR_SKIP(corpus);
    std::vector<std::string> paths;
    for (const char* name : {"ANOTHERDROID.ANS", "FLUPH1.ANS", "TINYSBBS.ANS"}) {
        std::string path = std::string(RUZORUDA_CORPUS_DIR) + "/" + name;
        if (access(path.c_str(), R_OK) == 0) paths.push_back(path);
    }
    ExpectTheRenderersPicture(paths);
}

}  // namespace
}  // namespace ruzoruda

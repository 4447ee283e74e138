// Real art through the editor: a screen loaded and saved again as ANSI
// looks the same to the field's renderer, pixel for pixel, and loads as the
// same page; a page exported as UTF-8 loads back as the same page.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "editor/canvas.h"
#include "interpreter/interpreter.h"
#include "interpreter/music.h"
#include "platform/console.h"
#include "platform/dos.h"
#include "platform/scripted_host.h"
#include "screenfiles/color_codes.h"
#include "screenfiles/export_utf8.h"
#include "screenfiles/pictures.h"
#include "screenfiles/play_file.h"
#include "screenfiles/play_utf8.h"
#include "screenfiles/sauce.h"
#include "screenfiles/save_formats.h"
#include "screenfiles/writer.h"
#include "support/program_runner.h"

namespace ruzoruda {
namespace {

using testing::Picture;

struct RoundTrip : ::testing::Test {
    ScriptedHost host;
    testing::ScratchDirectory scratch;

    void SetUp() override {
        testing::ResetMachine(host);
        ConsoleStartup();
        InterpreterStartup();
        MusicStartup();
        PageSauce.reset();
    }
    void TearDown() override {
        UseAvatarColors = UseAnsiColors = true;
        ScreenFileCharset = FileCharset::Detect;
    }

    // The page the file loads as, as Alt-L loads it.
    Page Load(const std::string& path) {
        SetUp();
        TextFile file;
        AssignFile(file, path);
        ResetFile(file);
        EXPECT_EQ(LastIoResult(), 0) << path;
        EXPECT_TRUE(PlayFileIntoPage(file, Canvas, PageSauce)) << path;
        CloseFile(file);
        return Canvas;
    }

    // The page as the save command writes it in a format, under name.
    void Save(SaveFormat format, const std::string& name) {
        TextFile file;
        AssignFile(file, name);
        EXPECT_EQ(WriteScreen(Canvas, PageSauce ? &*PageSauce : nullptr, format, ScreenOutput{nullptr, &file}),
                  WriteResult::Written);
    }
};

bool SamePage(const Page& a, const Page& b) { return a == b; }

// The first cell where two pages differ, for the message.
std::string FirstDifference(const Page& a, const Page& b) {
    for (int r = 0; r < PageRows; ++r)
        for (int c = 0; c < PageColumns; ++c)
            if (a.Chars[r][c] != b.Chars[r][c] || a.Colors[r][c] != b.Colors[r][c])
                return "row " + std::to_string(r + 1) + " column " + std::to_string(c + 1) + ": " +
                       std::to_string(a.Chars[r][c]) + "/" + std::to_string(a.Colors[r][c]) + " against " +
                       std::to_string(b.Chars[r][c]) + "/" + std::to_string(b.Colors[r][c]);
    return "none";
}

// Whether the renderer's picture stays inside the page: 24 rows, and
// nothing but black in column 80.
bool FitsThePage(const Picture& p) {
    if (p.Height > PageRows * 16) return false;
    for (int y = 0; y < p.Height; ++y)
        for (int x = PageColumns * 8; x < p.Width; ++x)
            if (p.At(x, y) != 0) return false;
    return true;
}

// Pixels of two pictures of 80 columns: equal where both have rows, black
// where only one has (the writer leaves out empty rows at the end).
int DifferingCells(const Picture& a, const Picture& b, std::string& first) {
    int differing = 0;
    const int rows = std::max(a.Height, b.Height) / 16;
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < 80; ++column) {
            bool same = true;
            for (int y = row * 16; y < row * 16 + 16 && same; ++y)
                for (int x = column * 8; x < column * 8 + 8 && same; ++x) {
                    uint32_t pa = y < a.Height ? a.At(x, y) : 0, pb = y < b.Height ? b.At(x, y) : 0;
                    same = pa == pb;
                }
            if (!same && differing++ == 0)
                first = "row " + std::to_string(row + 1) + " column " + std::to_string(column + 1);
        }
    return differing;
}

void ExpectSurvivesTheEditor(RoundTrip& t, const std::vector<std::string>& paths) {
    int compared = 0;
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        Page page = t.Load(path);
        // A UTF-8 file is drawn by the renderer byte by byte, as CP437: its
        // picture is not the art's, so only its page is compared.
        TextFile probe;
        AssignFile(probe, path);
        ResetFile(probe);
        SauceRecord record;
        const Utf8Scan scan = ScanUtf8(probe, UINT64_MAX);
        const bool utf8 = !ReadSauce(probe, record) && scan.Valid && scan.OutsideAscii;
        CloseFile(probe);
        t.Save(SaveFormat::Ansi, "SAVED.ANS");
        const std::string saved = t.scratch.Path + "/SAVED.ANS";
        EXPECT_TRUE(SamePage(t.Load(saved), page)) << FirstDifference(Canvas, page);
        if (utf8) continue;
        for (bool ice : {false, true}) {
            Picture theirs, again;
            std::string error;
            ASSERT_TRUE(testing::RendererPicture(path, ice, theirs, error)) << error;
            if (!FitsThePage(theirs)) {
                std::printf("  %s does not fit the page (%d rows); not compared by picture\n", path.c_str(),
                            theirs.Height / 16);
                break;
            }
            ASSERT_TRUE(testing::RendererPicture(saved, ice, again, error)) << error;
            std::string first;
            EXPECT_EQ(DifferingCells(theirs, again, first), 0) << "iCE " << ice << ", first at " << first;
            ++compared;
        }
    }
    std::printf("  %d pictures compared\n", compared);
}

TEST_F(RoundTrip, FixtureScreensLookTheSameAfterALoadAndSave) {
    ExpectSurvivesTheEditor(*this, testing::FixtureScreens());
}

TEST_F(RoundTrip, CorpusScreensLookTheSameAfterALoadAndSave) {
    RUZORUDA_CORPUS_OR_SKIP(corpus);
    ExpectSurvivesTheEditor(*this, corpus);
}

// Blink, iCE colours and the glyphs 0x16 and 0x19 of an .ANS file survive
// a load and a save in each format that keeps colours, and so does the
// record that says iCE.
TEST_F(RoundTrip, BlinkIceAndAvatarBytesSurvive) {
    const std::string path = std::string(RUZORUDA_SOURCE_DIR) + "/tests/fixtures/screens/ICEART.ANS";
    Page page = Load(path);
    ASSERT_TRUE(PageSauce);
    EXPECT_TRUE(PageSauce->Flags & SauceIceColors);
    EXPECT_EQ(Canvas.Chars[3][0], 0x16);
    EXPECT_EQ(Canvas.Chars[3][4], 0x19);
    EXPECT_EQ(Canvas.Colors[1][0], 0x9E);  // blinking yellow on blue
    EXPECT_EQ(Canvas.Colors[0][0], 0x07);  // before any colour code: light grey
    for (auto [format, name] : {std::pair{SaveFormat::Ansi, "AGAIN.ANS"}, std::pair{SaveFormat::Avatar, "AGAIN.AVT"}}) {
        SCOPED_TRACE(name);
        Load(path);
        Save(format, name);
        EXPECT_TRUE(SamePage(Load(scratch.Path + "/" + name), page)) << FirstDifference(Canvas, page);
        ASSERT_TRUE(PageSauce);
        EXPECT_TRUE(PageSauce->Flags & SauceIceColors);
    }
}

// Every colour mode of the UTF-8 export, with and without iCE colours,
// loads back as the page it was made from.
void ExpectUtf8ExportLoadsBack(RoundTrip& t, const std::vector<std::string>& paths) {
    for (const std::string& path : paths)
        for (Utf8Colors colors : {Utf8Colors::TrueColor, Utf8Colors::Palette256, Utf8Colors::Ansi16})
            for (bool ice : {false, true}) {
                SCOPED_TRACE(path + " colours " + std::to_string(static_cast<int>(colors)) + " iCE " +
                             std::to_string(ice));
                Page page = t.Load(path);
                // The export shows 0x00 as a blank, which loads as a space.
                for (uint8_t& ch : page.Chars.Cells)
                    if (ch == 0) ch = ' ';
                Utf8Options options;
                options.Colors = colors;
                options.IceColors = ice;
                t.scratch.Write("PAGE.TXT", PageAsUtf8(Canvas, options));
                Page again = t.Load(t.scratch.Path + "/PAGE.TXT");
                // A blank on black is the page's own blank again.
                EXPECT_TRUE(SamePage(again, page)) << FirstDifference(again, page);
            }
}

TEST_F(RoundTrip, Utf8ExportOfFixturesLoadsBack) { ExpectUtf8ExportLoadsBack(*this, testing::FixtureScreens()); }

TEST_F(RoundTrip, Utf8ExportOfCorpusScreensLoadsBack) {
    RUZORUDA_CORPUS_OR_SKIP(corpus);
    ExpectUtf8ExportLoadsBack(*this, corpus);
}

}  // namespace
}  // namespace ruzoruda

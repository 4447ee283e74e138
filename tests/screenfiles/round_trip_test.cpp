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
#include "screenfiles/export_png.h"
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
    if (a.Rows != b.Rows || a.Columns != b.Columns)
        return std::to_string(a.Columns) + "x" + std::to_string(a.Rows) + " against " + std::to_string(b.Columns) +
               "x" + std::to_string(b.Rows);
    for (int r = 0; r < a.Rows; ++r)
        for (int c = 0; c < a.Columns; ++c)
            if (a.Chars[r][c] != b.Chars[r][c] || a.Colors[r][c] != b.Colors[r][c])
                return "row " + std::to_string(r + 1) + " column " + std::to_string(c + 1) + ": " +
                       std::to_string(a.Chars[r][c]) + "/" + std::to_string(a.Colors[r][c]) + " against " +
                       std::to_string(b.Chars[r][c]) + "/" + std::to_string(b.Colors[r][c]);
    return "none";
}

// Screens that play a code the renderer does not know (docs/convert.md
// names them): the renderer's picture of the file is not the page, so only
// the saved file's picture is compared, with the page's.
bool UsesCodesTheRendererLacks(const std::string& path) {
    return path.ends_with("/BOARD.ANS");  // SGR 22, normal intensity
}

// Every row and column: the renderer's picture of the saved file is the
// page's own picture, and (but for the screens above) the renderer's
// picture of the file itself; the saved file loads as the same page.
void ExpectSurvivesTheEditor(RoundTrip& t, const std::vector<std::string>& paths) {
    int compared = 0;
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        Page page = t.Load(path);
        // Only the saved file's picture is compared for a UTF-8 file.
        const bool utf8 = testing::ReadAsUtf8(path);
        t.Save(SaveFormat::Ansi, "SAVED.ANS");
        const std::string saved = t.scratch.Path + "/SAVED.ANS";
        EXPECT_TRUE(SamePage(t.Load(saved), page)) << FirstDifference(Canvas, page);
        for (bool ice : {false, true}) {
            SCOPED_TRACE(ice ? "iCE colours" : "blink");
            Picture ours, again, theirs;
            std::string png, error, first;
            ASSERT_TRUE(PageAsPng(page, PngOptions{8, ice}, png, error)) << error;
            ASSERT_TRUE(testing::Decode(png.data(), png.size(), ours));
            ASSERT_TRUE(testing::RendererPicture(saved, ice, again, error)) << error;
            EXPECT_EQ(testing::DifferingCells(ours, again, first), 0) << "saved file, first at " << first;
            ++compared;
            if (utf8 || UsesCodesTheRendererLacks(path)) continue;
            ASSERT_TRUE(testing::RendererPicture(path, ice, theirs, error)) << error;
            EXPECT_EQ(testing::DifferingCells(theirs, again, first), 0) << "file against saved, first at " << first;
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

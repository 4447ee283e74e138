// The SAUCE record: read from a file's last bytes, kept with the page it was
// loaded into, written back after the SUB when that page is saved.
#include <cstring>
#include <string>
#include <tuple>

#include "editor/canvas.h"
#include "picker/picker_session.h"
#include "platform/dos.h"
#include "platform/pc_keys.h"
#include "screenfiles/sauce.h"

namespace ruzoruda::testing {
namespace {

std::string Padded(std::string text, size_t size, char pad = ' ') {
    text.resize(size, pad);
    return text;
}

std::string Little(uint32_t value, int bytes) {
    std::string out;
    for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
    return out;
}

// A record laid out by hand, field by field.
std::string HandMadeRecord(const std::string& title, uint8_t comments, uint8_t flags) {
    std::string r = "SAUCE00";
    r += Padded(title, 35);
    r += Padded("Artist", 20);
    r += Padded(std::string("Gr\0up", 5), 20, '\0');
    r += "19940615";
    r += Little(1234, 4);
    r += '\x01';
    r += '\x01';
    r += Little(80, 2) + Little(25, 2) + Little(0, 2) + Little(0, 2);
    r += static_cast<char>(comments);
    r += static_cast<char>(flags);
    r += Padded("IBM VGA", 22, '\0');
    return r;
}

SauceRecord Parsed(const std::string& tail, bool& found) {
    SauceRecord record;
    record.Title = "untouched";
    found = ParseSauce(reinterpret_cast<const uint8_t*>(tail.data()), tail.size(), record);
    return record;
}

TEST(SauceRecord, FieldsAreReadFromTheLayout) {
    std::string comment = "COMNT" + Padded("first line", 64) + Padded("second", 64);
    bool found = false;
    SauceRecord r = Parsed("picture\x1a" + comment + HandMadeRecord("Title", 2, 0x13), found);
    ASSERT_TRUE(found);
    EXPECT_EQ(r.Title, "Title");
    EXPECT_EQ(r.Author, "Artist");
    EXPECT_EQ(r.Group, "Gr");  // a NUL ends a text
    EXPECT_EQ(r.Date, "19940615");
    EXPECT_EQ(r.FileSize, 1234u);
    EXPECT_EQ(r.FileType, 1);
    EXPECT_EQ(r.TInfo[1], 25);
    EXPECT_EQ(r.FontName, "IBM VGA");
    EXPECT_TRUE(r.Flags & SauceIceColors);
    EXPECT_EQ(SauceLetterSpacing(r.Flags), 8);
    EXPECT_EQ(r.Comments, (std::vector<std::string>{"first line", "second"}));
}

// A row of the tables below: bytes, and whether a record is found in them
// and with how many comment lines.
struct SauceCase {
    const char* What;
    std::string Bytes;
    bool Found;
    size_t Comments;
};

// Damaged records: no record at all, or a comment count that the bytes
// before the record do not bear out (then the comments are left out).
TEST(SauceRecord, DamagedTrailersAreNotTrusted) {
    const std::string record = HandMadeRecord("T", 0, 0);
    const SauceCase cases[] = {
        {"shorter than a record", record.substr(1), false, 0},
        {"no mark at 128 from the end", record + "x", false, 0},
        {"empty", "", false, 0},
        {"count without a block", "\x1a" + HandMadeRecord("T", 3, 0), true, 0},
        {"count past the start of the file", "COMNT" + Padded("", 64) + HandMadeRecord("T", 255, 0), true, 0},
        {"block without its mark", "XXXXX" + Padded("", 64) + HandMadeRecord("T", 1, 0), true, 0},
        {"block as promised", "COMNT" + Padded("c", 64) + HandMadeRecord("T", 1, 0), true, 1},
    };
    for (const SauceCase& c : cases) {
        bool found = false;
        SauceRecord r = Parsed(c.Bytes, found);
        EXPECT_EQ(found, c.Found) << c.What;
        EXPECT_EQ(r.Title, c.Found ? "T" : "untouched") << c.What;
        EXPECT_EQ(r.Comments.size(), c.Comments) << c.What;
    }
}

// A file's record as ReadSauce finds it at the end of the file: the record
// is read first, its comment block only when it promises one, and the block
// must fit in the file, however long the file is.
TEST(SauceRecord, FilesAreReadFromTheirEnd) {
    auto comments = [](int count) {
        std::string block = "COMNT";
        for (int i = 0; i < count; ++i) block += Padded("line " + std::to_string(i), 64);
        return block;
    };
    const std::string picture(20000, 'x');
    const SauceCase cases[] = {
        {"no record", picture, false, 0},
        {"a record without comments", "art\x1a" + HandMadeRecord("T", 0, 0), true, 0},
        {"two comment lines", "art\x1a" + comments(2) + HandMadeRecord("T", 2, 0), true, 2},
        {"all 255 lines after a long picture", picture + "\x1a" + comments(255) + HandMadeRecord("T", 255, 0), true,
         255},
        {"a count the file is too short for", "\x1a" + HandMadeRecord("T", 200, 0), true, 0},
        {"a record that is the whole file", HandMadeRecord("T", 0, 0), false, 0},
    };
    for (const SauceCase& c : cases) {
        ScratchDirectory dir;
        dir.Write("ART.ANS", c.Bytes);
        TextFile file;
        AssignFile(file, "ART.ANS");
        ResetFile(file);
        ASSERT_EQ(LastIoResult(), 0) << c.What;
        SauceRecord record;
        record.Title = "untouched";
        EXPECT_EQ(ReadSauce(file, record), c.Found) << c.What;
        EXPECT_EQ(record.Title, c.Found ? "T" : "untouched") << c.What;
        EXPECT_EQ(record.Comments.size(), c.Comments) << c.What;
        if (c.Comments) {
            EXPECT_EQ(record.Comments.back(), "line " + std::to_string(c.Comments - 1)) << c.What;
        }
        CloseFile(file);
    }
}

TEST(SauceRecord, TheTrailerIsReadBackAndTextsAreCutToTheirFields) {
    SauceRecord record;
    record.Title = std::string(40, 'x');
    record.Author = "Someone";
    record.Group = "Crew";
    record.Date = "20240101";
    record.FileSize = 70000;
    record.Flags = 0x05;
    record.Comments = {"one", std::string(70, 'c')};
    std::string trailer = SauceTrailer(record);
    ASSERT_EQ(trailer.size(), 1 + 5 + 2 * 64 + 128u);
    EXPECT_EQ(trailer[0], '\x1a');
    EXPECT_EQ(trailer.substr(1, 5), "COMNT");
    bool found = false;
    SauceRecord back = Parsed(trailer, found);
    ASSERT_TRUE(found);
    EXPECT_EQ(back.Title, std::string(35, 'x'));
    EXPECT_EQ(back.Author, "Someone");
    EXPECT_EQ(back.Group, "Crew");
    EXPECT_EQ(back.FileSize, 70000u);
    EXPECT_EQ(back.Flags, 0x05);
    EXPECT_EQ(SauceLetterSpacing(back.Flags), 9);
    EXPECT_EQ(back.Comments, (std::vector<std::string>{"one", std::string(64, 'c')}));
    // Without comments there is no block.
    record.Comments.clear();
    EXPECT_EQ(SauceTrailer(record).size(), 1 + 128u);
}

// What an editor session leaves in a saved file: the content, then SUB and
// the record (when there is one).
struct Saved {
    std::string Content;
    bool HasRecord = false;
    SauceRecord Record;
};

Saved Split(const std::string& bytes) {
    Saved saved;
    saved.Content = bytes;
    bool found = false;
    SauceRecord r = Parsed(bytes, found);
    if (!found) return saved;
    saved.HasRecord = true;
    saved.Record = r;
    size_t trailer = 1 + 128 + (r.Comments.empty() ? 0 : 5 + 64 * r.Comments.size());
    saved.Content = bytes.substr(0, bytes.size() - trailer);
    return saved;
}

void SaveAs(PickerSession& s, const char* format_key, const char* name) {
    s.Host.Extended(Scan::AltS).Keys(format_key).Keys(name).Key(13);
}

TEST(SauceInTheEditor, ALoadedRecordIsSavedBackUpToDate) {
    ScratchDirectory dir;
    std::string comment = "COMNT" + Padded("kept comment", 64);
    dir.Write("ART.ANS", "\x1b[1;33mart\r\n\x1a" + comment + HandMadeRecord("The Title", 1, 0x01));
    for (const auto& [key, name, type] :
         {std::tuple{"A", "OUT.ANS", SauceAnsiFile}, std::tuple{"V", "OUT.AVT", SauceAvatarFile},
          std::tuple{"I", "OUT.ASC", SauceAsciiFile}}) {
        SCOPED_TRACE(name);
        std::string before = SauceToday();
        PickerSession s;
        s.LoadByName("art.ans");
        s.Host.Keys("X");  // a change to the page
        SaveAs(s, key, "OUT");
        ASSERT_TRUE(s.Run().ScriptRanOut);
        Saved saved = Split(dir.Read(name));
        ASSERT_TRUE(saved.HasRecord);
        EXPECT_EQ(saved.Content.substr(saved.Content.size() - 2), "rt");
        EXPECT_NE(saved.Content.find('X'), std::string::npos);
        EXPECT_EQ(saved.Content.find('\x1a'), std::string::npos);
        EXPECT_EQ(saved.Record.Title, "The Title");
        EXPECT_EQ(saved.Record.Author, "Artist");
        EXPECT_EQ(saved.Record.Group, "Gr");
        EXPECT_EQ(saved.Record.FileSize, saved.Content.size());
        EXPECT_TRUE(saved.Record.Date == before || saved.Record.Date == SauceToday()) << saved.Record.Date;
        EXPECT_EQ(saved.Record.FileType, type);
        // The page's size: a new page's, the picture being smaller, on a
        // screen of 80 columns.
        EXPECT_EQ(saved.Record.TInfo[0], 80);
        EXPECT_EQ(saved.Record.TInfo[1], 24);
        EXPECT_EQ(saved.Record.Flags, 0x01);
        EXPECT_EQ(saved.Record.Comments, std::vector<std::string>{"kept comment"});
    }
}

// A page never loaded from a file with a record, or cleared since, is saved
// exactly as it always was: no SUB, no record.
TEST(SauceInTheEditor, PagesWithoutARecordGetNone) {
    ScratchDirectory dir;
    dir.Write("ART.ANS", "art\x1a" + HandMadeRecord("T", 0, 0));
    dir.Write("PLAIN.ANS", "plain");
    {
        PickerSession s;
        s.LoadByName("art.ans");
        s.Host.Extended(Scan::AltC).Keys("new");  // unchanged since the load: no question
        SaveAs(s, "A", "CLEARED");
        ASSERT_TRUE(s.Run().ScriptRanOut);
        EXPECT_EQ(dir.Read("CLEARED.ANS"), "\x1b[1;37mnew");
    }
    {
        PickerSession s;
        s.LoadByName("art.ans");
        s.LoadByName("plain.ans");
        SaveAs(s, "A", "PLAIN2");
        ASSERT_TRUE(s.Run().ScriptRanOut);
        // A file starts in light grey.
        EXPECT_EQ(dir.Read("PLAIN2.ANS"), "\x1b[0mplain");
    }
    {
        PickerSession s;
        s.Host.Keys("drawn");
        SaveAs(s, "A", "DRAWN");
        ASSERT_TRUE(s.Run().ScriptRanOut);
        EXPECT_EQ(dir.Read("DRAWN.ANS"), "\x1b[1;37mdrawn");
    }
}

// Real screens with a record: loaded, changed and saved, the record comes
// back with its texts and the new file's size.
TEST(SauceInTheEditor, CorpusRecordsSurviveASave) {
    RUZORUDA_CORPUS_OR_SKIP(corpus);
    int with_record = 0;
    for (const std::string& path : corpus) {
        std::string bytes = ReadWholeFile(path);
        bool found = false;
        SauceRecord original =
            Parsed(bytes.substr(bytes.size() > SauceTailMax ? bytes.size() - SauceTailMax : 0), found);
        if (!found) continue;
        ++with_record;
        SCOPED_TRACE(path);
        ScratchDirectory dir;
        dir.Write("C.ANS", bytes);
        PickerSession s;
        s.LoadByName("c.ans");
        s.Host.Keys("Z");
        SaveAs(s, "A", "RT");
        ASSERT_TRUE(s.Run().ScriptRanOut);
        Saved saved = Split(dir.Read("RT.ANS"));
        ASSERT_TRUE(saved.HasRecord);
        EXPECT_EQ(saved.Record.Title, original.Title);
        EXPECT_EQ(saved.Record.Author, original.Author);
        EXPECT_EQ(saved.Record.Group, original.Group);
        EXPECT_EQ(saved.Record.FontName, original.FontName);
        EXPECT_EQ(saved.Record.Comments, original.Comments);
        EXPECT_EQ(saved.Record.FileSize, saved.Content.size());
    }
    EXPECT_GT(with_record, 0);
}

}  // namespace
}  // namespace ruzoruda::testing

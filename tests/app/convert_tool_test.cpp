// Runs the built ruzoruda-convert ($RUZORUDA_BIN/ruzoruda-convert).
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "screenfiles/sauce.h"
#include "support/program_runner.h"

namespace ruzoruda {
namespace {

// RUZORUDA_BIN, when set, wins over the directory compiled in. The path is put together anew on
// each call, so a change of the variable takes effect at once.
std::string ConverterPath() {
    const char* bin = std::getenv("RUZORUDA_BIN");
    return std::string(bin ? bin : RUZORUDA_BINARY_DIR) + "/ruzoruda-convert";
}

struct ToolRun {
    // Stays -1 when the pipe could not be opened or a signal ended the command; a real exit status
    // is 0 to 255, so the two never mix.
    int Status = -1;
    std::string Out;
};

// The arguments go through the shell as they stand: callers may use redirections such as "- <
// T.ANS", and must quote paths themselves. Standard error is thrown away unless errors is given;
// then it passes through CONVERT.ERR in the current directory.
ToolRun RunConverter(const std::string& arguments, std::string* errors = nullptr) {
    ToolRun run;
    std::string command = "'" + ConverterPath() + "' " + arguments + (errors ? " 2>CONVERT.ERR" : " 2>/dev/null");
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return run;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) run.Out.append(buffer, n);
    // Closed only after reading to the end: a tool still writing into a closed pipe would be ended
    // by a signal. pclose also waits for the exit.
    int status = pclose(pipe);
    run.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    // Read after pclose, when the tool has ended and its messages are all in the file.
    if (errors) *errors = testing::ReadWholeFile("CONVERT.ERR");
    return run;
}

// The JSON of the page without its "sauce" object (which closes it when
// there is one), and that object.
std::string PlanesPart(const std::string& json, std::string* sauce = nullptr, int* rows = nullptr,
                       int* columns = nullptr) {
    // 11 is the length of the searched text, from the comma to the space after the colon; the 2
    // taken off the end are the page's own closing brace and newline.
    size_t at = json.find(",\n\"sauce\": ");
    if (sauce) *sauce = at == std::string::npos ? "" : json.substr(at + 11, json.size() - at - 11 - 2);
    size_t size_at = json.find(",\n\"rows\": ");
    if (size_at != std::string::npos && rows && columns)
        std::sscanf(json.c_str() + size_at, ",\n\"rows\": %d, \"columns\": %d", rows, columns);
    // "rows" stands before "sauce", so cutting there drops both; without "rows" the cut falls at
    // "sauce", and without either the text comes back whole. The brace added closes the object
    // again for ParsePlanes.
    if (size_at != std::string::npos) at = size_at;
    return at == std::string::npos ? json : json.substr(0, at) + "}\n";
}

// Just enough JSON for {"name": [[n, ...], ...], ...}: the planes by name.
struct Planes {
    // Names[i] belongs to Rows[i]; a cell is Rows[plane][row][column], counted from 0.
    std::vector<std::string> Names;
    std::vector<std::vector<std::vector<int>>> Rows;
};

// Strict on purpose of comparison: an empty object, plane or row, a negative number or text after
// the last brace all give false. Results are appended, so planes should start empty, and after a
// failure it holds what was read so far.
bool ParsePlanes(const std::string& text, Planes& planes) {
    size_t i = 0;
    auto skip = [&] {
        while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    };
    // Blanks are skipped even when the character does not match, but the character itself is taken
    // only on a match. So eat(',') at the foot of each loop can ask for another element and leave
    // a closing bracket for the next call.
    auto eat = [&](char c) {
        skip();
        if (i < text.size() && text[i] == c) {
            ++i;
            return true;
        }
        return false;
    };
    if (!eat('{')) return false;
    do {
        if (!eat('"')) return false;
        // Names are taken to hold no escaped quotes: the next quote ends the name.
        size_t end = text.find('"', i);
        if (end == std::string::npos) return false;
        planes.Names.push_back(text.substr(i, end - i));
        i = end + 1;
        if (!eat(':') || !eat('[')) return false;
        planes.Rows.emplace_back();
        do {
            if (!eat('[')) return false;
            planes.Rows.back().emplace_back();
            do {
                skip();
                size_t start = i;
                while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i;
                // No digit where a number belongs. Returning here also keeps an empty string from
                // std::stoi, which would throw.
                if (start == i) return false;
                planes.Rows.back().back().push_back(std::stoi(text.substr(start, i - start)));
            } while (eat(','));
            if (!eat(']')) return false;
        } while (eat(','));
        if (!eat(']')) return false;
    } while (eat(','));
    if (!eat('}')) return false;
    skip();
    return i == text.size();
}

struct ConvertTool : ::testing::Test {
    void SetUp() override {
        // A skip in SetUp keeps the test body from running, so without a built converter these
        // tests are reported as skipped, not failed.
        if (access(ConverterPath().c_str(), X_OK) != 0) {
            GTEST_SKIP() << ConverterPath() << " is not built";
        }
    }
};

// The planes are the page's size, which "rows" and "columns" give: at least
// 24 rows, 79 or 80 columns.
void ExpectPlanesOfThePage(const std::vector<std::string>& files) {
    // A failed ASSERT leaves this function, so the first bad file ends the loop; the EXPECTs
    // further down let it go on to the next file.
    for (const auto& path : files) {
        ToolRun run = RunConverter("--to json '" + path + "'");
        ASSERT_EQ(run.Status, 0) << path;
        Planes planes;
        // Zero until PlanesPart fills them in: output without "rows" and "columns" then fails the
        // size checks.
        int rows = 0, columns = 0;
        ASSERT_TRUE(ParsePlanes(PlanesPart(run.Out, nullptr, &rows, &columns), planes)) << path;
        // The order matters as well as the names: below, Rows[0] is read as the characters and
        // Rows[1] as the attributes.
        ASSERT_EQ(planes.Names, (std::vector<std::string>{"chars", "attrs"})) << path;
        ASSERT_GE(rows, 24) << path;
        ASSERT_TRUE(columns == 79 || columns == 80) << path;
        // Both planes must have the full size before the loop further down indexes them by row and
        // column, which checks no bounds.
        for (const auto& plane : planes.Rows) {
            ASSERT_EQ(plane.size(), static_cast<size_t>(rows)) << path;
            for (const auto& row : plane) {
                ASSERT_EQ(row.size(), static_cast<size_t>(columns)) << path;
                for (int v : row) ASSERT_TRUE(v >= 0 && v <= 255) << path;
            }
        }
        // Something was drawn, and blanks on black were given colour 15.
        bool drawn = false;
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < columns; ++c) {
                int ch = planes.Rows[0][r][c], attr = planes.Rows[1][r][c];
                if (ch != ' ') drawn = true;
                // An attribute under 16 has a background of 0, black, so the foreground of a blank
                // cannot be seen; one fixed value makes equal-looking pages equal as text.
                if (ch == ' ' && attr < 16) {
                    EXPECT_EQ(attr, 15) << path;
                }
            }
        EXPECT_TRUE(drawn) << path;
    }
}

TEST_F(ConvertTool, ScreensBecomePlanesOfThePage) {
    auto files = testing::FixtureScreens();
    // With no files the loop would check nothing and the test would pass.
    ASSERT_FALSE(files.empty());
    ExpectPlanesOfThePage(files);
}

TEST_F(ConvertTool, CorpusScreensBecomePlanesOfThePage) {
    RUZORUDA_CORPUS_OR_SKIP(files);
    ExpectPlanesOfThePage(files);
}

TEST_F(ConvertTool, PlaysLikeTheLoader) {
    testing::ScratchDirectory scratch;
    // The literal is split after \x1a because a hex escape takes in every hex digit that follows,
    // and "after" starts with two of them.
    scratch.Write("T.ANS",
                  "\x1b[1;33;44mHi\x1b[0m\x1a"
                  "after");
    ToolRun run = RunConverter("--to json T.ANS");
    ASSERT_EQ(run.Status, 0);
    Planes planes;
    ASSERT_TRUE(ParsePlanes(PlanesPart(run.Out), planes));
    EXPECT_EQ(planes.Rows[0][0][0], 'H');
    EXPECT_EQ(planes.Rows[0][0][1], 'i');
    // The text behind the SUB is not drawn: the cell after "Hi" is still blank.
    EXPECT_EQ(planes.Rows[0][0][2], ' ');
    // Bold yellow is 14 in the PC's colour order and blue is 1: 1 * 16 + 14 = 0x1E.
    EXPECT_EQ(planes.Rows[1][0][0], 0x1E);
    EXPECT_EQ(planes.Rows[1][0][2], 15);
}

TEST_F(ConvertTool, TonesListTheMusicAndTheBell) {
    testing::ScratchDirectory scratch;
    // T120 gives 120 quarter notes a minute, so the L4 note lasts 500 ms: 438 sounding, about
    // seven eighths, and 62 silent. \x0e ends the music, so \x07 is a bell again and adds the
    // three-tone chime.
    scratch.Write("M.ANS", "\x1b[MT120L4C\x0e\x07");
    ToolRun run = RunConverter("--to tones M.ANS");
    EXPECT_EQ(run.Status, 0);
    EXPECT_EQ(run.Out,
              "tone 523\npause 438\nstop\npause 62\nstop\n"
              "stop\ntone 600\npause 40\ntone 800\npause 40\ntone 1000\npause 40\nstop\n");
}

// A tune far longer than the block the events are gathered in comes out
// whole, in order, on standard output and in a file alike.
TEST_F(ConvertTool, LongTunesComeOutWhole) {
    testing::ScratchDirectory scratch;
    scratch.Write("BELLS.ANS", std::string(20000, '\x07') + "end");
    // One bell gives these 65 bytes, so the whole output is 1,300,000 bytes; the "end" behind the
    // bells is text and adds no event.
    const std::string chime = "stop\ntone 600\npause 40\ntone 800\npause 40\ntone 1000\npause 40\nstop\n";
    std::string expected;
    for (int i = 0; i < 20000; ++i) expected += chime;
    ToolRun run = RunConverter("--to tones BELLS.ANS");
    EXPECT_EQ(run.Status, 0);
    // Compared inside EXPECT_TRUE so that a failure prints the two sizes and not over a megabyte
    // of text twice.
    EXPECT_TRUE(run.Out == expected) << run.Out.size() << " bytes, not " << expected.size();
    ASSERT_EQ(RunConverter("--to tones -o . BELLS.ANS").Status, 0);
    // The output takes the input's name with a new extension, in capitals here as the input's is.
    EXPECT_TRUE(scratch.Read("BELLS.TONES") == expected);
}

// Writing the page again and playing that back gives the same page.
void ExpectWrittenAgainPlaysBackTheSame(const std::vector<std::string>& files) {
    testing::ScratchDirectory scratch;
    for (const auto& path : files) {
        ToolRun original = RunConverter("--to json '" + path + "'");
        ASSERT_EQ(original.Status, 0) << path;
        for (const char* format : {"ans", "avt"}) {
            std::string out = std::string("AGAIN.") + format;
            // The same output names serve for every screen, so a failed run must stop here;
            // otherwise the file left by the screen before would be compared.
            ASSERT_EQ(RunConverter(std::string("--to ") + format + " '" + path + "' " + out).Status, 0) << path;
            // The JSON texts are compared directly, without parsing. PlanesPart takes the SAUCE
            // object off both sides, so only the cells count.
            EXPECT_EQ(PlanesPart(RunConverter("--to json " + out).Out), PlanesPart(original.Out))
                << path << " as " << format;
        }
        // Plain text carries no colours, so the attributes could not come back; only the exit
        // status and the file are checked.
        EXPECT_EQ(RunConverter("--to asc '" + path + "' AGAIN.ASC").Status, 0) << path;
        EXPECT_TRUE(scratch.Exists("AGAIN.ASC"));
    }
    // AGAIN.ans is still there from the last screen and can be read, so the 1 comes from the
    // missing directory.
    EXPECT_EQ(RunConverter("--to ans AGAIN.ans NO-SUCH-DIR/OUT.ANS").Status, 1);
}

TEST_F(ConvertTool, ScreensWrittenAgainPlayBackTheSame) {
    auto files = testing::FixtureScreens();
    ASSERT_FALSE(files.empty());
    ExpectWrittenAgainPlaysBackTheSame(files);
}

TEST_F(ConvertTool, CorpusScreensWrittenAgainPlayBackTheSame) {
    RUZORUDA_CORPUS_OR_SKIP(files);
    ExpectWrittenAgainPlaysBackTheSame(files);
}

TEST_F(ConvertTool, ExitStatuses) {
    testing::ScratchDirectory scratch;
    // The one input that exists: a row that names it and expects 2 fails for its options or
    // argument count, not for its file.
    scratch.Write("A.ANS", "x");
    // 0 is success, 1 a file that could not be read or written, 2 a command line that is refused.
    // The long title has 36 characters, one more than a SAUCE title holds.
    const std::pair<const char*, int> cases[] = {
        {"--help", 0},
        {"--to json A.ANS", 0},
        {"--to json MISSING.ANS", 1},
        {"--to tones MISSING.ANS", 1},
        {"--to json .", 1},
        {"--to ans MISSING.ANS OUT.ANS", 1},
        {"", 2},
        {"--to", 2},
        {"--to json", 2},
        {"--to xml A.ANS", 2},
        {"--to json A.ANS extra", 2},
        {"--to ans A.ANS", 2},
        {"--from json A.ANS", 2},
        {"-h", 0},
        {"--version", 0},
        {"--to=json A.ANS", 0},
        {"-t json A.ANS", 0},
        {"A.ANS --to json", 0},
        {"--to png A.ANS", 2},
        {"--to ans A.ANS OUT.ANS extra", 2},
        {"--to json A.ANS A.ANS", 2},
        {"--to json - -", 2},
        {"--to utf8 --colors=8 A.ANS -", 2},
        {"--to png --font=10 A.ANS -", 2},
        {"--to json --no-sauce --sauce-title=x A.ANS", 2},
        {"--to json --sauce-title=123456789012345678901234567890123456 A.ANS", 2},
        {"--to json --sauce-author=\xe2\x82\xac A.ANS", 2},  // the euro sign: not in code page 437
        {"--to json --sauce-author=\xc1\x81 A.ANS", 2},      // "A" in an overlong form: not UTF-8
        {"--to json -o NO-SUCH-DIR A.ANS", 1},
        {"--to json --charset=latin1 A.ANS", 2},
        {"--to json --charset A.ANS", 2},
    };
    for (auto [arguments, status] : cases) EXPECT_EQ(RunConverter(arguments).Status, status) << arguments;
    // rfind with position 0 matches only at the start, so this tests the beginning of the output
    // and leaves the year and what follows open.
    EXPECT_EQ(RunConverter("--version").Out.rfind("ruzoruda-convert (RUZORUDA) 0.07\nCopyright (C) ", 0), 0u);
    // Neither the run with a missing input nor the one with an extra argument may leave an output
    // file behind.
    EXPECT_FALSE(scratch.Exists("OUT.ANS"));
}

// A UTF-8 screen is read as UTF-8 unless --charset says CP437; --charset=utf8
// reads a file that is not UTF-8 with stand-ins.
TEST_F(ConvertTool, CharsetChoosesHowFilesAreRead) {
    testing::ScratchDirectory scratch;
    // The first three bytes are the full block in UTF-8, which is DB in code page 437. The lone DB
    // after them starts a sequence that never goes on, so read as UTF-8 it becomes A8, the
    // inverted question mark.
    scratch.Write("U.ANS", "\xe2\x96\x88\xdb");  // not all UTF-8: CP437 unless told
    scratch.Write("V.ANS", "\xe2\x96\x88");
    const struct {
        const char* Arguments;
        // The first cells expected in the top row. The closing 32 is a blank, which shows that no
        // further character was drawn.
        std::vector<int> Row;
    } cases[] = {
        {"V.ANS", {0xDB, 32}},
        {"--charset=cp437 V.ANS", {0xE2, 0x96, 0x88, 32}},
        {"--file-charset=cp437 V.ANS", {0xE2, 0x96, 0x88, 32}},
        {"U.ANS", {0xE2, 0x96, 0x88, 0xDB, 32}},
        {"--charset=utf8 U.ANS", {0xDB, 0xA8, 32}},
    };
    for (const auto& c : cases) {
        ToolRun run = RunConverter(std::string("--to json ") + c.Arguments);
        ASSERT_EQ(run.Status, 0) << c.Arguments;
        Planes planes;
        ASSERT_TRUE(ParsePlanes(PlanesPart(run.Out), planes)) << c.Arguments;
        // Only as many cells as the case lists are compared; the rest of the row is left out.
        std::vector<int> row(planes.Rows[0][0].begin(), planes.Rows[0][0].begin() + static_cast<long>(c.Row.size()));
        EXPECT_EQ(row, c.Row) << c.Arguments;
    }
}

TEST_F(ConvertTool, ErrorsNameTheFile) {
    testing::ScratchDirectory scratch;
    std::string errors;
    EXPECT_EQ(RunConverter("--to json MISSING.ANS", &errors).Status, 1);
    EXPECT_NE(errors.find("MISSING.ANS"), std::string::npos) << errors;
    scratch.Write("A.ANS", "a");
    // The input exists this time, so the message has to name the output. The shell empties
    // CONVERT.ERR for each run, so the first message cannot be found here by mistake.
    EXPECT_EQ(RunConverter("--to ans A.ANS NO-SUCH-DIR/OUT.ANS", &errors).Status, 1);
    EXPECT_NE(errors.find("NO-SUCH-DIR/OUT.ANS"), std::string::npos) << errors;
}

// "-" as FILE is standard input and as OUT standard output.
TEST_F(ConvertTool, StandardInputAndOutput) {
    testing::ScratchDirectory scratch;
    scratch.Write("T.ANS", "\x1b[1;33;44mHi\x1b[0m\nthere\x1a");
    ToolRun by_name = RunConverter("--to json T.ANS");
    ASSERT_EQ(by_name.Status, 0);
    // The whole JSON must match, so nothing in it may depend on the name of the input.
    EXPECT_EQ(RunConverter("--to json - < T.ANS").Out, by_name.Out);
    for (const char* format : {"ans", "avt", "asc", "utf8", "png"}) {
        std::string out = std::string("OUT.") + format;
        ASSERT_EQ(RunConverter(std::string("--to ") + format + " T.ANS " + out).Status, 0) << format;
        // The first "-" is the input, the second the output. PNG bytes may include zeros; the
        // string keeps them, since RunConverter appends by length.
        ToolRun piped = RunConverter(std::string("--to ") + format + " - - < T.ANS");
        EXPECT_EQ(piped.Status, 0) << format;
        EXPECT_EQ(piped.Out, scratch.Read(out)) << format;
    }
}

TEST_F(ConvertTool, SeveralFilesIntoADirectory) {
    testing::ScratchDirectory scratch;
    scratch.Write("ONE.ANS", "one");
    scratch.Write("two.avt", "two");
    scratch.Write("three", "three");
    // The directory is made first because the tool does not create it: a missing one gives status
    // 1, as ExitStatuses checks.
    ASSERT_EQ(mkdir("out", 0755), 0);
    EXPECT_EQ(RunConverter("--to ans -o out ONE.ANS two.avt three").Status, 0);
    EXPECT_TRUE(scratch.Exists("out/ONE.ANS"));
    EXPECT_TRUE(scratch.Exists("out/two.ans"));
    EXPECT_TRUE(scratch.Exists("out/three.ans"));
    EXPECT_EQ(RunConverter("--to json --output-dir=out ONE.ANS").Status, 0);
    // A file written into the directory holds the same bytes as standard output would get.
    EXPECT_EQ(scratch.Read("out/ONE.JSON"), RunConverter("--to json ONE.ANS").Out);
    EXPECT_EQ(RunConverter("--to png -o out - < ONE.ANS").Status, 0);
    // Standard input has no name to derive one from, so the file is called stdin.
    EXPECT_TRUE(scratch.Exists("out/stdin.png"));
    // A file that cannot be read does not stop the others.
    EXPECT_EQ(RunConverter("--to asc -o out MISSING.ANS ONE.ANS").Status, 1);
    // The missing file comes first in the list, so this output proves that the run went on after
    // the failure.
    EXPECT_TRUE(scratch.Exists("out/ONE.ASC"));
    // Two inputs that would write one file: nothing is converted.
    ASSERT_EQ(mkdir("sub", 0755), 0);
    // Only the base name goes into the output path, so this file and ONE.ANS would both become
    // out/ONE.TXT.
    scratch.Write("sub/ONE.ANS", "other");
    EXPECT_EQ(RunConverter("--to utf8 -o out ONE.ANS sub/ONE.ANS").Status, 2);
    EXPECT_FALSE(scratch.Exists("out/ONE.TXT"));
}

// A screen's SAUCE record is shown by --to json and written after the SUB
// of the screens written from it; it can be set and dropped.
TEST_F(ConvertTool, SauceIsReportedSetAndDropped) {
    testing::ScratchDirectory scratch;
    SauceRecord record;
    record.Title = "Old title";
    record.Author = "Artist";
    record.Group = "Crew";
    record.Date = "19950101";
    scratch.Write("S.ANS", "screen\r\n" + SauceTrailer(record));
    std::string sauce;
    // Called for the sauce text alone; the planes it returns are not needed.
    PlanesPart(RunConverter("--to json S.ANS").Out, &sauce);
    EXPECT_NE(sauce.find("\"title\": \"Old title\", \"author\": \"Artist\", \"group\": \"Crew\""), std::string::npos)
        << sauce;
    EXPECT_NE(sauce.find("\"date\": \"19950101\""), std::string::npos) << sauce;

    // Converts S.ANS with the given options and returns the record found in the output, or
    // nullopt, together with all its bytes. Each call writes OUT.ANS anew.
    auto written = [&](const std::string& options) {
        EXPECT_EQ(RunConverter("--to ans " + options + " S.ANS OUT.ANS").Status, 0) << options;
        std::string bytes = scratch.Read("OUT.ANS");
        SauceRecord read;
        bool found = ParseSauce(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), read);
        return std::pair{found ? std::optional<SauceRecord>(read) : std::nullopt, bytes};
    };
    auto [kept, kept_bytes] = written("");
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->Title, "Old title");
    // 129 is the SUB and the 128-byte record behind it. FileSize counts the picture only: 4 bytes
    // of reset and 6 of "screen" make 10, in a file of 139.
    EXPECT_EQ(kept->FileSize, kept_bytes.size() - 129);
    // One byte more than the picture, to take in the SUB. The line end after "screen" in the
    // source is not written again.
    EXPECT_EQ(kept_bytes.substr(0, kept->FileSize + 1), "\x1b[0mscreen\x1a");

    auto [set, set_bytes] = written("--sauce-title='Caf\xc3\xa9' --sauce-group=New");
    ASSERT_TRUE(set);
    EXPECT_EQ(set->Title, "Caf\x82");  // é in code page 437
    // Not named in the options, so it is carried over from the old record.
    EXPECT_EQ(set->Author, "Artist");
    EXPECT_EQ(set->Group, "New");

    auto [dropped, dropped_bytes] = written("--no-sauce");
    EXPECT_FALSE(dropped);
    // Without a record the SUB goes too; the file ends with the picture.
    EXPECT_EQ(dropped_bytes, "\x1b[0mscreen");
    EXPECT_EQ(RunConverter("--to json --no-sauce S.ANS").Out.find("sauce"), std::string::npos);

    // A screen without a record gets one when a text is given.
    scratch.Write("PLAIN.ANS", "plain");
    EXPECT_EQ(RunConverter("--to asc --sauce-author=Me PLAIN.ANS OUT.ASC").Status, 0);
    std::string bytes = scratch.Read("OUT.ASC");
    SauceRecord made;
    ASSERT_TRUE(ParseSauce(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), made));
    EXPECT_EQ(made.Author, "Me");
    EXPECT_EQ(made.FileType, SauceAsciiFile);
    // The length of "plain": the asc format puts no reset in front as ans does.
    EXPECT_EQ(made.FileSize, 5u);
}

// A tall page whose JSON leaves in several blocks, with runs of equal rows
// (each written as a copy of the one before) that cross from one block to
// the next: every row still holds its own cells.
TEST_F(ConvertTool, TallPagesComeOutRowByRow) {
    testing::ScratchDirectory scratch;
    constexpr int Rows = 3000;
    std::string file;
    for (int row = 0; row < Rows; ++row) {
        // Runs of five equal rows: blank, or a letter in red or green.
        const int run = row / 5;
        // Every third run stays blank. Rows 5 to 9 are run 1: 31 + 1 = 32, green, letter B; rows
        // 10 to 14 are run 2: red, letter C; rows 15 to 19 are blank again.
        if (run % 3) file += "\x1b[" + std::to_string(31 + run % 2) + "m" + static_cast<char>('A' + run % 26);
        file += "\r\n";
    }
    scratch.Write("TALL.ANS", file);
    ToolRun run = RunConverter("--to json TALL.ANS");
    ASSERT_EQ(run.Status, 0);
    Planes planes;
    int rows = 0, columns = 0;
    ASSERT_TRUE(ParsePlanes(PlanesPart(run.Out, nullptr, &rows, &columns), planes));
    ASSERT_GE(rows, Rows - 5);
    for (int row = 0; row < rows; ++row) {
        const int run_of = row / 5;
        // The page may have more rows than the file wrote; those past the end must be blank.
        const bool drawn = row < Rows && run_of % 3;
        EXPECT_EQ(planes.Rows[0][row][0], drawn ? 'A' + run_of % 26 : ' ') << "row " << row;
        // The PC's colour order differs from ANSI's: red, 31, is attribute 4 and green, 32, is 2.
        // Blanks have 15 whatever colour was last set.
        EXPECT_EQ(planes.Rows[1][row][0], !drawn ? 15 : run_of % 2 ? 2 : 4) << "row " << row;  // red, green
        // The column after the letter must be blank, so a row shifted by a cell or mixed with
        // another does not pass.
        EXPECT_EQ(planes.Rows[0][row][1], ' ') << "row " << row;
    }
}

// The page is the whole picture, so a screen may be written over the file
// it came from, by any name, and keeps every row; only a file longer than a
// page (9,999 rows), which would be cut, is refused, and the other files of
// the run are still converted.
TEST_F(ConvertTool, WritesOverTheFileItReadsOnlyWhenNothingIsCut) {
    testing::ScratchDirectory scratch;
    std::string tall;
    // Forty rows, more than a 25-row display holds, so keeping only the last screenful would lose
    // "row 1".
    for (int row = 1; row <= 40; ++row) tall += "row " + std::to_string(row) + "\r\n";
    scratch.Write("TALL.ANS", tall);
    ASSERT_EQ(symlink("TALL.ANS", "LINK.ANS"), 0);
    // The runs build on each other: each reads what the one before wrote, so the third reads avt
    // output from a file named .ANS.
    for (const char* arguments :
         {"--to ans TALL.ANS TALL.ANS", "--to avt TALL.ANS ./TALL.ANS", "--to ans TALL.ANS LINK.ANS"}) {
        EXPECT_EQ(RunConverter(arguments).Status, 0) << arguments;
        const std::string again = scratch.Read("TALL.ANS");
        // The line end is part of the search, as "row 1" alone would also match "row 10". Row 40
        // is sought without one, since the last row may be written without it.
        EXPECT_NE(again.find("row 1\r\n"), std::string::npos) << arguments;
        EXPECT_NE(again.find("row 40"), std::string::npos) << arguments;
    }

    std::string huge;
    for (int row = 1; row <= 10050; ++row) huge += "line " + std::to_string(row) + "\r\n";
    scratch.Write("HUGE.ANS", huge);
    ASSERT_EQ(mkdir("sub", 0755), 0);
    scratch.Write("sub/OTHER.ANS", "other");
    // The second run puts the refused file first, so OTHER.ANS is converted only if the run goes
    // on after the refusal.
    for (const char* arguments : {"--to ans HUGE.ANS HUGE.ANS", "--to ans -o . HUGE.ANS sub/OTHER.ANS"}) {
        std::string errors;
        EXPECT_EQ(RunConverter(arguments, &errors).Status, 1) << arguments;
        EXPECT_NE(errors.find("HUGE.ANS"), std::string::npos) << arguments << ": " << errors;
        // The input must be unchanged to the byte, so the refusal has to come before the file is
        // opened for writing.
        EXPECT_EQ(scratch.Read("HUGE.ANS"), huge) << arguments;
    }
    EXPECT_EQ(scratch.Read("OTHER.ANS"), "\x1b[0mother");
}

}  // namespace
}  // namespace ruzoruda

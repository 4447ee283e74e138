// Runs the built ruzoruda-convert ($RUZORUDA_BIN/ruzoruda-convert).
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/program_runner.h"

namespace ruzoruda {
namespace {

// Runs the converter as a child process through the shell and checks its exit status and what it
// prints. RunConverter captures standard output, PlanesPart cuts the "sauce" object off the JSON,
// and ParsePlanes turns the rest into numbers indexed by plane, row and column. Tests that write
// their own files pass relative names, which the child resolves against the test's working
// directory.
std::string ConverterPath() {
    const char* bin = std::getenv("RUZORUDA_BIN");
    return std::string(bin ? bin : RUZORUDA_BINARY_DIR) + "/ruzoruda-convert";
}

struct ToolRun {
    int Status = -1;
    std::string Out;
};

// The arguments reach the shell as they are, so callers put their own quotes around paths. Status
// stays -1, which no expected exit status equals, when the pipe cannot be opened or the shell does
// not exit normally.
ToolRun RunConverter(const std::string& arguments, std::string* errors = nullptr) {
    ToolRun run;
    std::string command = "'" + ConverterPath() + "' " + arguments + (errors ? " 2>CONVERT.ERR" : " 2>/dev/null");
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return run;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) run.Out.append(buffer, n);
    // pclose waits for the child, so CONVERT.ERR is complete when it is read below. The pipe is
    // drained first, as closing it early would cut off a converter that is still writing.
    int status = pclose(pipe);
    run.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (errors) *errors = testing::ReadWholeFile("CONVERT.ERR");
    return run;
}

// The JSON of the page without its "sauce" object (which closes it when
// there is one), and that object.
std::string PlanesPart(const std::string& json, std::string* sauce = nullptr) {
    size_t at = json.find(",\n\"sauce\": ");
    // The marker is 11 characters long and the page's own closing "}\n" is 2, so a page ending in
    // ,\n"sauce": {}}\n yields {}. The planes returned below get that "}\n" back to stay complete
    // JSON.
    if (sauce) *sauce = at == std::string::npos ? "" : json.substr(at + 11, json.size() - at - 11 - 2);
    return at == std::string::npos ? json : json.substr(0, at) + "}\n";
}

// Just enough JSON for {"name": [[n, ...], ...], ...}: the planes by name.
struct Planes {
    std::vector<std::string> Names;
    std::vector<std::vector<std::vector<int>>> Rows;
};

// Names and Rows grow together, so Names[i] belongs to Rows[i]. They are appended to, and keep
// what was read before a failure, so each call wants a fresh Planes. Empty lists and trailing
// commas are refused.
bool ParsePlanes(const std::string& text, Planes& planes) {
    size_t i = 0;
    auto skip = [&] { while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i; };
    // A mismatch uses up white space only, so the caller can try another character: the loops
    // below ask for a comma and, failing that, for the closing bracket.
    auto eat = [&](char c) { skip(); if (i < text.size() && text[i] == c) { ++i; return true; } return false; };
    if (!eat('{')) return false;
    do {
        if (!eat('"')) return false;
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
                // No digit here means an empty row, a minus sign or something that is no number.
                if (start == i) return false;
                planes.Rows.back().back().push_back(std::stoi(text.substr(start, i - start)));
            } while (eat(','));
            if (!eat(']')) return false;
        } while (eat(','));
        if (!eat(']')) return false;
    } while (eat(','));
    if (!eat('}')) return false;
    skip();
    // Only white space, such as the final newline, may follow the closing brace.
    return i == text.size();
}

struct ConvertTool : ::testing::Test {
    void SetUp() override {
        if (access(ConverterPath().c_str(), X_OK) != 0) {
            GTEST_SKIP() << ConverterPath() << " is not built";
        }
    }
};

TEST_F(ConvertTool, CorpusScreensBecome24By79Planes) {
    auto files = testing::CorpusFiles();
    // Without this an empty corpus would pass with nothing checked.
    ASSERT_FALSE(files.empty());
    for (const auto& path : files) {
        ToolRun run = RunConverter("--to json '" + path + "'");
        ASSERT_EQ(run.Status, 0) << path;
        Planes planes;
        ASSERT_TRUE(ParsePlanes(PlanesPart(run.Out), planes)) << path;
        // The order matters below, where Rows[0] is read as characters and Rows[1] as attributes.
        ASSERT_EQ(planes.Names, (std::vector<std::string>{"chars", "attrs"})) << path;
        for (const auto& plane : planes.Rows) {
            // The sizes are asserted before the loops further down index 24 by 79 cells unchecked.
            ASSERT_EQ(plane.size(), 24u) << path;
            for (const auto& row : plane) {
                ASSERT_EQ(row.size(), 79u) << path;
                for (int v : row) ASSERT_TRUE(v >= 0 && v <= 255) << path;
            }
        }
        // Something was drawn, and blanks on black were given colour 15.
        bool drawn = false;
        for (int r = 0; r < 24; ++r)
            for (int c = 0; c < 79; ++c) {
                int ch = planes.Rows[0][r][c], attr = planes.Rows[1][r][c];
                if (ch != ' ') drawn = true;
                // An attribute below 16 has background 0, its high four bits being clear.
                if (ch == ' ' && attr < 16) {
                    EXPECT_EQ(attr, 15) << path;
                }
            }
        EXPECT_TRUE(drawn) << path;
    }
}

TEST_F(ConvertTool, PlaysLikeTheLoader) {
    testing::ScratchDirectory scratch;
    // The literal is split because "a" is a hex digit and would join the \x1a escape. Bright
    // yellow is 14 and blue background 1, hence 0x1E below; the blank third cell shows that
    // "after" is not drawn.
    scratch.Write("T.ANS", "\x1b[1;33;44mHi\x1b[0m\x1a" "after");
    ToolRun run = RunConverter("--to json T.ANS");
    ASSERT_EQ(run.Status, 0);
    Planes planes;
    ASSERT_TRUE(ParsePlanes(run.Out, planes));
    EXPECT_EQ(planes.Rows[0][0][0], 'H');
    EXPECT_EQ(planes.Rows[0][0][1], 'i');
    EXPECT_EQ(planes.Rows[0][0][2], ' ');
    EXPECT_EQ(planes.Rows[1][0][0], 0x1E);
    EXPECT_EQ(planes.Rows[1][0][2], 15);
}

TEST_F(ConvertTool, TonesListTheMusicAndTheBell) {
    testing::ScratchDirectory scratch;
    // Quarter notes at tempo 120 last 500 ms, split into 438 of tone and 62 of silence. The second
    // line of the expected text is the bell.
    scratch.Write("M.ANS", "\x1b[MT120L4C\x0e\x07");
    ToolRun run = RunConverter("--to tones M.ANS");
    EXPECT_EQ(run.Status, 0);
    EXPECT_EQ(run.Out,
              "tone 523\npause 438\nstop\npause 62\nstop\n"
              "stop\ntone 600\npause 40\ntone 800\npause 40\ntone 1000\npause 40\nstop\n");
}

// Writing the page again and playing that back gives the same page.
TEST_F(ConvertTool, ScreensWrittenAgainPlayBackTheSame) {
    testing::ScratchDirectory scratch;
    for (const auto& path : testing::CorpusFiles()) {
        ToolRun original = RunConverter("--to json '" + path + "'");
        ASSERT_EQ(original.Status, 0) << path;
        for (const char* format : {"ans", "avt"}) {
            std::string out = std::string("AGAIN.") + format;
            ASSERT_EQ(RunConverter(std::string("--to ") + format + " '" + path + "' " + out).Status, 0) << path;
            // Only the planes must survive the round trip; a "sauce" object on either side is left
            // out of the comparison.
            EXPECT_EQ(PlanesPart(RunConverter("--to json " + out).Out), PlanesPart(original.Out))
                << path << " as " << format;
        }
        EXPECT_EQ(RunConverter("--to asc '" + path + "' AGAIN.ASC").Status, 0) << path;
        EXPECT_TRUE(scratch.Exists("AGAIN.ASC"));
    }
    // Reads the AGAIN.ans left by the loop, so the input is good and the missing output directory
    // is what fails.
    EXPECT_EQ(RunConverter("--to ans AGAIN.ans NO-SUCH-DIR/OUT.ANS").Status, 1);
}

TEST_F(ConvertTool, ExitStatuses) {
    testing::ScratchDirectory scratch;
    scratch.Write("A.ANS", "x");
    // Status 1 is a file that cannot be read, a directory included, and 2 a wrong command line:
    // json refuses a further argument, while ans requires an output name.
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
    };
    for (auto [arguments, status] : cases) EXPECT_EQ(RunConverter(arguments).Status, status) << arguments;
    // A conversion whose input is missing must not leave an output file behind.
    EXPECT_FALSE(scratch.Exists("OUT.ANS"));
}

}  // namespace
}  // namespace ruzoruda

// What the host makes of a terminal from its name, environment and
// terminfo entry; the bytes it leaves the terminal with; the window title;
// the glyphs for a terminal that speaks code page 437.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/terminal/terminal_glyphs.h"
#include "platform/terminal/terminal_output.h"
#include "platform/terminal/terminal_profile.h"

namespace ruzoruda {
namespace {

// Checks how a few facts about a terminal become a profile: colour mode, character set, music
// route, Esc wait and the bytes sent on entry and exit. The facts are plain values, so a test
// fills them in by hand and passes them to ChooseTerminalProfile with no real terminal involved.
// Other tests feed bytes to the colour reply scanner, which keeps its state between reads, or look
// at the window title, the CP437 glyphs and the rendered output as raw strings. This helper sets
// the name and the terminfo side; the tests then change single fields for their cases.
TerminalFacts Facts(const char* term, bool terminfo, int colors) {
    TerminalFacts f;
    f.Term = term;
    f.HaveTerminfo = terminfo;
    f.Colors = colors;
    // Bold comes with the terminfo entry, so the ansi terminal in the BrightByBold check below has
    // it.
    f.HasBold = terminfo;
    return f;
}

TEST(TerminalProfile, ColoursAndCharacterSetFollowTheTerminal) {
    struct Case {
        const char* Name;
        TerminalFacts Facts;
        ColorMode Colors;
        bool Cp437;
    };
    // Works on its own copy of the facts, so a table row can adjust them in place; an empty string
    // leaves that variable unset for the row.
    auto with = [](TerminalFacts f, const char* colorterm, const char* charset) {
        f.ColorTerm = colorterm;
        f.Charset = charset;
        return f;
    };
    // Rows with an entry follow its colour count: 256 gives the palette, 8 gives sixteen colours,
    // -1 gives monochrome. Rows without one are judged by name, so syncterm still gets sixteen
    // colours while mystery gets none. A name must match as a whole word: pcansi-m is taken as
    // ansi, ansible is not. An explicit charset overrules the name in both directions.
    const Case cases[] = {
        {"xterm-256color", Facts("xterm-256color", true, 256), ColorMode::Palette256, false},
        {"truecolor", with(Facts("xterm-256color", true, 256), "truecolor", ""), ColorMode::TrueColor, false},
        {"8-colour ansi speaks CP437", Facts("ansi", true, 8), ColorMode::Ansi16, true},
        {"pcansi-m variant", Facts("pcansi-m", true, 8), ColorMode::Ansi16, true},
        {"syncterm without terminfo", Facts("syncterm", false, -1), ColorMode::Ansi16, true},
        {"ansi.sys without terminfo", Facts("ansi.sys", false, -1), ColorMode::Ansi16, true},
        {"xterm-kitty without terminfo", Facts("xterm-kitty", false, -1), ColorMode::TrueColor, false},
        {"foot without terminfo", Facts("foot", false, -1), ColorMode::TrueColor, false},
        {"a 256color name without terminfo", Facts("xterm-256color", false, -1), ColorMode::Palette256, false},
        {"putty's default", Facts("xterm", true, 8), ColorMode::Ansi16, false},
        {"unknown name without terminfo", Facts("mystery", false, -1), ColorMode::Monochrome, false},
        {"terminal without colours", Facts("vt100", true, -1), ColorMode::Monochrome, false},
        {"ansible is not ansi", Facts("ansible", false, -1), ColorMode::Monochrome, false},
        {"asked for CP437", with(Facts("xterm-256color", true, 256), "", "cp437"), ColorMode::Palette256, true},
        {"asked for UTF-8", with(Facts("syncterm", false, -1), "", "utf8"), ColorMode::Ansi16, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TerminalProfile p = ChooseTerminalProfile(c.Facts);
        EXPECT_EQ(p.Caps.Colors, c.Colors);
        EXPECT_EQ(p.Caps.Cp437Output, c.Cp437);
        // Checked against the same column as the output: a terminal that is sent CP437 must also
        // have its input read as CP437, and the two may not part.
        EXPECT_EQ(p.Cp437Input, c.Cp437);
    }
    // With eight colours the bright half of the PC palette has to come from the bold attribute.
    EXPECT_TRUE(ChooseTerminalProfile(Facts("ansi", true, 8)).Caps.BrightByBold);
}

// ssh passes TERM on but not COLORTERM: the terminals known to show 24-bit
// colour are told by their names and variables; the others are asked.
TEST(TerminalProfile, TrueColourFromTheTerminalsNameOrEnvironment) {
    // The baseline gives Palette256 and a question, as the first row shows, so a different result
    // in a later row comes from the one field it sets.
    auto xterm = [] { return Facts("xterm-256color", true, 256); };
    // The setter changes the local copy through a reference; its type is left to auto because each
    // lambda passed in has a type of its own.
    auto with = [](TerminalFacts f, auto set) {
        set(f);
        return f;
    };
    // Colors is the mode chosen before any reply comes in, and Asked says whether the terminal is
    // to be queried for more. The tmux row sets the kitty variable too, but programs inside tmux
    // inherit the environment of the terminal outside, so the tmux name has to win and the answer
    // stays Palette256.
    struct Case {
        const char* Name;
        TerminalFacts Facts;
        ColorMode Colors;
        bool Asked;
    } cases[] = {
        {"plain xterm-256color", xterm(), ColorMode::Palette256, true},
        {"ghostty", Facts("xterm-ghostty", false, -1), ColorMode::TrueColor, false},
        {"alacritty", Facts("alacritty", true, 256), ColorMode::TrueColor, false},
        {"wezterm", Facts("wezterm", false, -1), ColorMode::TrueColor, false},
        {"Windows Terminal", with(xterm(), [](TerminalFacts& f) { f.WtSession = true; }), ColorMode::TrueColor, false},
        {"iTerm2", with(xterm(), [](TerminalFacts& f) { f.TermProgram = "iTerm.app"; }), ColorMode::TrueColor, false},
        {"iTerm2 over ssh", with(xterm(), [](TerminalFacts& f) { f.LcTerminal = "iTerm2"; }), ColorMode::TrueColor,
         false},
        {"kitty's variable", with(xterm(), [](TerminalFacts& f) { f.KittyWindow = true; }), ColorMode::TrueColor,
         false},
        {"kitty's variable inside tmux",
         with(Facts("tmux-256color", true, 256), [](TerminalFacts& f) { f.KittyWindow = true; }), ColorMode::Palette256,
         true},
        {"Apple's terminal", with(xterm(), [](TerminalFacts& f) { f.TermProgram = "Apple_Terminal"; }),
         ColorMode::Palette256, true},
        {"COLORTERM says it", with(xterm(), [](TerminalFacts& f) { f.ColorTerm = "truecolor"; }), ColorMode::TrueColor,
         false},
        {"the Linux console is never asked", Facts("linux", true, 8), ColorMode::Ansi16, false},
        {"a CP437 terminal is never asked", Facts("syncterm", false, -1), ColorMode::Ansi16, false},
        {"a terminal without colours is never asked", Facts("vt100", true, -1), ColorMode::Monochrome, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TerminalProfile p = ChooseTerminalProfile(c.Facts);
        EXPECT_EQ(p.Caps.Colors, c.Colors);
        // In this table the question goes with Palette256 alone: true colour needs no asking, and
        // terminals with sixteen colours or none are left in peace.
        EXPECT_EQ(p.AskTrueColor, c.Asked);
    }
}

TEST(TerminalProfile, RepliesToTheColourQuestionAreNotKeys) {
    // One yes among several replies is enough for TrueColor, as in the Tc row, where a refusal
    // comes first. Ended turns true with the device attributes reply, the one that finishes in c;
    // rows without it stay open even when a whole reply was swallowed.
    struct Case {
        const char* Name;
        std::vector<std::string> Reads;  // what the terminal sends, read by read
        std::string Keys;                // what is left for the key decoder
        bool TrueColor, Ended;
        // Bytes still kept back after the last read, which might have been the start of a reply.
        std::string Held;
    } cases[] = {
        {"XTGETTCAP yes for RGB", {"\x1bP1+r524742=382F382F38\x1b\\\x1b[?62;22c"}, "", true, true, ""},
        {"XTGETTCAP yes for Tc", {"\x1bP0+r524742\x1b\\\x1bP1+r5463\x1b\\\x1b[?1;2c"}, "", true, true, ""},
        {"DECRQSS shows the direct colour", {"\x1bP1$r0;38:2::1:2:3m\x1b\\\x1b[?64c"}, "", true, true, ""},
        {"DECRQSS shows the nearest colour", {"\x1bP1$r0;38;5;16m\x1b\\\x1b[?64c"}, "", false, true, ""},
        {"every answer no", {"\x1bP0+r\x1b\\\x1bP0$r\x1b\\\x1b[?6c"}, "", false, true, ""},
        {"a reply split over reads", {"\x1bP1+r52", "4742\x1b", "\\\x1b[", "?6", "2c"}, "", true, true, ""},
        {"keys around the replies", {"ab\x1bP0+r\x1b\\\x1b[A", "\x1b[?62cz"}, "ab\x1b[Az", false, true, ""},
        {"a lone Esc at the end waits", {"q\x1b"}, "q", false, false, "\x1b"},
        {"an Esc key and its next key", {"\x1b", "x"}, "\x1bx", false, false, ""},
        // The longest reply taken, its ST split at the last byte it may take.
        {"a long reply split in its ST", {"\x1bP" + std::string(253, 'a') + "\x1b", "\\"}, "", false, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // One scan lasts for the whole row, since a reply cut between reads has to be remembered
        // in it. In the longest row the first read is 2 + 253 + 1 = 256 bytes and the closing
        // backslash in the second makes 257; none of them may come out as keys.
        ColourQueryScan scan;
        std::string keys;
        // Keys keep their order around the replies: the first read of the mixed row gives ab and
        // the up arrow, the second gives z once the attributes reply is cut out.
        for (const std::string& read : c.Reads) keys += ScanColourReplies(scan, read);
        EXPECT_EQ(keys, c.Keys);
        EXPECT_EQ(scan.TrueColor, c.TrueColor);
        EXPECT_EQ(scan.Ended, c.Ended);
        // Must come after the checks on the reads, because it hands over what the scan was
        // holding. For q followed by Esc the reads yield q and this yields the Esc, so the key is
        // not lost when no reply follows.
        EXPECT_EQ(ColourQueryRelease(scan), c.Held);
    }
}

TEST(TerminalProfile, MusicGoesWhereItCanBeHeard) {
    // Terminfo and the colour count are the same in each row, leaving the name, the setting and
    // ssh to decide the route.
    auto facts = [](const char* term, const char* music, bool ssh) {
        TerminalFacts f = Facts(term, true, 256);
        f.Music = music;
        f.OverSsh = ssh;
        return f;
    };
    // The order of precedence is a valid setting, then SyncTERM's name, then ssh, then the local
    // speaker. So syncterm with off is silent, and local is obeyed even over ssh. An unknown word
    // such as loud counts as no setting.
    struct Case {
        const char* Name;
        TerminalFacts Facts;
        MusicRoute Route;
    } cases[] = {
        {"a local terminal", facts("xterm-256color", "", false), MusicRoute::Local},
        {"SyncTERM plays it itself", facts("syncterm", "", false), MusicRoute::Terminal},
        {"SyncTERM over ssh", facts("syncterm", "", true), MusicRoute::Terminal},
        {"over ssh the speaker is the server's", facts("xterm-256color", "", true), MusicRoute::Off},
        {"asked for the terminal", facts("xterm-256color", "terminal", false), MusicRoute::Terminal},
        {"asked for the speaker over ssh", facts("xterm-256color", "local", true), MusicRoute::Local},
        {"asked for none", facts("syncterm", "off", false), MusicRoute::Off},
        {"a value that means nothing", facts("xterm-256color", "loud", false), MusicRoute::Local},
    };
    for (const Case& c : cases) EXPECT_EQ(ChooseTerminalProfile(c.Facts).Music, c.Route) << c.Name;
}

TEST(TerminalProfile, EscWaitFollowsEscdelayWithinBounds) {
    // Numbers are held between 5 and 1000 ms: 0 and 2 rise to 5, and a value too large for an int
    // ends at 1000 instead of wrapping. Text that is not digits throughout, including a sign, a
    // unit or a leading space, gives the default of 30.
    struct Case {
        const char* Value;
        int Ms;
    } cases[] = {{"", 30},     {"100", 100}, {"0", 5},   {"2", 5}, {"1000", 1000}, {"99999999999999", 1000},
                 {"25ms", 30}, {"-5", 30},   {" 50", 30}};
    for (const Case& c : cases) EXPECT_EQ(EscWaitFor(c.Value), c.Ms) << '"' << c.Value << '"';
    // Over SSH one Alt key's two bytes can arrive apart: a longer default,
    // and ESCDELAY still has the last word.
    EXPECT_EQ(EscWaitFor("", true), 120);
    // A malformed value falls back to the default of the connection, 120 here and not 30.
    EXPECT_EQ(EscWaitFor("x", true), 120);
    EXPECT_EQ(EscWaitFor("40", true), 40);
    // The longer default must also reach the profile when OverSsh is set and ESCDELAY is not.
    TerminalFacts ssh;
    ssh.Term = "xterm";
    ssh.OverSsh = true;
    EXPECT_EQ(ChooseTerminalProfile(ssh).EscWaitMs, 120);
}

TEST(TerminalProfile, EverySessionModeIsSwitchedOffOnTheWayOut) {
    TerminalFacts xterm = Facts("xterm-256color", true, 256);
    xterm.HasMouse = true;
    // The title codes in this entry are 22;0;0t, which the search for 22;2t below does not match,
    // so the profile has to add its own.
    xterm.EnterCa = "\x1b[?1049h\x1b[22;0;0t";
    xterm.LeaveCa = "\x1b[?1049l\x1b[23;0;0t";
    // Each switch is paired with what undoes it. Mode 1036 is saved before it is set and restored
    // on leaving, so the user's own setting comes back; the title is pushed and popped in the same
    // spirit.
    struct Switch {
        const char *On, *Off;
    } switches[] = {{"\x1b[?1036s\x1b[?1036h", "\x1b[?1036r"},
                    {"\x1b[?2004h", "\x1b[?2004l"},
                    {"\x1b[22;2t", "\x1b[23;2t"},
                    {"\x1b[?1049h", "\x1b[?1049l"}};
    TerminalProfile p = ChooseTerminalProfile(xterm);
    for (const Switch& s : switches) {
        // The + 1 skips the Esc, so a failure message prints as text and does not act on the
        // terminal running the tests.
        EXPECT_NE(p.EnterBytes.find(s.On), std::string::npos) << s.On + 1;
        EXPECT_NE(p.LeaveBytes.find(s.Off), std::string::npos) << s.Off + 1;
    }
    // Mouse reporting waits for the file list, but is switched off on every way out.
    EXPECT_EQ(p.EnterBytes.find("\x1b[?1000h"), std::string::npos);
    EXPECT_NE(p.LeaveBytes.find(p.MouseOffBytes), std::string::npos);
    // The last-resort restore keeps the leave bytes in a fixed buffer of 256.
    EXPECT_LE(p.LeaveBytes.size(), 256u);

    // A terminal that is not xterm-like gets none of xterm's private modes.
    TerminalProfile linux_console = ChooseTerminalProfile(Facts("linux", true, 8));
    // Bare numbers are searched for, so the set, reset, save and restore forms of a mode are all
    // caught.
    for (const char* mode : {"1036", "2004", "22;2t", "1000"}) {
        EXPECT_EQ(linux_console.EnterBytes.find(mode), std::string::npos) << mode;
        EXPECT_EQ(linux_console.LeaveBytes.find(mode), std::string::npos) << mode;
    }
}

TEST(TerminalProfile, WindowTitleNamesTheFileAndCarriesNoControls) {
    // The title ends at a BEL, so a control in the file name could close it early and have the
    // rest obeyed. BEL, Esc and the C1 control are dropped while the printable text around them
    // stays; valid UTF-8 passes, and each broken byte turns into one question mark.
    struct Case {
        const char* Name;
        const char* Title;
    } cases[] = {
        {"", "RUZORUDA"},
        {"LOGO.ANS", "RUZORUDA - LOGO.ANS"},
        {"/home/art/screens/LOGO.ANS", "RUZORUDA - LOGO.ANS"},
        {"EVIL\x07\x1b]2;owned\x1b\\.ANS", "RUZORUDA - EVIL]2;owned\\.ANS"},
        {"caf\xc3\xa9.ans", "RUZORUDA - caf\xc3\xa9.ans"},
        {"c1\xc2\x9b"
         "31m.ans",
         "RUZORUDA - c131m.ans"},  // U+009B is CSI in 8-bit form
        {"bad\xff\xc3.ans", "RUZORUDA - bad??.ans"},
    };
    for (const Case& c : cases) EXPECT_EQ(WindowTitleBytes(c.Name), std::string("\x1b]2;") + c.Title + "\a") << c.Name;
    // The second argument adds a star at the end, with or without a file name.
    EXPECT_EQ(WindowTitleBytes("art/LOGO.ANS", true), "\x1b]2;RUZORUDA - LOGO.ANS *\a");
    EXPECT_EQ(WindowTitleBytes("", true), "\x1b]2;RUZORUDA *\a");
}

TEST(TerminalGlyphs, Cp437TerminalGetsOneSafeByteForEveryCharacter) {
    // Controls such a terminal may leave as glyphs; everything else below
    // 0x20 (and DEL) would move the cursor, clear, answer or start a sequence.
    auto harmless_control = [](int b) {
        // Left out are 0x00, 0x05, 0x07 to 0x0F, 0x18, 0x1A and 0x1B.
        return (b >= 1 && b <= 4) || b == 6 || (b >= 0x10 && b <= 0x17) || b == 0x19 || (b >= 0x1C && b <= 0x1F);
    };
    for (int b = 0; b < 256; ++b) {
        std::string_view glyph = Cp437WireGlyph(static_cast<uint8_t>(b));
        // Stops the test here if the glyph is empty, since its first byte is read next. More than
        // one byte would also shift the rest of the row.
        ASSERT_EQ(glyph.size(), 1u) << b;
        // Without the cast a byte such as 0xC9 could be negative where char is signed and be taken
        // for a control.
        int sent = static_cast<uint8_t>(glyph[0]);
        EXPECT_TRUE(sent >= 0x20 ? sent != 0x7F : harmless_control(sent)) << "byte " << b << " sent as " << sent;
        if (b >= 0x20 && b < 0xFF && b != 0x7F) {
            EXPECT_EQ(sent, b);
        }
    }
    // Both codes are blank in CP437, so a space looks the same.
    EXPECT_EQ(Cp437WireGlyph(0x00), " ");
    EXPECT_EQ(Cp437WireGlyph(0xFF), " ");
}

TEST(TerminalOutput, Cp437TerminalFrameCarriesRawBytes) {
    static Cell cells[ScreenHeight][ScreenWidth];
    for (auto& row : cells)
        for (auto& cell : row) cell = Cell{' ', 7};
    cells[0][0] = Cell{0xC9, 7};
    cells[0][1] = Cell{0x1B, 7};  // the left arrow's byte, never an Esc on the wire
    TerminalCaps caps;
    caps.Colors = ColorMode::Ansi16;
    caps.Cp437Output = true;
    static TerminalFrame frame;
    // The frame is static and outlives a run, so it is emptied to make a repeated run start like
    // the first.
    frame = TerminalFrame{};
    std::string out;
    RenderFrame(frame, caps, cells, CursorView{}, out);
    // 0xC9 goes out as it is and 0x1B becomes 0x11, the left-pointing triangle. They must be
    // adjacent: both have colour 7, so no sequence belongs between them.
    EXPECT_NE(out.find("\xC9\x11"), std::string::npos);
    // 0xE2 leads the UTF-8 form of both characters, the double corner and the left arrow.
    EXPECT_EQ(out.find("\xE2"), std::string::npos) << "UTF-8 sent to a CP437 terminal";
}

TEST(TerminalOutput, EnlargeRequestFitsEveryWidth) {
    // Ten rows are too few at any width, so even 200 columns get the request.
    for (int columns : {1, 5, 12, 20, 30, 45, 60, 79, 200}) {
        TerminalFrame frame;
        std::string out;
        RenderEnlargeRequest(frame, columns, 10, out);
        // Skips the four bytes of the clear; whatever follows is counted as columns, so it has to
        // be plain text.
        std::string text = out.substr(out.find("\x1b[2J") + 4);
        EXPECT_LE(text.size(), static_cast<size_t>(columns)) << text;
        EXPECT_FALSE(text.empty());
        // From 20 columns on the needed size must be named, and from 45 the present size as well;
        // narrower screens may get a shorter text.
        if (columns >= 20) {
            EXPECT_NE(text.find("80 x 24"), std::string::npos) << text;
        }
        if (columns >= 45) {
            EXPECT_NE(text.find(std::to_string(columns) + " x 10"), std::string::npos) << text;
        }
    }
}

}  // namespace
}  // namespace ruzoruda

// What the terminal sends, turned into PC key codes and mouse reports.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/terminal_keys.h"

namespace ruzoruda {
namespace {

using Kind = TerminalInput::InputKind;

// The inputs as text: "k13" a key code, "x72" an extended scan code,
// "b0+" / "b1-" a button, "m2,-1" a mouse movement.
std::string Describe(const std::vector<TerminalInput>& input) {
    std::string text;
    for (const TerminalInput& e : input) {
        if (!text.empty()) text += ' ';
        switch (e.Kind) {
            case Kind::Key: text += "k" + std::to_string(e.A); break;
            case Kind::ExtendedKey: text += "x" + std::to_string(e.A); break;
            // For a button B tells press from release, while for a movement it is the vertical
            // step.
            case Kind::MouseButton: text += "b" + std::to_string(e.A) + (e.B ? "+" : "-"); break;
            case Kind::MouseMove: text += "m" + std::to_string(e.A) + "," + std::to_string(e.B); break;
        }
    }
    return text;
}

// Flushing acts as if the wait for more bytes had run out. The decoder belongs to the caller, so
// with flush off an unfinished sequence stays in Pending for the next call.
std::string Decode(KeyDecoder& decoder, const std::string& bytes, bool flush = true) {
    std::vector<TerminalInput> input;
    DecodeTerminalBytes(decoder, bytes, input);
    if (flush) FlushPendingInput(decoder, input);
    return Describe(input);
}

struct KeyCase {
    const char* Name;
    // A std::string and not a char pointer, because the ctrl-@ row holds a NUL byte.
    std::string Bytes;
    const char* Expected;
};

TEST(TerminalKeys, SequencesBecomePcCodes) {
    // Some literals are split after an escape because a hex escape takes in any hex digit that
    // follows it, such as the a of Alt-a. In the mouse row the drag from 10,5 to 12,4 gives m2,-1;
    // the first press has no earlier position to move from, and the release at 12,4 adds no
    // movement. Button 2 of the report is button 1 here, and each wheel step is a move of two
    // rows.
    const KeyCase cases[] = {
        {"printable", "aZ~", "k97 k90 k126"},
        {"enter, ctrl-j, tab", "\r\n\t", "k13 k10 k9"},
        {"ctrl-c, ctrl-s, ctrl-q, ctrl-z are keys", "\x03\x13\x11\x1a", "k3 k19 k17 k26"},
        {"backspace key (kbs 127) and the other one", "\x7f\x08", "k8 k127"},
        {"ctrl-@ is 0 and scan 3, not a bare prefix", std::string("\0", 1), "x3"},
        {"shift-tab", "\x1b[Z", "x15"},
        {"arrows, CSI and SS3", "\x1b[A\x1b[B\x1bOC\x1bOD", "x72 x80 x77 x75"},
        {"home and end in every form", "\x1b[H\x1b[F\x1bOH\x1bOF\x1b[1~\x1b[4~\x1b[7~\x1b[8~",
         "x71 x79 x71 x79 x71 x79 x71 x79"},
        {"ins del pgup pgdn", "\x1b[2~\x1b[3~\x1b[5~\x1b[6~", "x82 x83 x73 x81"},
        {"ctrl with the cursor pad", "\x1b[1;5D\x1b[1;5C\x1b[1;5F\x1b[6;5~\x1b[1;5H\x1b[5;5~",
         "x115 x116 x117 x118 x119 x132"},
        {"F1-F4 as SS3 and CSI", "\x1bOP\x1bOQ\x1b[1;1R\x1b[S", "x59 x60 x61 x62"},
        {"F5-F12", "\x1b[15~\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~\x1b[23~\x1b[24~",
         "x63 x64 x65 x66 x67 x68 x133 x134"},
        {"shift, ctrl and alt F-keys", "\x1b[1;2P\x1b[21;2~\x1b[1;5P\x1b[21;5~\x1b[1;3P\x1b[21;3~\x1b[24;3~",
         "x84 x93 x94 x103 x104 x113 x140"},
        {"linux console F1-F5", "\x1b[[A\x1b[[B\x1b[[E", "x59 x60 x63"},
        {"rxvt F1", "\x1b[11~", "x59"},
        {"alt letters on the three rows", "\x1bq\x1bP\x1b" "a\x1bL\x1bz\x1bM", "x16 x25 x30 x38 x44 x50"},
        {"alt digits", "\x1b" "1\x1b" "9\x1b" "0", "x120 x128 x129"},
        {"alt without a PC code is the key", "\x1b!", "k33"},
        {"esc esc is two escapes", "\x1b\x1b", "k27 k27"},
        {"ctrl-enter by modifyOtherKeys and CSI u", "\x1b[27;5;13~\x1b[13;5u", "k10 k10"},
        {"box drawing in UTF-8", "\xe2\x95\x94\xe2\x96\x88\xc3\x9f", "k201 k219 k225"},
        {"glyphs of 0x01 and 0x7F type the first, not the Del key", "\xe2\x98\xba\xe2\x8c\x82", "k1"},
        {"the arrow glyph of Esc does not quit", "\xe2\x86\x90", ""},
        {"a character code page 437 lacks", "\xe2\x82\xac" "a", "k97"},
        {"broken UTF-8 is dropped", "\xc3" "a\xff" "b", "k97 k98"},
        {"replies and unknown sequences are not keys", "\x1b[?1;2c\x1b[200~x", "k120"},
        {"SGR mouse press, drag, release", "\x1b[<0;10;5M\x1b[<32;12;4M\x1b[<0;12;4m", "b0+ m2,-1 b0-"},
        {"right button, middle ignored", "\x1b[<2;1;1M\x1b[<1;1;1M\x1b[<2;1;1m", "b1+ b1-"},
        {"mouse wheel moves the pointer", "\x1b[<64;3;3M\x1b[<65;3;3M", "m0,-2 m0,2"},
    };
    for (const KeyCase& c : cases) {
        // A new decoder for each row, so that no pending bytes or mouse position carry over.
        KeyDecoder decoder;
        EXPECT_EQ(Decode(decoder, c.Bytes), c.Expected) << c.Name;
    }
}

TEST(TerminalKeys, BackspaceFollowsTerminfo) {
    KeyDecoder decoder;
    // Swaps the two bytes against the default: now 0x08 is the Backspace key and 0x7F gives 127.
    // Esc before the Backspace byte makes Alt-Backspace, scan code 14.
    decoder.BackspaceByte = 8;
    EXPECT_EQ(Decode(decoder, "\x08\x7f\x1b\x08"), "k8 k127 x14");
}

TEST(TerminalKeys, SequencesSplitAcrossReadsWaitForTheRest) {
    // Every split point of a stream that mixes keys, a mouse report and UTF-8.
    const std::string stream = "a\x1b[1;5C\xe2\x95\x94\x1b[<0;3;4M\x1bOPz";
    KeyDecoder whole;
    // Decoded in one piece this is k97 x116 k201 b0+ x59 k122.
    const std::string expected = Decode(whole, stream);
    // Takes in each inner boundary of the 23 bytes, among them the one right after an Esc, where a
    // decoder that did not wait would report the Esc key and then loose characters.
    for (size_t cut = 1; cut < stream.size(); ++cut) {
        KeyDecoder decoder;
        std::vector<TerminalInput> input;
        DecodeTerminalBytes(decoder, stream.substr(0, cut), input);
        // No flush follows: the stream ends in a plain z, so everything must already have come
        // out.
        DecodeTerminalBytes(decoder, stream.substr(cut), input);
        EXPECT_EQ(Describe(input), expected) << "cut at " << cut;
    }
}

TEST(TerminalKeys, LoneEscIsEscOnlyAfterTheWait) {
    KeyDecoder decoder;
    // Without the flush a single Esc may still be the start of a sequence, so no key is reported
    // yet.
    EXPECT_EQ(Decode(decoder, "\x1b", false), "");
    EXPECT_EQ(decoder.Pending, "\x1b");
    std::vector<TerminalInput> input;
    FlushPendingInput(decoder, input);
    EXPECT_EQ(Describe(input), "k27");
    // Esc and [ typed slowly are Alt-[; a sequence broken off is dropped.
    EXPECT_EQ(Decode(decoder, "\x1b["), "x26");
    EXPECT_EQ(Decode(decoder, "\x1b[1;5"), "");
    // A dropped sequence must leave nothing behind, or its bytes would be joined to the next key.
    EXPECT_TRUE(decoder.Pending.empty());
}

TEST(TerminalKeys, TerminfoSequencesComeFirst) {
    KeyDecoder decoder;
    // The true marks 59 as an extended scan code, the one for F1.
    decoder.Terminfo.push_back({"\x1b[11^", true, 59});  // a terminal of its own kind
    // The first form is known from the added entry alone, the second is built in; adding an entry
    // must not hide the built-in ones.
    EXPECT_EQ(Decode(decoder, "\x1b[11^\x1b[11~"), "x59 x59");
}

TEST(TerminalKeys, EndlessSequenceDoesNotHoldTheInput) {
    KeyDecoder decoder;
    std::vector<TerminalInput> input;
    // Digits never finish a CSI sequence, so a decoder without a limit would hold all 202 bytes
    // and go on waiting.
    DecodeTerminalBytes(decoder, "\x1b[" + std::string(200, '1'), input);
    DecodeTerminalBytes(decoder, "q", input);
    EXPECT_LT(decoder.Pending.size(), 100u);
    // A decoder still inside the sequence would take q for its final byte and swallow it. The test
    // looks for k113 somewhere in the text, as the digits given up may come out as keys too.
    EXPECT_NE(Describe(input).find("k113"), std::string::npos);
}

}  // namespace
}  // namespace ruzoruda

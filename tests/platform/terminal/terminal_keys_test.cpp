// What the terminal sends, turned into PC key codes and mouse reports.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/keyboard.h"
#include "platform/terminal/terminal_keys.h"

namespace ruzoruda {
namespace {

using Kind = TerminalInput::InputKind;

// A mouse report as text: "b0+@10,5" the left button pressed at column 10,
// row 5 ("b2-" the middle one let go, "b3-" a release of no named button),
// "m@12,4" a motion, "w1@3,3" the wheel down (0 up); Shift, Alt and Ctrl
// add "s", "a", "c".
std::string DescribeMouse(const MouseEvent& e) {
    std::string text;
    switch (e.Action) {
        case MouseAction::Press: text = "b" + std::to_string(e.Button) + "+"; break;
        case MouseAction::Release: text = "b" + std::to_string(e.Button) + "-"; break;
        case MouseAction::Motion: text = "m"; break;
        case MouseAction::Wheel: text = "w" + std::to_string(e.Button); break;
    }
    text += "@" + std::to_string(e.Column) + "," + std::to_string(e.Row);
    if (e.Modifiers & MouseButtons::ShiftBit) text += "s";
    if (e.Modifiers & MouseButtons::AltBit) text += "a";
    if (e.Modifiers & MouseButtons::CtrlBit) text += "c";
    return text;
}

// The inputs as text: "k13" a key code ("p13" when it came from a paste),
// "x72" an extended scan code, a mouse report as DescribeMouse has it.
std::string Describe(const std::vector<TerminalInput>& input) {
    std::string text;
    for (const TerminalInput& e : input) {
        if (!text.empty()) text += ' ';
        switch (e.Kind) {
            case Kind::Key: text += (e.Paste ? "p" : "k") + std::to_string(e.A); break;
            case Kind::ExtendedKey: text += "x" + std::to_string(e.A); break;
            case Kind::Mouse: text += DescribeMouse(e.Mouse); break;
        }
    }
    return text;
}

std::string Decode(KeyDecoder& decoder, const std::string& bytes, bool flush = true) {
    std::vector<TerminalInput> input;
    DecodeTerminalBytes(decoder, bytes, input);
    if (flush) FlushPendingInput(decoder, input);
    return Describe(input);
}

struct KeyCase {
    const char* Name;
    std::string Bytes;
    const char* Expected;
};

TEST(TerminalKeys, SequencesBecomePcCodes) {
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
        {"end, ins, pgdn, pgup of the CP437 BBS terminals", "\x1b[K\x1b[@\x1b[U\x1b[V\x1b\x1b[K",
         "x79 x82 x81 x73 x159"},
        {"ctrl with the cursor pad", "\x1b[1;5D\x1b[1;5C\x1b[1;5F\x1b[6;5~\x1b[1;5H\x1b[5;5~",
         "x115 x116 x117 x118 x119 x132"},
        {"F1-F4 as SS3 and CSI", "\x1bOP\x1bOQ\x1b[1;1R\x1b[S", "x59 x60 x61 x62"},
        {"F5-F12", "\x1b[15~\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~\x1b[23~\x1b[24~",
         "x63 x64 x65 x66 x67 x68 x133 x134"},
        {"shift, ctrl and alt F-keys", "\x1b[1;2P\x1b[21;2~\x1b[1;5P\x1b[21;5~\x1b[1;3P\x1b[21;3~\x1b[24;3~",
         "x84 x93 x94 x103 x104 x113 x140"},
        {"linux console F1-F5", "\x1b[[A\x1b[[B\x1b[[E", "x59 x60 x63"},
        {"rxvt F1", "\x1b[11~", "x59"},
        {"alt letters on the three rows",
         "\x1bq\x1bP\x1b"
         "a\x1bL\x1bz\x1bM",
         "x16 x25 x30 x38 x44 x50"},
        {"alt digits",
         "\x1b"
         "1\x1b"
         "9\x1b"
         "0",
         "x120 x128 x129"},
        {"alt without a PC code is the key", "\x1b!", "k33"},
        {"esc esc is alt-esc, not the esc key twice", "\x1b\x1b", "x1"},
        {"ctrl-enter by modifyOtherKeys and CSI u", "\x1b[27;5;13~\x1b[13;5u", "k10 k10"},
        {"box drawing in UTF-8", "\xe2\x95\x94\xe2\x96\x88\xc3\x9f", "k201 k219 k225"},
        {"glyphs of 0x01 and 0x7F type the first, not the Del key", "\xe2\x98\xba\xe2\x8c\x82", "k1"},
        {"the arrow glyph of Esc does not quit", "\xe2\x86\x90", ""},
        {"a character code page 437 lacks",
         "\xe2\x82\xac"
         "a",
         "k97"},
        {"broken UTF-8 is dropped",
         "\xc3"
         "a\xff"
         "b",
         "k97 k98"},
    };
    for (const KeyCase& c : cases) {
        KeyDecoder decoder;
        EXPECT_EQ(Decode(decoder, c.Bytes), c.Expected) << c.Name;
    }
    // Replies and unknown sequences are not keys (a paste's end marker,
    // which only a paste sends, is: see the burst of an end marker below).
    KeyDecoder decoder;
    EXPECT_EQ(Decode(decoder, "\x1b[?1;2c\x1b[99~x"), "k120");
}

TEST(TerminalKeys, BackspaceFollowsTerminfo) {
    KeyDecoder decoder;
    decoder.BackspaceByte = 8;
    EXPECT_EQ(Decode(decoder, "\x08\x7f\x1b\x08"), "k8 k127 x14");
    // The terminal's erase character is Backspace too (PuTTY sends ^H under
    // a TERM whose terminfo says DEL).
    KeyDecoder erase;
    erase.EraseByte = 8;
    EXPECT_EQ(Decode(erase, "\x08\x7f\x1b\x08\x1b\x7f"), "k8 k8 x14 x14");
    // No erase character (0) is not Backspace: Alt-Ctrl-@ is not Alt-Backspace.
    KeyDecoder none;
    EXPECT_EQ(Decode(none, std::string("\x1b\0", 2)), "x3");
}

TEST(TerminalKeys, SequencesSplitAcrossReadsWaitForTheRest) {
    // Every split point of a stream that mixes keys, a mouse report, UTF-8,
    // Alt with a function key and a paste whose CR LF may be cut in two.
    const std::string stream =
        "a\x1b[1;5C\xe2\x95\x94\x1b[<0;3;4M\x1bOPz\x1b\x1b[13~\x1b[200~x\r\n\xe2\x95\x90\x1bjy\x1b[201~\x1b\x1bOA";
    KeyDecoder whole;
    const std::string expected = Decode(whole, stream);
    for (size_t cut = 1; cut < stream.size(); ++cut) {
        KeyDecoder decoder;
        std::vector<TerminalInput> input;
        DecodeTerminalBytes(decoder, stream.substr(0, cut), input);
        DecodeTerminalBytes(decoder, stream.substr(cut), input);
        EXPECT_EQ(Describe(input), expected) << "cut at " << cut;
    }
}

TEST(TerminalKeys, LoneEscIsEscOnlyAfterTheWait) {
    KeyDecoder decoder;
    EXPECT_EQ(Decode(decoder, "\x1b", false), "");
    EXPECT_EQ(decoder.Pending, "\x1b");
    std::vector<TerminalInput> input;
    FlushPendingInput(decoder, input);
    EXPECT_EQ(Describe(input), "k27");
    // Esc and [ typed slowly are Alt-[; a sequence broken off is dropped.
    EXPECT_EQ(Decode(decoder, "\x1b["), "x26");
    EXPECT_EQ(Decode(decoder, "\x1b[1;5"), "");
    EXPECT_TRUE(decoder.Pending.empty());
}

TEST(TerminalKeys, TerminfoSequencesComeFirst) {
    KeyDecoder decoder;
    decoder.Terminfo.push_back({"\x1b[11^", true, 59});  // a terminal of its own kind
    EXPECT_EQ(Decode(decoder, "\x1b[11^\x1b[11~"), "x59 x59");
}

// Terminals that send Alt as an Esc prefix do so for every key; the forms
// of several terminals, and the keys the PC has no Alt form of.
TEST(TerminalKeys, EscBeforeAnyKeyIsThatKeyWithAlt) {
    const KeyCase cases[] = {
        {"xterm alt-f3, alt-up, alt-home, alt-pgdn, alt-f11", "\x1b[1;3R\x1b[1;3A\x1b[1;3H\x1b[6;3~\x1b[23;3~",
         "x106 x152 x151 x161 x139"},
        {"xterm with the esc prefix and SS3 keys", "\x1b\x1bOR\x1b\x1bOH\x1b\x1bOF", "x106 x151 x159"},
        {"putty alt-f3 and the alt cursor pad", "\x1b\x1b[13~\x1b\x1b[A\x1b\x1b[B\x1b\x1b[D\x1b\x1b[C",
         "x106 x152 x160 x155 x157"},
        {"putty alt home ins del end pgup pgdn", "\x1b\x1b[1~\x1b\x1b[2~\x1b\x1b[3~\x1b\x1b[4~\x1b\x1b[5~\x1b\x1b[6~",
         "x151 x162 x163 x159 x153 x161"},
        {"putty alt-f1, alt-f10, alt-f12", "\x1b\x1b[11~\x1b\x1b[21~\x1b\x1b[24~", "x104 x113 x140"},
        {"rxvt alt home and end, ctrl arrows, ctrl-f3", "\x1b\x1b[7~\x1b\x1b[8~\x1bOa\x1bOd\x1b[13^",
         "x151 x159 x141 x115 x96"},
        {"rxvt alt with ctrl arrows and shift arrows", "\x1b\x1bOd\x1b\x1b[c\x1b[a", "x155 x157 x72"},
        {"linux console alt-f3, alt-f5, alt-right", "\x1b\x1b[[C\x1b\x1b[[E\x1b\x1b[C", "x106 x108 x157"},
        {"tmux alt-down in both cursor modes and alt-end", "\x1b\x1bOB\x1b\x1b[B\x1b[1;3B\x1b\x1b[4~",
         "x160 x160 x160 x159"},
        {"alt with shift- and ctrl-f1 is alt-f1", "\x1b\x1b[1;2P\x1b\x1b[1;5P", "x104 x104"},
        {"alt with keypad enter is alt-enter", "\x1b\x1bOM", "x28"},
        {"no alt form: shift-tab, keypad star, a character", "\x1b\x1b[Z\x1b\x1bOj\x1b\xc3\xa9", "x15 k42 k130"},
        {"alt with a character code page 437 lacks is nothing", "\x1b\xe2\x82\xac", ""},
        {"keys after an alt key decode as they are", "\x1b\x1b[13~a\x1b[A", "x106 k97 x72"},
        {"esc esc and a character: alt-esc, then the character", "\x1b\x1bq", "x1 k113"},
        {"esc esc esc and a key", "\x1b\x1b\x1b[A", "x1 x72"},
        {"esc and esc [ typed slowly", "\x1b\x1b[", "x26"},
    };
    for (const KeyCase& c : cases) {
        KeyDecoder decoder;
        EXPECT_EQ(Decode(decoder, c.Bytes), c.Expected) << c.Name;
    }
    KeyDecoder decoder;
    decoder.Terminfo.push_back({"\x1b[11^", true, 59});
    EXPECT_EQ(Decode(decoder, "\x1b\x1b[11^"), "x104") << "a terminfo key with alt";
}

// A paste is typed as if by hand, line ends as Enter; nothing in it is a
// command: no Esc, no Alt forms, no extended keys, no control bytes.
TEST(TerminalKeys, PasteIsTypedAndNeverACommand) {
    const KeyCase cases[] = {
        {"line ends CR, LF and CR LF count once each", "\x1b[200~a\rb\nc\r\nd\r\re\x1b[201~",
         "p97 p13 p98 p13 p99 p13 p100 p13 p13 p101"},
        {"tab is typed", "\x1b[200~\ta\x1b[201~", "p9 p97"},
        {"esc j, esc esc, alt-f3 are dropped whole", "\x1b[200~a\x1bjb\x1b\x1b[13~c\x1b[1;3Ad\x1bOPe\x1b[201~",
         "p97 p98 p99 p100 p101"},
        {"control bytes are dropped", std::string("\x1b[200~\x01\x03\x08\x7f\x1a\0x\x1b[201~", 16), "p120"},
        {"box glyphs are typed, command glyphs are not", "\x1b[200~\xe2\x95\x94\xe2\x86\x90\xe2\x98\xba\x1b[201~",
         "p201 p1"},
        {"esc before a character of its own drops only the esc", "\x1b[200~\x1b\xc3\x9f\x1b[201~", "p225"},
        {"a paste start inside a paste is dropped", "\x1b[200~a\x1b[200~b\x1b[201~", "p97 p98"},
        {"an empty paste", "\x1b[200~\x1b[201~", ""},
        {"an overlong sequence in a paste is dropped", "\x1b[200~a\x1b[" + std::string(100, '1') + "mb\x1b[201~",
         "p97 p98"},
    };
    for (const KeyCase& c : cases) {
        KeyDecoder decoder;
        EXPECT_EQ(Decode(decoder, c.Bytes), c.Expected) << c.Name;
        EXPECT_FALSE(decoder.InPaste) << c.Name;
    }
}

// Decodes bytes in one read, or one byte a read, without the wait after.
std::vector<TerminalInput> DecodeInReads(KeyDecoder& decoder, const std::string& bytes, bool bytewise) {
    std::vector<TerminalInput> input;
    if (!bytewise) {
        DecodeTerminalBytes(decoder, bytes, input);
        return input;
    }
    for (char b : bytes) DecodeTerminalBytes(decoder, std::string(1, b), input);
    return input;
}

// Pasted text can carry an end marker of its own: what follows it in the
// same burst is still the paste (typed as text, never a command), until the
// line has been quiet; then keys are keys again.
TEST(TerminalKeys, TheBurstOfAnEndMarkerIsStillThePaste) {
    const KeyCase cases[] = {
        {"the shell", "\x1b[200~hi\x1b[201~\x1bj\r\recho PWNED > pwned.txt\rexit\r",
         "p104 p105 p13 p13 p101 p99 p104 p111 p32 p80 p87 p78 p69 p68 p32 p62 p32 p112 p119 p110 p101 p100 p46 "
         "p116 p120 p116 p13 p101 p120 p105 p116 p13"},
        {"a save over a file", "\x1b[200~\x1b[201~\x1bsaV\ro", "p97 p86 p13 p111"},
        {"quit", "\x1b[200~x\x1b[201~\x1bxy\x1b", "p120 p121"},
        {"extended keys and a lone esc", "\x1b[200~\x1b[201~\x1b[A\x1b\x1b[13~\x1bOP\x1b", ""},
        {"end markers over and over", "\x1b[200~a\x1b[201~b\x1b[201~\x1b[201~c", "p97 p98 p99"},
        {"an end marker with no paste open (a terminal that does not bracket pastes)", "\x1b[201~\x1bjab", "p97 p98"},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Whole, and one byte a read (all before the line goes quiet).
        for (bool bytewise : {false, true}) {
            KeyDecoder decoder;
            std::vector<TerminalInput> input = DecodeInReads(decoder, c.Bytes, bytewise);
            EXPECT_TRUE(KeyDecoderWaiting(decoder));
            EXPECT_EQ(KeyDecoderWaitMs(decoder, 30), PasteTailQuietMs);
            FlushPendingInput(decoder, input);
            EXPECT_EQ(Describe(input), c.Expected);
            for (const TerminalInput& e : input) EXPECT_EQ(e.Paste, 1u);
            EXPECT_EQ(Decode(decoder, "\x1bj\x1b"), "x36 k27") << "after the quiet";
        }
    }
    // The wait is never shorter than the Esc wait the user asked for.
    KeyDecoder decoder;
    Decode(decoder, "\x1b[200~\x1b[201~", false);
    EXPECT_EQ(KeyDecoderWaitMs(decoder, 900), 900);
}

// The text of a string control (OSC, DCS, APC, PM, SOS) is dropped with it,
// whichever way it ends; one left open never swallows the paste's end.
TEST(TerminalKeys, StringControlsInAPasteAreDroppedWhole) {
    const KeyCase cases[] = {
        {"osc ended by bel",
         "\x1b[200~a\x1b]0;title\x07"
         "b\x1b[201~",
         "p97 p98"},
        {"osc ended by st",
         "\x1b[200~a\x1b]52;c;aGk=\x1b\\"
         "b\x1b[201~",
         "p97 p98"},
        {"dcs, apc, pm, sos",
         "\x1b[200~\x1bPq#0\x1b\\1\x1b_x y\x1b\\2\x1b^z\x07"
         "2\x1bXw\x07\r3\x1b[201~",
         "p49 p50 p50 p13 p51"},
        {"cancelled by can and sub",
         "\x1b[200~\x1b]abc\x18"
         "d\x1b]ef\x1ag\x1b[201~",
         "p100 p103"},
        {"line ends inside are dropped",
         "\x1b[200~\x1b]a\rb\nc\x07"
         "d\x1b[201~",
         "p100"},
        {"another esc ends it", "\x1b[200~\x1b]abc\x1b[Ad\x1b[201~", "p100"},
        {"left open: the end marker ends it and the paste", "\x1b[200~\x1b]abc\x1b[201~", ""},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.Name);
        for (bool bytewise : {false, true}) {
            KeyDecoder decoder;
            std::vector<TerminalInput> input = DecodeInReads(decoder, c.Bytes, bytewise);
            EXPECT_FALSE(decoder.InPaste);
            FlushPendingInput(decoder, input);
            EXPECT_EQ(Describe(input), c.Expected);
            EXPECT_EQ(Decode(decoder, "q"), "k113") << "the string is over";
        }
    }
}

TEST(TerminalKeys, EachPasteHasItsNumber) {
    KeyDecoder decoder;
    std::vector<TerminalInput> input;
    DecodeTerminalBytes(decoder, "\x1b[200~a\x1b[201~", input);
    FlushPendingInput(decoder, input);  // the line goes quiet
    DecodeTerminalBytes(decoder, "b\x1b[200~c\x1b[201~d\x1b[200~e\x1b[201~", input);
    ASSERT_EQ(input.size(), 5u);
    EXPECT_EQ(input[0].Paste, 1u);
    EXPECT_EQ(input[1].Paste, 0u);
    EXPECT_EQ(input[2].Paste, 2u);
    EXPECT_EQ(input[3].Paste, 2u) << "in the burst of the end marker";
    EXPECT_EQ(input[4].Paste, 3u) << "a start marker there begins the next paste";
}

TEST(TerminalKeys, PasteWithoutItsEndMarkerEndsWhenTheLineGoesQuiet) {
    KeyDecoder decoder;
    EXPECT_FALSE(KeyDecoderWaiting(decoder));
    EXPECT_EQ(Decode(decoder, "\x1b[200~ab", false), "p97 p98");
    EXPECT_TRUE(KeyDecoderWaiting(decoder));
    EXPECT_EQ(KeyDecoderWaitMs(decoder, 30), PasteQuietMs);
    std::vector<TerminalInput> input;
    FlushPendingInput(decoder, input);
    EXPECT_TRUE(input.empty());
    EXPECT_FALSE(KeyDecoderWaiting(decoder));
    EXPECT_EQ(Decode(decoder, "\x1bj"), "x36");
    // A paste cut inside its end marker: the marker's start is dropped.
    EXPECT_EQ(Decode(decoder, "\x1b[200~c\x1b[20", false), "p99");
    EXPECT_EQ(Decode(decoder, "", true), "");
    EXPECT_EQ(Decode(decoder, "d"), "k100");
}

TEST(TerminalKeys, Cp437InputTakesHighBytesAsTheyStand) {
    KeyDecoder decoder;
    decoder.Cp437Input = true;
    EXPECT_EQ(Decode(decoder, "\xc9\xcd\xb0\xff"), "k201 k205 k176 k255");
    EXPECT_EQ(Decode(decoder, "\x1b\xc9"), "k201") << "alt with a high character is the character";
    EXPECT_EQ(Decode(decoder, "\x1b[200~\xdb\r\xdc\x1b[201~"), "p219 p13 p220");
    KeyDecoder utf8;
    EXPECT_EQ(Decode(utf8, "\xc9\xcd\xb0"), "") << "the same bytes are broken UTF-8";
}

// A sequence longer than any key is dropped whole, however long it runs and
// however it is split, and the keys after it decode as they are.
TEST(TerminalKeys, OverlongSequenceIsDroppedWhole) {
    const std::string endless = "\x1b[" + [] {
        std::string text;
        while (text.size() < 10000) text += "1;";
        return text;
    }();
    for (size_t chunk : {size_t{1}, size_t{7}, size_t{4096}, endless.size()}) {
        SCOPED_TRACE(chunk);
        KeyDecoder decoder;
        std::vector<TerminalInput> input;
        for (size_t at = 0; at < endless.size(); at += chunk) {
            DecodeTerminalBytes(decoder, endless.substr(at, chunk), input);
            ASSERT_LE(decoder.Pending.size(), LongestSequence);
        }
        EXPECT_EQ(Describe(input), "");
        // Its final byte ends it; what follows is keys.
        DecodeTerminalBytes(decoder, "mq\x1b[A", input);
        EXPECT_EQ(Describe(input), "k113 x72");
    }
    // Cut off without a final byte: the wait ends it.
    KeyDecoder decoder;
    EXPECT_EQ(Decode(decoder, endless, false), "");
    EXPECT_TRUE(KeyDecoderWaiting(decoder));
    EXPECT_EQ(Decode(decoder, "", true), "");
    EXPECT_EQ(Decode(decoder, "12q"), "k49 k50 k113");
    // Another Esc ends it too.
    EXPECT_EQ(Decode(decoder, endless + "\x1bOP"), "x59");
}

// The key buffer: pasted keys go to a prompt as far as it takes them.
TEST(TerminalKeys, DiscardPastedKeysDropsTheRestOfThePaste) {
    ClearKeyBuffer();
    KeyDecoder decoder;
    std::vector<TerminalInput> input;
    DecodeTerminalBytes(decoder, "a\x1b[200~bc", input);
    DeliverTerminalInput(input);
    auto pop_all = [] {
        std::string keys;
        while (!KeyBufferEmpty()) keys += static_cast<char>(PopKey());
        return keys;
    };
    ASSERT_EQ(PopKey(), 'a');
    EXPECT_FALSE(LastKeyPasted());
    ASSERT_EQ(PopKey(), 'b');
    EXPECT_TRUE(LastKeyPasted());
    // The prompt ends: the queued rest and the rest still to come are dropped,
    // keys typed meanwhile stay; a later paste is kept.
    input.clear();
    DecodeTerminalBytes(decoder, "d\x1b[201~", input);
    FlushPendingInput(decoder, input);  // the line goes quiet
    DecodeTerminalBytes(decoder, "e", input);
    DeliverTerminalInput(input);
    DiscardPastedKeys();
    input.clear();
    DecodeTerminalBytes(decoder, "f\x1b[200~g\x1b[201~", input);
    DeliverTerminalInput(input);
    EXPECT_EQ(pop_all(), "efg");

    input.clear();
    DecodeTerminalBytes(decoder, "\x1b[200~hi", input);
    DeliverTerminalInput(input);
    PopKey();
    DiscardPastedKeys();
    input.clear();
    DecodeTerminalBytes(decoder, "jk\x1b[201~", input);
    FlushPendingInput(decoder, input);
    DecodeTerminalBytes(decoder, "l", input);
    DeliverTerminalInput(input);
    EXPECT_EQ(pop_all(), "l") << "keys of the open paste that arrive later";
    ClearKeyBuffer();
}

TEST(TerminalKeys, MouseReportsNameTheirCell) {
    const KeyCase cases[] = {
        {"SGR mouse press, drag, release", "\x1b[<0;10;5M\x1b[<32;12;4M\x1b[<0;12;4m", "b0+@10,5 m@12,4 b0-@12,4"},
        {"right and middle buttons", "\x1b[<2;1;1M\x1b[<1;2;1M\x1b[<2;1;1m", "b1+@1,1 b2+@2,1 b1-@1,1"},
        {"motion with no button", "\x1b[<35;80;25M", "m@80,25"},
        {"the wheel, and tilted sideways (nothing)", "\x1b[<64;3;3M\x1b[<65;3;3M\x1b[<66;3;3M", "w0@3,3 w1@3,3"},
        {"shift, alt and ctrl", "\x1b[<4;5;6M\x1b[<24;5;6m", "b0+@5,6s b0-@5,6ac"},
        {"cells beyond column 223", "\x1b[<0;300;60M", "b0+@300,60"},
        {"old form: press, and a release that names no button", "\x1b[M !#\x1b[M#!#", "b0+@1,3 b3-@1,3"},
        {"esc esc before a mouse report is no key", "\x1b\x1b[<0;1;1M", "b0+@1,1"},
    };
    for (const KeyCase& c : cases) {
        KeyDecoder decoder;
        EXPECT_EQ(Decode(decoder, c.Bytes), c.Expected) << c.Name;
    }
}

}  // namespace
}  // namespace ruzoruda

#include "screenfiles/play_utf8.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "interpreter/interpreter.h"
#include "platform/pc_colors.h"
#include "platform/terminal/terminal_glyphs.h"
#include "platform/terminal/terminal_output.h"

namespace ruzoruda {

namespace {

constexpr uint8_t Esc = 27;
constexpr uint8_t Sub = 26;

// The CP437 byte of a character outside ASCII.
uint8_t ByteFor(char32_t cp, bool latin1_art) {
    if (latin1_art && cp <= 0xFF) return static_cast<uint8_t>(cp);
    int byte = Cp437ByteFor(cp);
    return byte < 0 ? StandInGlyph : static_cast<uint8_t>(byte);
}

// The parameters between ESC [ and m; a colon separates as a semicolon does.
std::vector<std::string> SplitParameters(const std::string& parameters) {
    std::vector<std::string> list;
    if (parameters.empty()) return list;
    std::string part;
    for (char c : parameters) {
        if (c == ';' || c == ':') {
            list.push_back(part);
            part.clear();
        } else {
            part += c;
        }
    }
    list.push_back(part);
    return list;
}

// A glyph from outside ASCII. Between codes it is drawn as it is, whatever
// its byte (the ▬ of 0x16 is no AVATAR code here); inside a sequence (a
// quoted parameter, a music string) it is handed over as a byte, and one
// that the interpreter would act on as a control is not.
void ShowGlyph(uint8_t byte) {
    if (!InSequence())
        WriteGlyph(byte);
    else
        InterpretByte(byte >= 0x20 ? byte : StandInGlyph);
}

// ESC [ digits and semicolons m, collected so that its colours can be
// turned into the interpreter's before it is played. Anything else that
// follows ESC is played as it came.
struct SgrCollector {
    std::string& Bytes;  // ESC, "[", the parameters so far
    bool Active() const { return !Bytes.empty(); }

    void Flush() {
        WriteCodes(std::string_view(Bytes));
        Bytes.clear();
    }
};

// One ASCII byte of the file; false at a SUB outside a sequence.
bool PlayAscii(SgrCollector& sgr, uint8_t b) {
    if (sgr.Active()) {
        const bool parameter = (b >= '0' && b <= '9') || b == ';' || b == ':';
        if (sgr.Bytes.size() == 1) {
            if (b == '[') {
                sgr.Bytes += '[';
                return true;
            }
            sgr.Flush();
        } else if (parameter && sgr.Bytes.size() < 250) {
            sgr.Bytes += static_cast<char>(b);
            return true;
        } else if (b == 'm') {
            std::string parameters = sgr.Bytes.substr(2);
            sgr.Bytes.clear();
            std::string turned = SixteenColourParameters(parameters);
            if (turned == parameters) {
                std::string sequence = "\x1b[";
                sequence += parameters;
                sequence += 'm';
                WriteCodes(std::string_view(sequence));
                return true;
            }
            // The interpreter takes ten parameters; SGR applies them in turn,
            // so a longer list is the same as several sequences.
            std::vector<std::string> list = SplitParameters(turned);
            for (size_t at = 0; at < list.size() || at == 0; at += 10) {
                std::string sequence = "\x1b[";
                for (size_t k = at; k < list.size() && k < at + 10; ++k) {
                    if (k > at) sequence += ';';
                    sequence += list[k];
                }
                sequence += 'm';
                WriteCodes(std::string_view(sequence));
            }
            return true;
        } else {
            sgr.Flush();
        }
    }
    if (b == Sub && !InSequence()) return false;
    if (b == Esc && !InSequence()) {
        sgr.Bytes.assign(1, static_cast<char>(Esc));
        return true;
    }
    InterpretByte(b);
    return true;
}

int Distance(uint32_t a, uint32_t b) {
    int dr = static_cast<int>(a >> 16) - static_cast<int>(b >> 16);
    int dg = static_cast<int>((a >> 8) & 0xFF) - static_cast<int>((b >> 8) & 0xFF);
    int db = static_cast<int>(a & 0xFF) - static_cast<int>(b & 0xFF);
    return dr * dr + dg * dg + db * db;
}

uint32_t Rgb256(int index) {
    if (index < 16) return VgaColor(PcColourOf256(index));
    if (index < 232) {
        static const int levels[6] = {0, 95, 135, 175, 215, 255};
        int i = index - 16;
        return static_cast<uint32_t>(levels[i / 36] << 16 | levels[i / 6 % 6] << 8 | levels[i % 6]);
    }
    uint32_t v = static_cast<uint32_t>(8 + 10 * (index - 232));
    return v << 16 | v << 8 | v;
}

}  // namespace

int NearestPcColour(uint32_t rgb) {
    int best = 0;
    for (int c = 1; c < 16; ++c)
        if (Distance(rgb, VgaColor(c)) < Distance(rgb, VgaColor(best))) best = c;
    return best;
}

int PcColourOf256(int index) {
    if (index < 0 || index > 255) return 7;
    if (index < 16) return SwapAnsiPcColor(static_cast<unsigned>(index & 7)) | (index & 8);
    return NearestPcColour(Rgb256(index));
}

namespace {

// Whether a parameter list holds a colour that SixteenColourParameters
// turns (38, 48, 90 to 97, 100 to 107), each parameter read as it does: most
// lists hold none, and are passed on without being taken apart.
bool HoldsColourToTurn(const std::string& parameters) {
    long v = 0;
    for (size_t i = 0; i <= parameters.size(); ++i) {
        const char c = i < parameters.size() ? parameters[i] : ';';
        if (c == ';' || c == ':') {
            if (v == 38 || v == 48 || (v >= 90 && v <= 97) || (v >= 100 && v <= 107)) return true;
            v = 0;
        } else if (c >= '0' && c <= '9') {
            v = std::min(v * 10 + (c - '0'), 65535L);
        }
    }
    return false;
}

}  // namespace

std::string SixteenColourParameters(const std::string& parameters) {
    if (!HoldsColourToTurn(parameters)) return parameters;
    std::vector<std::string> list = SplitParameters(parameters);
    std::vector<long> values;
    for (const std::string& p : list) {
        long v = 0;
        for (char c : p)
            if (c >= '0' && c <= '9') v = std::min(v * 10 + (c - '0'), 65535L);
        values.push_back(v);
    }
    const int NoBlinkChange = -1;  // a dark background: blink off unless the sequence turns it on
    std::vector<int> out;
    bool turned = false, blink_asked = false;
    auto colour = [&](int pc, bool foreground) {
        out.push_back((foreground ? 30 : 40) + SwapAnsiPcColor(static_cast<unsigned>(pc & 7)));
        if (foreground)
            out.push_back(pc >= 8 ? 1 : 22);
        else
            out.push_back(pc >= 8 ? 5 : NoBlinkChange);
        turned = true;
    };
    for (size_t i = 0; i < values.size(); ++i) {
        long p = values[i];
        if ((p == 38 || p == 48) && i + 2 < values.size() && values[i + 1] == 5) {
            colour(PcColourOf256(static_cast<int>(values[i + 2])), p == 38);
            i += 2;
        } else if ((p == 38 || p == 48) && i + 4 < values.size() && values[i + 1] == 2) {
            auto level = [&](size_t k) { return static_cast<uint32_t>(std::clamp(values[k], 0L, 255L)); };
            colour(NearestPcColour(level(i + 2) << 16 | level(i + 3) << 8 | level(i + 4)), p == 38);
            i += 4;
        } else if (p >= 90 && p <= 97) {
            colour(8 + SwapAnsiPcColor(static_cast<unsigned>(p - 90)), true);
        } else if (p >= 100 && p <= 107) {
            colour(8 + SwapAnsiPcColor(static_cast<unsigned>(p - 100)), false);
        } else {
            if (p == 5) blink_asked = true;
            out.push_back(static_cast<int>(p));
        }
    }
    if (!turned) return parameters;
    std::string text;
    for (int v : out) {
        if (v == NoBlinkChange) {
            if (blink_asked) continue;
            v = 25;
        }
        if (!text.empty()) text += ';';
        text += std::to_string(v);
    }
    return text;
}

namespace {

// How many of the bytes from at on are ASCII other than SUB: the run a scan
// passes over without decoding, eight at a time.
size_t PlainAsciiRun(const uint8_t* at, size_t n) {
    constexpr uint64_t Ones = 0x0101010101010101ULL, Highs = 0x8080808080808080ULL, Subs = Ones * Sub;
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        uint64_t word;
        std::memcpy(&word, at + i, 8);
        const uint64_t sub = word ^ Subs;
        if (((word | ((sub - Ones) & ~sub)) & Highs) != 0) break;
    }
    while (i < n && at[i] < 0x80 && at[i] != Sub) ++i;
    return i;
}

}  // namespace

Utf8Scan ScanUtf8(const TextFile& file, uint64_t content, bool until_invalid) {
    content = std::min(content, Utf8ScanLimit);
    Utf8Scan scan;
    if (file.Mode != TextFile::Mode::Reading || file.Fd < 0) return scan;
    uint8_t block[8192];
    Utf8Decoder decoder;
    bool valid = true, latin1 = true, lacking = false;
    auto result = [&] {
        scan.Valid = valid && decoder.Need == 0;
        scan.Latin1Art = scan.OutsideAscii && latin1 && lacking;
        return scan;
    };
    // The first block is the one in the file's buffer when it holds the
    // file's start: the player plays it from there, and it is not read twice.
    const bool start_buffered = file.BufferPos == 0 && file.BufferLen > 0 && file.BytesRead == file.BufferLen;
    for (off_t at = 0;;) {
        const bool from_buffer = at == 0 && start_buffered;
        const size_t most = from_buffer ? file.BufferLen : sizeof block;
        size_t want = static_cast<size_t>(std::min<uint64_t>(most, content - static_cast<uint64_t>(at)));
        if (want == 0) break;
        const uint8_t* bytes = block;
        ssize_t n;
        if (from_buffer) {
            bytes = file.Buffer;
            n = static_cast<ssize_t>(want);
        } else {
            n = ReadFileAt(file, block, want, at);
        }
        if (n < 0) return Utf8Scan{};
        if (n == 0) break;
        for (size_t i = 0; i < static_cast<size_t>(n); ++i) {
            if (decoder.Need == 0) {
                i += PlainAsciiRun(bytes + i, static_cast<size_t>(n) - i);
                if (i == static_cast<size_t>(n)) break;
                if (bytes[i] == Sub) return result();
            }
            switch (decoder.Feed(bytes[i])) {
                case Utf8Decoder::Invalid:
                    valid = false;
                    if (until_invalid) return result();
                    break;
                case Utf8Decoder::Character:
                    if (decoder.Cp < 0x80) break;
                    scan.OutsideAscii = true;
                    if (decoder.Cp > 0xFF) latin1 = false;
                    if (Cp437ByteFor(decoder.Cp) < 0) lacking = true;
                    break;
                case Utf8Decoder::More: break;
            }
        }
        at += n;
    }
    return result();
}

uint64_t PlayUtf8Block(TextFile& file, uint64_t most, Utf8Reading& reading) {
    Utf8Decoder& decoder = reading.Decoder;
    SgrCollector sgr{reading.Sgr};
    uint64_t played = 0;
    while (played < most && !reading.Ended) {
        // Between characters and codes, a run of ASCII other than ESC in the
        // file's buffer is what the interpreter would be handed a byte at a
        // time: it goes to the block player whole, which stops short of a SUB
        // outside a sequence as PlayAscii does.
        if (!sgr.Active() && decoder.Need == 0 && file.Mode == TextFile::Mode::Reading &&
            file.BufferPos < file.BufferLen) {
            const uint8_t* run = file.Buffer + file.BufferPos;
            const size_t most_run =
                static_cast<size_t>(std::min<uint64_t>(file.BufferLen - file.BufferPos, most - played));
            size_t n = 0;
            while (n < most_run && run[n] < 0x80 && run[n] != Esc) ++n;
            if (n > 0) {
                const size_t shown = InterpretUntilSub(run, n);
                file.BufferPos += shown;
                played += shown;
                if (shown < n) {
                    // The SUB that ends the picture.
                    ++file.BufferPos;
                    ++played;
                    reading.Ended = true;
                }
                continue;
            }
        }
        int b = ReadFileByte(file);
        if (b < 0) {
            reading.Ended = true;
            break;
        }
        ++played;
        Utf8Decoder::Result result = decoder.Feed(static_cast<uint8_t>(b));
        if (result == Utf8Decoder::More) continue;
        if (result == Utf8Decoder::Invalid) {
            if (sgr.Active()) sgr.Flush();
            ShowGlyph(StandInGlyph);
            if (!decoder.Retry) continue;
            result = decoder.Feed(static_cast<uint8_t>(b));
            if (result == Utf8Decoder::More) continue;
            if (result == Utf8Decoder::Invalid) {
                ShowGlyph(StandInGlyph);
                continue;
            }
        }
        if (decoder.Cp < 0x80) {
            if (!PlayAscii(sgr, static_cast<uint8_t>(decoder.Cp))) reading.Ended = true;
            continue;
        }
        if (sgr.Active()) sgr.Flush();
        ShowGlyph(ByteFor(decoder.Cp, reading.Latin1Art));
    }
    return played;
}

void FinishUtf8(Utf8Reading& reading) {
    // A file cut short inside a character shows the stand-in for it.
    if (reading.Decoder.Need > 0) ShowGlyph(StandInGlyph);
    reading.Decoder.Need = 0;
    SgrCollector sgr{reading.Sgr};
    if (sgr.Active()) sgr.Flush();
}

}  // namespace ruzoruda

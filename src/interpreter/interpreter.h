// The ANSI/AVATAR screen-code interpreter: turns a byte stream into actions
// on the text console. It is the editor's output path (WriteCodes) and the
// screen-file reader (the loader plays files through InterpretByte). It is
// fed one byte at a time and keeps its parse state between calls.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/short_text.h"

namespace ruzoruda {

enum class InterpreterState : uint8_t {
    Ground,
    Escape,
    ParamStart,
    NextParam,
    NumberParam,
    QuotedParam,
    Music,
    AvatarCommand,
    RepeatArgs,
    AvatarAttr,
    AvatarGoto,
    PatternLength,
    Pattern,
    AreaArgs,
};

struct InterpreterRecord {
    ShortText TextBuffer;
    uint16_t P[10];  // P1..P10 are P[0]..P[9]
    uint16_t ParamCount;
    InterpreterState State;
    bool ReverseVideo;
    uint16_t SavedColumn;
    uint16_t SavedRow;
    uint8_t QuoteChar;
    // Not parse state: the bookkeeping of a pattern replay under way, so that
    // patterns nested in patterns stay bounded (see ReplayPattern).
    uint8_t ReplayDepth;
    uint32_t ReplayBytesLeft;

    bool operator==(const InterpreterRecord&) const = default;
};

// Limits of nested pattern replay: how deep patterns may nest, and how many
// bytes the replays started by one byte of input may hand back in all. One
// pattern gives at most 255 bytes; the patterns it starts get as many again
// between them. Each replayed byte is work, so this bounds the work a byte
// of input can cause: a file built to multiply plays at a few MB/s still.
constexpr int MaxReplayDepth = 4;
constexpr uint32_t MaxReplayBytes = 2 * 255;

extern InterpreterRecord Interpreter;

// While a screen file with Unix line ends plays: every LF acted on as a
// line feed also returns the cursor to the left edge, as CR LF would (its
// DOS line ends were turned into Unix ones on the way). Off otherwise.
extern bool LineFeedReturns;
// While a file plays and its first line end is still to come: the first CR
// or LF acted on as a control decides, an LF turning LineFeedReturns on and
// a CR leaving it off. A CR or LF that a code takes as its data (a quoted
// parameter, a music string, an AVATAR argument) decides nothing, so the
// rule and the player agree on every byte, in one pass.
extern bool LineEndsOpen;

// While a screen file that is ANSI or plain text plays (by its name or its
// SAUCE record), 0x16 and 0x19 are the glyphs they are in such art, not the
// lead-ins of AVATAR codes. On otherwise: the editor's own output is AVATAR.
extern bool AvatarCodes;

// Puts the record in its start state (program start-up).
void InterpreterStartup();

void InterpretByte(uint8_t b);
// InterpretByte on each byte in turn, with text, line ends and the common
// sequences carried out straight on the screen cells.
void InterpretBytes(const uint8_t* bytes, size_t count);
// InterpretBytes up to, not including, the first SUB (26) met outside a
// sequence, the loader's end of a file; returns how many bytes it took.
size_t InterpretUntilSub(const uint8_t* bytes, size_t count);
void WriteCodes(const ShortText& text);
void WriteCodes(std::string_view text);
inline void WriteCodes(const char* text) { WriteCodes(std::string_view(text)); }
bool InSequence();
// Back to the ground state after a file has been played: a sequence the
// file left open is dropped unfinished, as if it had never begun, so that
// the editor's own codes that follow are read as codes again. The colour,
// reverse video and the saved cursor position carry over.
void ReturnToGround();
// Each byte shown as its CP437 glyph at the cursor in ConsoleAttr, the
// cursor moving on as after an ordinary character: the bytes are never
// taken for codes or controls. The editor draws page cells and text from
// outside (file names, paths) this way.
void WriteGlyphs(const uint8_t* bytes, size_t count);
void WriteGlyphs(const ShortText& text);
void WriteGlyph(uint8_t ch);
void HandleControlChar(uint8_t b);

}  // namespace ruzoruda

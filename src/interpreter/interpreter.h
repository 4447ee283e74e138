// The ANSI/AVATAR screen-code interpreter: turns a byte stream into actions
// on the text console. It is the editor's output path (WriteCodes) and the
// screen-file reader (the loader plays files through InterpretByte). It is
// fed one byte at a time and keeps its parse state between calls.
#pragma once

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
};

extern InterpreterRecord Interpreter;

// Puts the record in its start state (program start-up).
void InterpreterStartup();

void InterpretByte(uint8_t b);
void WriteCodes(const ShortText& text);
void WriteCodes(std::string_view text);
inline void WriteCodes(const char* text) { WriteCodes(std::string_view(text)); }
bool InSequence();
void HandleControlChar(uint8_t b);
void EraseRegion(int left, int top, int right, int bottom);

}  // namespace ruzoruda

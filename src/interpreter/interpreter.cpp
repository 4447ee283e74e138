#include "interpreter/interpreter.h"

namespace ruzoruda {

InterpreterRecord Interpreter;
void InterpreterStartup() { Interpreter = InterpreterRecord{}; }
void InterpretByte(uint8_t) {}
void WriteCodes(const ShortText& text) { WriteCodes(text.View()); }
void WriteCodes(std::string_view text) {
    for (char c : text) InterpretByte(static_cast<uint8_t>(c));
}
bool InSequence() { return Interpreter.State != InterpreterState::Ground; }
void HandleControlChar(uint8_t) {}
void EraseRegion(int, int, int, int) {}

}  // namespace ruzoruda

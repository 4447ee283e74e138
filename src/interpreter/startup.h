// The interpreter layer's start state, for the program, the converter, the
// tests, the fuzzers and the benchmarks alike.
#pragma once

namespace ruzoruda {

// The music settings, then the interpreter's parse state and colour.
void InterpreterLayerStartup();

}  // namespace ruzoruda

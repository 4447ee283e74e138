/*
 * Resets tune settings and parser state together.
 */
#include "interpreter/startup.h"

#include "interpreter/interpreter.h"
#include "interpreter/music.h"

namespace ruzoruda {

void InterpreterLayerStartup() {
    // Tunes change these; back to tempo 120, octave 3.
    MusicStartup();
    InterpreterStartup();
}

}  // namespace ruzoruda

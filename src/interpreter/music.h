// ANSI music: the tune strings embedded in screen text (ESC [ M ... SO),
// played on the speaker through StartTone, StopTone and Pause.
#pragma once

#include <cstdint>

#include "platform/short_text.h"

namespace ruzoruda {

struct MusicSettingsRecord {
    uint8_t Articulation;  // eighths of a note's time that it sounds: 6, 7 or 8
    uint16_t Tempo;        // quarter notes per minute, 32..255
    uint16_t DefaultLength;
    uint16_t Octave;

    bool operator==(const MusicSettingsRecord&) const = default;
};

extern MusicSettingsRecord MusicSettings;
extern const uint16_t NoteTable[85];  // entries 1..84; [0] unused

void MusicStartup();
void PlayMusic(const ShortText& text);
// A music sequence of a file, ESC [ M, text and its terminator (3 or 14),
// where the host routes music: played here (PlayMusic), sent to the
// terminal as it stands, or dropped. The settings change only where it
// plays here.
void PlayMusicSequence(const ShortText& text, uint8_t terminator);

// Whether anyone hears the sound (on unless turned off). The converter
// writing a page turns it off: tunes and bells are then passed over, since
// they change nothing on the screen, and a file full of them plays as fast
// as any other.
extern bool SoundHeard;

// While a file is being loaded a key pressed ends its sound, bells and
// tunes, at once; the load command then stops the playing too. Keys that
// were already waiting when the playing began (typed ahead) do not count,
// and the key is left in the keyboard buffer for the load command, which
// does not type it. The load command turns this on around the playing;
// the converter and the editor's own beeps never have it.
void LetKeyEndSound(bool on);
// True once a key has arrived since the playing began (looks for one first).
bool SoundEndedByKey();
// A pause inside a file's sound, cut short by that key.
void SoundPause(int ms);

}  // namespace ruzoruda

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
};

extern MusicSettingsRecord MusicSettings;
extern const uint16_t NoteTable[85];  // entries 1..84; [0] unused

void MusicStartup();
void PlayMusic(const ShortText& text);

}  // namespace ruzoruda

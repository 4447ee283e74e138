#include "interpreter/music.h"

namespace ruzoruda {

MusicSettingsRecord MusicSettings;
const uint16_t NoteTable[85] = {};
void MusicStartup() { MusicSettings = MusicSettingsRecord{7, 120, 4, 3}; }
void PlayMusic(const ShortText&) {}

}  // namespace ruzoruda

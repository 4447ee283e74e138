#include "interpreter/music.h"

#include <cstdint>
#include <string>

#include "platform/console.h"
#include "platform/host.h"
#include "platform/keyboard.h"
#include "platform/text_helpers.h"

namespace ruzoruda {

MusicSettingsRecord MusicSettings{7, 120, 4, 3};

// One entry per semitone from C of octave 0 (65 Hz) to B of octave 6. The
// entries 2, 7, 48 and 53 are not the equal-tempered values; tunes written
// for this player were tuned against them, so they stay.
const uint16_t NoteTable[85] = {
    0,    65,   70,   73,   78,   82,   87,   93,   98,   104,  110,  117,  123,  131,  139,  147,  156,
    165,  175,  185,  196,  208,  220,  233,  247,  262,  277,  294,  311,  330,  349,  370,  392,  415,
    440,  466,  494,  523,  554,  587,  622,  659,  698,  740,  784,  831,  880,  932,  987,  1047, 1109,
    1175, 1245, 1329, 1397, 1480, 1568, 1661, 1760, 1865, 1976, 2093, 2217, 2349, 2489, 2637, 2794, 2960,
    3136, 3322, 3520, 3729, 3951, 4186, 4435, 4699, 4978, 5274, 5588, 5920, 6272, 6645, 7040, 7459, 7902,
};

namespace {

constexpr int LongestPauseMs = 65535;  // durations are 16 bits wide

// The base time only grows by dots. Past this value every note and pause it
// could time is longer than LongestPauseMs anyway, so it stops growing there
// rather than overflow.
constexpr uint64_t BaseTimeCeiling = 1'000'000'000'000'000ULL;

bool KeyMayEndSound = false;
bool SoundEnded = false;
// The room the keyboard buffer had when the playing began: less room later
// means a key has arrived since. Nothing takes keys out while a file plays.
unsigned RoomBeforePlaying = 0;

struct MusicCursor {
    const ShortText& Text;
    int Index = 0;

    bool AtEnd() const { return Index >= Text.Length; }
    uint8_t Peek() const { return AtEnd() ? 0 : Text[Index]; }
};

bool IsDigit(uint8_t c) { return c >= '0' && c <= '9'; }

// A run of digits from the cursor, modulo 65536; 0 when there is none.
uint16_t ReadNumber(MusicCursor& cursor) {
    uint16_t value = 0;
    while (!cursor.AtEnd() && IsDigit(cursor.Peek())) {
        value = static_cast<uint16_t>(value * 10 + (cursor.Peek() - '0'));
        ++cursor.Index;
    }
    return value;
}

bool HasDigit(const MusicCursor& cursor) { return !cursor.AtEnd() && IsDigit(cursor.Peek()); }

// Each "." or "," makes the step half as long again.
void ReadDots(MusicCursor& cursor, uint64_t& base) {
    while (!cursor.AtEnd() && (cursor.Peek() == '.' || cursor.Peek() == ',')) {
        if (base < BaseTimeCeiling) base += base / 2;
        ++cursor.Index;
    }
}

// std::round for the non-negative times here, written out so that the
// converter needs no maths library to start (it would be its only use).
double RoundHalfUp(double x) {
    if (!(x < 4503599627370496.0)) return x;  // 2^52 and above are whole already; inf and NaN stay
    double whole = static_cast<double>(static_cast<int64_t>(x));
    return x - whole >= 0.5 ? whole + 1 : whole;
}

int CutToLongest(double ms) { return ms > LongestPauseMs ? LongestPauseMs : static_cast<int>(ms); }

void PlayNote(int entry, uint16_t length, uint64_t base) {
    // Once a key has ended the sound, notes take no time; the settings of
    // the string still count for the strings after it.
    if (SoundEndedByKey()) return;
    int full = CutToLongest(RoundHalfUp(static_cast<double>(base) / MusicSettings.Tempo / length * 240.0));
    int sounding = static_cast<int>(RoundHalfUp(MusicSettings.Articulation * static_cast<double>(full) / 8.0));
    int silent = full - sounding;
    if (entry < 1 || entry > 84) {
        // A sharp B in octave 6 or a flat C in octave 0 has no pitch: the
        // step keeps its time as a rest so the tune stays in time.
        StopTone();
        SoundPause(full);
        return;
    }
    StartTone(NoteTable[entry]);
    SoundPause(sounding);
    if (silent != 0) {
        StopTone();
        SoundPause(silent);
    }
}

int Semitone(uint8_t letter) {
    switch (letter) {
        case 'C': return 1;
        case 'D': return 3;
        case 'E': return 5;
        case 'F': return 6;
        case 'G': return 8;
        case 'A': return 10;
        default: return 12;  // 'B'
    }
}

void MusicStep(MusicCursor& cursor) {
    uint16_t length = MusicSettings.DefaultLength;
    uint64_t base = 1000;
    uint8_t c = UpperAscii(cursor.Peek());
    ++cursor.Index;
    switch (c) {
        case 'A':
        case 'B':
        case 'C':
        case 'D':
        case 'E':
        case 'F':
        case 'G': {
            int s = Semitone(c);
            uint8_t accidental = cursor.Peek();
            if (!cursor.AtEnd() && (accidental == '#' || accidental == '+')) {
                ++s;
                ++cursor.Index;
            } else if (!cursor.AtEnd() && accidental == '-') {
                --s;
                ++cursor.Index;
            }
            if (HasDigit(cursor)) {
                length = ReadNumber(cursor);
                if (length == 0) length = MusicSettings.DefaultLength;
            }
            ReadDots(cursor, base);
            PlayNote(12 * MusicSettings.Octave + s, length, base);
            return;
        }
        case 'N': {
            uint16_t n = ReadNumber(cursor);
            if (n < 1) n = 1;
            if (n > 84) n = 84;
            ReadDots(cursor, base);
            PlayNote(n, length, base);
            return;
        }
        case 'P': {
            uint16_t given = ReadNumber(cursor);
            if (given >= 1 && given <= 64) length = given;
            ReadDots(cursor, base);
            if (SoundEndedByKey()) return;
            StopTone();
            uint64_t ms = (240 / length) * (base / MusicSettings.Tempo);
            SoundPause(ms > LongestPauseMs ? LongestPauseMs : static_cast<int>(ms));
            return;
        }
        case 'L': {
            uint16_t given = ReadNumber(cursor);
            MusicSettings.DefaultLength = (given >= 1 && given <= 64) ? given : 4;
            return;
        }
        case 'T': {
            uint16_t given = ReadNumber(cursor);
            MusicSettings.Tempo = (given >= 32 && given <= 255) ? given : 120;
            return;
        }
        case 'O': {
            uint16_t given = ReadNumber(cursor);
            MusicSettings.Octave = given > 6 ? 6 : given;
            return;
        }
        case '<':
            if (MusicSettings.Octave > 0) --MusicSettings.Octave;
            return;
        case '>':
            if (MusicSettings.Octave < 6) ++MusicSettings.Octave;
            return;
        case 'M': {
            if (cursor.AtEnd()) return;
            uint8_t mode = UpperAscii(cursor.Peek());
            ++cursor.Index;
            if (mode == 'S') MusicSettings.Articulation = 6;
            if (mode == 'N') MusicSettings.Articulation = 7;
            if (mode == 'L') MusicSettings.Articulation = 8;
            return;
        }
        default: return;
    }
}

}  // namespace

void MusicStartup() { MusicSettings = MusicSettingsRecord{7, 120, 4, 3}; }

bool SoundHeard = true;

void PlayMusic(const ShortText& text) {
    if (!SoundHeard) return;
    MusicCursor cursor{text};
    while (!cursor.AtEnd()) MusicStep(cursor);
    StopTone();
}

void PlayMusicSequence(const ShortText& text, uint8_t terminator) {
    switch (HostMusicRoute()) {
        case MusicRoute::Local: PlayMusic(text); return;
        case MusicRoute::Off: return;
        case MusicRoute::Terminal: {
            // A key that ended the file's sound ends what the terminal is sent of it too.
            if (SoundEndedByKey()) return;
            std::string sequence = "\x1b[M";
            sequence.append(reinterpret_cast<const char*>(text.Bytes), text.Length);
            sequence += static_cast<char>(terminator);
            CurrentHost->SendToTerminal(sequence);
            return;
        }
    }
}

void LetKeyEndSound(bool on) {
    KeyMayEndSound = on;
    SoundEnded = false;
    if (!on) return;
    // What was typed before the playing began is in the buffer now, and
    // waits for the editor.
    TakeInput();
    RoomBeforePlaying = KeyBufferRoom();
}

bool SoundEndedByKey() {
    if (!KeyMayEndSound) return false;
    if (SoundEnded) return true;
    TakeInput();
    if (KeyBufferRoom() >= RoomBeforePlaying) return false;
    SoundEnded = true;
    StopTone();
    return true;
}

void SoundPause(int ms) {
    if (!KeyMayEndSound) {
        Pause(ms);
        return;
    }
    if (ms <= 0 || SoundEndedByKey()) return;
    // Over early when a key arrives, which then ends the sound.
    PauseUntil(ms, SoundEndedByKey);
}

}  // namespace ruzoruda

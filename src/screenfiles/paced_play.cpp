#include "screenfiles/paced_play.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <string_view>
#include <vector>

#include "interpreter/interpreter.h"
#include "interpreter/music.h"
#include "interpreter/startup.h"
#include "platform/console.h"
#include "platform/host.h"
#include "platform/keyboard.h"
#include "screenfiles/play_file.h"
#include "screenfiles/sauce.h"

namespace ruzoruda {

constexpr int BitsPerByte = 10;
constexpr uint64_t SliceMs = 10;
constexpr uint64_t UnpacedSliceBytes = 64 * 1024;
// Interpreting a slice takes microseconds; one that takes this long has
// sounded music or a bell, and that time is not the line's.
constexpr uint64_t SoundingMs = 20;

std::vector<std::string> FilesToPlay;
int PlayBaud = 0;
std::string PlayProblem;

uint64_t LineTimeMs(uint64_t bytes, int baud) {
    if (baud <= 0) return 0;
    return bytes * BitsPerByte * 1000 / static_cast<uint64_t>(baud);
}

uint64_t PacingSliceBytes(int baud) {
    if (baud <= 0) return UnpacedSliceBytes;
    return std::max<uint64_t>(1, static_cast<uint64_t>(baud) * SliceMs / (1000 * BitsPerByte));
}

namespace {

bool KeyArrived() { return !KeyBufferEmpty(); }

// Takes the whole key that ended the playing, so that none of it is left
// to be read as a command.
void TakeKey() {
    if (PopKey() == 0 && !KeyBufferEmpty()) PopKey();
}

uint64_t FileSize(const TextFile& file, uint64_t otherwise) {
    struct stat st;
    if (file.Fd >= 0 && fstat(file.Fd, &st) == 0 && S_ISREG(st.st_mode)) return static_cast<uint64_t>(st.st_size);
    return otherwise;
}

// Where the bytes come from: an open file, or bytes in memory.
struct PacedSource {
    TextFile* File = nullptr;
    std::string_view Bytes;
    size_t At = 0;
};

size_t TakeBytes(PacedSource& source, uint8_t* out, size_t want) {
    size_t got = 0;
    if (source.File) {
        for (int b; got < want && (b = ReadFileByte(*source.File)) >= 0;) out[got++] = static_cast<uint8_t>(b);
        return got;
    }
    got = std::min(want, source.Bytes.size() - source.At);
    std::memcpy(out, source.Bytes.data() + source.At, got);
    source.At += got;
    return got;
}

// size: the whole file, UINT64_MAX when unknown; picture: its bytes before
// the SAUCE trailer.
PacedEnd PlayPaced(PacedSource& source, uint64_t size, uint64_t picture, int baud) {
    picture = std::min(picture, size);
    // The line ends are settled by the first one, as in a load.
    LineFeedReturns = false;
    LineEndsOpen = true;
    LetKeyEndSound(true);
    const uint64_t slice = PacingSliceBytes(baud);
    std::vector<uint8_t> bytes(static_cast<size_t>(std::min<uint64_t>(slice, UnpacedSliceBytes)));
    const uint64_t start = CurrentHost->NowMs();
    uint64_t sounding = 0;  // time the music and bells took so far
    uint64_t sent = 0;
    PacedEnd end = PacedEnd::Played;
    while (sent < picture) {
        size_t want = static_cast<size_t>(std::min<uint64_t>(bytes.size(), picture - sent));
        size_t got = TakeBytes(source, bytes.data(), want);
        if (got == 0) break;
        uint64_t before = CurrentHost->NowMs();
        bool at_sub = InterpretUntilSub(bytes.data(), got) < got;
        uint64_t took = CurrentHost->NowMs() - before;
        if (took >= SoundingMs) sounding += took;
        sent += got;
        if (SoundEndedByKey()) {
            end = PacedEnd::KeyPressed;  // the key went to end the sound, and ends the playing
            break;
        }
        // A SUB ends the picture, as it ends a load; what follows it still
        // comes over the line.
        if (at_sub) sent = picture;
        // The deadline counts from the start, so that the waits add up to
        // the line's time however long each one took. The SAUCE trailer
        // comes over the line too but is never shown: its time is spread
        // over the picture, which is then whole when the whole file is in.
        uint64_t line_bytes =
            picture < size && size != UINT64_MAX
                ? static_cast<uint64_t>(static_cast<long double>(sent) * static_cast<long double>(size) / picture)
                : sent;
        uint64_t due = start + sounding + LineTimeMs(line_bytes, baud);
        uint64_t now = CurrentHost->NowMs();
        if (baud > 0 && now < due)
            PauseUntil(static_cast<int>(due - now), KeyArrived);
        else
            CurrentHost->Present();
        if (KeyWaitingNow()) {
            TakeKey();
            end = PacedEnd::KeyPressed;
            break;
        }
    }
    if (end == PacedEnd::Played && source.File && source.File->ReadError) end = PacedEnd::ReadFailed;
    LetKeyEndSound(false);
    LineFeedReturns = false;
    LineEndsOpen = false;
    ReturnToGround();
    return end;
}

}  // namespace

PacedEnd PlayFilePaced(TextFile& file, int baud) {
    PacedSource source;
    source.File = &file;
    // A file whose size is unknown (not a regular file) takes the time of
    // what is read of it.
    uint64_t size = FileSize(file, UINT64_MAX);
    uint64_t picture = PictureLength(file);
    return PlayPaced(source, size, picture, baud);
}

PacedEnd PlayBytesPaced(std::string_view bytes, int baud) {
    PacedSource source;
    source.Bytes = bytes;
    uint64_t picture = bytes.size();
    SauceRecord record;
    size_t tail = std::min(bytes.size(), SauceTailMax);
    if (ParseSauce(reinterpret_cast<const uint8_t*>(bytes.data() + bytes.size() - tail), tail, record))
        picture -= std::min<uint64_t>(picture, SauceTrailerSize(record));
    return PlayPaced(source, bytes.size(), picture, baud);
}

int PlayFilesMain() {
    ConsoleStartup();
    InterpreterLayerStartup();
    ClearScreenForFile();
    int code = 0;
    bool stopped = false;
    for (const std::string& name : FilesToPlay) {
        TextFile file;
        AssignFile(file, name);
        ResetFile(file);
        if (LastIoResult() != 0) {
            PlayProblem = name + ": cannot be read";
            code = 1;
            continue;
        }
        HostTitleFile(name);
        PacedEnd end = PlayFilePaced(file, PlayBaud);
        CloseFile(file);
        if (end == PacedEnd::ReadFailed) {
            PlayProblem = name + ": read error part-way through the file";
            code = 1;
        }
        if (end == PacedEnd::KeyPressed) {
            stopped = true;
            break;
        }
    }
    if (!stopped) ReadWholeKey();
    // Nothing of the picture is left behind in the user's screen.
    ConsoleAttr = 7;
    SetWindow(1, 1, ScreenWidth, ScreenHeight);
    ClearScreen();
    return code;
}

}  // namespace ruzoruda

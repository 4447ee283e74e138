// The disk operating system's services on POSIX: text files, directory
// search, the current directory, the environment, the program's own path and
// running a child program. Names typed by the user are resolved as the DOS
// file system would: "\" and "/" both separate, and each component is matched
// exactly first, then without regard to case.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/short_text.h"

namespace ruzoruda {

struct TextFile {
    std::string Name;  // as bound
    int Fd = -1;
    enum class Mode { Closed, Reading, Writing } Mode = Mode::Closed;
    // Reading.
    uint8_t Buffer[8192];
    size_t BufferPos = 0, BufferLen = 0;
    bool AtEnd = false;
    bool ReadError = false;
    // Writing: the bytes go to TempPath, which replaces TargetPath on close.
    // They are gathered in Buffer (BufferLen bytes pending) and written in
    // blocks, so callers may hand over a few bytes at a time.
    std::string TempPath, TargetPath;
    bool WriteError = false;
    uint64_t BytesWritten = 0;  // reached the temporary file so far
};

// Test hook: makes the writing of files fail the way a full disk or a
// failing device does, to try the paths that must keep earlier files whole.
// Tests set it and put WriteFaultPlan{} back afterwards.
struct WriteFaultPlan {
    int64_t FailAfterBytes = -1;  // bytes past this many in one file fail (ENOSPC); -1 = never
    bool FailSync = false;        // flushing to the device fails (EIO)
    bool FailClose = false;       // closing fails (EIO)
};
extern WriteFaultPlan WriteFaults;

// Binding touches no disk.
void AssignFile(TextFile& file, std::string_view name);
// Open for reading. LastIoResult 0 only when the file exists, is a regular
// file and can be read.
void ResetFile(TextFile& file);
// Create or truncate. The bytes are written to a temporary file beside the
// target (beside the file a symbolic link names); CloseFile puts it in place
// with the permission bits of the file it replaces. LastIoResult 0 on
// success. An existing file that may not be written is refused.
void RewriteFile(TextFile& file);

// The next byte, or -1 after the last one (or when reading failed: ReadError).
int ReadFileByte(TextFile& file);
// The next line without its line end (CR LF, LF or CR), cut to 255 bytes.
// False at the end of the file; a SUB ends the file.
bool ReadFileLine(TextFile& file, ShortText& line);
// True after the last byte or at a SUB.
bool FileEof(TextFile& file);

void WriteFileText(TextFile& file, std::string_view bytes);
void WriteFileLineEnd(TextFile& file);

// Flushes and closes. A file being written replaces its target only when
// every byte was written, flushed and closed; false when anything failed, and
// then the target is as it was and no temporary file is left. Binding,
// opening or creating a file that is still being written abandons it the
// same way.
bool CloseFile(TextFile& file);

// Code of the last open or create, 0 = success; reading it clears it.
int LastIoResult();

// Resolves a typed name against the file system (see above). Components
// that do not exist are kept as typed.
std::string ResolveDosPath(std::string_view typed);

// Directory search.
struct SearchRecord {
    uint8_t Attribute = 0;
    uint32_t Time = 0;
    uint32_t Size = 0;
    std::string Name;
    // Search state: the matching entries in name order, and the next one.
    std::vector<std::string> Matches;
    std::vector<uint8_t> MatchAttributes;
    std::vector<uint32_t> MatchSizes;
    size_t Next = 0;
};
constexpr uint8_t AttrReadOnly = 0x01, AttrHidden = 0x02, AttrSystem = 0x04, AttrVolume = 0x08,
                  AttrDirectory = 0x10, AttrArchive = 0x20;
int FindFirstEntry(std::string_view pattern, uint8_t attribute_mask, SearchRecord& record);
int FindNextEntry(SearchRecord& record);

// The absolute working directory, ending with "/" only at the root. Empty
// when it cannot be determined (it was removed under the program).
std::string GetCurrentDirectory();
bool SetCurrentDirectory(std::string_view path);

std::string GetEnvironment(std::string_view name);
// The full path of the running program file.
std::string ProgramPath();

// Runs a program with the terminal handed over, waits for it; false when it
// could not be started.
bool RunProgram(const std::string& path, const std::string& tail);

}  // namespace ruzoruda

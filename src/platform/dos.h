// The disk operating system's services on POSIX: text files, directory
// search, the current directory, the environment, the program's own path and
// running a child program. Names typed by the user are resolved as the DOS
// file system would: "\" and "/" both separate, and each component is matched
// exactly first, then without regard to case. Names here are the file
// system's (UTF-8); the save and load commands translate what the user
// typed in CP437 before they bind it (platform/dos_names.h).
#pragma once

#include <sys/types.h>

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
    // Reading: a block of the file at a time. A file is played a block at
    // a time too, and each block costs the player a few thousand
    // instructions of its own besides the read, so the blocks are large.
    static constexpr size_t BufferSize = 32 * 1024;
    uint8_t Buffer[BufferSize];
    size_t BufferPos = 0, BufferLen = 0;
    bool AtEnd = false;
    bool ReadError = false;
    // Writing: the bytes go to a temporary file beside TargetPath, which
    // takes its place on close. The temporary file has no name where the
    // file system allows (TempPath empty), so that a save cut short leaves
    // nothing behind. The bytes are gathered in Buffer (BufferLen bytes
    // pending) and written in blocks, so callers may hand over a few bytes
    // at a time.
    std::string TempPath, TargetPath;
    bool WriteError = false;
    uint64_t BytesWritten = 0;  // reached the temporary file so far
    // Set after binding, before creating: the file is given its name
    // exactly as bound, and only when nothing of that name exists (the
    // rescue). CloseFile then fails with PlaceError EEXIST.
    bool NoReplace = false;
    // The file being replaced has other hard links, an owner or group the
    // new file cannot be given, or an attribute that cannot be copied: on
    // close its bytes are rewritten in place, after a backup copy, instead
    // of a new file being renamed over (platform/dos_save_files.h).
    bool InPlace = false;
    // After closing a written file: false when the file it replaced had an
    // owner or group, or other hard links, that could not be kept.
    bool OwnerKept = true;
    int PlaceError = 0;  // errno of a failed close, 0 when none is known
    // Why creating, writing or putting the file in place failed (an errno),
    // 0 while nothing has: what a message about the failure names.
    int FailureErrno = 0;
    // Reading: how many bytes were read from the file so far, and, when
    // HashReads is set (the load command; AssignFile clears it), their hash,
    // which tells a file rewritten with its size and time put back. Other
    // readers (the converter, the control-code file) pay nothing for it.
    bool HashReads = false;
    uint64_t BytesRead = 0, ReadHash = 0;
    // Reading: the path the bound name resolved to, and why it could not
    // be opened (an errno value; EISDIR for a directory, ENODEV for a
    // device, a pipe or a socket, 0 when it opened).
    std::string OpenPath;
    int OpenError = 0;
};

// Test hook: makes the writing of files fail the way a full disk or a
// failing device does, to try the paths that must keep earlier files whole.
// Tests set it and put WriteFaultPlan{} back afterwards.
struct WriteFaultPlan {
    int64_t FailAfterBytes = -1;  // bytes past this many in one file fail (ENOSPC); -1 = never
    bool FailSync = false;        // flushing to the device fails (EIO)
    bool FailClose = false;       // closing fails (EIO)
    // A rewrite in place kills its process (SIGKILL) between writing the new
    // bytes and cutting the file to their length; only ever set in a child
    // process a test forks.
    bool KillBeforeTruncate = false;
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
// The file's buffer holds its next bytes, a block read when it had none
// left: false after the last byte or when reading failed.
bool FillFileBuffer(TextFile& file);
// Up to size bytes from offset at of an open file, without
// moving its position: the count read, 0 at the end, -1 on an error. A read
// that waits (a device, a stalled network file) gives way to a signal that
// ends the program, as ReadFileByte's do.
ssize_t ReadFileAt(const TextFile& file, void* buffer, size_t size, off_t at);

void WriteFileText(TextFile& file, std::string_view bytes);

// Flushes and closes. A file being written replaces its target only when
// every byte was written, flushed and closed; false when anything failed, and
// then the target is as it was and no temporary file is left. Binding,
// opening or creating a file that is still being written abandons it the
// same way.
bool CloseFile(TextFile& file);

// What tidying up after saves cut short had to tell the user since the
// last call (a file put back, a backup kept): one line each. Every save
// tidies its target's directory first; see platform/dos_save_files.h.
std::vector<std::string> TakeSaveNotes();
// The same tidying for dir, at start: its notes.
std::vector<std::string> RecoverCutShortSaves(const std::string& dir);

// Code of the last open or create, 0 = success; reading it clears it.
int LastIoResult();
// The codes of LastIoResult and of the directory search, as DOS numbers them.
namespace DosError {
inline constexpr int None = 0, FileNotFound = 2, PathNotFound = 3, AccessDenied = 5, NoMoreFiles = 18;
}  // namespace DosError

// Which file an open handle reads, and as it stood: enough to tell later
// whether the file under a name is still the one that was read.
struct FileIdentity {
    bool Known = false;
    std::string Path;  // absolute, links resolved
    uint64_t Device = 0, Inode = 0;
    int64_t Size = 0, ModifiedNs = 0;
    // The hash of the file's first HashedBytes bytes as they were read.
    uint64_t HashedBytes = 0, Hash = 0;
};
FileIdentity IdentityOf(const TextFile& file);         // a file open for reading
FileIdentity IdentityOfPath(const std::string& path);  // the file a path names now
// IdentityOfPath with the hash of the whole file (one that was just saved).
FileIdentity HashedIdentityOfPath(const std::string& path);
// Both known, and the same file: by path, or by device and inode.
bool SameFile(const FileIdentity& a, const FileIdentity& b);
// Same file but no longer as it was: another file under its name, another
// size or time, or other bytes where a hash of them was kept (now is the
// file open for reading).
bool ChangedSince(const FileIdentity& before, const TextFile& now);

// Resolves a typed name against the file system (see above). Components
// that do not exist are kept as typed.
std::string ResolveDosPath(std::string_view typed);

// Directory search. The entries are read from the directory one at a time,
// as the caller asks for them, in the directory's own order ("." and ".."
// wherever the directory has them), so a search holds one name however
// large the directory is. Name is the real name in the file system.
struct SearchRecord {
    uint8_t Attribute = 0;
    uint32_t Time = 0;
    uint32_t Size = 0;
    std::string Name;
    // Search state: the open directory and what is looked for in it.
    void* Directory = nullptr;  // a DIR*, closed when the search ends
    std::string DirectoryPath, Mask;
    uint8_t AttributeMask = 0;

    SearchRecord() = default;
    SearchRecord(const SearchRecord&) = delete;
    SearchRecord& operator=(const SearchRecord&) = delete;
    ~SearchRecord();
};
constexpr uint8_t AttrReadOnly = 0x01, AttrHidden = 0x02, AttrSystem = 0x04, AttrVolume = 0x08, AttrDirectory = 0x10,
                  AttrArchive = 0x20;
int FindFirstEntry(std::string_view pattern, uint8_t attribute_mask, SearchRecord& record);
int FindNextEntry(SearchRecord& record);
// Ends a search early; a search that ran to its end is ended already.
void EndSearch(SearchRecord& record);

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

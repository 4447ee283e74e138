// The files a save makes beside its target, and how a save cut short (a
// SIGKILL, a crash) is tidied up by the next one. Inside the platform: the
// file services in dos.cpp use these; the rest of the program sees only
// RecoverCutShortSaves (dos.h).
//
// Every such file is locked (flock) by the process that made it for as long
// as it lives, so another editor's save in progress is told from a leftover:
// a lock goes with its process, however that ends.
//   .ruzoruda-save-PID-N       a temporary file with a name (where a nameless
//                              one cannot be made or linked)
//   NAME.ruzoruda-backup       the whole old NAME, while NAME is rewritten in
//                              place
//   .NAME.ruzoruda-new         the whole new NAME, for the same time
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ruzoruda {

// A new locked hidden file .ruzoruda-save-PID-N in dir; its path in path.
// -1 when it cannot be made; errno says why.
int CreateSaveTemporary(const std::string& dir, std::string& path);
// Takes the lock that marks fd as a save's own file (see above).
void MarkAsSaveFile(int fd);
// The temporary file for a save into dir, locked: nameless (O_TMPFILE,
// path empty) where the file system has it and the finished file can be
// given a name through /proc/self/fd, else CreateSaveTemporary's. -1 when
// neither can be made; errno says why.
int OpenSaveTemporary(const std::string& dir, std::string& path);
// Gives a nameless temporary file a free hidden name in dir (in path), so
// that it can then be renamed over its target in one step.
bool NameSaveTemporary(int fd, std::string& path, const std::string& dir);
// Gives the finished nameless file the name path; fails with EEXIST when
// something has that name, and never replaces it.
bool LinkNameless(int fd, const std::string& path);
// Makes a rename in dir survive a crash; a directory that cannot be synced
// (some file systems refuse) is no failure.
void SyncSaveDirectory(const std::string& dir);

enum class InPlaceResult { Done, CannotOpen, Failed };
// Copies the finished new bytes (new_fd, new_size bytes; named new_path when
// not nameless, else empty) into target itself, so that its inode, and with
// it its owner, group, other links, attributes and ACL, stay. A whole copy
// of the old bytes is named NAME.ruzoruda-backup and the new bytes
// .NAME.ruzoruda-new before the target is touched; both go once the target
// is whole and on the device. A copy that fails part-way (a disk that fills
// up as the file grows) puts the old bytes back at once; a process killed
// part-way leaves the two files, and the next save in the directory (or the
// next start of the editor there) finds them: see TidySaveDirectory.
// new_path is cleared when the new bytes have taken another name. Failed
// leaves errno saying why.
InPlaceResult RewriteInPlace(int new_fd, std::string& new_path, uint64_t new_size, const std::string& target);

// After a save into dir was cut short: a target left part-rewritten is put
// back from its backup, a backup that is no longer needed is removed, one
// kept because the target has changed since is reported, and every
// temporary file whose process no longer runs is removed. What the user
// should hear is added to notes (one line each).
void TidySaveDirectory(const std::string& dir, std::vector<std::string>& notes);

// Gives the file open as to_fd exactly the extended attributes (the POSIX
// ACL among them) of the file at from. False when one could not be set.
bool CopyExtendedAttributes(const std::string& from, int to_fd);

}  // namespace ruzoruda

#include "platform/dos.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/dos_names.h"
#include "platform/terminal/terminal_modes.h"

namespace ruzoruda {

WriteFaultPlan WriteFaults;

namespace {

int IoResult = DosError::None;

std::string JoinPath(const std::string& dir, const std::string& name) {
    // dir is "" for the working directory, "/" for the root, else a path.
    return dir.empty() ? name : (dir == "/" ? "/" + name : dir + "/" + name);
}

// True when the name is the same after a trip through CP437: then its
// CP437 form stands for it faithfully, and case can be compared there.
bool FaithfulInCp437(const std::string& name) { return FileSystemName(ShownName(name)) == name; }

// The entry of directory dir that matches name: itself when it exists,
// else the first (in name order) that differs only in case, the letters of
// code page 437 included (café.ans for CAFÉ.ANS).
std::string MatchComponent(const std::string& dir, const std::string& name) {
    struct stat st;
    if (name == "." || name == ".." || lstat(JoinPath(dir, name).c_str(), &st) == 0) return name;
    // A name with bytes that have no CP437 form is matched exactly only:
    // its replacement glyphs would match any other such name.
    if (!FaithfulInCp437(name)) return name;
    DIR* d = opendir(dir.empty() ? "." : dir.c_str());
    if (!d) return name;
    std::string shown = ShownName(name);
    std::vector<std::string> candidates;
    while (dirent* e = readdir(d)) {
        std::string entry = ShownName(e->d_name);
        // Faithful in CP437, as the name itself is.
        if (SameNameNoCase(entry, shown) && FileSystemName(entry) == e->d_name) candidates.emplace_back(e->d_name);
    }
    closedir(d);
    if (candidates.empty()) return name;
    std::sort(candidates.begin(), candidates.end());
    return candidates.front();
}

bool FillBuffer(TextFile& file) {
    if (file.AtEnd || file.Fd < 0) return false;
    for (;;) {
        // An ending signal that came before (it may have ended an earlier
        // read) would not end this one.
        if (EndingSignalCaught()) {
            file.ReadError = file.AtEnd = true;
            return false;
        }
        ssize_t n = read(file.Fd, file.Buffer, sizeof file.Buffer);
        if (n > 0) {
            file.BufferPos = 0;
            file.BufferLen = static_cast<size_t>(n);
            return true;
        }
        // A read that blocks (a device, a stalled network file) gives way to
        // a signal that ends the program; other signals only interrupt it.
        if (n < 0 && errno == EINTR && !EndingSignalCaught()) continue;
        if (n < 0) file.ReadError = true;
        file.AtEnd = true;
        return false;
    }
}

// Hands bytes to the temporary file, failing where the fault plan says so.
bool WriteAll(TextFile& file, const uint8_t* data, size_t size) {
    if (WriteFaults.FailAfterBytes >= 0) {
        uint64_t limit = static_cast<uint64_t>(WriteFaults.FailAfterBytes);
        uint64_t room = file.BytesWritten < limit ? limit - file.BytesWritten : 0;
        if (room < size) {
            // Like a disk that fills up: what fits is written, then ENOSPC.
            WriteAll(file, data, static_cast<size_t>(room));
            errno = ENOSPC;
            return false;
        }
    }
    while (size > 0) {
        ssize_t n = write(file.Fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= static_cast<size_t>(n);
        file.BytesWritten += static_cast<uint64_t>(n);
    }
    return true;
}

bool FlushWriteBuffer(TextFile& file) {
    if (file.WriteError) return false;
    if (file.BufferLen > 0 && !WriteAll(file, file.Buffer, file.BufferLen)) file.WriteError = true;
    file.BufferLen = 0;
    return !file.WriteError;
}

// A file still being written is given up: its temporary file goes, the
// target stays as it was.
void AbandonWrite(TextFile& file) {
    close(file.Fd);
    if (!file.TempPath.empty()) unlink(file.TempPath.c_str());
    file.Fd = -1;
    file.BufferLen = 0;
    file.Mode = TextFile::Mode::Closed;
}

// Closes whatever the handle has open before it is bound or opened anew.
void CloseForReuse(TextFile& file) {
    if (file.Mode == TextFile::Mode::Writing)
        AbandonWrite(file);
    else if (file.Mode != TextFile::Mode::Closed)
        CloseFile(file);
}

// Makes a rename inside dir survive a crash; a directory that cannot be
// synced (some file systems refuse) does not make the save fail.
void SyncDirectory(const std::string& dir) {
    int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

constexpr const char* TempPrefix = "/.ruzoruda-save-";

// A new hidden file with a free name in dir; its path in path. -1 when it
// cannot be made; errno says why.
int CreateHiddenFile(const std::string& dir, std::string& path) {
    std::string name = dir + TempPrefix + "XXXXXX";
    std::vector<char> buffer(name.begin(), name.end());
    buffer.push_back('\0');
    int fd = mkostemp(buffer.data(), O_CLOEXEC);
    if (fd >= 0) path = buffer.data();
    return fd;
}

// The temporary file for a save into dir: nameless (O_TMPFILE) where the
// file system has it and the finished file can be given a name through
// /proc/self/fd, else a hidden name beside the target. -1 when neither can
// be made; errno says why.
int OpenTemporary(const std::string& dir, std::string& temp_path) {
    temp_path.clear();
#ifdef O_TMPFILE
    static const bool can_link_by_fd = access("/proc/self/fd", X_OK) == 0;
    if (can_link_by_fd) {
        int fd = open(dir.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
        if (fd >= 0) return fd;
        // Only "not supported here" falls back; other errors are the answer.
        if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return -1;
    }
#endif
    return CreateHiddenFile(dir, temp_path);
}

// Gives the finished nameless file the name path; fails with EEXIST when
// something has that name, and never replaces it.
bool LinkNameless(int fd, const std::string& path) {
    char proc[64];
    std::snprintf(proc, sizeof proc, "/proc/self/fd/%d", fd);
    if (linkat(AT_FDCWD, proc, AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0) return true;
    if (errno == EEXIST) return false;
#ifdef AT_EMPTY_PATH
    int saved = errno;
    if (linkat(fd, "", AT_FDCWD, path.c_str(), AT_EMPTY_PATH) == 0) return true;
    if (errno != EEXIST) errno = saved;
#endif
    return false;
}

// A free hidden name beside the target for the nameless file, so that it
// can then be renamed over the target in one step. False when none was
// found or the file could not be linked.
bool NameTheTemporary(TextFile& file) {
    static unsigned counter = 0;
    std::string dir = DirectoryOf(file.TargetPath);
    for (int attempt = 0; attempt < 100; ++attempt) {
        char tail[48];
        std::snprintf(tail, sizeof tail, "%ld%u", static_cast<long>(getpid()), ++counter);
        std::string name = dir + TempPrefix + tail;
        if (LinkNameless(file.Fd, name)) {
            file.TempPath = name;
            return true;
        }
        if (errno != EEXIST) return false;
    }
    return false;
}

bool CopyBytes(int from, int to, off_t size) {
    char block[8192];
    for (off_t at = 0; at < size;) {
        size_t want = static_cast<size_t>(std::min<off_t>(size - at, static_cast<off_t>(sizeof block)));
        ssize_t n = pread(from, block, want, at);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        for (ssize_t done = 0; done < n;) {
            ssize_t w = pwrite(to, block + done, static_cast<size_t>(n - done), at + done);
            if (w < 0 && errno == EINTR) continue;
            if (w <= 0) return false;
            done += w;
        }
        at += n;
    }
    return true;
}

enum class InPlaceResult { Done, CannotOpen, Failed };

// Copies the finished temporary file into the target's own bytes, so that
// its inode, and with it its owner, group and other links, stay. A backup
// of the old bytes is made first; when the copy fails part-way (a disk that
// fills up as the file grows), the old bytes are put back from it. Failed
// leaves errno saying why.
InPlaceResult RewriteInPlace(TextFile& file) {
    int target = open(file.TargetPath.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
    struct stat old_st;
    if (target < 0 || fstat(target, &old_st) != 0) {
        if (target >= 0) close(target);
        return InPlaceResult::CannotOpen;
    }
    std::string backup_path;
    int backup = CreateHiddenFile(DirectoryOf(file.TargetPath), backup_path);
    if (backup < 0) {
        int saved = errno;
        close(target);
        errno = saved;
        return InPlaceResult::Failed;
    }
    bool ok = CopyBytes(target, backup, old_st.st_size) && fsync(backup) == 0;
    if (ok) {
        off_t new_size = static_cast<off_t>(file.BytesWritten);
        ok = CopyBytes(file.Fd, target, new_size) && ftruncate(target, new_size) == 0 && fsync(target) == 0;
        if (!ok) {
            // What was overwritten fits again: the old bytes had that room.
            int saved = errno;
            CopyBytes(backup, target, old_st.st_size);
            if (ftruncate(target, old_st.st_size) == 0) fsync(target);
            errno = saved;
        }
    }
    int saved = errno;
    close(backup);
    unlink(backup_path.c_str());
    close(target);
    errno = saved;
    return ok ? InPlaceResult::Done : InPlaceResult::Failed;
}

// Puts the finished temporary file in its place: renamed over the target,
// or, for a file that must not replace anything, linked to its name.
bool PlaceWrittenFile(TextFile& file) {
    if (file.NoReplace) {
        bool linked;
        if (file.TempPath.empty()) {
            linked = LinkNameless(file.Fd, file.TargetPath);
        } else {
            linked = link(file.TempPath.c_str(), file.TargetPath.c_str()) == 0;
        }
        if (!linked) return false;
        SyncDirectory(DirectoryOf(file.TargetPath));
        return true;
    }
    if (file.InPlace) {
        InPlaceResult result = RewriteInPlace(file);
        if (result == InPlaceResult::Done) return true;
        if (result == InPlaceResult::Failed) return false;
        // A target that cannot be opened for rewriting is replaced after
        // all, and the user hears that its owner or links were not kept.
        file.OwnerKept = false;
    }
    if (file.TempPath.empty() && !NameTheTemporary(file)) return false;
    if (rename(file.TempPath.c_str(), file.TargetPath.c_str()) != 0) return false;
    file.TempPath.clear();  // it is the target now
    SyncDirectory(DirectoryOf(file.TargetPath));
    return true;
}

}  // namespace

void AssignFile(TextFile& file, std::string_view name) {
    CloseForReuse(file);
    file.Name = std::string(name);
    file.NoReplace = false;
}

void ResetFile(TextFile& file) {
    CloseForReuse(file);
    file.AtEnd = false;
    file.ReadError = false;
    file.BufferPos = file.BufferLen = 0;
    std::string path = ResolveDosPath(file.Name);
    file.OpenPath = path;
    file.OpenError = 0;
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        file.OpenError = errno;
        IoResult = errno == ENOENT ? DosError::FileNotFound : DosError::AccessDenied;
        return;
    }
    struct stat st;
    const int error = fstat(fd, &st) != 0 ? errno : S_ISREG(st.st_mode) ? 0 : S_ISDIR(st.st_mode) ? EISDIR : ENODEV;
    if (error != 0) {
        // Directories, devices and FIFOs are not files one can play.
        file.OpenError = error;
        close(fd);
        IoResult = DosError::FileNotFound;
        return;
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    file.Fd = fd;
    file.Mode = TextFile::Mode::Reading;
    IoResult = DosError::None;
}

void RewriteFile(TextFile& file) {
    CloseForReuse(file);
    file.WriteError = false;
    file.BufferPos = file.BufferLen = 0;
    file.BytesWritten = 0;
    file.InPlace = false;
    file.OwnerKept = true;
    file.PlaceError = 0;
    file.TempPath.clear();
    // A file that must not replace anything takes its name as it stands
    // (resolving it without regard to case could name someone else's
    // file); whether the name is free is settled when it is linked.
    std::string target = file.NoReplace ? file.Name : ResolveDosPath(file.Name);
    struct stat st;
    // Saving over a symbolic link replaces the file it names, not the link.
    if (!file.NoReplace && !target.empty() && lstat(target.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        if (char* real = realpath(target.c_str(), nullptr)) {
            target = real;
            std::free(real);
        }
    }
    bool exists = !file.NoReplace && !target.empty() && stat(target.c_str(), &st) == 0;
    if (target.empty() || (exists && !S_ISREG(st.st_mode))) {
        IoResult = DosError::AccessDenied;
        return;
    }
    // A file that exists but may not be written stays as it is.
    if (exists && access(target.c_str(), W_OK) != 0) {
        IoResult = DosError::AccessDenied;
        return;
    }
    int fd = OpenTemporary(DirectoryOf(target), file.TempPath);
    if (fd < 0) {
        IoResult = errno == ENOENT ? DosError::PathNotFound : DosError::AccessDenied;
        return;
    }
    mode_t mode = 0666;
    if (exists) {
        mode = st.st_mode & 07777;
        // The owner and group stay the file's: the new file is given them,
        // and where the system does not allow that (or other names link to
        // the same file) the old file is rewritten in place on close.
        struct stat mine;
        bool same_owner = fstat(fd, &mine) == 0 && mine.st_uid == st.st_uid && mine.st_gid == st.st_gid;
        if (st.st_nlink > 1 || (!same_owner && fchown(fd, st.st_uid, st.st_gid) != 0)) file.InPlace = true;
    } else {
        mode_t mask = umask(0);
        umask(mask);
        mode &= ~mask;
    }
    fchmod(fd, mode);
    file.Fd = fd;
    file.TargetPath = target;
    file.Mode = TextFile::Mode::Writing;
    IoResult = DosError::None;
}

ssize_t ReadFileAt(const TextFile& file, void* buffer, size_t size, off_t at) {
    if (file.Fd < 0) return -1;
    for (;;) {
        if (EndingSignalCaught()) return -1;
        ssize_t n = pread(file.Fd, buffer, size, at);
        if (n < 0 && errno == EINTR) continue;
        return n;
    }
}

int ReadFileByte(TextFile& file) {
    if (file.Mode != TextFile::Mode::Reading) return -1;
    if (file.BufferPos >= file.BufferLen && !FillBuffer(file)) return -1;
    return file.Buffer[file.BufferPos++];
}

bool FileEof(TextFile& file) {
    if (file.Mode != TextFile::Mode::Reading) return true;
    if (file.BufferPos >= file.BufferLen && !FillBuffer(file)) return true;
    return file.Buffer[file.BufferPos] == 26;
}

bool ReadFileLine(TextFile& file, ShortText& line) {
    line = ShortText();
    if (FileEof(file)) return false;
    for (;;) {
        if (FileEof(file)) return true;
        int byte = ReadFileByte(file);
        if (byte == '\n') return true;
        if (byte == '\r') {
            if (!FileEof(file) && file.Buffer[file.BufferPos] == '\n') ++file.BufferPos;
            return true;
        }
        Append(line, static_cast<uint8_t>(byte));
    }
}

void WriteFileText(TextFile& file, std::string_view bytes) {
    if (file.Mode != TextFile::Mode::Writing || file.WriteError) return;
    if (file.BufferLen + bytes.size() > sizeof file.Buffer && !FlushWriteBuffer(file)) return;
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
    if (bytes.size() >= sizeof file.Buffer) {
        if (!WriteAll(file, data, bytes.size())) file.WriteError = true;
        return;
    }
    std::memcpy(file.Buffer + file.BufferLen, data, bytes.size());
    file.BufferLen += bytes.size();
}

bool CloseFile(TextFile& file) {
    bool ok = true;
    if (file.Mode == TextFile::Mode::Reading) {
        close(file.Fd);
    } else if (file.Mode == TextFile::Mode::Writing) {
        ok = FlushWriteBuffer(file);
        if (ok && (WriteFaults.FailSync || fsync(file.Fd) != 0)) ok = false;
        if (ok && WriteFaults.FailClose) ok = false;
        // The file is put in place while it is still open: a nameless one
        // can be given a name only through its descriptor.
        if (ok && !PlaceWrittenFile(file)) {
            file.PlaceError = errno;
            ok = false;
        }
        // Its bytes are on the device already; what close says changes nothing.
        close(file.Fd);
        // A named temporary file not renamed into place has served its turn.
        if (!file.TempPath.empty()) unlink(file.TempPath.c_str());
        file.TempPath.clear();
        file.BufferLen = 0;
    }
    file.Fd = -1;
    file.Mode = TextFile::Mode::Closed;
    return ok;
}

int LastIoResult() {
    int result = IoResult;
    IoResult = DosError::None;
    return result;
}

namespace {

FileIdentity IdentityFrom(const struct stat& st, const std::string& path) {
    FileIdentity id;
    id.Known = true;
    id.Device = static_cast<uint64_t>(st.st_dev);
    id.Inode = static_cast<uint64_t>(st.st_ino);
    id.Size = static_cast<int64_t>(st.st_size);
    id.ModifiedNs = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    if (char* real = realpath(path.c_str(), nullptr)) {
        id.Path = real;
        std::free(real);
    }
    return id;
}

}  // namespace

FileIdentity IdentityOf(const TextFile& file) {
    struct stat st;
    if (file.Mode != TextFile::Mode::Reading || fstat(file.Fd, &st) != 0) return {};
    return IdentityFrom(st, file.OpenPath);
}

FileIdentity IdentityOfPath(const std::string& path) {
    struct stat st;
    if (path.empty() || stat(path.c_str(), &st) != 0) return {};
    return IdentityFrom(st, path);
}

bool SameFile(const FileIdentity& a, const FileIdentity& b) {
    if (!a.Known || !b.Known) return false;
    bool same_path = !a.Path.empty() && a.Path == b.Path;
    return same_path || (a.Device == b.Device && a.Inode == b.Inode);
}

bool ChangedSince(const FileIdentity& before, const FileIdentity& now) {
    if (!SameFile(before, now)) return false;
    bool same_inode = before.Device == now.Device && before.Inode == now.Inode;
    return !same_inode || before.Size != now.Size || before.ModifiedNs != now.ModifiedNs;
}

std::string ResolveDosPath(std::string_view typed) {
    std::string path(typed);
    // A name that exists exactly as given is that file, even when it holds
    // a "\" (the picker hands over real names whole).
    struct stat exact;
    if (!path.empty() && lstat(path.c_str(), &exact) == 0) return path;
    std::replace(path.begin(), path.end(), '\\', '/');
    if (path.empty()) return path;
    std::string resolved = path[0] == '/' ? "/" : "";
    size_t start = 0;
    while (start < path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        std::string component = path.substr(start, end - start);
        start = end + 1;
        if (component.empty()) continue;
        std::string match = MatchComponent(resolved, component);
        if (resolved.empty())
            resolved = match;
        else if (resolved == "/")
            resolved += match;
        else
            resolved += "/" + match;
    }
    if (path.size() > 1 && path.back() == '/' && resolved.back() != '/') resolved += '/';
    return resolved;
}

std::string GetCurrentDirectory() {
    char buffer[PATH_MAX];
    if (!getcwd(buffer, sizeof buffer)) return "";
    return buffer;
}

bool SetCurrentDirectory(std::string_view path) { return chdir(std::string(path).c_str()) == 0; }

std::string GetEnvironment(std::string_view name) {
    const char* value = std::getenv(std::string(name).c_str());
    return value ? value : "";
}

std::string ProgramPath() {
    char buffer[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0) return "";
    buffer[n] = '\0';
    return buffer;
}

}  // namespace ruzoruda

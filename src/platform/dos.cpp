#include "platform/dos.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/dos_names.h"
#include "platform/dos_save_files.h"
#include "platform/terminal/terminal_modes.h"

namespace ruzoruda {

WriteFaultPlan WriteFaults;

namespace {

int IoResult = DosError::None;

// FNV-1a, 64 bits: enough to tell a rewritten file from the one read.
constexpr uint64_t HashStart = 14695981039346656037ull;
uint64_t HashBytes(uint64_t hash, const uint8_t* data, size_t size) {
    for (size_t i = 0; i < size; ++i) hash = (hash ^ data[i]) * 1099511628211ull;
    return hash;
}

// Hashes up to limit bytes of fd from its start; done says how many there were.
bool HashFilePrefix(int fd, uint64_t limit, uint64_t& hash, uint64_t& done) {
    uint8_t block[65536];
    while (done < limit) {
        size_t want = static_cast<size_t>(std::min<uint64_t>(limit - done, sizeof block));
        ssize_t n = pread(fd, block, want, static_cast<off_t>(done));
        if (n < 0 && errno == EINTR && !EndingSignalCaught()) continue;
        if (n < 0) return false;
        if (n == 0) return true;
        hash = HashBytes(hash, block, static_cast<size_t>(n));
        done += static_cast<uint64_t>(n);
    }
    return true;
}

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
            if (file.HashReads) file.ReadHash = HashBytes(file.ReadHash, file.Buffer, file.BufferLen);
            file.BytesRead += file.BufferLen;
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

void NoteWriteError(TextFile& file) {
    file.WriteError = true;
    if (file.FailureErrno == 0) file.FailureErrno = errno ? errno : EIO;
}

bool FlushWriteBuffer(TextFile& file) {
    if (file.WriteError) return false;
    if (file.BufferLen > 0 && !WriteAll(file, file.Buffer, file.BufferLen)) NoteWriteError(file);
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
        SyncSaveDirectory(DirectoryOf(file.TargetPath));
        return true;
    }
    if (file.InPlace) {
        InPlaceResult result = RewriteInPlace(file.Fd, file.TempPath, file.BytesWritten, file.TargetPath);
        if (result == InPlaceResult::Done) return true;
        if (result == InPlaceResult::Failed) return false;
        // A target that cannot be opened for rewriting is replaced after
        // all, and the user hears that its owner or links were not kept.
        file.OwnerKept = false;
    }
    if (!NameSaveTemporary(file.Fd, file.TempPath, DirectoryOf(file.TargetPath))) return false;
    if (rename(file.TempPath.c_str(), file.TargetPath.c_str()) != 0) return false;
    file.TempPath.clear();  // it is the target now
    SyncSaveDirectory(DirectoryOf(file.TargetPath));
    return true;
}

}  // namespace

void AssignFile(TextFile& file, std::string_view name) {
    CloseForReuse(file);
    file.Name = std::string(name);
    file.NoReplace = false;
    file.HashReads = false;
}

void ResetFile(TextFile& file) {
    CloseForReuse(file);
    file.AtEnd = false;
    file.ReadError = false;
    file.BufferPos = file.BufferLen = 0;
    file.BytesRead = 0;
    file.ReadHash = HashStart;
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

namespace {

// The path a symbolic link finally names, followed link by link: for a
// link whose file does not exist yet (dangling) too, so that saving through
// it creates that file and keeps the link.
std::string FollowLinks(std::string path) {
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st;
        if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
        std::vector<char> buffer(static_cast<size_t>(st.st_size > 0 ? st.st_size : PATH_MAX) + 1);
        ssize_t n = readlink(path.c_str(), buffer.data(), buffer.size());
        if (n <= 0 || static_cast<size_t>(n) >= buffer.size()) return path;
        std::string to(buffer.data(), static_cast<size_t>(n));
        path = to[0] == '/' ? to : (path.find('/') == std::string::npos ? to : DirectoryOf(path) + "/" + to);
    }
    return path;  // a loop: creating the file fails and says so
}

void RefuseCreate(TextFile& file, int error, int dos_error) {
    file.FailureErrno = error;
    IoResult = dos_error;
}

std::vector<std::string> SaveNotes;

}  // namespace

void RewriteFile(TextFile& file) {
    CloseForReuse(file);
    file.WriteError = false;
    file.BufferPos = file.BufferLen = 0;
    file.BytesWritten = 0;
    file.InPlace = false;
    file.OwnerKept = true;
    file.PlaceError = 0;
    file.FailureErrno = 0;
    file.TempPath.clear();
    // A file that must not replace anything takes its name as it stands
    // (resolving it without regard to case could name someone else's
    // file); whether the name is free is settled when it is linked.
    std::string target = file.NoReplace ? file.Name : ResolveDosPath(file.Name);
    struct stat st;
    // Saving over a symbolic link replaces the file it names, not the link;
    // a link to a file not yet there creates it.
    if (!file.NoReplace && !target.empty() && lstat(target.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        if (char* real = realpath(target.c_str(), nullptr)) {
            target = real;
            std::free(real);
        } else {
            target = FollowLinks(target);
        }
    }
    if (target.empty()) return RefuseCreate(file, ENOENT, DosError::AccessDenied);
    // A save cut short in this directory is tidied up before this one.
    if (!file.NoReplace) TidySaveDirectory(DirectoryOf(target), SaveNotes);
    bool exists = !file.NoReplace && lstat(target.c_str(), &st) == 0;
    if (exists && S_ISLNK(st.st_mode)) return RefuseCreate(file, ELOOP, DosError::AccessDenied);
    if (exists && !S_ISREG(st.st_mode))
        return RefuseCreate(file, S_ISDIR(st.st_mode) ? EISDIR : EINVAL, DosError::AccessDenied);
    // A file that exists but may not be written stays as it is.
    if (exists && access(target.c_str(), W_OK) != 0) return RefuseCreate(file, errno, DosError::AccessDenied);
    int fd = OpenSaveTemporary(DirectoryOf(target), file.TempPath);
    if (fd < 0) return RefuseCreate(file, errno, errno == ENOENT ? DosError::PathNotFound : DosError::AccessDenied);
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
    // So do its extended attributes and ACL (set after the mode, whose
    // group bits an ACL keeps as its mask); where one cannot be copied
    // the file keeps them all by being rewritten in place.
    if (exists && !file.InPlace && !CopyExtendedAttributes(target, fd)) file.InPlace = true;
    file.Fd = fd;
    file.TargetPath = target;
    file.Mode = TextFile::Mode::Writing;
    IoResult = DosError::None;
}

std::vector<std::string> TakeSaveNotes() {
    std::vector<std::string> notes;
    notes.swap(SaveNotes);
    return notes;
}

std::vector<std::string> RecoverCutShortSaves(const std::string& dir) {
    TidySaveDirectory(dir, SaveNotes);
    return TakeSaveNotes();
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

bool FillFileBuffer(TextFile& file) {
    return file.Mode == TextFile::Mode::Reading && (file.BufferPos < file.BufferLen || FillBuffer(file));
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
        if (!WriteAll(file, data, bytes.size())) NoteWriteError(file);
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
        if (ok && (WriteFaults.FailSync || WriteFaults.FailClose)) {
            errno = EIO;
            NoteWriteError(file);
            ok = false;
        }
        if (ok && fsync(file.Fd) != 0) {
            NoteWriteError(file);
            ok = false;
        }
        // The file is put in place while it is still open: a nameless one
        // can be given a name only through its descriptor.
        if (ok && !PlaceWrittenFile(file)) {
            file.PlaceError = errno;
            NoteWriteError(file);
            ok = false;
        }
        // A writer that gave up (WriteError set from outside) says nothing more.
        if (!ok && file.FailureErrno == 0) file.FailureErrno = EIO;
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
    FileIdentity id = IdentityFrom(st, file.OpenPath);
    id.HashedBytes = file.HashReads ? file.BytesRead : 0;
    id.Hash = file.ReadHash;
    return id;
}

FileIdentity HashedIdentityOfPath(const std::string& path) {
    FileIdentity id = IdentityOfPath(path);
    int fd = id.Known ? open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC) : -1;
    if (fd < 0) return id;
    uint64_t hash = HashStart, done = 0;
    if (HashFilePrefix(fd, static_cast<uint64_t>(id.Size), hash, done) && done == static_cast<uint64_t>(id.Size)) {
        id.HashedBytes = done;
        id.Hash = hash;
    }
    close(fd);
    return id;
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

bool ChangedSince(const FileIdentity& before, const TextFile& file) {
    FileIdentity now = IdentityOf(file);
    if (!SameFile(before, now)) return false;
    bool same_inode = before.Device == now.Device && before.Inode == now.Inode;
    if (!same_inode || before.Size != now.Size || before.ModifiedNs != now.ModifiedNs) return true;
    if (before.HashedBytes == 0) return false;
    uint64_t hash = HashStart, done = 0;
    return !HashFilePrefix(file.Fd, before.HashedBytes, hash, done) || done != before.HashedBytes ||
           hash != before.Hash;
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

#include "platform/dos_save_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/dos.h"
#include "platform/dos_names.h"

namespace ruzoruda {

namespace {

constexpr const char* TemporaryPrefix = ".ruzoruda-save-";
constexpr const char* BackupSuffix = ".ruzoruda-backup";
constexpr const char* NewSuffix = ".ruzoruda-new";

std::string InDirectory(const std::string& dir, const std::string& name) {
    return dir == "/" ? "/" + name : dir + "/" + name;
}

bool EndsWith(const std::string& s, const char* tail) {
    size_t n = std::strlen(tail);
    return s.size() > n && s.compare(s.size() - n, n, tail) == 0;
}

std::string BackupName(const std::string& name) { return name + BackupSuffix; }
std::string NewBytesName(const std::string& name) { return "." + name + NewSuffix; }

// The name as the user knows it: without "./" for the working directory.
std::string Shown(const std::string& dir, const std::string& name) {
    return dir == "." ? name : InDirectory(dir, name);
}

std::string NextTemporaryName(const std::string& dir) {
    static unsigned counter = 0;
    char tail[48];
    std::snprintf(tail, sizeof tail, "%ld-%u", static_cast<long>(getpid()), ++counter);
    return InDirectory(dir, std::string(TemporaryPrefix) + tail);
}

// Gives a finished file (nameless when path is empty, else named path) the
// name to, never replacing anything there; path is empty afterwards.
bool GiveName(int fd, std::string& path, const std::string& to) {
    if (path.empty()) return LinkNameless(fd, to);
    if (link(path.c_str(), to.c_str()) != 0) return false;
    unlink(path.c_str());
    path.clear();
    return true;
}

bool CopyRange(int from, int to, off_t size) {
    char block[65536];
    for (off_t at = 0; at < size;) {
        size_t want = static_cast<size_t>(std::min<off_t>(size - at, static_cast<off_t>(sizeof block)));
        ssize_t n = pread(from, block, want, at);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = EIO;  // the file is shorter than it was
            return false;
        }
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

// Makes fd exactly the size bytes of from: copied, cut, on the device.
bool CopyWhole(int from, int to, off_t size) {
    return CopyRange(from, to, size) && ftruncate(to, size) == 0 && fsync(to) == 0;
}

off_t SizeOf(int fd) {
    struct stat st;
    return fstat(fd, &st) == 0 ? st.st_size : -1;
}

// What a target found beside a backup holds.
enum class TargetState { AsOld, AsNew, Between, Other };

// AsOld or AsNew when it is whole; Between when it is what a rewrite in
// place (or the putting back after one) leaves when cut short: every byte
// the old or the new one at its place, its length between theirs.
TargetState StateOf(int target, int old_fd, int new_fd) {
    off_t length = SizeOf(target), old_size = SizeOf(old_fd), new_size = new_fd >= 0 ? SizeOf(new_fd) : -1;
    if (length < 0 || old_size < 0) return TargetState::Other;
    bool as_old = length == old_size, as_new = new_fd >= 0 && length == new_size;
    bool between = new_fd >= 0 && length >= std::min(old_size, new_size) && length <= std::max(old_size, new_size);
    constexpr size_t Block = 65536;
    std::vector<unsigned char> t(Block), o(Block), n(Block);
    for (off_t at = 0; at < length && (as_old || as_new || between); at += static_cast<off_t>(Block)) {
        size_t want = static_cast<size_t>(std::min<off_t>(length - at, static_cast<off_t>(Block)));
        size_t old_have =
            at < old_size ? static_cast<size_t>(std::min<off_t>(old_size - at, static_cast<off_t>(want))) : 0;
        size_t new_have =
            at < new_size ? static_cast<size_t>(std::min<off_t>(new_size - at, static_cast<off_t>(want))) : 0;
        if (pread(target, t.data(), want, at) != static_cast<ssize_t>(want) ||
            (old_have && pread(old_fd, o.data(), old_have, at) != static_cast<ssize_t>(old_have)) ||
            (new_have && pread(new_fd, n.data(), new_have, at) != static_cast<ssize_t>(new_have)))
            return TargetState::Other;
        for (size_t i = 0; i < want; ++i) {
            bool is_old = i < old_have && t[i] == o[i], is_new = i < new_have && t[i] == n[i];
            as_old = as_old && is_old;
            as_new = as_new && is_new;
            between = between && (is_old || is_new);
        }
    }
    if (as_old) return TargetState::AsOld;
    if (as_new) return TargetState::AsNew;
    return between ? TargetState::Between : TargetState::Other;
}

// Opens a save's file and takes its lock: -1 when it is not there, is not
// a plain file, or its process still holds it.
int OpenUnheld(const std::string& path) {
    int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat st, now;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0 || fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ||
        lstat(path.c_str(), &now) != 0 || now.st_ino != st.st_ino || now.st_dev != st.st_dev) {
        close(fd);
        return -1;
    }
    return fd;
}

// The backup of name left in dir by a save that did not finish.
void RecoverTarget(const std::string& dir, const std::string& name, std::vector<std::string>& notes) {
    const std::string backup_path = InDirectory(dir, BackupName(name));
    const std::string new_path = InDirectory(dir, NewBytesName(name));
    int old_fd = OpenUnheld(backup_path);
    if (old_fd < 0) return;  // its save is under way, or it is gone
    // In a directory where anyone may make files but only owners remove
    // them (sticky, as /tmp), a backup another user made could put their
    // bytes into a file of ours: only our own are acted on there.
    struct stat backup_st, dir_st;
    fstat(old_fd, &backup_st);
    if (backup_st.st_uid != geteuid() && (stat(dir.c_str(), &dir_st) != 0 || (dir_st.st_mode & S_ISVTX))) {
        close(old_fd);
        return;
    }
    int new_fd = OpenUnheld(new_path);
    struct stat new_st;
    if (new_fd >= 0 && (fstat(new_fd, &new_st) != 0 || new_st.st_uid != backup_st.st_uid)) {
        close(new_fd);  // not the new bytes of the save that made the backup
        new_fd = -1;
    }
    int target = open(InDirectory(dir, name).c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    struct stat st;
    if (target >= 0 && (fstat(target, &st) != 0 || !S_ISREG(st.st_mode))) {
        close(target);
        target = -1;
    }
    TargetState state = target >= 0 ? StateOf(target, old_fd, new_fd) : TargetState::Other;
    bool keep_backup = false;
    if (state == TargetState::Between) {
        if (CopyWhole(old_fd, target, SizeOf(old_fd))) {
            notes.push_back(Shown(dir, name) + " was put back as it was before a save that was cut short");
        } else {
            keep_backup = true;
            notes.push_back(
                Shown(dir, name + BackupSuffix) + " holds " + name +
                " as it was before a save that was cut short (it could not be put back: " + std::strerror(errno) + ")");
        }
    } else if (state == TargetState::Other) {
        keep_backup = true;
        notes.push_back(Shown(dir, name + BackupSuffix) + " holds " + name +
                        " as it was before a save that was cut short (" + name +
                        (target >= 0 ? " has changed since)" : " is gone)"));
    }
    if (new_fd >= 0) unlink(new_path.c_str());
    if (!keep_backup) unlink(backup_path.c_str());
    if (target >= 0) close(target);
    if (new_fd >= 0) close(new_fd);
    close(old_fd);
}

bool ProcessRuns(const std::string& name) {
    // .ruzoruda-save-PID-N; a name of another form has no process to ask.
    const char* digits = name.c_str() + std::strlen(TemporaryPrefix);
    char* end = nullptr;
    long pid = std::strtol(digits, &end, 10);
    if (end == digits || *end != '-' || pid <= 0) return false;
    if (kill(static_cast<pid_t>(pid), 0) != 0 && errno != EPERM) return false;
    // A save killed a moment ago still answers kill until its parent has
    // waited for it (a zombie): it runs no more, and its file is left over.
    char path[32];
    std::snprintf(path, sizeof path, "/proc/%ld/stat", pid);
    FILE* stat_file = std::fopen(path, "re");
    if (!stat_file) return true;  // no /proc to ask: kill's answer stands
    char line[512];
    size_t got = std::fread(line, 1, sizeof line - 1, stat_file);
    std::fclose(stat_file);
    line[got] = '\0';
    // "PID (COMMAND) STATE ...": the command may hold blanks and brackets.
    const char* close_bracket = std::strrchr(line, ')');
    if (!close_bracket || close_bracket[1] != ' ') return true;
    return close_bracket[2] != 'Z' && close_bracket[2] != 'X';
}

void RemoveIfLeftOver(const std::string& path) {
    int fd = OpenUnheld(path);
    if (fd < 0) return;
    unlink(path.c_str());
    close(fd);
}

// The old bytes whole, on the device, under the backup's name: -1 when
// that could not be done (errno says why).
int MakeBackup(int target, off_t size, const std::string& dir, const std::string& backup_path) {
    std::string temp_path;
    int fd = OpenSaveTemporary(dir, temp_path);
    if (fd < 0) return -1;
    if (CopyRange(target, fd, size) && fsync(fd) == 0 && GiveName(fd, temp_path, backup_path)) return fd;
    int saved = errno;
    if (!temp_path.empty()) unlink(temp_path.c_str());
    close(fd);
    errno = saved == EEXIST ? EBUSY : saved;  // another save of this file is under way
    return -1;
}

std::vector<std::string> AttributeNames(ssize_t (*list)(const void*, char*, size_t), const void* of, bool& ok) {
    std::vector<std::string> names;
    ok = true;
    for (int attempt = 0; attempt < 4; ++attempt) {
        ssize_t size = list(of, nullptr, 0);
        if (size < 0) {
            ok = errno == ENOTSUP;  // a file system without them: there are none
            return names;
        }
        std::vector<char> buffer(static_cast<size_t>(size) + 1);
        ssize_t got = list(of, buffer.data(), buffer.size());
        if (got < 0 && errno == ERANGE) continue;  // grew meanwhile
        if (got < 0) {
            ok = false;
            return names;
        }
        for (ssize_t at = 0; at < got;) {
            std::string name(buffer.data() + at);
            at += static_cast<ssize_t>(name.size()) + 1;
            if (!name.empty()) names.push_back(name);
        }
        return names;
    }
    ok = false;
    return names;
}

}  // namespace

void MarkAsSaveFile(int fd) { flock(fd, LOCK_EX | LOCK_NB); }

int CreateSaveTemporary(const std::string& dir, std::string& path) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = NextTemporaryName(dir);
        int fd = open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0) {
            MarkAsSaveFile(fd);
            path = name;
            return fd;
        }
        if (errno != EEXIST) return -1;
    }
    return -1;
}

int OpenSaveTemporary(const std::string& dir, std::string& path) {
    path.clear();
#ifdef O_TMPFILE
    static const bool can_link_by_fd = access("/proc/self/fd", X_OK) == 0;
    if (can_link_by_fd) {
        int fd = open(dir.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
        if (fd >= 0) {
            MarkAsSaveFile(fd);
            return fd;
        }
        // Only "not supported here" falls back; other errors are the answer.
        if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return -1;
    }
#endif
    return CreateSaveTemporary(dir, path);
}

bool NameSaveTemporary(int fd, std::string& path, const std::string& dir) {
    if (!path.empty()) return true;
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = NextTemporaryName(dir);
        if (LinkNameless(fd, name)) {
            path = name;
            return true;
        }
        if (errno != EEXIST) return false;
    }
    return false;
}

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

void SyncSaveDirectory(const std::string& dir) {
    int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

InPlaceResult RewriteInPlace(int new_fd, std::string& new_path, uint64_t new_size, const std::string& target_path) {
    int target = open(target_path.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
    struct stat old_st;
    if (target < 0 || fstat(target, &old_st) != 0) {
        if (target >= 0) close(target);
        return InPlaceResult::CannotOpen;
    }
    const std::string dir = DirectoryOf(target_path);
    const std::string name = target_path.substr(target_path.rfind('/') + 1);
    const std::string backup_path = InDirectory(dir, BackupName(name));
    const std::string new_name = InDirectory(dir, NewBytesName(name));
    auto fail = [&](int error) {
        close(target);
        errno = error;
        return InPlaceResult::Failed;
    };
    if (name.size() + std::strlen(BackupSuffix) + 1 > NAME_MAX) return fail(ENAMETOOLONG);
    // First the new bytes under their name, then the old ones: a backup
    // found later always has the new bytes beside it, so that the next save
    // can tell a target left part-rewritten from one changed since.
    if (!GiveName(new_fd, new_path, new_name)) return fail(errno == EEXIST ? EBUSY : errno);
    int backup = MakeBackup(target, old_st.st_size, dir, backup_path);
    if (backup < 0) {
        int saved = errno;
        unlink(new_name.c_str());
        return fail(saved);
    }
    SyncSaveDirectory(dir);

    const off_t size = static_cast<off_t>(new_size);
    bool ok = CopyRange(new_fd, target, size);
    if (WriteFaults.KillBeforeTruncate) raise(SIGKILL);
    ok = ok && ftruncate(target, size) == 0 && fsync(target) == 0;
    int saved = errno;
    bool put_back = ok;
    if (!ok) {
        // What was overwritten fits again: the old bytes had that room.
        put_back = CopyWhole(backup, target, old_st.st_size);
    }
    // Once the target is whole the two copies go; a target that could not
    // be put back keeps them, for the next save to try again.
    if (put_back) {
        unlink(backup_path.c_str());
        unlink(new_name.c_str());
        SyncSaveDirectory(dir);
    }
    close(backup);
    close(target);
    errno = saved;
    return ok ? InPlaceResult::Done : InPlaceResult::Failed;
}

void TidySaveDirectory(const std::string& dir, std::vector<std::string>& notes) {
    DIR* d = opendir(dir.c_str());
    if (!d) return;
    std::vector<std::string> targets, new_files, temporaries;
    while (dirent* e = readdir(d)) {
        std::string name = e->d_name;
        if (EndsWith(name, BackupSuffix))
            targets.push_back(name.substr(0, name.size() - std::strlen(BackupSuffix)));
        else if (name[0] == '.' && EndsWith(name, NewSuffix))
            new_files.push_back(name);
        else if (name.rfind(TemporaryPrefix, 0) == 0)
            temporaries.push_back(name);
    }
    closedir(d);
    if (targets.empty() && new_files.empty() && temporaries.empty()) return;
    std::sort(targets.begin(), targets.end());
    for (const std::string& name : targets) RecoverTarget(dir, name, notes);
    // New bytes with no backup beside them: the target was not yet touched.
    for (const std::string& name : new_files) RemoveIfLeftOver(InDirectory(dir, name));
    for (const std::string& name : temporaries)
        if (!ProcessRuns(name)) RemoveIfLeftOver(InDirectory(dir, name));
    SyncSaveDirectory(dir);
}

bool CopyExtendedAttributes(const std::string& from, int to_fd) {
    bool ok_from = true, ok_to = true;
    std::vector<std::string> wanted =
        AttributeNames([](const void* p, char* b, size_t n) { return listxattr(static_cast<const char*>(p), b, n); },
                       from.c_str(), ok_from);
    std::vector<std::string> present = AttributeNames(
        [](const void* p, char* b, size_t n) { return flistxattr(*static_cast<const int*>(p), b, n); }, &to_fd, ok_to);
    if (!ok_from || !ok_to) return false;
    // What the new file was given and the old one has not (an ACL from the
    // directory's default) goes first.
    for (const std::string& name : present)
        if (std::find(wanted.begin(), wanted.end(), name) == wanted.end() && fremovexattr(to_fd, name.c_str()) != 0)
            return false;
    for (const std::string& name : wanted) {
        std::vector<char> value;
        ssize_t size = -1;
        for (int attempt = 0; attempt < 4; ++attempt) {
            size = getxattr(from.c_str(), name.c_str(), nullptr, 0);
            if (size < 0) return false;
            value.resize(static_cast<size_t>(size) + 1);
            size = getxattr(from.c_str(), name.c_str(), value.data(), value.size());
            if (size >= 0 || errno != ERANGE) break;
        }
        if (size < 0 || fsetxattr(to_fd, name.c_str(), value.data(), static_cast<size_t>(size), 0) != 0) return false;
    }
    return true;
}

}  // namespace ruzoruda

#include "platform/dos.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/terminal_modes.h"

namespace ruzoruda {

WriteFaultPlan WriteFaults;

namespace {

int IoResult = 0;

bool EqualNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
        if (x >= 'a' && x <= 'z') x -= 32;
        if (y >= 'a' && y <= 'z') y -= 32;
        if (x != y) return false;
    }
    return true;
}

// The entry of directory dir that matches name: itself when it exists,
// else the first (in name order) that differs only in case.
std::string MatchComponent(const std::string& dir, const std::string& name) {
    std::string full = dir.empty() ? name : (dir == "/" ? "/" + name : dir + "/" + name);
    // dir is "" for the working directory, "/" for the root, else a path.
    struct stat st;
    if (name == "." || name == ".." || lstat(full.c_str(), &st) == 0) return name;
    DIR* d = opendir(dir.empty() ? "." : dir.c_str());
    if (!d) return name;
    std::vector<std::string> candidates;
    while (dirent* e = readdir(d))
        if (EqualNoCase(e->d_name, name)) candidates.emplace_back(e->d_name);
    closedir(d);
    if (candidates.empty()) return name;
    std::sort(candidates.begin(), candidates.end());
    return candidates.front();
}

std::string DirectoryOf(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

bool FillBuffer(TextFile& file) {
    if (file.AtEnd || file.Fd < 0) return false;
    for (;;) {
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
    unlink(file.TempPath.c_str());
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

}  // namespace

void AssignFile(TextFile& file, std::string_view name) {
    CloseForReuse(file);
    file.Name = std::string(name);
}

void ResetFile(TextFile& file) {
    CloseForReuse(file);
    file.AtEnd = false;
    file.ReadError = false;
    file.BufferPos = file.BufferLen = 0;
    std::string path = ResolveDosPath(file.Name);
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        IoResult = errno == ENOENT ? 2 : 5;
        return;
    }
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        // Directories, devices and FIFOs are not files one can play.
        close(fd);
        IoResult = 2;
        return;
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    file.Fd = fd;
    file.Mode = TextFile::Mode::Reading;
    IoResult = 0;
}

void RewriteFile(TextFile& file) {
    CloseForReuse(file);
    file.WriteError = false;
    file.BufferPos = file.BufferLen = 0;
    file.BytesWritten = 0;
    std::string target = ResolveDosPath(file.Name);
    struct stat st;
    // Saving over a symbolic link replaces the file it names, not the link.
    if (!target.empty() && lstat(target.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        if (char* real = realpath(target.c_str(), nullptr)) {
            target = real;
            std::free(real);
        }
    }
    bool exists = !target.empty() && stat(target.c_str(), &st) == 0;
    if (target.empty() || (exists && !S_ISREG(st.st_mode))) {
        IoResult = 5;
        return;
    }
    // A file that exists but may not be written stays as it is.
    if (exists && access(target.c_str(), W_OK) != 0) {
        IoResult = 5;
        return;
    }
    std::string temp = DirectoryOf(target) + "/.ruzoruda-save-XXXXXX";
    std::vector<char> name(temp.begin(), temp.end());
    name.push_back('\0');
    int fd = mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) {
        IoResult = errno == ENOENT ? 3 : 5;
        return;
    }
    mode_t mode = 0666;
    if (exists) {
        mode = st.st_mode & 07777;
    } else {
        mode_t mask = umask(0);
        umask(mask);
        mode &= ~mask;
    }
    fchmod(fd, mode);
    file.Fd = fd;
    file.TempPath = name.data();
    file.TargetPath = target;
    file.Mode = TextFile::Mode::Writing;
    IoResult = 0;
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

void WriteFileLineEnd(TextFile& file) { WriteFileText(file, "\r\n"); }

bool CloseFile(TextFile& file) {
    bool ok = true;
    if (file.Mode == TextFile::Mode::Reading) {
        close(file.Fd);
    } else if (file.Mode == TextFile::Mode::Writing) {
        ok = FlushWriteBuffer(file);
        if (ok && (WriteFaults.FailSync || fsync(file.Fd) != 0)) ok = false;
        if (close(file.Fd) != 0 || WriteFaults.FailClose) ok = false;
        if (ok && rename(file.TempPath.c_str(), file.TargetPath.c_str()) != 0) ok = false;
        if (ok)
            SyncDirectory(DirectoryOf(file.TargetPath));
        else
            unlink(file.TempPath.c_str());
        file.BufferLen = 0;
    }
    file.Fd = -1;
    file.Mode = TextFile::Mode::Closed;
    return ok;
}

int LastIoResult() {
    int result = IoResult;
    IoResult = 0;
    return result;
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

// Directory search with the DOS rules on a POSIX directory.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>

#include "platform/dos.h"
#include "platform/dos_names.h"

namespace ruzoruda {

namespace {

// Matches a DOS pattern: "*" matches any run, "?" any one character, and
// "*.*" matches every name, with or without a dot. Case does not matter.
// Both are CP437, so that "?" stands for one character of the name as shown.
bool PatternMatches(std::string_view pattern, std::string_view name) {
    if (pattern == "*.*" || pattern == "*") return true;
    size_t p = 0, n = 0, star = std::string_view::npos, mark = 0;
    while (n < name.size()) {
        if (p < pattern.size() &&
            (pattern[p] == '?' || SameCharNoCase(static_cast<uint8_t>(pattern[p]), static_cast<uint8_t>(name[n])))) {
            ++p;
            ++n;
        } else if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            mark = n;
        } else if (star != std::string_view::npos) {
            p = star + 1;
            n = ++mark;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    // "NAME.*" also matches NAME without an extension, as DOS has it.
    if (p + 2 == pattern.size() && pattern[p] == '.' && pattern[p + 1] == '*') return true;
    if (p + 1 == pattern.size() && pattern[p] == '.') return true;
    return p == pattern.size();
}

bool IsDirectoryPath(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The directory to search and the mask of the names in it, in CP437 as the
// names are matched (so that "?" is one character, however many bytes). A
// directory part that exists exactly as given is taken as it stands: the
// picker passes real paths, whose names may hold a "\" or letters of either
// case. Any other is resolved as a typed name.
void SplitPattern(std::string_view pattern, std::string& dir, std::string& mask) {
    std::string raw(pattern);
    size_t slash = raw.rfind('/');
    if (slash != std::string::npos) {
        std::string given = slash == 0 ? "/" : raw.substr(0, slash);
        std::string rest = raw.substr(slash + 1);
        if (rest.find('\\') == std::string::npos && IsDirectoryPath(given)) {
            dir = given;
            mask = ShownName(rest);
            return;
        }
    }
    std::string full = ResolveDosPath(pattern);
    dir = DirectoryOf(full);
    mask = ShownName(full.substr(full.rfind('/') == std::string::npos ? 0 : full.rfind('/') + 1));
}

}  // namespace

SearchRecord::~SearchRecord() { EndSearch(*this); }

void EndSearch(SearchRecord& record) {
    if (record.Directory) closedir(static_cast<DIR*>(record.Directory));
    record.Directory = nullptr;
}

int FindFirstEntry(std::string_view pattern, uint8_t attribute_mask, SearchRecord& record) {
    EndSearch(record);
    std::string dir, mask;
    SplitPattern(pattern, dir, mask);
    DIR* d = opendir(dir.c_str());
    if (!d) return DosError::PathNotFound;
    record.Directory = d;
    record.DirectoryPath = dir;
    record.Mask = mask;
    record.AttributeMask = attribute_mask;
    return FindNextEntry(record);
}

int FindNextEntry(SearchRecord& record) {
    auto* d = static_cast<DIR*>(record.Directory);
    if (!d) return DosError::NoMoreFiles;
    const std::string& dir = record.DirectoryPath;
    bool at_root = dir == "/";
    while (dirent* e = readdir(d)) {
        std::string name = e->d_name;
        if (name == ".." && at_root) continue;
        bool dots = name == "." || name == "..";
        if (!dots && !PatternMatches(record.Mask, ShownName(name))) continue;
        std::string path = at_root ? "/" + name : dir + "/" + name;
        struct stat st;
        if (stat(path.c_str(), &st) != 0) continue;
        uint8_t attr = 0;
        if (!dots && name[0] == '.') attr |= AttrHidden;
        if (S_ISDIR(st.st_mode)) {
            attr |= AttrDirectory;
        } else if (!S_ISREG(st.st_mode)) {
            attr |= AttrSystem;
        } else if (access(path.c_str(), W_OK) != 0) {
            attr |= AttrReadOnly;
        }
        // DOS returns ordinary files always, and hidden, system and directory
        // entries only when the mask asks for them.
        uint8_t special = attr & (AttrHidden | AttrSystem | AttrDirectory);
        if ((special & ~record.AttributeMask) != 0) continue;
        record.Name = name;
        record.Attribute = attr;
        record.Size = st.st_size > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(st.st_size);
        return 0;
    }
    EndSearch(record);
    return DosError::NoMoreFiles;
}

}  // namespace ruzoruda

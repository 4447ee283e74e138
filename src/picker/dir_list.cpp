#include "picker/dir_list.h"

#include <algorithm>
#include <new>

#include "platform/dos.h"
#include "platform/dos_names.h"
#include "platform/host.h"
#include "toolkit/direct_writes.h"

namespace ruzoruda {

std::string ListDirectory;
ShortText ListMask;
DirEntryList EntryList;
bool OutOfMemory = false;
int EntryLimit = MaxEntries;

namespace {

constexpr char Separator = '/';

// One entry of a search pass, its name in the pass's own store.
struct Found {
    uint32_t Start;
    uint8_t Length;
    uint8_t Attribute;
};

// What one pass has read: the entries that may still be among the first,
// and their names.
struct PassList {
    std::vector<Found> Entries;
    std::string Names;
    std::string_view Name(const Found& f) const { return std::string_view(Names).substr(f.Start, f.Length); }
};

// ".." first, then name order, byte by byte.
bool SortsBefore(std::string_view a, std::string_view b) {
    if (b == "..") return false;
    return a == ".." || a < b;
}

// Keeps the first `room` entries of the pass in name order (sorted when
// `sorted`) and counts the others as left out. The names kept are copied
// into a fresh store, so that what is dropped no longer takes memory.
void KeepFirst(PassList& pass, size_t room, bool sorted) {
    auto before = [&pass](const Found& a, const Found& b) { return SortsBefore(pass.Name(a), pass.Name(b)); };
    if (pass.Entries.size() > room) {
        std::nth_element(pass.Entries.begin(), pass.Entries.begin() + static_cast<long>(room), pass.Entries.end(),
                         before);
        EntryList.LeftOut += static_cast<long>(pass.Entries.size() - room);
        pass.Entries.resize(room);
    }
    if (sorted) std::sort(pass.Entries.begin(), pass.Entries.end(), before);
    std::string names;
    names.reserve(pass.Names.size());
    for (Found& f : pass.Entries) {
        uint32_t start = static_cast<uint32_t>(names.size());
        names += pass.Name(f);
        f.Start = start;
    }
    pass.Names.swap(names);
}

bool Accepted(const SearchRecord& record, bool subdirectory_pass) {
    // Only plain directories, so that one that is also hidden or a system
    // entry stays out.
    if (subdirectory_pass && record.Attribute != AttrDirectory) return false;
    if (record.Name == ".") return false;
    // Names longer than a text can hold cannot be opened through one.
    return !record.Name.empty() && record.Name.size() <= 255;
}

// Adds the pass's entries, sorted, to the end of EntryList, each with its
// shown form when that differs from the real name.
void AppendPass(const PassList& pass) {
    for (const Found& f : pass.Entries) {
        std::string_view name = pass.Name(f);
        std::string shown = ShownName(name);
        DirEntry entry{};
        entry.NameStart = static_cast<uint32_t>(EntryList.Names.size());
        entry.NameLength = f.Length;
        entry.Attribute = f.Attribute;
        EntryList.Names += name;
        if (shown != name) {
            entry.ShownLength = static_cast<uint8_t>(std::min<size_t>(shown.size(), 255));
            EntryList.Names.append(shown, 0, entry.ShownLength);
        }
        EntryList.Entries.push_back(entry);
        ++EntryList.Count;
    }
}

void SearchPass(const std::string& pattern, uint8_t attribute_mask, bool subdirectory_pass) {
    PutCells(3, 2, 0x8F, "Reading files");
    if (CurrentHost) CurrentHost->Present();  // a large directory takes a while
    size_t room = static_cast<size_t>(std::max(0, EntryLimit - EntryList.Count));
    // Pruned back to `room` whenever it holds half as many again: the
    // memory a pass takes is bounded by the limit, not by the directory.
    size_t prune_at = std::max<size_t>(room + room / 2, 64);
    PassList pass;
    SearchRecord record;
    if (FindFirstEntry(pattern, attribute_mask, record) != 0) return;
    do {
        if (!Accepted(record, subdirectory_pass)) continue;
        if (room == 0) {
            ++EntryList.LeftOut;
            continue;
        }
        pass.Entries.push_back(
            {static_cast<uint32_t>(pass.Names.size()), static_cast<uint8_t>(record.Name.size()), record.Attribute});
        pass.Names += record.Name;
        if (pass.Entries.size() >= prune_at) KeepFirst(pass, room, false);
    } while (FindNextEntry(record) == 0);
    KeepFirst(pass, room, true);
    AppendPass(pass);
}

// The components of an absolute path, empty ones (from "//" or the ends) left out.
std::vector<std::string_view> Components(std::string_view path) {
    std::vector<std::string_view> parts;
    size_t i = 0;
    while (i < path.size()) {
        size_t end = path.find(Separator, i);
        if (end == std::string_view::npos) end = path.size();
        if (end > i) parts.push_back(path.substr(i, end - i));
        i = end + 1;
    }
    return parts;
}

// The path of target from base, both absolute: "../" for each component of
// base beyond what the two share, then the rest of target.
std::string RelativePath(std::string_view base, std::string_view target) {
    std::vector<std::string_view> from = Components(base), to = Components(target);
    size_t shared = 0;
    while (shared < from.size() && shared < to.size() && from[shared] == to[shared]) ++shared;
    std::string path;
    for (size_t i = shared; i < from.size(); ++i) path += "../";
    for (size_t i = shared; i < to.size(); ++i) {
        if (i > shared) path += Separator;
        path += to[i];
    }
    return path;
}

}  // namespace

void DirListStartup() {
    FreeEntryList();
    ListDirectory.clear();
    ListMask = ShortText();
    OutOfMemory = false;
}

void FreeEntryList() {
    // Given back at once: a list of a huge directory should not stay
    // reserved while the page is drawn.
    EntryList = DirEntryList{};
}

std::string AddBackslash(std::string_view text) {
    std::string result(text);
    if (result.empty() || result.back() != Separator) result += Separator;
    return result;
}

std::string StripBackslash(std::string_view text) {
    if (!text.empty() && text.back() == Separator) text.remove_suffix(1);
    return std::string(text);
}

std::string ParentPath(std::string_view directory) {
    std::string stripped = StripBackslash(directory);
    size_t last = stripped.rfind(Separator);
    if (last == std::string::npos) return std::string(1, Separator);
    return stripped.substr(0, last + 1);
}

std::string SubdirPath(std::string_view name) { return AddBackslash(ListDirectory + std::string(name)); }

ShortText ChosenFileName(std::string_view name) {
    std::string full = ListDirectory + std::string(name);
    if (full.size() <= 255) return ShortText(full);
    std::string here = GetCurrentDirectory();
    if (here.empty()) return {};
    std::string relative = RelativePath(here, full);
    if (relative.size() > 255) return {};
    return ShortText(relative);
}

void ScanDirectory() {
    FreeEntryList();
    OutOfMemory = false;
    try {
        // The subdirectories always with "*.*", whatever the mask.
        SearchPass(ListDirectory + "*.*", AttrDirectory, true);
        // Ordinary files: the read-only and archive bits of the mask add
        // nothing, so no directories, hidden or system entries come back.
        SearchPass(ListDirectory + ListMask.Str(), AttrReadOnly | AttrArchive, false);
    } catch (const std::bad_alloc&) {
        // Only a system out of memory gets here; the picker says so.
        FreeEntryList();
        OutOfMemory = true;
    }
}

const DirEntry* EntryAt(int i) {
    if (i < 1 || i > EntryList.Count) return nullptr;
    return &EntryList.Entries[static_cast<size_t>(i - 1)];
}

ShortText EntryName(int i) {
    const DirEntry* entry = EntryAt(i);
    if (!entry) return {};
    return ShortText(std::string_view(EntryList.Names).substr(entry->NameStart, entry->NameLength));
}

ShortText EntryShownName(int i) {
    const DirEntry* entry = EntryAt(i);
    if (!entry) return {};
    std::string_view names(EntryList.Names);
    if (entry->ShownLength == 0) return ShortText(names.substr(entry->NameStart, entry->NameLength));
    return ShortText(names.substr(entry->NameStart + entry->NameLength, entry->ShownLength));
}

ShortText EntryCell(int i) {
    ShortText shown = EntryShownName(i);
    ShortText cell(" ");
    Append(cell, LeftJustify(shown, 12, ' '));
    Append(cell, shown.Length > 12 ? CutMark : uint8_t{' '});
    return cell;
}

uint8_t EntryAttribute(int i) {
    const DirEntry* entry = EntryAt(i);
    return entry ? entry->Attribute : 0;
}

ShortText ShownPath(const ShortText& path) { return ShortText(ShownName(path.View())); }

bool IsDirectory(uint8_t attribute) { return (attribute & AttrDirectory) != 0; }

}  // namespace ruzoruda

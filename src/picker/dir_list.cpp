#include "picker/dir_list.h"

#include <cstddef>
#include <cstring>
#include <string>

#include "platform/dos.h"
#include "platform/dos_names.h"
#include "platform/memory_pool.h"
#include "toolkit/direct_writes.h"

namespace ruzoruda {

ShortText ListDirectory;
ShortText ListMask;
DirEntryList EntryList;
bool OutOfMemory = false;

namespace {

constexpr uint8_t Separator = '/';
constexpr size_t NameOffset = offsetof(DirEntry, ShownLength) + 1;

// The pool the list was taken from (see DirListStartup).
unsigned long ListGeneration = 0;

// The entry last looked up: drawing a page asks for the entries in order,
// so each lookup walks on from the one before instead of from the head.
int CachedNumber = 0;
const DirEntry* CachedEntry = nullptr;

// A search needs room for at least two ordinary entries to start.
constexpr size_t TypicalNameLength = 12;

// The last entry before the pass under way; its entries are sorted after it.
DirEntry* PassStart = nullptr;

// ".." first, then name order, byte by byte.
bool SortsBefore(std::string_view a, const DirEntry* entry) {
    std::string_view b(reinterpret_cast<const char*>(EntryNameBytes(entry)), entry->NameLength);
    if (b == "..") return false;
    return a == ".." || a < b;
}

// Adds the entry in its sorted place among the entries of this pass. The
// shown form is stored only when it differs from the real name.
void InsertEntry(const std::string& name, const std::string& shown, uint8_t attribute) {
    size_t shown_length = shown == name ? 0 : shown.size();
    auto* entry = static_cast<DirEntry*>(PoolAllocate(EntrySize(name.size(), shown_length)));
    if (!entry) {
        OutOfMemory = true;
        return;
    }
    entry->Next = nullptr;
    entry->Attribute = attribute;
    entry->NameLength = static_cast<uint8_t>(name.size());
    entry->ShownLength = static_cast<uint8_t>(shown_length);
    uint8_t* bytes = reinterpret_cast<uint8_t*>(entry) + NameOffset;
    std::memcpy(bytes, name.data(), name.size());
    std::memcpy(bytes + name.size(), shown.data(), shown_length);

    DirEntry* before = PassStart;
    DirEntry* after = PassStart ? PassStart->Next : EntryList.First;
    while (after && !SortsBefore(name, after)) {
        before = after;
        after = after->Next;
    }
    entry->Next = after;
    if (before)
        before->Next = entry;
    else
        EntryList.First = entry;
    if (!after) EntryList.Last = entry;
    ++EntryList.Count;
    CachedNumber = 0;
    CachedEntry = nullptr;
    ListGeneration = PoolGeneration();
}

// Offers one entry the search found; false when the list can take no more.
bool OfferEntry(const SearchRecord& record, bool subdirectory_pass) {
    if (subdirectory_pass && record.Attribute != AttrDirectory) return true;
    if (record.Name == ".") return true;
    // Names longer than a text can hold cannot be opened through one.
    if (record.Name.empty() || record.Name.size() > 255) return true;
    std::string shown = ShownName(record.Name);
    size_t shown_length = shown == record.Name ? 0 : shown.size();
    if (EntryList.Count >= MaxEntries || PoolLargestFree() < EntrySize(record.Name.size(), shown_length)) {
        OutOfMemory = true;
        return false;
    }
    InsertEntry(record.Name, shown, record.Attribute);
    return !OutOfMemory;
}

void SearchPass(const ShortText& pattern, uint8_t attribute_mask, bool subdirectory_pass) {
    if (PoolLargestFree() < 2 * EntrySize(TypicalNameLength)) {
        OutOfMemory = true;
        return;
    }
    PutCells(3, 2, 0x8F, "Reading files");
    PassStart = EntryList.Last;
    SearchRecord record;
    if (FindFirstEntry(pattern.View(), attribute_mask, record) != 0) return;
    if (!OfferEntry(record, subdirectory_pass)) return;
    while (!OutOfMemory && FindNextEntry(record) == 0)
        if (!OfferEntry(record, subdirectory_pass)) return;
}

}  // namespace

size_t EntrySize(size_t name_length, size_t shown_length) {
    size_t size = NameOffset + name_length + shown_length;
    return size < sizeof(DirEntry) ? sizeof(DirEntry) : size;
}

void DirListStartup() {
    if (ListGeneration == PoolGeneration())
        FreeEntryList();
    else
        EntryList = DirEntryList{};
    ListDirectory = ShortText();
    ListMask = ShortText();
    OutOfMemory = false;
}

void FreeEntryList() {
    DirEntry* entry = EntryList.First;
    EntryList = DirEntryList{};
    CachedNumber = 0;
    CachedEntry = nullptr;
    if (ListGeneration != PoolGeneration()) return;
    while (entry) {
        DirEntry* next = entry->Next;
        PoolFree(entry);
        entry = next;
    }
}

ShortText AddBackslash(const ShortText& text) {
    if (text.Length > 0 && text[text.Length - 1] == Separator) return text;
    ShortText result = text;
    Append(result, Separator);
    return result;
}

ShortText StripBackslash(const ShortText& text) {
    if (text.Length == 0 || text[text.Length - 1] != Separator) return text;
    ShortText result = text;
    --result.Length;
    return result;
}

ShortText ParentPath(const ShortText& directory) {
    ShortText stripped = StripBackslash(directory);
    int last = -1;
    for (int i = 0; i < stripped.Length; ++i)
        if (stripped[i] == Separator) last = i;
    if (last < 0) return CharText(Separator);
    ShortText result = stripped;
    result.Length = static_cast<uint8_t>(last + 1);
    return result;
}

ShortText SubdirPath(const ShortText& name) { return AddBackslash(ListDirectory + name); }

bool PathFits(const ShortText& directory, const ShortText& name, int extra) {
    return directory.Length + name.Length + extra <= 255;
}

void ScanDirectory() {
    FreeEntryList();
    OutOfMemory = false;
    // The subdirectories always with "*.*", whatever the mask; only plain
    // directories, so one that is also hidden or a system entry stays out.
    SearchPass(ListDirectory + ShortText("*.*"), AttrDirectory, true);
    // Ordinary files: the read-only and archive bits of the mask add
    // nothing, so no directories, hidden or system entries come back.
    if (!OutOfMemory) SearchPass(ListDirectory + ListMask, AttrReadOnly | AttrArchive, false);
}

const DirEntry* EntryAt(int i) {
    if (i < 1 || i > EntryList.Count) return nullptr;
    int number = 1;
    const DirEntry* entry = EntryList.First;
    if (CachedEntry && CachedNumber <= i) {
        number = CachedNumber;
        entry = CachedEntry;
    }
    while (entry && number < i) {
        entry = entry->Next;
        ++number;
    }
    CachedNumber = number;
    CachedEntry = entry;
    return entry;
}

const uint8_t* EntryNameBytes(const DirEntry* entry) { return reinterpret_cast<const uint8_t*>(entry) + NameOffset; }

ShortText EntryName(int i) {
    const DirEntry* entry = EntryAt(i);
    if (!entry) return {};
    return ShortText(std::string_view(reinterpret_cast<const char*>(EntryNameBytes(entry)), entry->NameLength));
}

ShortText EntryShownName(int i) {
    const DirEntry* entry = EntryAt(i);
    if (!entry) return {};
    const char* bytes = reinterpret_cast<const char*>(EntryNameBytes(entry));
    if (entry->ShownLength == 0) return ShortText(std::string_view(bytes, entry->NameLength));
    return ShortText(std::string_view(bytes + entry->NameLength, entry->ShownLength));
}

ShortText EntryCell(int i) {
    ShortText cell(" ");
    Append(cell, LeftJustify(EntryShownName(i), 12, ' '));
    Append(cell, uint8_t{' '});
    return cell;
}

uint8_t EntryAttribute(int i) {
    const DirEntry* entry = EntryAt(i);
    return entry ? entry->Attribute : 0;
}

ShortText ShownPath(const ShortText& path) { return ShortText(ShownName(path.View())); }

bool IsDirectory(uint8_t attribute) { return (attribute & AttrDirectory) != 0; }

}  // namespace ruzoruda

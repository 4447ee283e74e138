#include "picker/dir_list.h"

#include <cstddef>
#include <cstring>
#include <string>

#include "platform/dos.h"
#include "platform/memory_pool.h"
#include "toolkit/direct_writes.h"

namespace ruzoruda {

ShortText ListDirectory;
ShortText ListMask;
DirEntryList EntryList;
bool OutOfMemory = false;

namespace {

constexpr uint8_t Separator = '/';
constexpr size_t NameOffset = offsetof(DirEntry, NameLength) + 1;

// The pool the list was taken from (see DirListStartup).
unsigned long ListGeneration = 0;

// The entry last looked up: drawing a page asks for the entries in order,
// so each lookup walks on from the one before instead of from the head.
int CachedNumber = 0;
const DirEntry* CachedEntry = nullptr;

// A search needs room for at least two ordinary entries to start.
constexpr size_t TypicalNameLength = 12;

void AppendEntry(const std::string& name, uint8_t attribute) {
    auto* entry = static_cast<DirEntry*>(PoolAllocate(EntrySize(name.size())));
    if (!entry) {
        OutOfMemory = true;
        return;
    }
    entry->Next = nullptr;
    entry->Attribute = attribute;
    entry->NameLength = static_cast<uint8_t>(name.size());
    std::memcpy(reinterpret_cast<uint8_t*>(entry) + NameOffset, name.data(), name.size());
    if (EntryList.Last)
        EntryList.Last->Next = entry;
    else
        EntryList.First = entry;
    EntryList.Last = entry;
    ++EntryList.Count;
    ListGeneration = PoolGeneration();
}

// Offers one entry the search found; false when the list can take no more.
bool OfferEntry(const SearchRecord& record, bool subdirectory_pass) {
    if (subdirectory_pass && record.Attribute != AttrDirectory) return true;
    if (record.Name == ".") return true;
    // Names longer than a text can hold cannot be opened through one.
    if (record.Name.empty() || record.Name.size() > 255) return true;
    if (EntryList.Count >= MaxEntries || PoolLargestFree() < EntrySize(record.Name.size())) {
        OutOfMemory = true;
        return false;
    }
    AppendEntry(record.Name, record.Attribute);
    return !OutOfMemory;
}

void SearchPass(const ShortText& pattern, uint8_t attribute_mask, bool subdirectory_pass) {
    if (PoolLargestFree() < 2 * EntrySize(TypicalNameLength)) {
        OutOfMemory = true;
        return;
    }
    PutCells(3, 2, 0x8F, "Reading files");
    SearchRecord record;
    if (FindFirstEntry(pattern.View(), attribute_mask, record) != 0) return;
    if (!OfferEntry(record, subdirectory_pass)) return;
    while (!OutOfMemory && FindNextEntry(record) == 0)
        if (!OfferEntry(record, subdirectory_pass)) return;
}

}  // namespace

size_t EntrySize(size_t name_length) {
    size_t size = NameOffset + name_length;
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

ShortText EntryCell(int i) {
    ShortText cell(" ");
    Append(cell, LeftJustify(EntryName(i), 12, ' '));
    Append(cell, uint8_t{' '});
    return cell;
}

uint8_t EntryAttribute(int i) {
    const DirEntry* entry = EntryAt(i);
    return entry ? entry->Attribute : 0;
}

bool IsDirectory(uint8_t attribute) { return (attribute & AttrDirectory) != 0; }

}  // namespace ruzoruda

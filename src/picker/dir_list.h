// What the picker screen works on: the directory being listed and its file
// mask, the scan that reads that directory into a list of entries, the text
// shown for an entry, and the path arithmetic for walking the tree. Nothing
// here changes the process's working directory; only path texts are built.
//
// Directories are written with "/" as their separator and always end with
// one: "/" for the root, "/home/art/" below it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/short_text.h"

namespace ruzoruda {

// One listed item, a pool allocation of its own. The name is the real name,
// kept whole, so entries differ in size: NameLength bytes of it follow the
// fixed fields (see EntryNameBytes).
struct DirEntry {
    DirEntry* Next;
    uint8_t Attribute;  // as the directory search returned it
    uint8_t NameLength;
};

struct DirEntryList {
    DirEntry* First = nullptr;
    DirEntry* Last = nullptr;
    uint16_t Count = 0;
};

extern ShortText ListDirectory;  // ends with "/"
extern ShortText ListMask;       // no directory part; the load command passes "*.*"
extern DirEntryList EntryList;   // numbered from 1 in reading order
extern bool OutOfMemory;         // the last scan ran short of pool memory

// The most entries one list holds; a directory with more is listed up to
// here as if memory had run short.
constexpr uint16_t MaxEntries = 32767;

// Start values; a list left over from a pool that has since been reset is
// dropped, never freed into the new one.
void DirListStartup();
void FreeEntryList();

// The pool bytes one entry with a name of the given length takes.
size_t EntrySize(size_t name_length);

ShortText AddBackslash(const ShortText& text);
ShortText StripBackslash(const ShortText& text);
ShortText ParentPath(const ShortText& directory);
ShortText SubdirPath(const ShortText& name);
// False when directory + name + "/" would not fit in a text: such a path
// would be cut, and the cut path names some other place.
bool PathFits(const ShortText& directory, const ShortText& name, int extra = 1);

// Frees EntryList and reads ListDirectory into it afresh: its
// subdirectories, ".." among them, then the files ListMask matches. May set
// OutOfMemory. Shows "Reading files" on the picker's first list row while
// it reads.
void ScanDirectory();

// Entry number i (1..Count), or nullptr.
const DirEntry* EntryAt(int i);
const uint8_t* EntryNameBytes(const DirEntry* entry);
ShortText EntryName(int i);
// The 14 characters shown for the entry: a blank, the name left-justified
// in 12 (cut after 12), a blank.
ShortText EntryCell(int i);
uint8_t EntryAttribute(int i);
bool IsDirectory(uint8_t attribute);

}  // namespace ruzoruda

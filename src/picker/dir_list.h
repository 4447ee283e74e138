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

// One listed item, a pool allocation of its own. The name is the real name
// in the file system, kept whole, so entries differ in size: NameLength
// bytes of it follow the fixed fields (see EntryNameBytes), then, when the
// name looks different in CP437 (it is UTF-8 beyond ASCII, or not valid
// UTF-8), the ShownLength bytes of what is shown for it.
struct DirEntry {
    DirEntry* Next;
    uint8_t Attribute;  // as the directory search returned it
    uint8_t NameLength;
    uint8_t ShownLength;  // 0: shown as the real name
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

// The pool bytes one entry with a name of the given length takes (and the
// length of its shown form, when that is stored).
size_t EntrySize(size_t name_length, size_t shown_length = 0);

ShortText AddBackslash(const ShortText& text);
ShortText StripBackslash(const ShortText& text);
ShortText ParentPath(const ShortText& directory);
ShortText SubdirPath(const ShortText& name);
// False when directory + name + "/" would not fit in a text: such a path
// would be cut, and the cut path names some other place.
bool PathFits(const ShortText& directory, const ShortText& name, int extra = 1);

// Frees EntryList and reads ListDirectory into it afresh: its
// subdirectories, ".." among them, then the files ListMask matches, each
// group in name order. Entries are read only as the pool takes them, so
// that memory stays within the pool however large the directory is; when
// it runs short, OutOfMemory is set and the list holds, sorted, the
// entries read by then. Shows "Reading files" on the picker's first list
// row while it reads.
void ScanDirectory();

// Entry number i (1..Count), or nullptr.
const DirEntry* EntryAt(int i);
const uint8_t* EntryNameBytes(const DirEntry* entry);
// The real name, for building paths: ListDirectory and the chosen file's
// full name are in the file system's own bytes.
ShortText EntryName(int i);
// The name as it is shown, in CP437.
ShortText EntryShownName(int i);
// The 14 characters shown for the entry: a blank, the shown name
// left-justified in 12 (cut after 12), a blank.
ShortText EntryCell(int i);
// A path in the file system's bytes (ListDirectory, a chosen file) as it
// is shown, in CP437.
ShortText ShownPath(const ShortText& path);
uint8_t EntryAttribute(int i);
bool IsDirectory(uint8_t attribute);

}  // namespace ruzoruda

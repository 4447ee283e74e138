// What the picker screen works on: the directory being listed and its file
// mask, the scan that reads that directory into a list of entries, the text
// shown for an entry, and the path arithmetic for walking the tree. Nothing
// here changes the process's working directory; only paths are built.
//
// Directories are written with "/" as their separator and always end with
// one: "/" for the root, "/home/art/" below it. The directory is a string of
// any length, since a working directory may be longer than a text holds;
// the chosen file's name is made to fit one (ChosenFileName).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/short_text.h"

namespace ruzoruda {

// One listed item. The name is the real name in the file system, kept
// whole, in EntryList.Names from NameStart: NameLength bytes of it, then,
// when the name looks different in CP437 (it is UTF-8 beyond ASCII, or not
// valid UTF-8), the ShownLength bytes of what is shown for it.
struct DirEntry {
    uint32_t NameStart;
    uint8_t NameLength;
    uint8_t ShownLength;  // 0: shown as the real name
    uint8_t Attribute;    // as the directory search returned it
};

// The list lives outside the memory pool: a directory's size is the user's
// affair, and the pool's 20,000 bytes would hold a few hundred names.
struct DirEntryList {
    std::vector<DirEntry> Entries;
    std::string Names;
    int Count = 0;
    long LeftOut = 0;  // entries the directory has beyond EntryLimit, not listed
};

extern std::string ListDirectory;  // ends with "/"
extern ShortText ListMask;         // no directory part; the load command passes "*.*"
extern DirEntryList EntryList;     // numbered from 1: subdirectories, then files, each in name order
extern bool OutOfMemory;           // the last scan could not get the memory for its list

// The most entries one list holds: beyond it the list holds the first
// entries in its order, and LeftOut counts the rest. EntryLimit is
// MaxEntries but in tests.
constexpr int MaxEntries = 200000;
extern int EntryLimit;

// Start values.
void DirListStartup();
void FreeEntryList();

std::string AddBackslash(std::string_view text);
std::string StripBackslash(std::string_view text);
std::string ParentPath(std::string_view directory);
std::string SubdirPath(std::string_view name);

// The file name handed back for a chosen entry, made to fit a text: the
// full path when it fits, else the path from the working directory
// (ListDirectory lies under it when the working directory's own path was
// too long). Empty when neither fits.
ShortText ChosenFileName(std::string_view name);

// Frees EntryList and reads ListDirectory into it afresh: its
// subdirectories, ".." first among them, then the files ListMask matches,
// each group in name order (byte by byte). Every entry is read, so that the
// order is the names' whatever the directory's own order; only the first
// EntryLimit are kept. Shows "Reading files" on the picker's first list row
// while it reads.
void ScanDirectory();

// Entry number i (1..Count), or nullptr.
const DirEntry* EntryAt(int i);
// The real name, for building paths: ListDirectory and the chosen file's
// full name are in the file system's own bytes.
ShortText EntryName(int i);
// The name as it is shown, in CP437.
ShortText EntryShownName(int i);
// The 14 characters shown for the entry: a blank, the shown name
// left-justified in 12, and a blank, or CutMark when the name goes on past
// the twelve.
constexpr uint8_t CutMark = 0x10;  // a right-pointing triangle
ShortText EntryCell(int i);
// A path in the file system's bytes (ListDirectory, a chosen file) as it
// is shown, in CP437.
ShortText ShownPath(const ShortText& path);
uint8_t EntryAttribute(int i);
bool IsDirectory(uint8_t attribute);

}  // namespace ruzoruda

// The SAUCE record: the 128-byte trailer after a screen file's SUB that
// names its title, author, group and date, with an optional block of
// comment lines before it. Read when a screen is loaded, kept with the page,
// written back when the page is saved.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos.h"

namespace ruzoruda {

constexpr size_t SauceRecordSize = 128;
constexpr size_t SauceCommentLineSize = 64;
constexpr size_t SauceMaxComments = 255;
// The most a trailer can take at a file's end: the comment block's "COMNT",
// 255 comment lines and the record.
constexpr size_t SauceTailMax = 5 + SauceMaxComments * SauceCommentLineSize + SauceRecordSize;

constexpr size_t SauceTitleSize = 35, SauceAuthorSize = 20, SauceGroupSize = 20, SauceFontSize = 22;

// Character-stream file types.
constexpr uint8_t SauceCharacterData = 1;
constexpr uint8_t SauceAsciiFile = 0, SauceAnsiFile = 1, SauceAvatarFile = 5;

// Bit 0 of Flags: iCE colours (the blink bit selects a bright background).
// Bits 1-2: letter spacing, 1 = 8 pixels, 2 = 9 pixels, 0 = not given.
constexpr uint8_t SauceIceColors = 0x01;

// Texts are CP437 bytes without their padding.
struct SauceRecord {
    std::string Version = "00";
    std::string Title, Author, Group;
    std::string Date;  // CCYYMMDD as stored (not checked)
    uint32_t FileSize = 0;
    uint8_t DataType = SauceCharacterData;
    uint8_t FileType = SauceAnsiFile;
    uint16_t TInfo[4] = {80, 0, 0, 0};
    uint8_t Flags = 0;
    std::string FontName;
    std::vector<std::string> Comments;

    bool operator==(const SauceRecord&) const = default;
};

// The record in the last bytes of a file: tail holds the file's last
// tail_size bytes (all of them when the file is shorter than SauceTailMax).
// False when there is no record, or it is damaged: then record is unchanged.
// A comment block whose count does not match a "COMNT" in the tail is left
// out; nothing read from the record is trusted beyond its own 128 bytes.
bool ParseSauce(const uint8_t* tail, size_t tail_size, SauceRecord& record);

// Reads the record at the end of an open file without moving its read
// position. False when there is none (or the file cannot be read there).
// A record counts when a SUB comes right before its trailer, or, without
// the SUB, when its FileSize is the length of the bytes before the trailer.
bool ReadSauce(const TextFile& file, SauceRecord& record);

// The bytes a read record takes at a file's end: the record and, when it
// has comments, their block (the SUB before them not counted).
uint64_t SauceTrailerSize(const SauceRecord& record);

// The bytes that follow a file's content: SUB, the comment block when there
// are comments (at most 255) and the record, texts cut to their fields.
std::string SauceTrailer(const SauceRecord& record);

// Today as CCYYMMDD, in local time.
std::string SauceToday();

// The letter spacing the flags give: 8, 9, or 0 when none is given.
int SauceLetterSpacing(uint8_t flags);

}  // namespace ruzoruda

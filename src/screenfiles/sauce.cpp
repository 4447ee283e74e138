#include "screenfiles/sauce.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>

namespace ruzoruda {

namespace {

constexpr uint8_t Sub = 26;

// Offsets in the 128-byte record.
constexpr size_t VersionAt = 5, TitleAt = 7, AuthorAt = 42, GroupAt = 62, DateAt = 82, FileSizeAt = 90, DataTypeAt = 94,
                 FileTypeAt = 95, TInfoAt = 96, CommentsAt = 104, FlagsAt = 105, FontAt = 106;
constexpr size_t DateSize = 8;

uint16_t Little16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
uint32_t Little32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

void PutLittle(std::string& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// A padded text field: up to its first NUL, without trailing blanks.
std::string FieldText(const uint8_t* p, size_t size) {
    size_t length = 0;
    while (length < size && p[length] != 0) ++length;
    while (length > 0 && p[length - 1] == ' ') --length;
    return std::string(reinterpret_cast<const char*>(p), length);
}

void PutField(std::string& out, std::string_view text, size_t size, char pad) {
    std::string_view cut = text.substr(0, std::min(text.size(), size));
    out += cut;
    out.append(size - cut.size(), pad);
}

}  // namespace

bool ParseSauce(const uint8_t* tail, size_t tail_size, SauceRecord& record) {
    if (tail == nullptr || tail_size < SauceRecordSize) return false;
    const size_t record_at = tail_size - SauceRecordSize;
    const uint8_t* r = tail + record_at;
    if (std::memcmp(r, "SAUCE", 5) != 0) return false;

    SauceRecord read;
    read.Version.assign(reinterpret_cast<const char*>(r + VersionAt), 2);
    read.Title = FieldText(r + TitleAt, SauceTitleSize);
    read.Author = FieldText(r + AuthorAt, SauceAuthorSize);
    read.Group = FieldText(r + GroupAt, SauceGroupSize);
    read.Date = FieldText(r + DateAt, DateSize);
    read.FileSize = Little32(r + FileSizeAt);
    read.DataType = r[DataTypeAt];
    read.FileType = r[FileTypeAt];
    for (int i = 0; i < 4; ++i) read.TInfo[i] = Little16(r + TInfoAt + 2 * i);
    read.Flags = r[FlagsAt];
    read.FontName = FieldText(r + FontAt, SauceFontSize);

    // The comment count is believed only when the whole block it promises
    // lies inside the tail and starts with its mark.
    const size_t count = r[CommentsAt];
    const size_t block = 5 + count * SauceCommentLineSize;
    if (count > 0 && block <= record_at) {
        const uint8_t* b = tail + (record_at - block);
        if (std::memcmp(b, "COMNT", 5) == 0)
            for (size_t i = 0; i < count; ++i)
                read.Comments.push_back(FieldText(b + 5 + i * SauceCommentLineSize, SauceCommentLineSize));
    }
    record = std::move(read);
    return true;
}

bool ReadSauce(const TextFile& file, SauceRecord& record) {
    struct stat st;
    if (file.Fd < 0 || fstat(file.Fd, &st) != 0 || !S_ISREG(st.st_mode)) return false;
    if (st.st_size < static_cast<off_t>(SauceRecordSize)) return false;
    // The last 128 bytes first: most files have no record, and reading the
    // longest trailer there could be (16 KB) would cost them a copy for
    // nothing. A record's comment block, when it has one, is read after.
    auto read_tail = [&](std::vector<uint8_t>& tail, size_t want) {
        tail.resize(want);
        const off_t from = st.st_size - static_cast<off_t>(want);
        for (size_t got = 0; got < want;) {
            ssize_t n = ReadFileAt(file, tail.data() + got, want - got, from + static_cast<off_t>(got));
            if (n <= 0) return false;  // an error, or the file shrank under us
            got += static_cast<size_t>(n);
        }
        return true;
    };
    std::vector<uint8_t> tail;
    if (!read_tail(tail, SauceRecordSize) || std::memcmp(tail.data(), "SAUCE", 5) != 0) return false;
    const size_t comments = tail[CommentsAt];
    if (comments > 0) {
        const uint64_t whole = SauceRecordSize + 5 + comments * SauceCommentLineSize;
        if (!read_tail(tail, static_cast<size_t>(std::min<uint64_t>(static_cast<uint64_t>(st.st_size), whole))))
            return false;
    }
    const size_t got = tail.size();
    const off_t from = st.st_size - static_cast<off_t>(got);
    SauceRecord read;
    if (!ParseSauce(tail.data(), got, read)) return false;
    // A record right after a SUB is the file's trailer, as the format has it.
    // One without its SUB is believed only when it gives the size of what
    // comes before it: a picture's text can spell "SAUCE" at just the wrong
    // place, but hardly its own length in binary as well.
    const uint64_t content = static_cast<uint64_t>(st.st_size) - SauceTrailerSize(read);
    bool after_sub = false;
    if (content > 0) {
        uint8_t before = 0;
        const off_t at = static_cast<off_t>(content - 1);
        if (at >= from)
            before = tail[static_cast<size_t>(at - from)];
        else if (ReadFileAt(file, &before, 1, at) != 1)
            return false;
        after_sub = before == Sub;
    }
    if (!after_sub && read.FileSize != content) return false;
    record = std::move(read);
    return true;
}

uint64_t SauceTrailerSize(const SauceRecord& record) {
    return SauceRecordSize + (record.Comments.empty() ? 0 : 5 + record.Comments.size() * SauceCommentLineSize);
}

std::string SauceTrailer(const SauceRecord& record) {
    std::string out(1, static_cast<char>(Sub));
    const size_t comments = std::min(record.Comments.size(), SauceMaxComments);
    if (comments > 0) {
        out += "COMNT";
        for (size_t i = 0; i < comments; ++i) PutField(out, record.Comments[i], SauceCommentLineSize, ' ');
    }
    out += "SAUCE";
    PutField(out, record.Version.size() == 2 ? std::string_view(record.Version) : "00", 2, '0');
    PutField(out, record.Title, SauceTitleSize, ' ');
    PutField(out, record.Author, SauceAuthorSize, ' ');
    PutField(out, record.Group, SauceGroupSize, ' ');
    PutField(out, record.Date, DateSize, ' ');
    PutLittle(out, record.FileSize, 4);
    out += static_cast<char>(record.DataType);
    out += static_cast<char>(record.FileType);
    for (uint16_t info : record.TInfo) PutLittle(out, info, 2);
    out += static_cast<char>(comments);
    out += static_cast<char>(record.Flags);
    PutField(out, record.FontName, SauceFontSize, '\0');
    return out;
}

std::string SauceToday() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    char text[16] = "";
    if (localtime_r(&now, &local) == nullptr || std::strftime(text, sizeof text, "%Y%m%d", &local) != DateSize)
        return "";
    return text;
}

int SauceLetterSpacing(uint8_t flags) {
    switch ((flags >> 1) & 3) {
        case 1: return 8;
        case 2: return 9;
        default: return 0;
    }
}

}  // namespace ruzoruda

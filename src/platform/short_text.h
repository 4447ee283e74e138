// ShortText: a byte string of 0 to 255 bytes. Every text the program builds
// (prompts, escape sequences, file names) is one; building a longer text cuts
// it at 255 bytes, as the screen codes and file names never need more.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace ruzoruda {

struct ShortText {
    uint8_t Length = 0;
    uint8_t Bytes[255] = {};

    ShortText() = default;
    ShortText(const char* text) { Assign(std::string_view(text)); }
    ShortText(std::string_view text) { Assign(text); }

    void Assign(std::string_view text) {
        Length = static_cast<uint8_t>(text.size() > 255 ? 255 : text.size());
        if (Length) std::memcpy(Bytes, text.data(), Length);
    }
    std::string_view View() const { return {reinterpret_cast<const char*>(Bytes), Length}; }
    std::string Str() const { return std::string(View()); }
    uint8_t operator[](int i) const { return Bytes[i]; }
    bool Empty() const { return Length == 0; }
    bool operator==(const ShortText& other) const { return View() == other.View(); }
};

inline void Append(ShortText& text, uint8_t byte) {
    if (text.Length < 255) text.Bytes[text.Length++] = byte;
}

inline void Append(ShortText& text, std::string_view more) {
    for (char c : more) {
        if (text.Length == 255) return;
        text.Bytes[text.Length++] = static_cast<uint8_t>(c);
    }
}

inline void Append(ShortText& text, const char* more) { Append(text, std::string_view(more)); }
inline void Append(ShortText& text, const ShortText& more) { Append(text, more.View()); }

inline ShortText operator+(ShortText left, const ShortText& right) {
    Append(left, right);
    return left;
}

inline ShortText CharText(uint8_t byte) {
    ShortText text;
    Append(text, byte);
    return text;
}

}  // namespace ruzoruda

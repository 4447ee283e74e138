// Pictures read back with libpng, and the renderer's (libansilove's) own
// picture of a screen file, for the tests that compare them.
#pragma once

#include <ansilove.h>
#include <png.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/dos.h"
#include "screenfiles/play_utf8.h"
#include "screenfiles/sauce.h"

namespace ruzoruda::testing {

struct Picture {
    int Width = 0, Height = 0;
    std::vector<uint8_t> Rgb;
    uint32_t At(int x, int y) const {
        const uint8_t* p = &Rgb[(static_cast<size_t>(y) * Width + x) * 3];
        return uint32_t{p[0]} << 16 | uint32_t{p[1]} << 8 | p[2];
    }
};

inline bool Decode(const void* bytes, size_t size, Picture& picture) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes, size)) return false;
    image.format = PNG_FORMAT_RGB;
    picture.Width = static_cast<int>(image.width);
    picture.Height = static_cast<int>(image.height);
    picture.Rgb.resize(PNG_IMAGE_SIZE(image));
    return png_image_finish_read(&image, nullptr, picture.Rgb.data(), 0, nullptr) != 0;
}

// The 8 x 16 cells of two pictures of 80 columns that differ, compared on
// every row either has (a row only one has is black in the other: a picture
// ends with the last row drawn); first names the first of them.
inline int DifferingCells(const Picture& a, const Picture& b, std::string& first) {
    int differing = 0;
    const int rows = std::max(a.Height, b.Height) / 16;
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < 80; ++column) {
            bool same = true;
            for (int y = row * 16; y < row * 16 + 16 && same; ++y)
                for (int x = column * 8; x < column * 8 + 8 && same; ++x) {
                    const uint32_t pa = y < a.Height ? a.At(x, y) : 0, pb = y < b.Height ? b.At(x, y) : 0;
                    same = pa == pb;
                }
            if (!same && differing++ == 0)
                first = "row " + std::to_string(row + 1) + " column " + std::to_string(column + 1);
        }
    return differing;
}

// Whether the loader reads the file at path as UTF-8 (no SAUCE record, valid
// UTF-8 with characters outside ASCII): the renderer draws such a file byte
// by byte, as CP437, so its picture is not the art's.
inline bool ReadAsUtf8(const std::string& path) {
    TextFile probe;
    AssignFile(probe, path);
    ResetFile(probe);
    SauceRecord record;
    const Utf8Scan scan = ScanUtf8(probe, UINT64_MAX);
    const bool utf8 = !ReadSauce(probe, record) && scan.Valid && scan.OutsideAscii;
    CloseFile(probe);
    return utf8;
}

// The renderer's picture of the file at path, 80 columns of the 8-pixel
// font; false (with the reason in error) when it cannot draw it.
inline bool RendererPicture(const std::string& path, bool ice, Picture& picture, std::string& error) {
    ansilove_ctx ctx;
    ansilove_options options;
    if (ansilove_init(&ctx, &options) != 0) return error = "ansilove_init", false;
    bool ok = ansilove_loadfile(&ctx, path.c_str()) == 0;
    if (ok) {
        options.columns = 80;
        options.icecolors = ice;
        ok = ansilove_ansi(&ctx, &options) == 0;
        if (!ok) error = ansilove_error(&ctx);
        ok = ok && Decode(ctx.png.buffer, static_cast<size_t>(ctx.png.length), picture);
    } else {
        error = "cannot load " + path;
    }
    ansilove_clean(&ctx);
    return ok;
}

}  // namespace ruzoruda::testing

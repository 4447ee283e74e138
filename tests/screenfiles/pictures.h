// Pictures read back with libpng, and the renderer's (libansilove's) own
// picture of a screen file, for the tests that compare them.
#pragma once

#include <ansilove.h>
#include <png.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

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

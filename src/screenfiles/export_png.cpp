#include "screenfiles/export_png.h"

#include <dlfcn.h>
#include <sys/mman.h>

#include <cstdint>
#include <vector>

#include "platform/console.h"

#if RUZORUDA_HAVE_ANSILOVE
#include <ansilove.h>
#endif

namespace ruzoruda {

#if RUZORUDA_HAVE_ANSILOVE

namespace {

constexpr const char* RendererLibrary = "libansilove.so.1";
constexpr int PictureColumns = ScreenWidth;

// The renderer's entry points; its header gives the types, dlsym the
// functions, so that the converter starts without it and its graphics
// libraries unless a picture is wanted.
struct Renderer {
    decltype(&ansilove_init) Init = nullptr;
    decltype(&ansilove_binary) Binary = nullptr;
    decltype(&ansilove_error) Error = nullptr;
    decltype(&ansilove_clean) Clean = nullptr;
};

template <typename Function>
bool Find(void* handle, const char* name, Function& function) {
    function = reinterpret_cast<Function>(dlsym(handle, name));
    return function != nullptr;
}

bool LoadRenderer(Renderer& renderer, std::string& error) {
    static void* handle = dlopen(RendererLibrary, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* reason = dlerror();
        error = std::string("cannot load ") + RendererLibrary + (reason ? std::string(": ") + reason : "") +
                " (install libansilove1)";
        return false;
    }
    if (!Find(handle, "ansilove_init", renderer.Init) || !Find(handle, "ansilove_binary", renderer.Binary) ||
        !Find(handle, "ansilove_error", renderer.Error) || !Find(handle, "ansilove_clean", renderer.Clean)) {
        error = std::string(RendererLibrary) + " lacks a function the picture needs";
        return false;
    }
    return true;
}

// The page as character and attribute pairs, 80 to a row: the renderer's
// binary form, which takes every byte as a glyph, control codes included.
// Column 80 is blank. Without iCE colours the blink bit is cleared here:
// the picture cannot blink, and the background stays the low one.
std::vector<uint8_t> CellPairs(const Page& page, bool ice) {
    std::vector<uint8_t> cells;
    cells.reserve(static_cast<size_t>(page.Rows) * PictureColumns * 2);
    for (int row = 0; row < page.Rows; ++row)
        for (int column = 0; column < PictureColumns; ++column) {
            uint8_t ch = ' ', attr = 0x07;
            if (column < page.Columns) {
                ch = page.Chars[row][column];
                attr = page.Colors[row][column];
            }
            if (!ice) attr &= 0x7F;
            cells.push_back(ch);
            cells.push_back(attr);
        }
    return cells;
}

}  // namespace

bool PageAsPng(const Page& page, const PngOptions& options, std::string& png, std::string& error) {
    if (options.FontWidth != 8 && options.FontWidth != 9) {
        error = "the font is 8 or 9 pixels wide";
        return false;
    }
    Renderer renderer;
    if (!LoadRenderer(renderer, error)) return false;

    std::vector<uint8_t> cells = CellPairs(page, options.IceColors);
    ansilove_ctx ctx;
    ansilove_options settings;
    if (renderer.Init(&ctx, &settings) != 0) {
        error = "the renderer would not start";
        return false;
    }
    ctx.buffer = cells.data();
    ctx.length = cells.size();
    ctx.maplen = 0;
    settings.font = ANSILOVE_FONT_CP437;
    settings.bits = static_cast<uint8_t>(options.FontWidth);
    settings.icecolors = options.IceColors;
    settings.columns = PictureColumns;

    bool ok = renderer.Binary(&ctx, &settings) == 0 && ctx.png.buffer && ctx.png.length > 0;
    if (ok) {
        png.assign(reinterpret_cast<const char*>(ctx.png.buffer), static_cast<size_t>(ctx.png.length));
    } else {
        const char* reason = renderer.Error(&ctx);
        error = std::string("the renderer failed") + (reason ? std::string(": ") + reason : "");
    }
    // The cells are ours, not a mapping of the renderer's to undo.
    ctx.buffer = static_cast<uint8_t*>(MAP_FAILED);
    renderer.Clean(&ctx);
    return ok;
}

#else

bool PageAsPng(const Page&, const PngOptions&, std::string&, std::string& error) {
    error = "this build has no PNG export (libansilove-dev was missing when it was built)";
    return false;
}

#endif

}  // namespace ruzoruda

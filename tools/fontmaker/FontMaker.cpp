// fontmaker: renders a TrueType font at a pixel size into the game's binary font file and its PNG page(s).
//
//   fontmaker <font.ttf> <pixel size> <output.font> [--page <pixels>] [--padding <pixels>]
//
// The glyphs are Latin (ASCII and Latin-1), Cyrillic and common typographic punctuation. Glyph 0 is the blank,
// so a character the font lacks is drawn as a blank. Each glyph is white with its coverage as alpha; the pages are
// "<output name>_<n>.png" beside the font file, named in it relative to its folder.
//
// Font file (little-endian int32): line height; page count, then per page the name's length and bytes; glyph
// count, then per glyph: code, x, y, width, height, left offset, top offset, advance, page, 0. The offsets place
// the glyph's box relative to the pen at the top of the line.

#include <ft2build.h>
#include FT_FREETYPE_H

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

struct Glyph {
    std::uint32_t code = 0;
    int width = 0, height = 0;
    int left = 0, top = 0, advance = 0;
    std::vector<std::uint8_t> coverage; // width x height
    int page = 0, x = 0, y = 0;
};

std::vector<std::uint32_t> CharacterSet() {
    std::vector<std::uint32_t> codes{0x20};
    for (std::uint32_t c = 0x21; c <= 0x7E; ++c) codes.push_back(c);
    for (std::uint32_t c = 0xA0; c <= 0xFF; ++c) codes.push_back(c);
    for (std::uint32_t c = 0x400; c <= 0x45F; ++c) codes.push_back(c);
    for (std::uint32_t c : {0x490u, 0x491u, 0x2013u, 0x2014u, 0x2018u, 0x2019u, 0x201Au, 0x201Cu, 0x201Du, 0x201Eu,
                            0x2022u, 0x2026u, 0x20ACu, 0x2116u, 0x2122u})
        codes.push_back(c);
    return codes;
}

void PutInt(std::string& out, std::int32_t v) {
    const auto u = static_cast<std::uint32_t>(v);
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((u >> (8 * i)) & 0xFF));
}

// Shelf packing into square pages of `pageSize`; returns the page count.
int Pack(std::vector<Glyph>& glyphs, int pageSize, int padding) {
    std::vector<Glyph*> order;
    for (Glyph& g : glyphs) order.push_back(&g);
    std::stable_sort(order.begin(), order.end(), [](const Glyph* a, const Glyph* b) { return a->height > b->height; });
    int page = 0, x = padding, y = padding, shelf = 0;
    for (Glyph* g : order) {
        if (x + g->width + padding > pageSize) {
            x = padding;
            y += shelf + padding;
            shelf = 0;
        }
        if (y + g->height + padding > pageSize) {
            ++page;
            x = padding;
            y = padding;
            shelf = 0;
        }
        g->page = page;
        g->x = x;
        g->y = y;
        x += g->width + padding;
        shelf = std::max(shelf, g->height);
    }
    return page + 1;
}

bool WritePage(const std::string& path, const std::vector<Glyph>& glyphs, int page, int pageSize) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, pageSize, pageSize, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return false;
    auto* pixels = static_cast<std::uint8_t*>(surface->pixels);
    std::memset(pixels, 0, static_cast<std::size_t>(surface->pitch) * static_cast<std::size_t>(pageSize));
    for (const Glyph& g : glyphs) {
        if (g.page != page) continue;
        for (int row = 0; row < g.height; ++row) {
            for (int col = 0; col < g.width; ++col) {
                std::uint8_t* p = pixels + (g.y + row) * surface->pitch + (g.x + col) * 4;
                p[0] = p[1] = p[2] = 255;
                p[3] = g.coverage[static_cast<std::size_t>(row * g.width + col)];
            }
        }
    }
    const bool ok = IMG_SavePNG(surface, path.c_str()) == 0;
    SDL_FreeSurface(surface);
    return ok;
}

int Usage() {
    std::fprintf(stderr, "usage: fontmaker <font.ttf> <pixel size> <output.font> [--page <pixels>] "
                         "[--padding <pixels>]\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 4) return Usage();
    const std::string ttf = argv[1];
    const int pixelSize = std::atoi(argv[2]);
    const std::filesystem::path output = argv[3];
    int pageSize = 0, padding = 1;
    for (int i = 4; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--page") == 0)
            pageSize = std::atoi(argv[i + 1]);
        else if (std::strcmp(argv[i], "--padding") == 0)
            padding = std::atoi(argv[i + 1]);
        else
            return Usage();
    }
    if (pixelSize < 4 || pixelSize > 512 || padding < 0 || padding > 16 || (pageSize != 0 && pageSize < 32))
        return Usage();

    FT_Library library = nullptr;
    FT_Face face = nullptr;
    if (FT_Init_FreeType(&library) || FT_New_Face(library, ttf.c_str(), 0, &face)) {
        std::fprintf(stderr, "fontmaker: cannot read %s\n", ttf.c_str());
        if (library) FT_Done_FreeType(library);
        return 1;
    }
    FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize));
    const int ascender = static_cast<int>(std::ceil(face->size->metrics.ascender / 64.0));
    const int lineHeight = static_cast<int>(std::lround(face->size->metrics.height / 64.0));

    std::vector<Glyph> glyphs;
    for (std::uint32_t code : CharacterSet()) {
        const FT_UInt index = FT_Get_Char_Index(face, code);
        if (index == 0 && code != 0x20) continue; // the font lacks it
        if (FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_TARGET_NORMAL)) continue;
        const FT_GlyphSlot slot = face->glyph;
        const FT_Bitmap& bm = slot->bitmap;
        Glyph g;
        g.code = code;
        g.width = static_cast<int>(bm.width);
        g.height = static_cast<int>(bm.rows);
        g.left = slot->bitmap_left;
        g.top = ascender - slot->bitmap_top;
        g.advance = static_cast<int>(std::lround(slot->advance.x / 64.0));
        g.coverage.resize(static_cast<std::size_t>(g.width * g.height));
        for (int row = 0; row < g.height; ++row)
            for (int col = 0; col < g.width; ++col)
                g.coverage[static_cast<std::size_t>(row * g.width + col)] = bm.buffer[row * bm.pitch + col];
        glyphs.push_back(std::move(g));
    }
    FT_Done_Face(face);
    FT_Done_FreeType(library);

    // The smallest square page that holds everything, up to 1024; beyond that, several pages of 1024.
    int pages = 1;
    if (pageSize == 0) {
        for (pageSize = 64;; pageSize *= 2) {
            pages = Pack(glyphs, pageSize, padding);
            if (pages == 1 || pageSize >= 1024) break;
        }
    } else {
        pages = Pack(glyphs, pageSize, padding);
    }
    for (const Glyph& g : glyphs) {
        if (g.width + 2 * padding > pageSize || g.height + 2 * padding > pageSize) {
            std::fprintf(stderr, "fontmaker: glyph %u does not fit a page of %d pixels\n", g.code, pageSize);
            return 1;
        }
    }

    std::string file;
    PutInt(file, lineHeight);
    PutInt(file, pages);
    const std::string stem = output.stem().string();
    const std::filesystem::path folder = output.parent_path();
    for (int page = 0; page < pages; ++page) {
        const std::string name = stem + "_" + std::to_string(page) + ".png";
        if (!WritePage((folder / name).string(), glyphs, page, pageSize)) {
            std::fprintf(stderr, "fontmaker: cannot write %s: %s\n", (folder / name).c_str(), IMG_GetError());
            return 1;
        }
        PutInt(file, static_cast<std::int32_t>(name.size()));
        file += name;
    }
    PutInt(file, static_cast<std::int32_t>(glyphs.size()));
    for (const Glyph& g : glyphs) {
        for (int v : {static_cast<int>(g.code), g.x, g.y, g.width, g.height, g.left, g.top, g.advance, g.page, 0})
            PutInt(file, v);
    }
    std::ofstream out(output, std::ios::binary);
    out.write(file.data(), static_cast<std::streamsize>(file.size()));
    if (!out) {
        std::fprintf(stderr, "fontmaker: cannot write %s\n", output.c_str());
        return 1;
    }
    return 0;
}

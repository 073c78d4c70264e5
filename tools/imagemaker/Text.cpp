/*
 * Writes one line of UTF-8 text with FreeType. The words are decoded to code points and measured
 * so the pen can start where the alignment needs it. Each glyph's 8-bit coverage bitmap is then
 * laid over the canvas, pixel by pixel, in the paint's colour at that pixel. The paint's box is
 * the text's box, so a gradient spans the whole line. The library and face are opened on each call
 * and released by the holders on every return.
 */
#include "Text.h"

#include "Description.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <memory>
#include <type_traits>

namespace imagemaker {

namespace {

struct FreeTypeDeleter {
    void operator()(FT_Library library) const { FT_Done_FreeType(library); }
    void operator()(FT_Face face) const { FT_Done_Face(face); }
};

using LibraryHolder = std::unique_ptr<std::remove_pointer_t<FT_Library>, FreeTypeDeleter>;
using FaceHolder = std::unique_ptr<std::remove_pointer_t<FT_Face>, FreeTypeDeleter>;

// The pen's advance over the whole line, in pixels.
float LineWidth(FT_Face face, const std::u32string& codes) {
    float width = 0;
    for (char32_t code : codes) {
        // Advances are 26.6 fixed point, hence / 64. A glyph that fails to load adds nothing here
        // and is also skipped when drawing, so measuring and drawing agree.
        if (FT_Load_Char(face, code, FT_LOAD_DEFAULT)) continue;
        width += face->glyph->advance.x / 64.0f;
    }
    return width;
}

} // namespace

std::u32string DecodeUtf8(const std::string& text) {
    std::u32string out;
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        // The lead byte sets how many continuation bytes follow: 0xxxxxxx none, 110xxxxx one,
        // 1110xxxx two, 11110xxx three, anything else -1. Example: C3 A9 gives code 0x03, then
        // (0x03 << 6) | 0x29 = 0xE9.
        const int extra = lead < 0x80 ? 0 : (lead >> 5) == 6 ? 1 : (lead >> 4) == 14 ? 2 : (lead >> 3) == 30 ? 3 : -1;
        char32_t code = extra == 0 ? lead : extra == 1 ? lead & 0x1F : extra == 2 ? lead & 0x0F : lead & 0x07;
        bool good = extra >= 0 && i + extra < text.size();
        for (int k = 1; good && k <= extra; ++k) {
            const unsigned char next = static_cast<unsigned char>(text[i + k]);
            good = (next & 0xC0) == 0x80;
            code = (code << 6) | (next & 0x3F);
        }
        out.push_back(good ? code : U'\uFFFD');
        // A bad sequence consumes only its lead byte, so the following bytes are decoded on their
        // own.
        i += good ? extra + 1 : 1;
    }
    return out;
}

bool WriteText(Canvas& canvas, const TextSpec& text, const Paint& paint, float dx, const Box& clip,
               std::string& error) {
    FT_Library rawLibrary = nullptr;
    if (FT_Init_FreeType(&rawLibrary)) return error = "FreeType does not start", false;
    const LibraryHolder library(rawLibrary);
    FT_Face rawFace = nullptr;
    if (FT_New_Face(rawLibrary, text.fontFile.c_str(), 0, &rawFace))
        return error = "the font " + text.fontFile + " does not load", false;
    const FaceHolder face(rawFace);
    FT_Set_Pixel_Sizes(rawFace, 0, static_cast<FT_UInt>(std::lround(text.size)));

    const std::u32string codes = DecodeUtf8(text.words);
    const float width = LineWidth(rawFace, codes);
    // The capital letters' height sets the baseline, so that y is their middle.
    const float capHeight = FT_Load_Char(rawFace, U'H', FT_LOAD_DEFAULT) ? text.size * 0.73f
                                                                          : rawFace->glyph->metrics.height / 64.0f;
    float penX = text.x + dx - (text.align == 1 ? width * 0.5f : text.align == 2 ? width : 0.0f);
    // With size 40, a cap height of 29 and Y = 100, the baseline is 114.5 and the capitals span
    // 85.5 to 114.5.
    const float baseline = text.y + capHeight * 0.5f;
    const Box box{penX, baseline - capHeight, penX + width, baseline};
    for (char32_t code : codes) {
        if (FT_Load_Char(rawFace, code, FT_LOAD_RENDER)) continue;
        const FT_GlyphSlot slot = rawFace->glyph;
        const FT_Bitmap& bitmap = slot->bitmap;
        // bitmap_left is the bitmap's offset right of the pen and bitmap_top its height above the
        // baseline, so the top row lands at baseline - bitmap_top.
        const int left = static_cast<int>(std::lround(penX)) + slot->bitmap_left;
        const int top = static_cast<int>(std::lround(baseline)) - slot->bitmap_top;
        for (unsigned row = 0; row < bitmap.rows; ++row) {
            for (unsigned col = 0; col < bitmap.width; ++col) {
                const int x = left + static_cast<int>(col), y = top + static_cast<int>(row);
                if (x < clip.x1 || x >= clip.x2 || y < clip.y1 || y >= clip.y2) continue;
                const float coverage = bitmap.buffer[row * bitmap.pitch + col] / 255.0f;
                canvas.Cover(x, y, paint.At({x + 0.5f, y + 0.5f}, box), coverage);
            }
        }
        penX += slot->advance.x / 64.0f;
    }
    return true;
}

} // namespace imagemaker

#pragma once
// A bitmap font: glyphs cut from one or more textures, read from the binary font file the font maker writes.
// Draws and measures wide text (one UTF-16 code unit per character), single lines or word-wrapped in a box.

#include "common/ValueTypes.h"
#include "platform/engine/Engine.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class Sprite;

class Font {
public:
    // Alignment bits: horizontal in bits 0-1, vertical (PrintfBox only) in bits 2-3.
    static constexpr int ALIGN_LEFT = 0;
    static constexpr int ALIGN_RIGHT = 1;
    static constexpr int ALIGN_CENTER = 2;
    static constexpr int ALIGN_HORZMASK = 3;
    static constexpr int ALIGN_TOP = 0;
    static constexpr int ALIGN_BOTTOM = 4;
    static constexpr int ALIGN_MIDDLE = 8;
    static constexpr int ALIGN_VERTMASK = 12;
    // Character codes the map covers; higher ones draw and measure nothing.
    static constexpr int MAP_SIZE = 99000;
    // Printf and PrintfBox format into a buffer of this many characters (the last one the terminator).
    static constexpr int FORMAT_BUFFER = 1024;

    // Reads the font file `fileName` from the disk (relative names from the program folder; never from the
    // resource pack) and its textures, named relative to the file's folder. A missing file logs
    // "Font '%s' not found."; a damaged one "Font '%s' has incorrect format."; either gives an empty font that
    // draws nothing and measures 0.
    Font(const char* fileName, bool mipmap = false);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // Draws `text` (never a format: every character is drawn as it is) with its first line's top at y.
    void Render(float x, float y, int align, const wchar_t* text);
    void RenderAt(const Vector2& pos, int align, const wchar_t* text) { Render(pos.x, pos.y, align, text); }
    // Formats with the wide printf rules (at most 1023 characters) and draws. Data text goes through "%ls".
    void Printf(float x, float y, int align, const wchar_t* format, ...);
    // Formats, word-wraps at blanks to the width w and places the block in the box by the alignment bits.
    void PrintfBox(float x, float y, float w, float h, int align, const wchar_t* format, ...);
    // PrintfBox of a plain text (not a format).
    void RenderBox(float x, float y, float w, float h, int align, const wchar_t* text);

    void SetColor(std::uint32_t color);
    std::uint32_t GetColor() const { return m_color; }
    void SetZ(float z);
    float GetZ() const { return m_z; }
    void SetBlendMode(int blend);
    int GetBlendMode() const { return m_blend; }
    void SetScale(float scale) { m_scale = scale; }
    float GetScale() const { return m_scale; }
    void SetProportion(float proportion) { m_proportion = proportion; }
    void SetRotation(float radians) { m_rotation = radians; }
    void SetTracking(float pixels) { m_tracking = pixels; }
    float GetTracking() const { return m_tracking; }
    void SetSpacing(float factor) { m_spacing = factor; }
    float GetSpacing() const { return m_spacing; }
    // The line height of the file, in pixels at scale 1.
    float GetHeight() const { return m_height; }

    // (advance + tracking) x scale x proportion; 0 for a character without a glyph.
    float GetCharWidth(wchar_t c) const;
    // The first line's width, or with `multiline` the widest line's, at the current scale.
    float GetStringWidth(const wchar_t* text, bool multiline = true) const;
    // One line's height, or with `multiline` that of all lines (1 + the line feeds).
    float GetStringHeight(const wchar_t* text, bool multiline = true) const;
    // The height of the text as PrintfBox wraps it to `width`, plus one line.
    float GetWrappedHeight(const wchar_t* text, float width) const;

    bool IsLoaded() const { return m_loaded; }
    int GetGlyphCount() const { return static_cast<int>(m_glyphs.size()); }
    // The glyph sprite drawn for `c`, or null when there is none. Owned by the font.
    Sprite* GetGlyph(wchar_t c) const;

private:
    struct Glyph {
        std::unique_ptr<Sprite> sprite; // null when the glyph's texture index is out of range
        float left = 0.0f, top = 0.0f, advance = 0.0f;
    };
    void Load(const char* fileName, bool mipmap);
    const Glyph* Find(wchar_t c) const;
    // Unscaled width of the characters in [begin, end) up to the first line feed.
    float LineWidth(const wchar_t* begin, const wchar_t* end) const;
    float AlignedStart(float x, int align, const wchar_t* line) const;
    // Wraps `text` as PrintfBox does; writes the line feeds only into a writable text. Returns the line count.
    int Wrap(wchar_t* writable, const wchar_t* text, float width) const;
    void PlaceBox(float x, float y, float w, float h, int align, wchar_t* text);

    std::vector<HTEXTURE> m_textures;
    std::vector<Glyph> m_glyphs;
    // The glyph of each character code below MAP_SIZE that has one, sorted by code (a code given twice keeps its
    // last glyph); any other code below MAP_SIZE takes glyph 0. A few entries where a table by code would take
    // MAP_SIZE of them.
    std::vector<std::pair<int, int>> m_charMap;
    bool m_loaded = false;
    float m_height = 0.0f;
    float m_scale = 1.0f, m_proportion = 1.0f, m_rotation = 0.0f, m_tracking = 0.0f, m_spacing = 1.0f;
    std::uint32_t m_color = 0xFFFFFFFF;
    float m_z = 0.5f;
    int m_blend = BLEND_DEFAULT;
    EngineRef m_engine;
};

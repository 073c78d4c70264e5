// Bitmap fonts: reading the binary font file, measuring, single-line and multi-line drawing with alignment, and
// word wrapping into a box.
//
// Font file (little-endian int32 unless said otherwise): an optional prefix (the bytes 6E 00 and 16 more, so
// the data starts at offset 18); the line height in pixels; the texture count T and T times (name length L,
// L bytes of a file name relative to the font file's folder); the glyph count N and N records of ten int32:
// character code, x, y, width, height in its texture, left offset, top offset, advance, texture index and one
// unused value.

#include "media/Font.h"

#include "media/Sprite.h"
#include "platform/os/FileSystem.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstring>
#include <cwchar>
#include <string>

namespace {
constexpr int PREFIX_SIZE = 18;
constexpr int GLYPH_RECORD = 40;
// Sanity limits of a font file: anything beyond them is a damaged file, not a font.
constexpr std::int32_t MAX_TEXTURES = 1024;
constexpr std::int32_t MAX_NAME_LENGTH = 4096;
constexpr std::size_t MAX_FILE_BYTES = 64u << 20;

// All fonts format into this one buffer: the text must be drawn before the next Printf or PrintfBox.
wchar_t g_formatBuffer[Font::FORMAT_BUFFER];

// Formats into the shared buffer; a text too long for it is cut and still ends in a terminator.
void FormatShared(const wchar_t* format, va_list args) {
    std::fill(std::begin(g_formatBuffer), std::end(g_formatBuffer), L'\0');
    std::vswprintf(g_formatBuffer, Font::FORMAT_BUFFER, format, args);
    g_formatBuffer[Font::FORMAT_BUFFER - 1] = L'\0';
}

// Reads little-endian int32 values from a byte buffer without ever reading past its end.
class ByteReader {
public:
    ByteReader(const std::vector<unsigned char>& bytes, std::size_t pos) : m_bytes(bytes), m_pos(pos) {}
    bool Int(std::int32_t& out) {
        if (Left() < 4) return false;
        const unsigned char* b = &m_bytes[m_pos];
        out = static_cast<std::int32_t>(static_cast<std::uint32_t>(b[0]) | (static_cast<std::uint32_t>(b[1]) << 8) |
                                        (static_cast<std::uint32_t>(b[2]) << 16) |
                                        (static_cast<std::uint32_t>(b[3]) << 24));
        m_pos += 4;
        return true;
    }
    bool Text(std::int32_t length, std::string& out) {
        if (length < 0 || static_cast<std::size_t>(length) > Left()) return false;
        out.assign(reinterpret_cast<const char*>(m_bytes.data() + m_pos), static_cast<std::size_t>(length));
        m_pos += static_cast<std::size_t>(length);
        return true;
    }
    std::size_t Left() const { return m_pos <= m_bytes.size() ? m_bytes.size() - m_pos : 0; }

private:
    const std::vector<unsigned char>& m_bytes;
    std::size_t m_pos;
};

struct GlyphRecord {
    std::int32_t code, x, y, w, h, left, top, advance, texture, unused;
};

// Turns texture filtering on for the scope and restores the state the engine had.
class FilterOn {
public:
    explicit FilterOn(Engine* engine) : m_engine(engine) {
        m_was = m_engine->System_GetStateBool(HGE_TEXTUREFILTER);
        if (!m_was) m_engine->System_SetStateBool(HGE_TEXTUREFILTER, true);
    }
    ~FilterOn() {
        if (!m_was) m_engine->System_SetStateBool(HGE_TEXTUREFILTER, false);
    }
    FilterOn(const FilterOn&) = delete;
    FilterOn& operator=(const FilterOn&) = delete;

private:
    Engine* m_engine;
    bool m_was = false;
};

bool IsLineBreak(wchar_t c) { return c == L'\n' || c == L'\r'; }
} // namespace

// ---------------------------------------------------------------------------------------------------------------
// Loading
// ---------------------------------------------------------------------------------------------------------------

Font::Font(const char* fileName, bool mipmap) {
    if (m_engine.get() && fileName) Load(fileName, mipmap);
}

Font::~Font() {
    m_glyphs.clear();
    if (Engine* engine = m_engine.get())
        for (HTEXTURE texture : m_textures)
            if (texture) engine->Texture_Free(texture);
}

namespace {

// What a font file holds, read and checked whole before any texture is loaded.
struct FontFile {
    std::int32_t height = 0;
    std::vector<std::string> pages; // the textures' paths: their names after the file's folder
    std::vector<GlyphRecord> records;
};

enum class FontRead { Read, Missing, Broken };

FontRead ReadFontFile(const std::string& path, FontFile& out) {
    if (!os::PathExists(path)) return FontRead::Missing;
    // A folder (no file name gives the program folder), a device or an unreadable file is no font.
    std::vector<char> file;
    if (!os::ReadWholeFile(path, file, MAX_FILE_BYTES)) return FontRead::Broken;
    const std::vector<unsigned char> bytes(file.begin(), file.end());

    const bool prefixed = bytes.size() >= 2 && bytes[0] == 0x6E && bytes[1] == 0x00;
    if (prefixed && bytes.size() < PREFIX_SIZE) return FontRead::Broken;
    ByteReader reader(bytes, prefixed ? PREFIX_SIZE : 0);
    std::int32_t textureCount = 0, glyphCount = 0;
    if (!reader.Int(out.height) || !reader.Int(textureCount)) return FontRead::Broken;
    if (textureCount < 0 || textureCount > MAX_TEXTURES) return FontRead::Broken;
    // Texture names are relative to the font file's folder.
    std::string folder;
    const std::size_t slash = path.find_last_of('\\') != std::string::npos ? path.find_last_of('\\')
                                                                             : path.find_last_of('/');
    if (slash != std::string::npos) folder = path.substr(0, slash + 1);
    out.pages.resize(static_cast<std::size_t>(textureCount));
    for (std::string& page : out.pages) {
        std::int32_t length = 0;
        std::string name;
        if (!reader.Int(length) || length > MAX_NAME_LENGTH || !reader.Text(length, name)) return FontRead::Broken;
        page = folder + name;
    }
    if (!reader.Int(glyphCount) || glyphCount < 0 ||
        static_cast<std::size_t>(glyphCount) > reader.Left() / GLYPH_RECORD)
        return FontRead::Broken;
    out.records.resize(static_cast<std::size_t>(glyphCount));
    for (GlyphRecord& r : out.records) {
        std::int32_t* fields[] = {&r.code, &r.x, &r.y, &r.w, &r.h, &r.left, &r.top, &r.advance, &r.texture, &r.unused};
        for (std::int32_t* f : fields) reader.Int(*f);
    }
    return FontRead::Read;
}

} // namespace

void Font::Load(const char* fileName, bool mipmap) {
    Engine* engine = m_engine.get();
    FontFile font;
    switch (ReadFontFile(engine->Resource_MakePath(fileName), font)) {
    case FontRead::Missing:
        engine->System_Log("Font '%s' not found.", fileName);
        return;
    case FontRead::Broken:
        engine->System_Log("Font '%s' has incorrect format.", fileName);
        return;
    case FontRead::Read:
        break;
    }
    const std::int32_t textureCount = static_cast<std::int32_t>(font.pages.size());
    const std::vector<GlyphRecord>& records = font.records;
    {
        // A font is drawn by the frame that follows its load: its pages are decoded on the engine's workers while
        // the rest is built, and each page takes its pixels when first drawn.
        engine->Texture_Prefetch(font.pages, PictureUse::BeforeFirstFrame);
        FilterOn filter(engine);
        for (const std::string& page : font.pages) {
            m_textures.push_back(engine->Texture_Load(page.c_str(), 0, mipmap));
            if (!m_textures.back()) LogPictureRefusal(engine, page.c_str());
        }
    }

    m_height = static_cast<float>(font.height);
    m_charMap.clear();
    m_charMap.reserve(records.size());
    m_glyphs.resize(records.size());
    for (std::size_t i = 0; i < records.size(); ++i) {
        const GlyphRecord& r = records[i];
        Glyph& g = m_glyphs[i];
        if (r.code >= 0 && r.code < MAP_SIZE) m_charMap.emplace_back(r.code, static_cast<int>(i));
        g.left = static_cast<float>(r.left);
        g.top = static_cast<float>(r.top);
        g.advance = static_cast<float>(r.advance);
        if (r.texture >= 0 && r.texture < textureCount) {
            g.sprite = std::make_unique<Sprite>(m_textures[static_cast<std::size_t>(r.texture)],
                                                static_cast<float>(r.x), static_cast<float>(r.y),
                                                static_cast<float>(r.w), static_cast<float>(r.h));
            g.sprite->SetColor(m_color);
            g.sprite->SetZ(m_z);
            g.sprite->SetBlendMode(m_blend);
        }
    }
    // By code; of a code given twice the later glyph stays, as it would overwrite the earlier in a table by code.
    std::stable_sort(m_charMap.begin(), m_charMap.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::pair<int, int>> unique;
    unique.reserve(m_charMap.size());
    for (const auto& entry : m_charMap) {
        if (!unique.empty() && unique.back().first == entry.first)
            unique.back() = entry;
        else
            unique.push_back(entry);
    }
    m_charMap = std::move(unique);
    m_loaded = true;
}

// ---------------------------------------------------------------------------------------------------------------
// Appearance
// ---------------------------------------------------------------------------------------------------------------

void Font::SetColor(std::uint32_t color) {
    m_color = color;
    for (Glyph& g : m_glyphs)
        if (g.sprite) g.sprite->SetColor(color);
}

void Font::SetZ(float z) {
    m_z = z;
    for (Glyph& g : m_glyphs)
        if (g.sprite) g.sprite->SetZ(z);
}

void Font::SetBlendMode(int blend) {
    m_blend = blend;
    for (Glyph& g : m_glyphs)
        if (g.sprite) g.sprite->SetBlendMode(blend);
}

// ---------------------------------------------------------------------------------------------------------------
// Measuring
// ---------------------------------------------------------------------------------------------------------------

const Font::Glyph* Font::Find(wchar_t c) const {
    if (!m_loaded || c < 0 || c >= MAP_SIZE) return nullptr;
    const int code = static_cast<int>(c);
    const auto found = std::lower_bound(m_charMap.begin(), m_charMap.end(), code,
                                        [](const std::pair<int, int>& entry, int key) { return entry.first < key; });
    const auto index =
        static_cast<std::size_t>(found != m_charMap.end() && found->first == code ? found->second : 0);
    if (index >= m_glyphs.size() || !m_glyphs[index].sprite) return nullptr;
    return &m_glyphs[index];
}

Sprite* Font::GetGlyph(wchar_t c) const {
    const Glyph* g = Find(c);
    return g ? g->sprite.get() : nullptr;
}

float Font::LineWidth(const wchar_t* begin, const wchar_t* end) const {
    float width = 0.0f;
    for (const wchar_t* p = begin; p != end && *p && *p != L'\n'; ++p)
        if (const Glyph* g = Find(*p)) width += g->advance + m_tracking;
    return width;
}

namespace {
// The widest line of [begin, end) (end null: up to the terminator); runs of line breaks separate lines.
template <class LineWidthFn>
float WidestLine(const wchar_t* begin, const wchar_t* end, LineWidthFn lineWidth) {
    float widest = 0.0f;
    const wchar_t* p = begin;
    while (p != end && *p) {
        const float w = lineWidth(p, end);
        if (w > widest) widest = w;
        while (p != end && *p && *p != L'\n') ++p;
        while (p != end && *p && IsLineBreak(*p)) ++p;
    }
    return widest;
}
} // namespace

float Font::GetCharWidth(wchar_t c) const {
    const Glyph* g = Find(c);
    return g ? (g->advance + m_tracking) * m_scale * m_proportion : 0.0f;
}

float Font::GetStringWidth(const wchar_t* text, bool multiline) const {
    if (!text || !m_loaded) return 0.0f;
    const float width = multiline ? WidestLine(text, nullptr, [this](const wchar_t* b, const wchar_t* e) {
        return LineWidth(b, e);
    })
                                  : LineWidth(text, nullptr);
    return width * m_scale * m_proportion;
}

float Font::GetStringHeight(const wchar_t* text, bool multiline) const {
    if (!text || !m_loaded) return 0.0f;
    if (!multiline) return m_spacing * m_height * m_scale;
    int lines = 1;
    for (const wchar_t* p = text; *p; ++p)
        if (*p == L'\n') ++lines;
    return m_height * static_cast<float>(lines) * m_spacing * m_scale;
}

int Font::Wrap(wchar_t* writable, const wchar_t* text, float width) const {
    const wchar_t* t = writable ? writable : text;
    auto measure = [this, t](std::size_t from, std::size_t to) {
        return WidestLine(t + from, t + to, [this](const wchar_t* b, const wchar_t* e) { return LineWidth(b, e); }) *
               m_scale * m_proportion;
    };
    int lines = 0;
    std::size_t lineStart = 0, cur = 0;
    std::size_t prevBreak = 0;
    bool havePrevBreak = false;
    for (;;) {
        const std::size_t wordStart = cur;
        while (t[cur] && t[cur] != L' ' && t[cur] != L'\n') ++cur;
        if (measure(lineStart, cur) > width) {
            ++lines;
            if (wordStart == lineStart || !havePrevBreak || prevBreak < lineStart) {
                // The word alone is too wide: break after it (never over the end of the text).
                if (t[cur]) {
                    if (writable) writable[cur] = L'\n';
                    lineStart = cur + 1;
                }
            } else {
                if (writable) writable[prevBreak] = L'\n';
                lineStart = prevBreak + 1;
            }
        }
        const wchar_t c = t[cur];
        if (c == 0) break;
        if (c == L'\n') {
            ++lines;
            lineStart = ++cur;
        } else {
            prevBreak = cur++;
            havePrevBreak = true;
        }
    }
    return lines;
}

float Font::GetWrappedHeight(const wchar_t* text, float width) const {
    if (!text || !m_loaded) return 0.0f;
    const int lines = Wrap(nullptr, text, width);
    return m_spacing * m_height * m_scale * static_cast<float>(lines + 1);
}

// ---------------------------------------------------------------------------------------------------------------
// Drawing
// ---------------------------------------------------------------------------------------------------------------

float Font::AlignedStart(float x, int align, const wchar_t* line) const {
    const float width = LineWidth(line, nullptr) * m_scale * m_proportion;
    switch (align & ALIGN_HORZMASK) {
    case ALIGN_RIGHT: return x - width;
    case ALIGN_CENTER: return x - std::trunc(width * 0.5f);
    default: return x;
    }
}

void Font::Render(float x, float y, int align, const wchar_t* text) {
    Engine* engine = m_engine.get();
    if (!text || !m_loaded || !engine) return;
    FilterOn filter(engine);
    const float lineStep = std::trunc(m_scale * m_height * m_spacing);
    const float hscale = m_scale * m_proportion;
    float cx = AlignedStart(x, align, text);
    for (const wchar_t* p = text; *p; ++p) {
        if (*p == L'\n') {
            y += lineStep;
            cx = AlignedStart(x, align, p + 1);
            continue;
        }
        const Glyph* g = Find(*p);
        if (!g) continue;
        // A blank's glyph has no pixels: it only advances the pen.
        if (g->sprite->width != 0.0f && g->sprite->height != 0.0f)
            g->sprite->RenderEx(cx + g->left * hscale, y + g->top * m_scale, m_rotation, hscale, m_scale);
        cx += (g->advance + m_tracking) * hscale;
    }
}

void Font::Printf(float x, float y, int align, const wchar_t* format, ...) {
    if (!format) return;
    va_list args;
    va_start(args, format);
    FormatShared(format, args);
    va_end(args);
    Render(x, y, align, g_formatBuffer);
}

void Font::PrintfBox(float x, float y, float w, float h, int align, const wchar_t* format, ...) {
    if (!format) return;
    va_list args;
    va_start(args, format);
    FormatShared(format, args);
    va_end(args);
    PlaceBox(x, y, w, h, align, g_formatBuffer);
}

void Font::RenderBox(float x, float y, float w, float h, int align, const wchar_t* text) {
    if (!text) return;
    // The text may already be the shared buffer (from an earlier Printf): copying it over itself is not allowed.
    if (text != g_formatBuffer) {
        std::fill(std::begin(g_formatBuffer), std::end(g_formatBuffer), L'\0');
        std::wcsncpy(g_formatBuffer, text, FORMAT_BUFFER - 1);
    }
    PlaceBox(x, y, w, h, align, g_formatBuffer);
}

void Font::PlaceBox(float x, float y, float w, float h, int align, wchar_t* text) {
    if (!m_loaded) return;
    const int lines = Wrap(text, nullptr, w);
    const float block = m_spacing * m_height * m_scale * static_cast<float>(lines + 1);
    switch (align & ALIGN_HORZMASK) {
    case ALIGN_RIGHT: x += w; break;
    case ALIGN_CENTER: x += std::trunc(w * 0.5f); break;
    default: break;
    }
    switch (align & ALIGN_VERTMASK) {
    case ALIGN_BOTTOM: y += h - block; break;
    case ALIGN_MIDDLE: y += std::trunc((h - block) * 0.5f); break;
    default: break;
    }
    Render(x, y, align, text);
}

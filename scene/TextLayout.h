#pragma once
// Pieces the text widgets share: text sizes and alignment numbers of the GUI descriptions turned into the
// font's terms, where an aligned block of text lies, and the shared font's scale and colour set for one drawing
// or measuring and put back afterwards.

#include "common/ValueTypes.h"

#include <cstdint>
#include <string>

class Font;
class StringTable;

namespace gui {

// Text sizes of the descriptions are in units of 32: the font's scale is size / 32.
constexpr float TEXT_SIZE_UNIT = 0.03125f;

// The description's alignment number (0 left, 1 centred, 2 right, anything else centred) as the font's code.
int FontAlignFromDescription(int align);
// The left edge of a line `width` wide that the font draws at x with the font alignment code `fontAlign`.
float AlignedLineLeft(float x, float width, int fontAlign);
// The rectangle a block of text w x h covers when its alignment point is `anchor` and it is centred vertically
// on it: centred text is centred on the anchor, left-aligned text starts at it, right-aligned text ends at it.
Rect AlignedBlockRect(const Vector2& anchor, float w, float h, int fontAlign);
// Where a loaded one-point text block lies: measured with the font at `size` (units of 32), its hit rectangle
// where the alignment draws it, and its draw position moved up so that the block is centred vertically on the
// widget's point. `raised` holds how far an earlier placing already moved `drawPos` (a widget may load again).
void PlaceTextBlock(Font* font, const std::wstring& text, float size, int fontAlign, const Vector2& anchor,
                    Rect& hitRect, Vector2& drawPos, float& raised);
// Replaces `text` with the table's text under `key` when the table has one; otherwise leaves it as it was.
void LookUpText(const StringTable* strings, const std::wstring& key, std::wstring& text);

// Sets a font's scale and colour for one drawing or measuring and restores the previous ones when it ends, so
// the fonts that every widget shares keep their settings. A null font is left alone.
class FontStyleScope {
public:
    FontStyleScope(Font* font, float scale, std::uint32_t color);
    // Scale only, for measuring.
    FontStyleScope(Font* font, float scale);
    ~FontStyleScope();
    FontStyleScope(const FontStyleScope&) = delete;
    FontStyleScope& operator=(const FontStyleScope&) = delete;

private:
    Font* m_font;
    float m_oldScale = 1.0f;
    std::uint32_t m_oldColor = 0xFFFFFFFF;
    bool m_colorSet = false;
};

} // namespace gui

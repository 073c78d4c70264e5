/*
 * A link label. Load looks the text up by key and places it, which yields the hit rectangle and
 * the draw position. Update, OnMouseDown and OnMouseUp form a press-and-release click: a press
 * starts only while hovered, is kept only while the pointer stays inside, and the release reports
 * the click. Render draws the hover colour and the pressed shrink, and a frame when the state is
 * not 0.
 */
#include "gui/HyperText.h"

#include "common/TextConvert.h"
#include "scene/TextLayout.h"
#include "media/Font.h"

namespace gui {

namespace {
constexpr std::uint32_t DEBUG_FRAME_COLOR = 0xFFFFFF00;
constexpr float PRESSED_SCALE = 0.9f;
} // namespace

HyperText::HyperText(const std::string& key, const ColorRGB& hoverColor, const ColorRGB& color, const Vector2& pos,
                     float size, int align, int page)
    : m_color(color), m_hoverColor(hoverColor), m_key(key), m_size(size), m_align(FontAlignFromDescription(align)),
      m_page(page), m_drawPos(pos) {
    // The widget centre and m_drawPos both start at pos; Load replaces m_drawPos with the aligned
    // position.
    x = pos.x;
    y = pos.y;
}

HyperText::~HyperText() = default;

void HyperText::Load(ResourceManager* /*resources*/, Font* font, StringTable* strings) {
    m_font = font;
    LookUpText(strings, ToWide(m_key), m_text);

    // The clickable rectangle covers the text where its alignment draws it.
    PlaceTextBlock(m_font, m_text, m_size, m_align, GetPosition(), m_hitRect, m_drawPos, m_raised);
}

bool HyperText::Update(const Vector2* mouse, float /*dt*/) {
    const bool wasPressed = pressed;
    hover = false;
    pressed = false;
    // A null pointer clears both hover and the held press.
    if (mouse && m_hitRect.TestPoint(*mouse)) {
        hover = true;
        pressed = wasPressed;
    }
    return false;
}

void HyperText::OnMouseDown(const Vector2* /*mouse*/) {
    // The last Update decided whether the pointer is over the text.
    if (hover) pressed = true;
}

bool HyperText::OnMouseUp(const Vector2* /*mouse*/) {
    if (!pressed) return false;
    pressed = false;
    return true;
}

void HyperText::Render() {
    if (m_font) {
        float scale = m_size * TEXT_SIZE_UNIT;
        ColorRGB color = m_color;
        // visible gates only the hover look; the text itself is drawn even when hidden. A held
        // press scales the text by 0.9.
        if (hover && visible) {
            color = m_hoverColor;
            if (pressed) scale *= PRESSED_SCALE;
        }
        FontStyleScope scope(m_font, scale, color.GetHWColor());
        m_font->RenderAt(m_drawPos, m_align, m_text.c_str());
    }
    if (state != 0 && m_engine.get()) {
        const Rect& r = m_hitRect;
        // The frame is passed as a centre plus a width and height, derived from the rectangle's
        // corners.
        m_engine->Gfx_RenderRect((r.x1 + r.x2) * 0.5f, (r.y1 + r.y2) * 0.5f, r.x2 - r.x1, r.y2 - r.y1,
                                 DEBUG_FRAME_COLOR);
    }
}

void HyperText::Move(const Vector2* delta) {
    if (!delta) return;
    x += delta->x;
    y += delta->y;
    m_drawPos += *delta;
    // The hit rectangle moves with the text, so hit tests keep matching what is drawn.
    ShiftRect(m_hitRect, *delta);
}

void HyperText::GetRect(Rect* out) const {
    // Only the clean flag is written; the other fields of out are left as they were.
    if (out) out->clean = true;
}

} // namespace gui

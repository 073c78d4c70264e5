#include "gui/Slider.h"

#include "media/Sprite.h"

#include <algorithm>

namespace gui {

namespace {
constexpr float DRAG_MARGIN = 5.0f;   // the drag area reaches this far above and below the track
constexpr float KNOB_INSET = 0.4f;    // the knob's centre keeps this much of its width inside the track ends
constexpr std::uint32_t TRACK_FRAME_COLOR = 0xFFFFFF00;
constexpr std::uint32_t DRAG_FRAME_COLOR = 0xFFFF0000;

void RenderFrame(Engine* engine, const Rect& r, std::uint32_t color) {
    engine->Gfx_RenderRect((r.x1 + r.x2) * 0.5f, (r.y1 + r.y2) * 0.5f, r.x2 - r.x1, r.y2 - r.y1, color);
}
} // namespace

Slider::Slider(const std::string& fillName, const std::string& sliderName, const Vector2& pos, const Vector2& size)
    : m_track(pos, size.x, size.y), m_knobName(sliderName), m_fillName(fillName) {
    x = pos.x;
    y = pos.y;
}

Slider::~Slider() = default;

void Slider::Load(ResourceManager* resources, Font* /*font*/, StringTable* /*strings*/) {
    m_ownSprites.Clear();
    m_fillSprite = m_ownSprites.Fetch(resources, m_fillName);
    m_knobSprite = m_ownSprites.Fetch(resources, m_knobName);
    ownsSprites = m_ownSprites.OwnsAny();
    // As wide as the track and a margin taller on both sides. Its right edge is the track's right end pushed
    // out by one pixel: hit tests leave the right edge outside, and the end must be reachable to set the top
    // value.
    m_dragArea = Rect(m_track.x1, m_track.y1 - DRAG_MARGIN, m_track.x2 + 1.0f, m_track.y2 + DRAG_MARGIN);
}

bool Slider::Update(const Vector2* mouse, float /*dt*/) {
    const bool wasPressed = pressed;
    hover = false;
    pressed = false;
    if (wasPressed && mouse && m_dragArea.TestPoint(*mouse)) {
        hover = true;
        pressed = true;
        const float w = m_track.x2 - m_track.x1;
        // A track without width has only its minimum.
        if (w > 0.0f) {
            const float d = std::clamp(mouse->x - m_track.x1, 0.0f, w);
            m_value = m_minimum + (m_maximum - m_minimum) * d / w;
        } else {
            m_value = m_minimum;
        }
    }
    return false;
}

void Slider::OnMouseDown(const Vector2* mouse) {
    if (mouse && m_dragArea.TestPoint(*mouse)) pressed = true;
}

bool Slider::OnMouseUp(const Vector2* /*mouse*/) {
    pressed = false;
    return false;
}

void Slider::Render() {
    const float trackWidth = m_track.x2 - m_track.x1;
    const float knobX = m_track.x1 + (m_value - m_minimum) * trackWidth / (m_maximum - m_minimum);
    if (m_fillSprite) m_fillSprite->RenderStretch(m_track.x1, m_track.y1, knobX, m_track.y2);
    if (m_knobSprite) {
        const float inset = KNOB_INSET * m_knobSprite->GetWidth();
        float knobCentre = knobX;
        if (knobCentre < m_track.x1 + inset) knobCentre = m_track.x1 + inset;
        else if (knobCentre > m_track.x2 - inset) knobCentre = m_track.x2 - inset;
        m_knobSprite->Render(knobCentre, m_track.y2);
    }
    if (state != 0 && m_engine.get()) {
        RenderFrame(m_engine.get(), m_track, TRACK_FRAME_COLOR);
        RenderFrame(m_engine.get(), m_dragArea, DRAG_FRAME_COLOR);
    }
}

void Slider::Move(const Vector2* delta) {
    if (!delta) return;
    x += delta->x;
    y += delta->y;
    ShiftRect(m_track, *delta);
    ShiftRect(m_dragArea, *delta);
}

void Slider::GetRect(Rect* out) const {
    if (out) out->clean = true;
}

} // namespace gui

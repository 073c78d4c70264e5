/*
 * A picture that glides and scales from its begin place to its end place when pressed while
 * hovered at rest, and goes back on the next press once zoomed. OnMouseDown only starts a zoom,
 * using the hover flag that the previous Update set. Update then blends position and scale by
 * elapsed time and snaps to the end of the path when the time runs out. Load sizes the hover
 * rectangle, and after that only Move shifts it.
 */
#include "gui/ScaledPicture.h"

#include "media/Sprite.h"

namespace gui {

namespace {
constexpr std::uint32_t HOVER_FRAME_COLOR = 0xFFFFFF00;
}

ScaledPicture::ScaledPicture(const std::string& pictureName, const Vector2& bPos, const Vector2& ePos,
                             const Vector2& bScale, const Vector2& eScale, float allTime)
    : m_pictureName(pictureName), m_beginPos(bPos), m_endPos(ePos), m_scale(bScale), m_beginScale(bScale),
      m_endScale(eScale), m_zoomTime(allTime) {
    // The picture starts at rest on its begin place, and Load builds the hover rectangle around
    // this centre.
    x = bPos.x;
    y = bPos.y;
}

ScaledPicture::~ScaledPicture() = default;

void ScaledPicture::Load(ResourceManager* resources, Font* /*font*/, StringTable* /*strings*/) {
    m_ownSprites.Clear();
    m_sprite = m_ownSprites.Fetch(resources, m_pictureName);
    ownsSprites = m_ownSprites.OwnsAny();
    const float w = m_sprite ? m_sprite->GetWidth() : 0.0f;
    const float h = m_sprite ? m_sprite->GetHeight() : 0.0f;
    // The rectangle has the resting size and does not follow the zoom; with no sprite it has no
    // area.
    m_hitRect.SetCentreSize(Vector2(x, y), w * m_beginScale.x, h * m_beginScale.y);
}

void ScaledPicture::Place(const Vector2& pos, const Vector2& scale) {
    x = pos.x;
    y = pos.y;
    m_scale = scale;
}

void ScaledPicture::Blend(const Vector2& fromPos, const Vector2& toPos, const Vector2& fromScale,
                          const Vector2& toScale, float t) {
    Place(fromPos * (1.0f - t) + toPos * t, fromScale * (1.0f - t) + toScale * t);
}

bool ScaledPicture::Update(const Vector2* mouse, float dt) {
    // Hover is cleared each frame and set only at rest, so a moving or zoomed picture never draws
    // its frame nor restarts a zoom.
    hover = false;
    switch (state) {
    case AT_REST:
        hover = mouse && m_hitRect.TestPoint(*mouse);
        break;
    case ZOOMING_IN:
    case ZOOMING_OUT: {
        const bool in = state == ZOOMING_IN;
        // The end is tested before dividing, so a zoom of 0 seconds or less finishes at once.
        if (m_zoomTime <= m_elapsed) {
            if (in) Place(m_endPos, m_endScale);
            else Place(m_beginPos, m_beginScale);
            state = in ? ZOOMED : AT_REST;
            break;
        }
        const float t = m_elapsed / m_zoomTime;
        if (in) Blend(m_beginPos, m_endPos, m_beginScale, m_endScale, t);
        else Blend(m_endPos, m_beginPos, m_endScale, m_beginScale, t);
        // Time advances after the blend, so the first frame shows t = 0. With a zoom of 1 second
        // and frames of 0.25, the picture is drawn at t = 0, 0.25, 0.5 and 0.75, and the fifth
        // Update places it at the end.
        m_elapsed += dt;
        break;
    }
    default:
        break;
    }
    return false;
}

void ScaledPicture::OnMouseDown(const Vector2* /*mouse*/) {
    if (hover) {
        state = ZOOMING_IN;
        m_elapsed = 0.0f;
    } else if (state == ZOOMED) {
        state = ZOOMING_OUT;
        m_elapsed = 0.0f;
    }
}

void ScaledPicture::Render() {
    if (hover && visible && m_engine.get()) {
        m_engine->Gfx_RenderRect((m_hitRect.x1 + m_hitRect.x2) * 0.5f, (m_hitRect.y1 + m_hitRect.y2) * 0.5f,
                                 m_hitRect.x2 - m_hitRect.x1, m_hitRect.y2 - m_hitRect.y1, HOVER_FRAME_COLOR);
    }
    if (m_sprite) m_sprite->RenderEx(x, y, 0.0f, m_scale.x, m_scale.y);
}

void ScaledPicture::SetState(int newState) {
    if (newState == RESET) {
        Place(m_beginPos, m_beginScale);
        state = AT_REST;
    } else if (newState == ZOOMING_OUT) {
        Place(m_endPos, m_endScale);
        m_elapsed = 0.0f;
        state = ZOOMING_OUT;
    }
}

void ScaledPicture::Move(const Vector2* delta) {
    if (!delta) return;
    m_beginPos += *delta;
    m_endPos += *delta;
    x += delta->x;
    y += delta->y;
    ShiftRect(m_hitRect, *delta);
}

void ScaledPicture::GetRect(Rect* out) const {
    if (out) out->clean = true;
}

} // namespace gui

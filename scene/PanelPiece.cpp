/*
 * Takes a 1024 x 768 render-target snapshot of one panel layer, shows the piece's part of it
 * through a sprite, and slides that sprite in a straight line between its place and a point off
 * the screen. The constructor captures the layer and builds the sprite over the target's texture.
 * SetDirection picks the start and end points and resets the clock, Update moves the piece and
 * reports arrival, and Render rebinds the texture before drawing. Redraw captures into a fresh
 * target, so the sprite shows the new capture only from the next Render on.
 */
#include "scene/PanelPiece.h"

#include "scene/GameParts.h"
#include "media/Sprite.h"

namespace {
constexpr int SCREEN_W = 1024;
constexpr int SCREEN_H = 768;

struct PieceLayout {
    Rect part; // the piece's part of the snapshot
    Vector2 inPlace, offScreen;
};
// Each in-place point is the centre of its part, because the sprite's hot spot is its centre. The
// left part 0..512 is centred at x 256, and the bottom part, y 384..768, at y 576. Each off-screen
// point lies half a part beyond the screen edge: -256 for the left, 960 for the bottom and 1280
// for the right, so the piece is just out of view.
constexpr PieceLayout LAYOUT[3] = {
    {Rect(0, 0, 512, 768), Vector2(256, 384), Vector2(-256, 384)},
    {Rect(0, 384, 1024, 768), Vector2(512, 576), Vector2(512, 960)},
    {Rect(512, 0, 1024, 768), Vector2(768, 384), Vector2(1280, 384)},
};

// A kind out of range falls back to the left layout, as the constructor falls back to LEFT.
const PieceLayout& Layout(int kind) {
    return LAYOUT[kind >= 0 && kind < 3 ? kind : 0];
}
} // namespace

PanelPiece::PanelPiece(gui::IGamePlayPanel* panel, int kind, float duration, int panelKind)
    : m_kind(kind >= 0 && kind < 3 ? kind : LEFT), m_duration(duration), m_panel(panel), m_panelKind(panelKind) {
    const PieceLayout& layout = Layout(m_kind);
    m_position = m_start = m_end = layout.inPlace;
    Capture();
    const Rect& part = layout.part;
    const float w = part.x2 - part.x1, h = part.y2 - part.y1;
    m_sprite = std::make_unique<Sprite>(m_engine->Target_GetTexture(m_target), part.x1, part.y1, w, h);
    m_sprite->SetHotSpot(w / 2.0f, h / 2.0f);
}

PanelPiece::~PanelPiece() {
    if (m_target) m_engine->Target_Free(m_target);
}

Vector2 PanelPiece::InPlace(int kind) {
    return Layout(kind).inPlace;
}

Vector2 PanelPiece::OffScreen(int kind) {
    return Layout(kind).offScreen;
}

void PanelPiece::Capture() {
    if (m_target) m_engine->Target_Free(m_target);
    m_target = m_engine->Target_CreateScreen(SCREEN_W, SCREEN_H, false);
    // If the target cannot be created, the piece draws nothing. If the scene cannot begin, the
    // target stays allocated but blank.
    if (!m_target || !m_engine->Gfx_BeginScene(m_target)) return;
    m_engine->Gfx_Clear(0);
    m_engine->System_SetStateBool(HGE_RENDERTARGET, true);
    if (m_panel) m_panel->RenderLayer(m_kind, m_panelKind);
    m_engine->System_SetStateBool(HGE_RENDERTARGET, false);
    m_engine->Gfx_EndScene();
}

void PanelPiece::SetDirection(int direction) {
    m_elapsed = 0.0f;
    const bool out = direction == OUT;
    m_start = m_position = out ? InPlace(m_kind) : OffScreen(m_kind);
    m_end = out ? OffScreen(m_kind) : InPlace(m_kind);
    m_state = out ? OUT : IN;
}

bool PanelPiece::Update(float dt) {
    if (m_state == GONE) return false;
    // The end is tested before dividing, so a slide of 0 s ends at once.
    if (m_elapsed >= m_duration) {
        m_position = m_end;
        if (m_state == OUT) {
            m_state = GONE;
            return false;
        }
        return true;
    }
    // For example, duration 2 s and elapsed 0.5 s give k = 0.25, a quarter of the way. Time is
    // added after the position is set, so the first call shows the start point.
    const float k = m_elapsed / m_duration;
    m_position = m_start * (1.0f - k) + m_end * k;
    m_elapsed += dt;
    return false;
}

void PanelPiece::Render() {
    if (m_state == GONE || !m_target) return;
    // A restored graphics device hands out new textures.
    m_sprite->SetTexture(m_engine->Target_GetTexture(m_target));
    m_sprite->RenderAt(m_position);
}

void PanelPiece::Redraw() {
    Capture();
}

/*
 * Takes a snapshot of a layer into a 1024 x 768 render target in the constructor, then fades a
 * sprite of that target's texture. Update moves the sprite's alpha from 0 to 1 for a fade in, or
 * from 1 to 0 for a fade out, over the given time, and Render draws it. The destructor frees the
 * sprite before the target and then releases the engine handle.
 */
#include "scene/LayerFade.h"

#include "media/Sprite.h"
#include "scene/Layer.h"

#include <algorithm>

namespace {
constexpr int SNAPSHOT_WIDTH = 1024;
constexpr int SNAPSHOT_HEIGHT = 768;
} // namespace

LayerFade::LayerFade(Layer* layer, float time, int direction)
    : m_engine(hgeCreate(ENGINE_VERSION)), m_layer(layer), m_time(time), m_direction(direction),
      m_color(1.0f, 1.0f, 1.0f, direction == FADE_IN ? 0.0f : 1.0f) {
    m_target = m_engine->Target_Create(SNAPSHOT_WIDTH, SNAPSHOT_HEIGHT, false);
    if (m_target && m_layer && m_engine->Gfx_BeginScene(m_target)) {
        m_layer->RenderSnapshot(m_engine);
        m_engine->Gfx_EndScene();
    }
    // Without a target the sprite gets texture 0.
    const HTEXTURE texture = m_target ? m_engine->Target_GetTexture(m_target) : 0;
    m_sprite = std::make_unique<Sprite>(texture, 0.0f, 0.0f, static_cast<float>(SNAPSHOT_WIDTH),
                                        static_cast<float>(SNAPSHOT_HEIGHT));
    ApplyColor();
}

LayerFade::~LayerFade() {
    m_sprite.reset();
    if (m_target) m_engine->Target_Free(m_target);
    m_engine->Release();
}

void LayerFade::ApplyColor() {
    m_sprite->SetColor(m_color.GetHWColor(), -1);
}

bool LayerFade::Update(float dt) {
    switch (m_direction) {
    case FADE_IN:
        if (!(m_elapsed < m_time)) return true;
        // With a time of 2 and 0.5 elapsed, the alpha is 0.25.
        m_color.a = std::min(m_elapsed / m_time, 1.0f);
        break;
    case FADE_OUT:
        // A fade out sets the alpha to 0 before it reports the end.
        if (!(m_elapsed < m_time)) {
            m_color.a = 0.0f;
            ApplyColor();
            return true;
        }
        m_color.a = 1.0f - std::min(m_elapsed / m_time, 1.0f);
        break;
    default:
        m_elapsed += dt;
        return false;
    }
    ApplyColor();
    m_elapsed += dt;
    return false;
}

void LayerFade::Render() {
    m_sprite->Render(m_position.x, m_position.y);
}

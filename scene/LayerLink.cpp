/*
 * Draws a textured strip between the positions of two regions. Render measures the vector between
 * them, widens the sprite's texture rectangle to the strip's length so the texture repeats, and
 * draws the sprite rotated and squeezed about the midpoint, then puts the width back. The
 * destructor drops the sprite first, then frees the link's texture when its handle is not 0.
 */
#include "scene/LayerLink.h"

#include "media/Sprite.h"
#include "scene/Object.h"
#include "scene/Region.h"

LayerLink::LayerLink(std::unique_ptr<Sprite> sprite, HTEXTURE texture, math::Region* from, math::Region* to,
                     const ColorRGB& color, float thickness)
    : m_sprite(std::move(sprite)), m_from(from), m_to(to), m_color(color), m_thickness(thickness),
      m_texture(texture) {}

LayerLink::~LayerLink() {
    m_sprite.reset();
    if (m_texture) {
        EngineRef engine;
        engine->Texture_Free(m_texture);
    }
}

void LayerLink::Render() {
    if (!m_from || !m_to || !m_sprite) return;
    const Vector2 a = m_from->GetPosition();
    const Vector2 b = m_to->GetPosition();
    const Vector2 d = a - b;
    const float length = d.Length();
    const float angle = d.Angle();
    const float h = m_sprite->height;
    // A zero-height sprite would make the vertical scale m_thickness / h a division by zero, so
    // nothing is drawn.
    if (!(h > 0.0f)) return;
    const float oldWidth = m_sprite->width;
    // The strip's texture rectangle is as long as the strip: the texture repeats along it.
    m_sprite->SetColor(m_color.GetHWColor());
    m_sprite->SetTextureRect(0.0f, 0.0f, length, h, true);
    m_sprite->SetHotSpot(length * 0.5f, h * 0.5f);
    // The angle is that of a - b. The vertical scale turns the sprite's height into the thickness:
    // a 16-high sprite with thickness 8 is drawn at 0.5.
    m_sprite->RenderExAt((a + b) * 0.5f, angle, 1.0f, m_thickness / h);
    // Restoring the original width leaves the sprite as it was for any other user of it.
    m_sprite->SetTextureRect(0.0f, 0.0f, oldWidth, h, true);
}

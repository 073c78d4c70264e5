#pragma once
// A strip drawn between the objects of two regions of a layer, with a repeating texture.

#include "common/ValueTypes.h"
#include "platform/engine/Engine.h"

#include <memory>

class Sprite;

namespace math {
class Region;
}

class LayerLink {
public:
    // Takes over `sprite` and, when not 0, `texture` (made for this link and freed with it). The two regions
    // may be null (then the link is never drawn) and must outlive the link.
    LayerLink(std::unique_ptr<Sprite> sprite, HTEXTURE texture, math::Region* from, math::Region* to,
              const ColorRGB& color, float thickness);
    ~LayerLink();
    LayerLink(const LayerLink&) = delete;
    LayerLink& operator=(const LayerLink&) = delete;

    // Stretches the sprite from one object to the other, its texture repeating along the strip.
    void Render();

    const math::Region* From() const { return m_from; }
    const math::Region* To() const { return m_to; }

private:
    std::unique_ptr<Sprite> m_sprite;
    math::Region* m_from;
    math::Region* m_to;
    ColorRGB m_color;
    float m_thickness;
    HTEXTURE m_texture;
};


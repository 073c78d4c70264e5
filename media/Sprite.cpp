/*
 * Builds and draws one textured quad whose vertices run top-left, top-right, bottom-right,
 * bottom-left. The constructor reads the texture size so that pixel rectangles can become texture
 * coordinates. The Render variants write the four vertex positions and then hand the quad to the
 * engine through Draw. SetFlip swaps texture coordinates between vertices, and SetQuadTexCoords
 * rebuilds them unflipped and flips them again, so flipX and flipY must always match the
 * coordinates actually stored. SetTexture rescales the coordinates when the new texture's size
 * differs.
 */
#include "media/Sprite.h"

#include <cmath>
#include <utility>

namespace {
// Starts at 1 x 1 so that a null texture, a missing engine or a zero size never reaches the later
// divisions by w and h.
void ReadTextureSize(Engine* engine, HTEXTURE texture, float& w, float& h) {
    w = 1.0f;
    h = 1.0f;
    if (texture && engine) {
        const int tw = engine->Texture_GetWidth(texture, false);
        const int th = engine->Texture_GetHeight(texture, false);
        // A handle the engine does not know reports 0: keep the 1 x 1 size rather than divide by zero.
        if (tw > 0 && th > 0) {
            w = static_cast<float>(tw);
            h = static_cast<float>(th);
        }
    }
}
} // namespace

Sprite::Sprite(HTEXTURE texture, float x, float y, float w, float h) : tx(x), ty(y), width(w), height(h) {
    // The size must be read before SetQuadTexCoords divides the pixel rectangle by it.
    ReadTextureSize(m_engine.get(), texture, texWidth, texHeight);
    quad.tex = texture;
    quad.blend = BLEND_DEFAULT;
    for (Vertex& v : quad.v) {
        v.z = 0.5f;
        v.col = 0xFFFFFFFF;
    }
    // Both flips are still false here, so no coordinates are swapped.
    SetQuadTexCoords(x, y, w, h);
}

void Sprite::Draw() {
    if (Engine* engine = m_engine.get()) engine->Gfx_RenderQuad(&quad);
}

void Sprite::Render(float x, float y) {
    const float x1 = x - hotX, y1 = y - hotY;
    RenderStretch(x1, y1, x1 + width, y1 + height);
}

void Sprite::RenderEx(float x, float y, float rot, float hscale, float vscale) {
    // For example, hscale 2 with vscale 0 scales both axes by 2.
    if (vscale == 0.0f) vscale = hscale;
    // Corner offsets are taken from the hot spot: with width 32, hotX 16 and hscale 2, left is -32
    // and right is 32.
    const float left = -hotX * hscale, top = -hotY * vscale;
    const float right = (width - hotX) * hscale, bottom = (height - hotY) * vscale;
    if (rot != 0.0f) {
        // Each offset (ox, oy) turns to (ox c - oy s, ox s + oy c) and is then moved to (x, y).
        const float c = std::cos(rot), s = std::sin(rot);
        quad.v[0].x = left * c - top * s + x;     quad.v[0].y = left * s + top * c + y;
        quad.v[1].x = right * c - top * s + x;    quad.v[1].y = right * s + top * c + y;
        quad.v[2].x = right * c - bottom * s + x; quad.v[2].y = right * s + bottom * c + y;
        quad.v[3].x = left * c - bottom * s + x;  quad.v[3].y = left * s + bottom * c + y;
    } else {
        quad.v[0].x = left + x;  quad.v[0].y = top + y;
        quad.v[1].x = right + x; quad.v[1].y = top + y;
        quad.v[2].x = right + x; quad.v[2].y = bottom + y;
        quad.v[3].x = left + x;  quad.v[3].y = bottom + y;
    }
    Draw();
}

void Sprite::RenderRotatedAbout(const Vector2& centre, const Vector2& pivot, float angle, float hscale,
                                float vscale) {
    // Half extents about the centre, so the hot spot plays no part; corner i becomes vertex i
    // after turning about the pivot.
    const float hw = width * hscale * 0.5f, hh = height * vscale * 0.5f;
    Vector2 corners[4] = {{centre.x - hw, centre.y - hh},
                          {centre.x + hw, centre.y - hh},
                          {centre.x + hw, centre.y + hh},
                          {centre.x - hw, centre.y + hh}};
    for (int i = 0; i < 4; ++i) {
        corners[i].RotateAround(angle, pivot);
        quad.v[i].x = corners[i].x;
        quad.v[i].y = corners[i].y;
    }
    Draw();
}

void Sprite::RenderStretch(float x1, float y1, float x2, float y2) {
    quad.v[0].x = x1; quad.v[0].y = y1;
    quad.v[1].x = x2; quad.v[1].y = y1;
    quad.v[2].x = x2; quad.v[2].y = y2;
    quad.v[3].x = x1; quad.v[3].y = y2;
    Draw();
}

void Sprite::SetFlip(bool newFlipX, bool newFlipY, bool hotSpot) {
    // Runs only when the flag changes, so repeating a call has no effect. The left and right
    // vertices trade coordinates; with hotSpot, width 32 and hotX 10, the hot spot becomes 22.
    if (newFlipX != flipX) {
        std::swap(quad.v[0].tx, quad.v[1].tx); std::swap(quad.v[0].ty, quad.v[1].ty);
        std::swap(quad.v[3].tx, quad.v[2].tx); std::swap(quad.v[3].ty, quad.v[2].ty);
        if (hotSpot) hotX = width - hotX;
        flipX = newFlipX;
    }
    if (newFlipY != flipY) {
        std::swap(quad.v[0].tx, quad.v[3].tx); std::swap(quad.v[0].ty, quad.v[3].ty);
        std::swap(quad.v[1].tx, quad.v[2].tx); std::swap(quad.v[1].ty, quad.v[2].ty);
        if (hotSpot) hotY = height - hotY;
        flipY = newFlipY;
    }
}

void Sprite::SetTexture(HTEXTURE texture) {
    float tw = 1.0f, th = 1.0f;
    ReadTextureSize(m_engine.get(), texture, tw, th);
    quad.tex = texture;
    // With the same size the stored coordinates still address the same pixels, so only the handle
    // changes.
    if (tw == texWidth && th == texHeight) return;
    // Convert the corners to pixels with the old size and back with the new one.
    const float x1 = quad.v[0].tx * texWidth, y1 = quad.v[0].ty * texHeight;
    const float x2 = quad.v[2].tx * texWidth, y2 = quad.v[2].ty * texHeight;
    texWidth = tw;
    texHeight = th;
    const float u1 = x1 / tw, v1 = y1 / th, u2 = x2 / tw, v2 = y2 / th;
    quad.v[0].tx = u1; quad.v[0].ty = v1;
    quad.v[1].tx = u2; quad.v[1].ty = v1;
    quad.v[2].tx = u2; quad.v[2].ty = v2;
    quad.v[3].tx = u1; quad.v[3].ty = v2;
}

void Sprite::SetTextureRect(float x, float y, float w, float h, bool adjustSize) {
    tx = x;
    ty = y;
    // Without adjustSize, a rectangle of another size is stretched over the old width and height.
    if (adjustSize) {
        width = w;
        height = h;
    }
    SetQuadTexCoords(x, y, w, h);
}

void Sprite::SetQuadTexCoords(float x, float y, float w, float h) {
    const float u1 = x / texWidth, v1 = y / texHeight;
    const float u2 = (x + w) / texWidth, v2 = (y + h) / texHeight;
    quad.v[0].tx = u1; quad.v[0].ty = v1;
    quad.v[1].tx = u2; quad.v[1].ty = v1;
    quad.v[2].tx = u2; quad.v[2].ty = v2;
    quad.v[3].tx = u1; quad.v[3].ty = v2;
    // The coordinates are unflipped now: flip them again as they were, leaving the hot spot alone.
    const bool fx = flipX, fy = flipY;
    flipX = flipY = false;
    SetFlip(fx, fy, false);
}

void Sprite::SetColor(std::uint32_t color, int vertex) {
    // A negative vertex sets all four corners; 4 and above change nothing.
    if (vertex < 0) {
        for (Vertex& v : quad.v) v.col = color;
    } else if (vertex < 4) {
        quad.v[vertex].col = color;
    }
}

void Sprite::SetZ(float z, int vertex) {
    if (vertex < 0) {
        for (Vertex& v : quad.v) v.z = z;
    } else if (vertex < 4) {
        quad.v[vertex].z = z;
    }
}

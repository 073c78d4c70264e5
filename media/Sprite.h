#pragma once
// A textured rectangle drawn as one quad: pictures, font glyphs, animation frames, video pictures and particles
// are all drawn through it.

#include "common/ValueTypes.h"
#include "platform/engine/Engine.h"

#include <cstdint>

class Sprite {
public:
    // A sprite over the rectangle (x, y, w, h) of `texture` (pixels). With texture 0 the texture size is taken
    // as 1 x 1, so the texture coordinates equal the rectangle's values. The texture stays its owner's: the
    // sprite never frees it.
    Sprite(HTEXTURE texture, float x, float y, float w, float h);
    Sprite(const Sprite&) = default;
    Sprite& operator=(const Sprite&) = default;
    virtual ~Sprite() = default;

    // Draws with the hot spot at (x, y).
    void Render(float x, float y);
    void RenderAt(const Vector2& pos) { Render(pos.x, pos.y); }
    // Draws turned by `rot` radians and scaled about the hot spot; a vscale of 0 means vscale = hscale.
    void RenderEx(float x, float y, float rot, float hscale = 1.0f, float vscale = 0.0f);
    void RenderExAt(const Vector2& pos, float rot, float hscale = 1.0f, float vscale = 0.0f) {
        RenderEx(pos.x, pos.y, rot, hscale, vscale);
    }
    // Draws centred on `centre` (the hot spot is ignored), scaled, with every corner turned by `angle` radians
    // about `pivot`.
    void RenderRotatedAbout(const Vector2& centre, const Vector2& pivot, float angle, float hscale = 1.0f,
                            float vscale = 1.0f);
    // Draws stretched over the rectangle (x1, y1) - (x2, y2).
    void RenderStretch(float x1, float y1, float x2, float y2);

    // Mirrors the picture horizontally and/or vertically. With `hotSpot` true the hot spot is mirrored with
    // the picture (hotX becomes width - hotX for a change of the horizontal flip); otherwise it stays.
    void SetFlip(bool flipX, bool flipY, bool hotSpot = false);
    void SetTexture(HTEXTURE texture);
    // Sets the texture rectangle and, with adjustSize, the sprite's width and height; keeps the flips.
    void SetTextureRect(float x, float y, float w, float h, bool adjustSize = true);
    void SetTextureRectAt(const Vector2& corner, float w, float h, bool adjustSize = true) {
        SetTextureRect(corner.x, corner.y, w, h, adjustSize);
    }
    // vertex -1 sets all four vertices, 0..3 one of them (top-left, top-right, bottom-right, bottom-left).
    void SetColor(std::uint32_t color, int vertex = -1);
    void SetZ(float z, int vertex = -1);
    void SetBlendMode(int blend) { quad.blend = blend; }
    void SetHotSpot(float x, float y) { hotX = x; hotY = y; }

    HTEXTURE GetTexture() const { return quad.tex; }
    std::uint32_t GetColor(int vertex = 0) const { return quad.v[vertex & 3].col; }
    float GetZ(int vertex = 0) const { return quad.v[vertex & 3].z; }
    int GetBlendMode() const { return quad.blend; }
    float GetWidth() const { return width; }
    float GetHeight() const { return height; }
    bool GetFlipX() const { return flipX; }
    bool GetFlipY() const { return flipY; }
    // The rectangle the sprite covers when drawn at (x, y) without rotation or scale.
    Rect GetBoundingBox(float x, float y) const {
        return Rect(x - hotX, y - hotY, x - hotX + width, y - hotY + height);
    }

    // Read and written directly by users: the quad (texture, blend mode, vertex colours), the texture rectangle
    // corner and size, the texture size and the hot spot.
    Quad quad;
    float tx = 0.0f, ty = 0.0f;         // texture rectangle corner (pixels)
    float width = 0.0f, height = 0.0f;  // texture rectangle and sprite size (pixels)
    float texWidth = 1.0f, texHeight = 1.0f;
    float hotX = 0.0f, hotY = 0.0f;

protected:
    // Sets the texture coordinates from a rectangle of the texture and re-applies the flips in force.
    void SetQuadTexCoords(float x, float y, float w, float h);
    Engine* GetEngine() const { return m_engine.get(); }

private:
    void Draw();

    bool flipX = false;
    bool flipY = false;
    EngineRef m_engine;
};

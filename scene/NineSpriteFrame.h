#pragma once
// A frame of any size drawn from one small picture: four corner pieces, four edge strips and a centre patch,
// the strips and the centre stretched between the corners.

#include "common/ValueTypes.h"

#include <array>
#include <memory>

class Sprite;

class NineSpriteFrame {
public:
    // Cuts the nine pieces from `source`'s texture rectangle (the source is not kept); `size` is the frame's
    // width and height.
    NineSpriteFrame(const Sprite& source, const Vector2& size);
    ~NineSpriteFrame();
    NineSpriteFrame(const NineSpriteFrame&) = delete;
    NineSpriteFrame& operator=(const NineSpriteFrame&) = delete;

    void SetPosition(const Vector2& centre);
    void Render();

    const Vector2& GetSize() const { return m_size; }
    const Vector2& GetTopLeft() const { return m_topLeft; }
    const Vector2& GetBottomRight() const { return m_bottomRight; }

private:
    enum Piece { TOP_LEFT, BOTTOM_LEFT, TOP_RIGHT, BOTTOM_RIGHT, TOP, BOTTOM, LEFT, RIGHT, CENTRE, PIECES };

    std::array<std::unique_ptr<Sprite>, PIECES> m_pieces;
    Vector2 m_centre;
    Vector2 m_topLeft, m_bottomLeft, m_topRight, m_bottomRight;
    Vector2 m_size;
    float m_qw, m_qh;
};

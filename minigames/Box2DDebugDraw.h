#pragma once
// Draws the shapes of a physics world as engine lines, for the layout-editing view of the physics mini-games.
// World points (one unit per pixel, origin at the screen centre, y up) are drawn at (cx + x, cy - y), where
// (cx, cy) is half the engine's screen size. Shapes are outlines only; solid shapes are drawn dimmer.

#include "platform/engine/Engine.h"

#include <box2d/box2d.h>

#include <cstdint>

namespace minigames {

class Box2DDebugDraw : public b2Draw {
public:
    // Takes its own engine reference for as long as the drawer lives.
    Box2DDebugDraw() = default;
    ~Box2DDebugDraw() override = default;

    void DrawPolygon(const b2Vec2* vertices, int32 vertexCount, const b2Color& color) override;
    void DrawSolidPolygon(const b2Vec2* vertices, int32 vertexCount, const b2Color& color) override;
    void DrawCircle(const b2Vec2& center, float radius, const b2Color& color) override;
    void DrawSolidCircle(const b2Vec2& center, float radius, const b2Vec2& axis, const b2Color& color) override;
    void DrawSegment(const b2Vec2& p1, const b2Vec2& p2, const b2Color& color) override;
    // Transforms and points are not shown.
    void DrawTransform(const b2Transform& xf) override;
    void DrawPoint(const b2Vec2& p, float size, const b2Color& color) override;

    // The segment count of a circle outline: 24 plus one per whole 20 units of radius.
    static int CircleSegments(float radius);
    // Outline colour: alpha 255, components times 255; solid shapes: alpha 200, components times 128.
    static std::uint32_t OutlineColor(const b2Color& color);
    static std::uint32_t SolidColor(const b2Color& color);

private:
    void Polygon(const b2Vec2* vertices, int32 vertexCount, std::uint32_t color);
    void Circle(const b2Vec2& center, float radius, std::uint32_t color);
    void Line(const b2Vec2& a, const b2Vec2& b, std::uint32_t color);

    EngineRef m_engine;
};

} // namespace minigames

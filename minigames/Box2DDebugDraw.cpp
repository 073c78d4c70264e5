#include "minigames/Box2DDebugDraw.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace minigames {

namespace {
constexpr float LINE_DEPTH = 0.5f;
// More segments than this would only cost time: an outline of a huge radius is drawn with this many.
constexpr int MAX_CIRCLE_SEGMENTS = 4096;

// One colour component scaled and truncated; values outside 0..1 are limited first.
std::uint32_t Component(float value, float scale) {
    const float limited = std::isnan(value) ? 0.0f : std::clamp(value, 0.0f, 1.0f);
    return static_cast<std::uint32_t>(limited * scale);
}

std::uint32_t Pack(std::uint32_t alpha, const b2Color& color, float scale) {
    return (alpha << 24) | (Component(color.r, scale) << 16) | (Component(color.g, scale) << 8) |
           Component(color.b, scale);
}
} // namespace

std::uint32_t Box2DDebugDraw::OutlineColor(const b2Color& color) { return Pack(255, color, 255.0f); }

std::uint32_t Box2DDebugDraw::SolidColor(const b2Color& color) { return Pack(200, color, 128.0f); }

int Box2DDebugDraw::CircleSegments(float radius) {
    // The radius truncated to a whole number, in whole-number division by 20; kept in range before the
    // conversion so that no radius makes the count overflow or drop below a triangle.
    const double whole = std::trunc(std::isnan(radius) ? 0.0 : static_cast<double>(radius));
    const double count = std::trunc(std::clamp(whole, -1.0e6, 1.0e6) / 20.0) + 24.0;
    return static_cast<int>(std::clamp(count, 3.0, static_cast<double>(MAX_CIRCLE_SEGMENTS)));
}

void Box2DDebugDraw::Line(const b2Vec2& a, const b2Vec2& b, std::uint32_t color) {
    const float cx = static_cast<float>(m_engine->System_GetStateInt(HGE_SCREENWIDTH)) / 2.0f;
    const float cy = static_cast<float>(m_engine->System_GetStateInt(HGE_SCREENHEIGHT)) / 2.0f;
    m_engine->Gfx_RenderLine(cx + a.x, cy - a.y, cx + b.x, cy - b.y, color, LINE_DEPTH);
}

void Box2DDebugDraw::Polygon(const b2Vec2* vertices, int32 vertexCount, std::uint32_t color) {
    if (!m_engine.get() || !vertices || vertexCount <= 0) return;
    for (int32 i = 0; i < vertexCount; ++i) Line(vertices[i], vertices[(i + 1) % vertexCount], color);
}

void Box2DDebugDraw::Circle(const b2Vec2& center, float radius, std::uint32_t color) {
    if (!m_engine.get()) return;
    const int segments = CircleSegments(radius);
    const float step = 2.0f * b2_pi / static_cast<float>(segments);
    std::vector<b2Vec2> points;
    points.reserve(static_cast<std::size_t>(segments) + 1);
    for (int k = 0; k <= segments; ++k) {
        const float angle = static_cast<float>(k) * step;
        points.emplace_back(center.x + radius * std::cos(angle), center.y - radius * std::sin(angle));
    }
    for (std::size_t i = 0; i + 1 < points.size(); ++i) Line(points[i], points[i + 1], color);
}

void Box2DDebugDraw::DrawPolygon(const b2Vec2* vertices, int32 vertexCount, const b2Color& color) {
    Polygon(vertices, vertexCount, OutlineColor(color));
}

void Box2DDebugDraw::DrawSolidPolygon(const b2Vec2* vertices, int32 vertexCount, const b2Color& color) {
    Polygon(vertices, vertexCount, SolidColor(color));
}

void Box2DDebugDraw::DrawCircle(const b2Vec2& center, float radius, const b2Color& color) {
    Circle(center, radius, OutlineColor(color));
}

void Box2DDebugDraw::DrawSolidCircle(const b2Vec2& center, float radius, const b2Vec2& /*axis*/,
                                     const b2Color& color) {
    Circle(center, radius, SolidColor(color));
}

void Box2DDebugDraw::DrawSegment(const b2Vec2& p1, const b2Vec2& p2, const b2Color& color) {
    if (!m_engine.get()) return;
    Line(p1, p2, OutlineColor(color));
}

void Box2DDebugDraw::DrawTransform(const b2Transform& /*xf*/) {}

void Box2DDebugDraw::DrawPoint(const b2Vec2& /*p*/, float /*size*/, const b2Color& /*color*/) {}

} // namespace minigames

// The pieces of the mirrors board: reading a settings entry, moving a mirror's body, and tracing the beam
// through the world with ray casts.
#include "minigames/mirrors/Mirrors.h"

#include "common/MathUtil.h"
#include "luaVM/LuaReaders.h"

#include <algorithm>
#include <cmath>

namespace minigames {

namespace {
// A leg of the beam is cast only between finite points this close to the world origin. Bodies are kept within
// about a million units of it, so a leg that starts farther out cannot reach one, and the library's ray cast
// asserts on a leg whose ends coincide, which happens with float coordinates this large.
constexpr float MAX_CAST_COORDINATE = 1.0e7f;

bool Castable(const b2Vec2& a, const b2Vec2& b) {
    for (const float v : {a.x, a.y, b.x, b.y})
        if (!std::isfinite(v) || std::fabs(v) > MAX_CAST_COORDINATE) return false;
    return (b - a).LengthSquared() > 0.0f;
}

bool Inside(const Rect& frame, const Vector2& p) {
    return p.x >= frame.x1 && p.x <= frame.x2 && p.y >= frame.y1 && p.y <= frame.y2;
}

// The point where the leg from `from` (inside the frame) towards `to` leaves the frame, or `to` when it stays in.
Vector2 ClipToFrame(const Rect& frame, const Vector2& from, const Vector2& to) {
    const Vector2 d = to - from;
    float t = 1.0f;
    if (d.x > 0.0f) t = std::min(t, (frame.x2 - from.x) / d.x);
    if (d.x < 0.0f) t = std::min(t, (frame.x1 - from.x) / d.x);
    if (d.y > 0.0f) t = std::min(t, (frame.y2 - from.y) / d.y);
    if (d.y < 0.0f) t = std::min(t, (frame.y1 - from.y) / d.y);
    return from + d * std::max(t, 0.0f);
}
} // namespace

// ---- settings entries ----

bool ModeMirrors::ReadObjectDesc(lua_State* state, ObjectDesc& out) {
    if (!IsLuaTable(state, -1)) return false;
    const int t = LuaAbsIndex(state, -1);
    return GetLuaField(state, t, "pos", out.pos) && GetLuaField(state, t, "truePos", out.truePos) &&
           GetLuaField(state, t, "angle", out.angle) && GetLuaField(state, t, "spriteName", out.spriteName);
}

// ---- mirrors ----

void ModeMirrors::Mirror::MoveTo(const Vector2& centre) {
    pos = centre;
    PlaceBody();
}

void ModeMirrors::Mirror::PlaceBody() {
    if (world && body) world->PlaceBody(body, ScreenToWorld(pos), DegToRad(desc.angle));
}

// ---- the beam ----

float ModeMirrors::ModeMirrorsCallback::ReportFixture(b2Fixture* reported, const b2Vec2& hitPoint,
                                                      const b2Vec2& hitNormal, float fraction) {
    fixture = reported;
    point = hitPoint;
    normal = hitNormal;
    return fraction;
}

void ModeMirrors::Ray::TraceRay() {
    points.clear(); // keeps its storage: the beam is traced every frame
    const float a = DegToRad(desc.angle);
    Vector2 legEnd = desc.pos + Vector2(BEAM_LENGTH * std::cos(a), -BEAM_LENGTH * std::sin(a));
    points.push_back(desc.pos);
    if (frame) {
        if (!Inside(*frame, desc.pos)) return;
        legEnd = ClipToFrame(*frame, desc.pos, legEnd);
    }
    if (!world) {
        points.push_back(legEnd);
        return;
    }
    b2Vec2 from = ScreenToWorld(desc.pos);
    b2Vec2 to = ScreenToWorld(legEnd); // the current leg's far end, in world units and in screen pixels
    int hits = 0;
    for (;;) {
        ModeMirrorsCallback callback;
        if (Castable(from, to)) world->World().RayCast(&callback, from, to);
        if (!callback.fixture) {
            points.push_back(legEnd);
            return;
        }
        const Vector2 hit = WorldToScreen(callback.point);
        points.push_back(hit);
        if (++hits > MAX_BOUNCES) return;
        // The next leg leaves along the outward normal of the struck face, whatever way the beam came in.
        from = callback.point;
        legEnd = WorldToScreen(callback.point + BEAM_LENGTH * callback.normal);
        if (frame) {
            if (!Inside(*frame, hit)) return;
            legEnd = ClipToFrame(*frame, hit, legEnd);
        }
        to = ScreenToWorld(legEnd);
    }
}

} // namespace minigames

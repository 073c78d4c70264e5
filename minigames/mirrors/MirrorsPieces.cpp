// The pieces of the mirrors board: reading a settings entry, moving a mirror's body, and tracing the beam
// through the world with ray casts.
#include "minigames/mirrors/Mirrors.h"

#include "core/MathUtil.h"
#include "luaVM/LuaReaders.h"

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
    const Vector2 end = desc.pos + Vector2(BEAM_LENGTH * std::cos(a), -BEAM_LENGTH * std::sin(a));
    points.push_back(desc.pos);
    if (!world) {
        points.push_back(end);
        return;
    }
    b2Vec2 from = ScreenToWorld(desc.pos);
    b2Vec2 to = ScreenToWorld(end);
    Vector2 legEnd = end; // the current leg's far end in screen pixels
    int hits = 0;
    for (;;) {
        ModeMirrorsCallback callback;
        if (Castable(from, to)) world->World().RayCast(&callback, from, to);
        if (!callback.fixture) {
            points.push_back(legEnd);
            return;
        }
        points.push_back(WorldToScreen(callback.point));
        if (++hits > MAX_BOUNCES) return;
        // The next leg leaves along the outward normal of the struck face, whatever way the beam came in.
        from = callback.point;
        to = callback.point + BEAM_LENGTH * callback.normal;
        legEnd = WorldToScreen(to);
    }
}

} // namespace minigames

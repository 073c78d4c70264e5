// math::Region: hit test, the five scene events, the per-frame pass (mover, permanent rotation, touch wobble,
// door, object, drag), drawing with the debug outline and caption, and the mover-building setters that the
// region methods of the script interface call.

#include "scene/Region.h"

#include "common/MathUtil.h"
#include "media/Animation.h"
#include "media/Font.h"
#include "media/VideoPlayer.h"
#include "platform/engine/Engine.h"
#include "platform/engine/EngineRandom.h"
#include "scene/NineSpriteFrame.h"
#include "scene/Object.h"
#include "scene/SceneServices.h"
#include "scene/Tween.h"

#include <cmath>
#include <cstdlib>

namespace math {

namespace {
// Starting values of the bounding-box scan: a point never lies outside them.
constexpr float BOUNDS_START = 2147483648.0f;
// GetPosition answers this for a region without an object, so SetPosition and GetTime on such a
// region measure from (1, 1).
const Vector2 NO_OBJECT_POSITION(1.0f, 1.0f);

// A sine pair list c0..c5 at time t.
float SinePair(const std::vector<float>& c, float t) {
    // c0 and c1 are amplitudes, c2 and c3 rates and c4 and c5 phases. The list must hold at least
    // six values, which the permanent-rotation caller checks.
    return c[0] * std::sin(c[2] * t + c[4]) + c[1] * std::sin(c[3] * t + c[5]);
}

// Sets a font's scale and colour for one caption and restores both afterwards.
class FontStyleScope {
public:
    // The font's scale and colour are saved before they are changed, so every exit from a caption
    // leaves the shared font as it was.
    FontStyleScope(Font& font, float scale, std::uint32_t color)
        : m_font(font), m_scale(font.GetScale()), m_color(font.GetColor()) {
        m_font.SetScale(scale);
        m_font.SetColor(color);
    }
    ~FontStyleScope() {
        m_font.SetScale(m_scale);
        m_font.SetColor(m_color);
    }
    FontStyleScope(const FontStyleScope&) = delete;
    FontStyleScope& operator=(const FontStyleScope&) = delete;

private:
    Font& m_font;
    float m_scale;
    std::uint32_t m_color;
};

} // namespace

// Points come as flat x, y pairs, and an odd last value is ignored. With an object, the base
// position, angles, alpha and colour start from its transform, and SetVisible later restores that
// alpha.
Region::Region(const std::vector<float>& points, const std::string& name, int type, int layerShowType,
               std::unique_ptr<Object> object)
    : m_object(std::move(object)), m_type(type), m_name(name), m_layerShowType(layerShowType) {
    for (std::size_t i = 0; i + 1 < points.size(); i += 2) m_polygon.emplace_back(points[i], points[i + 1]);
    if (m_object) {
        const ObjectTransform& t = m_object->Transform();
        m_basePosition = t.position;
        m_angle = t.angle;
        m_startAngle = t.angle;
        m_alpha = t.color.a;
        m_color = t.color;
    }
    RebuildBounds();
}

Region::~Region() = default;

// ---------------------------------------------------------------------------------------------------------------
// Hit test
// ---------------------------------------------------------------------------------------------------------------

Rect PolygonBounds(const std::vector<Vector2>& polygon) {
    if (polygon.empty()) return Rect(0, 0, 0, 0);
    // The scan starts from extremes, so the first point sets all four edges. An empty polygon
    // answers an empty rectangle instead.
    Rect r(BOUNDS_START, BOUNDS_START, -BOUNDS_START, -BOUNDS_START);
    for (const Vector2& p : polygon) {
        r.x1 = std::fmin(r.x1, p.x);
        r.y1 = std::fmin(r.y1, p.y);
        r.x2 = std::fmax(r.x2, p.x);
        r.y2 = std::fmax(r.y2, p.y);
    }
    return r;
}

// Counts crossings of a ray from p toward +x, and an odd count means inside. Horizontal edges are
// skipped. The half-open test (above the lower end, at or below the upper end) counts a vertex
// shared by two edges once. For example, for the square (0,0),(10,0),(10,10),(0,10) and p (5,5),
// only the edge at x 10 crosses, giving 1, so p is inside.
bool PolygonContains(const std::vector<Vector2>& polygon, const Vector2& p) {
    const std::size_t n = polygon.size();
    if (n < 3) return false;
    // The bounding box rejects far points before the edge loop runs.
    if (!PolygonBounds(polygon).TestPoint(p)) return false;
    int crossings = 0;
    Vector2 p1 = polygon[0];
    // i runs up to n and wraps through i % n, so the closing edge from the last vertex back to the
    // first is tested too.
    for (std::size_t i = 1; i <= n; ++i) {
        const Vector2 p2 = polygon[i % n];
        if (p.y > std::fmin(p1.y, p2.y) && p.y <= std::fmax(p1.y, p2.y) && p.x <= std::fmax(p1.x, p2.x) &&
            p1.y != p2.y) {
            if (p1.x == p2.x || p.x <= (p.y - p1.y) * (p2.x - p1.x) / (p2.y - p1.y) + p1.x) ++crossings;
        }
        p1 = p2;
    }
    return crossings % 2 == 1;
}

void Region::RebuildBounds() {
    m_bounds = PolygonBounds(m_polygon);
}

bool Region::HitTest(const Vector2& p) {
    if (m_polygon.size() < 3) return false;
    // Bounds are rebuilt on every test because SetAngle rotates the polygon without refreshing
    // them.
    RebuildBounds();
    return PolygonContains(m_polygon, p);
}

// Hidden regions and picture, wobble, polygon-particle and fade-blink regions take no events.
// Hover-only regions take events but no clicks.
bool Region::TakesEvents() const {
    return m_visible && m_type != TYPE_PICTURE && m_type != TYPE_WOBBLE && m_type != TYPE_POLYGON_PARTICLES &&
           m_type != TYPE_FADE_BLINK;
}

bool Region::TakesClicks() const {
    return TakesEvents() && m_type != TYPE_HOVER_ONLY;
}

// ---------------------------------------------------------------------------------------------------------------
// Events
// ---------------------------------------------------------------------------------------------------------------

bool Region::CallEvent(const char* name, const scene::EventArgs& args, lua_State* L, scene::RegionScriptHost* host,
                       scene::StringMap* result) {
    return scene::CallSceneEvent(L, host, name, args, result);
}

bool Region::OnLeftMouseDown(const Vector2& mouse, const scene::StringMap& itemsMap, scene::StringMap& result,
                             lua_State* L, scene::RegionScriptHost* host, const std::string& cursorItem) {
    if (!TakesClicks() || !HitTest(mouse)) return false;
    // A running mover swallows the press. A region without an object never runs its mover, so a mover a script
    // set up there must not make the region deaf for good: it is dropped like one that lets clicks through.
    if (m_mover) {
        if (m_object && m_mover->IgnoresClicks()) return true;
        m_mover.reset();
    }
    // A door whose animation is playing swallows presses until the swing ends, without calling the
    // script.
    if (m_type == TYPE_DOOR && m_object && m_object->IsAnimationPlaying()) return true;
    scene::EventArgs args;
    args.itemsMap = &itemsMap;
    args.text = &cursorItem;
    args.region = this;
    CallEvent("LeftMouseDown", args, L, host, &result);
    // A press that hits answers true whatever the script handler returns, so the caller treats the
    // press as taken.
    return true;
}

// There is no hit test or visibility check here, so the script receives every release, wherever
// the mouse is.
bool Region::OnLeftMouseUp(const Vector2& /*mouse*/, const scene::StringMap& itemsMap, scene::StringMap& result,
                           lua_State* L, scene::RegionScriptHost* host, const std::string& droppedName) {
    scene::EventArgs args;
    args.itemsMap = &itemsMap;
    args.text = &droppedName;
    args.region = this;
    CallEvent("LeftMouseUp", args, L, host, &result);
    return true;
}

void Region::OnUpdate(const Vector2& mouse, const scene::StringMap& itemsMap, scene::StringMap& result, lua_State* L,
                      scene::RegionScriptHost* host) {
    if (!TakesEvents() || !HitTest(mouse)) return;
    scene::EventArgs args;
    args.itemsMap = &itemsMap;
    args.region = this;
    CallEvent("Update", args, L, host, &result);
}

bool Region::OnUpdateCursor(const Vector2& mouse, lua_State* L, scene::RegionScriptHost* host) {
    // Hover is cleared first, so it is true only for a hit region that has a name plate.
    // RenderHoverCaption draws only then.
    m_hover = false;
    if (!TakesEvents() || !HitTest(mouse)) return false;
    scene::EventArgs args;
    args.region = this;
    CallEvent("UpdateCursor", args, L, host, nullptr);
    m_hover = m_namePlate != nullptr;
    return true;
}

void Region::OnStart(const scene::StringMap& itemsMap, scene::StringMap& result, lua_State* L,
                     scene::RegionScriptHost* host) {
    // The base position is taken from the object again at each start, because movers and drags may
    // have moved the object.
    if (m_object) m_basePosition = m_object->Transform().position;
    m_outline = false;
    const auto stored = itemsMap.find(m_fullName);
    // A state stored in the items map under the region's full name replaces the event name. The
    // stored value "isinvisible" is read as "visible".
    if (stored != itemsMap.end()) m_eventName = stored->second == "isinvisible" ? "visible" : stored->second;
    scene::EventArgs args;
    args.itemsMap = &itemsMap;
    args.region = this;
    CallEvent("UpdateEvent", args, L, host, &result);
}

void Region::RaiseUpdateEvent(const std::string& value, lua_State* L, scene::RegionScriptHost* host,
                              const scene::StringMap& itemsMap) {
    m_eventName = value;
    scene::EventArgs args;
    args.itemsMap = &itemsMap;
    args.region = this;
    CallEvent("UpdateEvent", args, L, host, nullptr);
}

void Region::RaiseUpdateEventInto(const std::string& value, lua_State* L, scene::RegionScriptHost* host,
                                  scene::StringMap& result, const scene::StringMap& itemsMap) {
    m_eventName = value;
    scene::EventArgs args;
    args.itemsMap = &itemsMap;
    args.region = this;
    CallEvent("UpdateEvent", args, L, host, &result);
}

void Region::RaiseUpdateEventEmpty(const std::string& value, lua_State* L, scene::RegionScriptHost* host,
                                   scene::StringMap& result) {
    m_eventName = value;
    scene::EventArgs args;
    args.emptyTable = true;
    args.region = this;
    CallEvent("UpdateEvent", args, L, host, &result);
}

// ---------------------------------------------------------------------------------------------------------------
// Per-frame pass
// ---------------------------------------------------------------------------------------------------------------

void Region::Update(float dt, const Vector2& mouse, const scene::StringMap& itemsMap, scene::StringMap& result,
                    lua_State* L, scene::RegionScriptHost* host, int activeLayer) {
    // The mouse delta is taken every frame, even when not dragging, so a drag moves only by motion
    // that happens during the drag.
    const Vector2 mouseDelta = mouse - m_lastMouse;
    m_lastMouse = mouse;

    // Movers run only on regions with an object. The same flag keeps the object's own update from
    // running for a wobble region whose mover ran this frame.
    const bool moverRan = m_mover && m_object;
    if (moverRan) RunMover(dt, itemsMap, result, L, host);

    if (m_permanentRotate.size() == 6) {
        m_rotateClock += dt;
        // The sine pair gives degrees, which are added to the start angle and turned around the
        // base position. This comes after the mover, so when both turn the region, this call
        // decides the frame's angle.
        SetAngle(DegToRad(SinePair(m_permanentRotate, m_rotateClock)) + m_startAngle, m_basePosition);
    }

    // A touch region starts a new wobble whenever the mouse is over it and no mover runs, so the
    // wobble repeats for as long as the mouse stays.
    if (m_type == TYPE_TOUCH && !m_mover && m_object && HitTest(mouse)) StartTouchWobble();

    if (m_type == TYPE_DOOR) UpdateDoor(mouse, activeLayer);

    if (m_object && !(m_type == TYPE_WOBBLE && moverRan)) m_object->Update(dt);

    if (m_dragging) Translate(mouseDelta);

    if (m_videoPlaying && m_video) m_video->Update(dt);
}

void Region::RunMover(float dt, const scene::StringMap& itemsMap, scene::StringMap& result, lua_State* L,
                      scene::RegionScriptHost* host) {
    // The mover works on copies of the transform. The results are then applied through SetAngle
    // and Translate, so the polygon and pivot follow the object.
    ObjectTransform& t = m_object->Transform();
    Vector2 position = t.position;
    Vector2 scale = t.scale;
    ColorRGB color = t.color;
    float angle = t.angle;
    const bool finished = m_mover->Update(dt, &position, &color, &scale, &m_alpha, &angle);

    // A touch wobble only turns the region. Its position, scale and colour results are dropped,
    // and it ends without raising an event.
    if (m_type == TYPE_TOUCH) {
        SetAngle(angle, m_basePosition);
        if (finished) m_mover.reset();
        return;
    }
    const Vector2 oldPosition = t.position;
    // The angle is applied before the move, so the rotation centre is the base position as it was
    // before this frame's translation.
    SetAngle(angle, m_basePosition);
    Translate(position - oldPosition);
    m_object->SetColor(color);
    t.scale = scale;
    m_color = color;

    if (finished) {
        m_eventName = m_mover->GetEventName();
        if (m_eventName == "none") {
            m_mover.reset();
        } else {
            // The finished event goes into the result under the full name even when the mover
            // ignores events, so the state is kept although no handler runs.
            result[m_fullName] = m_eventName;
            const bool raise = !m_mover->IgnoresEvent();
            m_mover.reset(); // gone before the handler runs, so the handler may start a new one
            if (raise) RaiseUpdateEventInto(m_eventName, L, host, result, itemsMap);
        }
    }
    // After ChangeColor, the region hides itself once the object's alpha falls below 0.01, for
    // example at the end of a fade out.
    if (m_hideWhenFaded && m_object->Transform().color.a < 0.01f) m_visible = false;
}

void Region::StartTouchWobble() {
    // The three draws in the order frequency, duration, amplitude.
    const float frequency = RandomFloat(m_touchCoof[4], m_touchCoof[5]);
    const float duration = RandomFloat(m_touchCoof[2], m_touchCoof[3]);
    const float amplitude = DegToRad(RandomFloat(m_touchCoof[0], m_touchCoof[1]));
    // The wobble starts from the current angle. m_touchCoof holds the amplitude range in degrees
    // at 0..1, the duration range at 2..3 and the frequency range at 4..5, as SetTouchCoof lays
    // them out.
    m_mover = std::make_unique<Tween>();
    m_mover->SetWobble(m_object->Transform().angle, amplitude, duration, frequency);
}

void Region::UpdateDoor(const Vector2& mouse, int activeLayer) {
    // A door swings only on layer 0 and only when it has an animation and is unlocked. It does not
    // swing in the "none" or "close" states or while the item window is busy.
    if (!m_object || !m_object->GetAnimation() || activeLayer != 0 || m_doorLocked) return;
    if (m_eventName == "none" || m_eventName == "close") return;
    if (scene::SceneServices* services = scene::GetSceneServices(); services && services->IsItemWindowBusy()) return;
    if (m_object->IsAnimationPlaying()) return;
    // Frame 0 counts as closed. Hovering a closed door plays mode 0 from frame 0 with the open
    // sound. Leaving an open door plays mode 1 from its current frame with the close sound.
    // Nothing new starts while an animation plays, so each swing runs to its end.
    const int frame = m_object->GetFrame();
    if (HitTest(mouse)) {
        if (frame == 0) {
            m_object->PlayAnimation(0, 0);
            scene::PlaySceneSound(m_openSound);
        }
    } else if (frame != 0) {
        m_object->PlayAnimation(1, frame);
        scene::PlaySceneSound(m_closeSound);
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Drawing
// ---------------------------------------------------------------------------------------------------------------

void Region::Render(const ColorRGB& color, float /*value*/) {
    // An emitter set to draw under the object draws before it and any other after it. An invisible
    // object still draws its emitter.
    if (m_object && m_effectsUnder) m_object->RenderEmitter();
    if (m_object && m_visible) m_object->Render();
    if (m_object && !m_effectsUnder) m_object->RenderEmitter();
    if (m_outline) RenderOutline(color);
    if (m_visible && m_video) m_video->Render(m_basePosition);
    // The fixed caption draws only when there is no name plate. With a plate, RenderHoverCaption
    // draws the caption at the cursor instead.
    if (!m_namePlate) RenderCaption();
}

void Region::RenderOutline(const ColorRGB& color) {
    EngineRef engine;
    const std::uint32_t argb = color.GetHWColor();
    const std::size_t n = m_polygon.size();
    for (std::size_t i = 0; i < n; ++i) {
        const Vector2& a = m_polygon[i];
        const Vector2& b = m_polygon[(i + 1) % n];
        engine->Gfx_RenderLine(a.x, a.y, b.x, b.y, argb);
    }
    if (!m_highlight) return;
    for (std::size_t i = 0; i < n; ++i)
        engine->Gfx_RenderRect(m_polygon[i].x, m_polygon[i].y, 8, 8, i + 1 == n ? 0xFF00FF00u : 0xFF0000FFu);
    engine->Gfx_RenderRect(m_basePosition.x, m_basePosition.y, 8, 8, 0xFFFF00FFu);
    if (m_object) {
        const Vector2& p = m_object->Transform().position;
        for (float size : {1.0f, 2.0f, 3.0f}) engine->Gfx_RenderRect(p.x, p.y, size, size, 0xFFFF0000u);
    }
}

void Region::RenderCaption() {
    if (m_text.empty() || !m_captionFont) return;
    FontStyleScope style(*m_captionFont, m_textScale, m_color.GetHWColor());
    m_captionFont->RenderAt(m_basePosition, Font::ALIGN_CENTER, m_text.c_str());
}

void Region::RenderHoverCaption(const Vector2& cursor) {
    if (!m_namePlate || !m_hover) return;
    const float fontHeight = m_captionFont ? m_captionFont->GetHeight() : 0.0f;
    // The plate sits 45 pixels above the cursor, raised further by a quarter of the font height.
    // The caption below uses the same centre.
    m_namePlate->SetPosition({cursor.x, cursor.y - fontHeight * 0.25f - 45.0f});
    m_namePlate->Render();
    if (m_text.empty() || !m_captionFont) return;
    // The caption is centred on the plate: the font draws a line from its top edge, so it is lifted by half its
    // own height (drawn at the caption's scale of 0.6) to sit in the plate's middle rather than hang below it.
    const float plateCentreY = cursor.y - fontHeight * 0.25f - 45.0f;
    FontStyleScope style(*m_captionFont, 0.6f, ColorRGB(0.984f, 0.843f, 0.396f, 1.0f).GetHWColor());
    const float textHeight = m_captionFont->GetStringHeight(m_text.c_str());
    m_captionFont->Render(cursor.x, plateCentreY - textHeight * 0.5f, Font::ALIGN_CENTER, m_text.c_str());
}

// ---------------------------------------------------------------------------------------------------------------
// Geometry and placement
// ---------------------------------------------------------------------------------------------------------------

void Region::SetAngle(float angle, const Vector2& centre) {
    // Only the difference from the stored angle is applied, so calling again with the same angle
    // does nothing. The object's angle, pivot and position turn by the same amount. Bounds are
    // left stale until the next HitTest or Translate.
    const float delta = angle - m_angle;
    for (Vector2& p : m_polygon) p.RotateAround(delta, centre);
    if (m_object) {
        ObjectTransform& t = m_object->Transform();
        t.angle += delta;
        t.pivot.RotateAround(delta, centre);
        t.position.RotateAround(delta, centre);
    }
    m_angle = angle;
}

void Region::Translate(const Vector2& delta) {
    m_basePosition += delta;
    if (m_object) {
        ObjectTransform& t = m_object->Transform();
        t.position += delta;
        t.pivot += delta;
    }
    for (Vector2& p : m_polygon) p += delta;
    // Unlike SetAngle, a move refreshes the bounds at once.
    RebuildBounds();
}

void Region::ClearPolygon() {
    m_polygon.clear();
    m_bounds = Rect(0, 0, 0, 0);
}

void Region::SetVideo(const std::string& fileName) {
    m_video = std::make_unique<VideoPlayer>();
    // The video opens at the 1024 x 768 screen size. Render draws it at the base position while
    // the region is visible, and Update advances it only while m_videoPlaying is set.
    m_video->Open(fileName, Vector2(1024.0f, 768.0f));
}

Vector2 Region::GetPosition() const {
    return m_object ? m_object->Transform().position : NO_OBJECT_POSITION;
}

float Region::GetTime(const Vector2& point, float speed) const {
    // A zero speed would divide by zero; the move then takes no time.
    if (!(speed != 0.0f)) return 0.0f;
    return (point - GetPosition()).Length() / speed;
}

// ---------------------------------------------------------------------------------------------------------------
// The mover
// ---------------------------------------------------------------------------------------------------------------

Tween& Region::Mover() {
    // Every mover setter below builds on one tween created on first use, so several setters
    // combine into a single move until it finishes and is reset.
    if (!m_mover) m_mover = std::make_unique<Tween>();
    return *m_mover;
}

void Region::SetEvent(const std::string& name) {
    Mover().SetEventName(name);
    // The name is kept on the region as well, so a door or a later touch or shake sees it before
    // the mover finishes.
    m_eventName = name;
}

void Region::GoToPosition(const Vector2& point) {
    // The path starts at the current position, or at (1, 1) for a region without an object.
    Mover().SetPath(GetPosition(), point);
}

void Region::SetFlyParam(float angle, float height, float speed) {
    Mover().SetFly(angle, height, speed);
}

void Region::ChangeScale(const Vector2& scale) {
    Mover().SetScales(m_object ? m_object->Transform().scale : Vector2(1, 1), scale);
}

void Region::ChangeColor(const ColorRGB& color) {
    // Fading a hidden region starts from alpha 0, so it fades in. The region is shown at once, and
    // RunMover hides it again if the fade ends below 0.01.
    ColorRGB from = m_object ? m_object->Transform().color : m_color;
    if (!m_visible) {
        from.a = 0.0f;
        if (m_object) m_object->SetColor(from);
    }
    Mover().SetColors(from, color);
    m_visible = true;
    m_hideWhenFaded = true;
}

void Region::Puls(float factor, float frequency) {
    Mover().Pulse(m_object ? m_object->Transform().scale : Vector2(1, 1), factor, frequency);
}

void Region::PulsAndHide(float factor, float frequency, float time) {
    const ColorRGB color = m_object ? m_object->Transform().color : m_color;
    Mover().PulseAndHide(color, m_object ? m_object->Transform().scale : Vector2(1, 1), factor, frequency, time);
    m_top = true;
}

void Region::SetMoverTime(float seconds) {
    Mover().SetDuration(seconds);
}

void Region::IgnoreEvent(bool ignore) {
    Mover().SetIgnoreEvent(ignore);
}

void Region::IgnoreClick(bool ignore) {
    Mover().SetIgnoreClick(ignore);
}

void Region::RotateTo(float degrees) {
    Mover().SetAngles(m_object ? m_object->Transform().angle : 0.0f, degrees);
}

void Region::Touch(const Vector2& amplitudeDeg, const Vector2& duration, const Vector2& frequency) {
    // A running mover blocks a new touch, as it blocks a shake. The new wobble carries the current
    // event name and swallows clicks while it runs.
    if (m_mover) return;
    // Drawn in the same order as the touch wobble: frequency, duration, amplitude.
    const float rate = RandomFloat(frequency.x, frequency.y);
    const float seconds = RandomFloat(duration.x, duration.y);
    const float amplitude = DegToRad(RandomFloat(amplitudeDeg.x, amplitudeDeg.y));
    m_mover = std::make_unique<Tween>();
    m_mover->SetWobble(m_object ? m_object->Transform().angle : 0.0f, amplitude, seconds, rate);
    m_mover->SetEventName(m_eventName);
    m_mover->SetIgnoreClick(true);
}

void Region::Shake(const Vector2& amplitude, float frequency, float duration) {
    if (m_mover) return;
    m_mover = std::make_unique<Tween>();
    m_mover->SetShake(GetPosition(), amplitude, frequency, duration);
    m_mover->SetEventName(m_eventName);
    m_mover->SetIgnoreClick(true);
}

// ---------------------------------------------------------------------------------------------------------------
// Captions and plain setters
// ---------------------------------------------------------------------------------------------------------------

void Region::SetText(Font* font, const std::wstring& text, float size) {
    m_captionFont = font;
    m_text = text;
    // The caption scale is size over 32, so size 32 draws at scale 1 and size 16 at 0.5.
    m_textScale = size / 32.0f;
}

void Region::SetBalloon(Font* font, const std::wstring& text, float size, std::unique_ptr<NineSpriteFrame> plate) {
    SetText(font, text, size);
    // A balloon's caption draws 0.1 larger than a plain caption of the same size.
    m_textScale = size / 32.0f + 0.1f;
    m_namePlate = std::move(plate);
}

void Region::SetBalloon(Font* font, const std::wstring& text, float size, const Sprite* plateSource) {
    std::unique_ptr<NineSpriteFrame> plate;
    // The plate is sized to the text measured at the balloon's scale. Without a font or a plate
    // sprite, the balloon gets text but no plate, so its caption draws at the base position like a
    // plain one.
    if (font && plateSource) {
        const float scale = size / 32.0f + 0.1f;
        FontStyleScope style(*font, scale, font->GetColor());
        const Vector2 measured(font->GetStringWidth(text.c_str()), font->GetStringHeight(text.c_str()));
        plate = std::make_unique<NineSpriteFrame>(*plateSource, measured);
    }
    SetBalloon(font, text, size, std::move(plate));
}

void Region::SetTouchCoof(const Vector2& p1, const Vector2& p2, const Vector2& p3) {
    const float values[6] = {p1.x, p1.y, p2.x, p2.y, p3.x, p3.y};
    // The values are stored in the order amplitude min, max, duration min, max, frequency min,
    // max, the order StartTouchWobble reads them in.
    for (int i = 0; i < 6; ++i) m_touchCoof[i] = values[i];
}

void Region::SetDoorSound(const std::string& open, const std::string& close) {
    m_openSound = open;
    m_closeSound = close;
}

void Region::SetPermanentRotate(const std::vector<float>& coefficients) {
    m_permanentRotate = coefficients;
    // The clock restarts, so the rotation begins at phase c4, c5 relative to the start angle.
    m_rotateClock = 0.0f;
}

float Region::GetAngle() const {
    return m_object ? RadToDeg(m_object->Transform().angle) : 0.0f;
}

void Region::SetAngle(float angle) {
    // The region turns around the object's pivot, or around the base position when there is no
    // object.
    SetAngle(angle, m_object ? m_object->Transform().pivot : m_basePosition);
}

Vector2 Region::GetScale() const {
    return m_object ? m_object->Transform().scale : Vector2(1.0f, 1.0f);
}

void Region::SetScale(const Vector2& scale) {
    if (m_object) m_object->Transform().scale = scale;
}

void Region::SetObjectType(int type) {
    m_type = type;
    // The object's component is built from the polygon as it stands at this call.
    if (m_object) m_object->SetType(type, m_polygon);
}

void Region::AddEffect(const std::string& name, bool ignored, bool behindObject, bool loop) {
    if (!m_object) return;
    // The effect starts at the object's pivot. behindObject decides whether Render draws the
    // emitter before or after the object.
    m_object->SetEffect(m_object->Transform().pivot, name, ignored, loop);
    m_effectsUnder = behindObject;
}

void Region::SetPosition(const Vector2& point) {
    // Moves by the difference from the current position, taking the polygon, pivot and base
    // position along.
    Translate(point - GetPosition());
}

void Region::SetVisible(bool visible) {
    ColorRGB color = m_object ? m_object->Transform().color : m_color;
    // Showing restores the alpha held in m_alpha, which comes from construction or the last mover,
    // not the current alpha.
    color.a = visible ? m_alpha : 0.0f;
    if (m_object) m_object->SetColor(color);
    m_color = color;
    m_visible = visible;
}

void Region::SetColor(const ColorRGB& color) {
    m_color = color;
    // The region's colour is stored even without an object, so captions and later fades use it.
    if (m_object) m_object->SetColor(color);
}

} // namespace math

#pragma once
// math::Region: a clickable polygon of a layer with the object it shows, an optional mover, door sounds, a
// caption and the name under which the scene script and itemsMap know it. It raises the scene script's events
// "LeftMouseDown", "LeftMouseUp", "Update", "UpdateCursor" and "UpdateEvent".

#include "common/ValueTypes.h"
#include "scene/SceneScript.h"

#include <memory>
#include <string>
#include <vector>

class Font;
class Sprite;
class VideoPlayer;
class Tween;
class NineSpriteFrame;

namespace math {

class Object;

// The bounding box of the points (an empty box at (0, 0) for none).
Rect PolygonBounds(const std::vector<Vector2>& polygon);
// The region hit rule: inside the half-open bounding box, then an odd count of edge crossings; fewer than three
// points never contain anything.
bool PolygonContains(const std::vector<Vector2>& polygon, const Vector2& p);

class Region {
public:
    // Region types with their own behaviour.
    static constexpr int TYPE_PICTURE = 0;
    static constexpr int TYPE_DOOR = 4;
    static constexpr int TYPE_WOBBLE = 5;
    static constexpr int TYPE_POLYGON_PARTICLES = 6;
    static constexpr int TYPE_FRAME_PARTICLES = 7;
    static constexpr int TYPE_TOUCH = 8;
    static constexpr int TYPE_FADE_BLINK = 9;
    static constexpr int TYPE_HOVER_ONLY = 10;

    // `points` are x, y pairs (a trailing odd value is ignored); `object` may be null.
    Region(const std::vector<float>& points, const std::string& name, int type, int layerShowType,
           std::unique_ptr<Object> object);
    virtual ~Region();
    Region(const Region&) = delete;
    Region& operator=(const Region&) = delete;

    // Bounding box (left and top edges inside), then the crossing count; fewer than 3 points never hit.
    bool HitTest(const Vector2& p);
    // True when the region takes part in "Update" and "UpdateCursor" (visible, type not 0, 5, 6 or 9).
    bool TakesEvents() const;
    // True when it also takes clicks (not type 10 either).
    bool TakesClicks() const;

    // ---- events (L may be null: then no script is called) ----
    bool OnLeftMouseDown(const Vector2& mouse, const scene::StringMap& itemsMap, scene::StringMap& result,
                         lua_State* L, scene::RegionScriptHost* host, const std::string& cursorItem);
    bool OnLeftMouseUp(const Vector2& mouse, const scene::StringMap& itemsMap, scene::StringMap& result,
                       lua_State* L, scene::RegionScriptHost* host, const std::string& droppedName);
    void OnUpdate(const Vector2& mouse, const scene::StringMap& itemsMap, scene::StringMap& result, lua_State* L,
                  scene::RegionScriptHost* host);
    bool OnUpdateCursor(const Vector2& mouse, lua_State* L, scene::RegionScriptHost* host);
    void Update(float dt, const Vector2& mouse, const scene::StringMap& itemsMap, scene::StringMap& result,
                lua_State* L, scene::RegionScriptHost* host, int activeLayer);
    void OnStart(const scene::StringMap& itemsMap, scene::StringMap& result, lua_State* L,
                 scene::RegionScriptHost* host);
    // "UpdateEvent" after a merge: what the handler returns is ignored.
    void RaiseUpdateEvent(const std::string& value, lua_State* L, scene::RegionScriptHost* host,
                          const scene::StringMap& itemsMap);
    void RaiseUpdateEventInto(const std::string& value, lua_State* L, scene::RegionScriptHost* host,
                              scene::StringMap& result, const scene::StringMap& itemsMap);
    // "UpdateEvent" with an empty table as its first argument (the end of the dim fade).
    void RaiseUpdateEventEmpty(const std::string& value, lua_State* L, scene::RegionScriptHost* host,
                               scene::StringMap& result);

    // ---- drawing ----
    void Render(const ColorRGB& color, float value);
    // The name plate and text at the cursor while hovering; drawn by the layer after everything else.
    void RenderHoverCaption(const Vector2& cursor);

    // ---- geometry and placement ----
    // Turns polygon and object about `centre` to the absolute angle `angle` (radians).
    void SetAngle(float angle, const Vector2& centre);
    // Moves base position, object and polygon by `delta`.
    void Translate(const Vector2& delta);
    void ClearPolygon();
    // A new video player on `fileName`, drawn full screen (1024 x 768) at the base position once played.
    void SetVideo(const std::string& fileName);
    void PlayVideo() { m_videoPlaying = true; }
    VideoPlayer* GetVideo() const { return m_video.get(); }
    bool IsVideoPlaying() const { return m_videoPlaying; }
    // Seconds to reach `point` from the object's position at `speed` pixels per second (0 for speed 0).
    float GetTime(const Vector2& point, float speed) const;
    Vector2 GetPosition() const; // the object's position, (1, 1) without one

    // ---- the mover (created on first use) ----
    Tween& Mover();
    Tween* GetMover() const { return m_mover.get(); }
    void SetEvent(const std::string& name);
    void GoToPosition(const Vector2& point);
    void SetFlyParam(float angle, float height, float speed);
    void ChangeScale(const Vector2& scale);
    void ChangeColor(const ColorRGB& color);
    void Puls(float factor, float frequency);
    void PulsAndHide(float factor, float frequency, float time);
    void SetMoverTime(float seconds);
    void IgnoreEvent(bool ignore);
    void IgnoreClick(bool ignore);
    void RotateTo(float degrees);
    // Only when no mover runs: a one-axis sine wobble of the angle, random values from the three ranges.
    void Touch(const Vector2& amplitudeDeg, const Vector2& duration, const Vector2& frequency);
    // Only when no mover runs: a two-axis shake about the object's position.
    void Shake(const Vector2& amplitude, float frequency, float duration);

    // ---- captions and plain setters ----
    // `font` is not owned and must outlive the region.
    void SetText(Font* font, const std::wstring& text, float size);
    // As SetText, plus the name plate drawn at the cursor while hovering (owned).
    void SetBalloon(Font* font, const std::wstring& text, float size, std::unique_ptr<NineSpriteFrame> plate);
    // As above with a plate cut from `plateSource` (not kept), sized to the text measured at the caption's scale.
    // Without a source or a font no plate is made.
    void SetBalloon(Font* font, const std::wstring& text, float size, const Sprite* plateSource);
    void SetTouchCoof(const Vector2& p1, const Vector2& p2, const Vector2& p3);
    void SetDoorSound(const std::string& open, const std::string& close);
    void SetColor(const ColorRGB& color);
    // Six coefficients of a sine pair in degrees; the rotation clock starts again.
    void SetPermanentRotate(const std::vector<float>& coefficients);

    // ---- accessors of the region methods ----
    // The object's angle in degrees (0 without an object).
    float GetAngle() const;
    // Turns to the absolute angle (radians) about the object's rotation point.
    void SetAngle(float angle);
    Vector2 GetScale() const; // (1, 1) without an object
    void SetScale(const Vector2& scale);
    // Stores the type and gives it, with the polygon, to the object's type setter.
    void SetObjectType(int type);
    // With an object: its effect starts at its rotation point; `behindObject` sets the effects-under flag.
    void AddEffect(const std::string& name, bool ignored, bool behindObject, bool loop);
    // Moves the region so that its object stands at `point`.
    void SetPosition(const Vector2& point);
    // The region's own alpha: the one SetVisible(true) gives the object (initially the object's alpha).
    void SetTrueAlpha(float alpha) { m_alpha = alpha; }

    Object* GetObject() const { return m_object.get(); }
    const std::string& GetName() const { return m_name; }
    const std::string& GetFullName() const { return m_fullName; }
    void SetFullName(const std::string& fullName) { m_fullName = fullName; }
    const std::string& GetEventName() const { return m_eventName; }
    void SetEventName(const std::string& name) { m_eventName = name; }
    int GetType() const { return m_type; }
    void SetType(int type) { m_type = type; }
    bool IsVisible() const { return m_visible; }
    // Shows the object at the region's own alpha or hides it at alpha 0, keeping its red, green and blue; that
    // colour becomes the region's colour too.
    void SetVisible(bool visible);
    bool IsTop() const { return m_top; }
    void SetTop(bool top) { m_top = top; }
    bool IsDoorLocked() const { return m_doorLocked; }
    void SetDoorLocked(bool locked) { m_doorLocked = locked; }
    bool IsHighlighted() const { return m_highlight; }
    void SetHighlight(bool highlight) { m_highlight = highlight; }
    bool HasOutline() const { return m_outline; }
    bool IsHover() const { return m_hover; }
    bool IsDragging() const { return m_dragging; }
    void SetDragging(bool dragging) { m_dragging = dragging; }
    bool EffectsUnder() const { return m_effectsUnder; }
    void SetEffectsUnder(bool under) { m_effectsUnder = under; }
    int GetLayerShowType() const { return m_layerShowType; }
    const Vector2& GetBasePosition() const { return m_basePosition; }
    const std::vector<Vector2>& GetPolygon() const { return m_polygon; }
    const Rect& GetBounds() const { return m_bounds; }
    const ColorRGB& GetColor() const { return m_color; }
    float GetAlpha() const { return m_alpha; }
    const std::wstring& GetText() const { return m_text; }
    bool HasNamePlate() const { return m_namePlate != nullptr; }
    // The name plate (owned by the region; null without one), placed where it was last drawn.
    const NineSpriteFrame* GetNamePlate() const { return m_namePlate.get(); }

private:
    void RebuildBounds();
    void RunMover(float dt, const scene::StringMap& itemsMap, scene::StringMap& result, lua_State* L,
                  scene::RegionScriptHost* host);
    void StartTouchWobble();
    void UpdateDoor(const Vector2& mouse, int activeLayer);
    void RenderOutline(const ColorRGB& color);
    void RenderCaption();
    bool CallEvent(const char* name, const scene::EventArgs& args, lua_State* L, scene::RegionScriptHost* host,
                   scene::StringMap* result);

    Rect m_bounds;
    std::unique_ptr<Object> m_object;
    std::unique_ptr<VideoPlayer> m_video;
    Font* m_captionFont = nullptr;
    std::unique_ptr<NineSpriteFrame> m_namePlate;
    std::unique_ptr<Tween> m_mover;
    ColorRGB m_color{1.0f, 1.0f, 1.0f, 1.0f};
    float m_alpha = 1.0f;
    float m_textScale = 0.5f;
    std::string m_eventName = "none";
    int m_type = 0;
    bool m_visible = true;
    bool m_top = false;
    bool m_doorLocked = false;
    bool m_videoPlaying = false;
    std::string m_fullName;
    std::string m_openSound = "doorAOpen.ogg";
    std::string m_closeSound = "doorAClose.ogg";
    std::wstring m_text;
    bool m_hover = false;
    bool m_highlight = false;
    bool m_outline = true;
    std::string m_name;
    float m_angle = 0.0f;
    float m_rotateClock = 0.0f;
    bool m_effectsUnder = true;
    bool m_hideWhenFaded = false;
    Vector2 m_basePosition;
    std::vector<float> m_permanentRotate;
    std::vector<Vector2> m_polygon;
    Vector2 m_lastMouse;
    bool m_dragging = false;
    int m_layerShowType = 0;
    float m_touchCoof[6] = {5.0f, 5.0f, 0.3f, 1.2f, 0.75f, 2.25f};
    float m_startAngle = 0.0f; // the object's angle at load, the rest angle of a permanent rotation
};

} // namespace math

#pragma once
// The full-screen effect that covers a scene change. Kind 0 fades through black and tells its owner when to
// switch (at full black); kind 1 fades a snapshot of the old scene out over the new one; kind 2 zooms three
// snapshots of the old scene's main layer (one per layer-show type) and fades them out.

#include "common/ValueTypes.h"
#include "platform/engine/Engine.h"

#include <array>
#include <functional>
#include <memory>

class Sprite;

// The twelve values of the GUI description "FaderSettings" that shape the layered zoom.
struct FaderSettingsDesc {
    Vector2 scaleEnd1{1.3f, 1.3f};
    Vector2 scaleEnd2{1.0f, 1.0f};
    Vector2 scaleEnd3{1.0f, 1.0f};
    float len = 50.0f;       // bob amplitude, pixels
    float faze = 5.0f;       // bob frequency
    float allTime = 0.4f;    // duration, seconds
    float delay = 0.25f;     // seconds before the bob starts
    float shift = 0.0f;      // horizontal shift of the first picture
    float delayColor = 0.25f; // seconds before the fade starts
};

// Reads the table on top of the stack (scaleEnd1, scaleEnd2, scaleEnd3 as {x, y}, len, faze, allTime, delayColor,
// delay); false and nothing changed when the value is not a table or a key is missing or mistyped.
struct lua_State;
bool LuaToFaderSettings(lua_State* state, FaderSettingsDesc& out);

class SceneTransition {
public:
    static constexpr int FADE_BLACK = 0;
    static constexpr int SNAPSHOT_FADE = 1;
    static constexpr int LAYERED_ZOOM = 2;
    static constexpr float FADE_DURATION = 0.6f;
    static constexpr float SNAPSHOT_DURATION = 0.4f;

    // Any kind other than 1 and 2 is the fade through black.
    SceneTransition(float duration, int kind);
    ~SceneTransition();
    SceneTransition(const SceneTransition&) = delete;
    SceneTransition& operator=(const SceneTransition&) = delete;

    // Kind 2 only, before the snapshot.
    void SetFaderSettings(const FaderSettingsDesc& settings);
    // Takes the pictures of the old scene before it goes: `renderScene` draws the whole scene as on screen
    // (kind 1), `renderShowType` the main layer's regions of one layer-show type (kind 2). Kind 0 takes none.
    void Snapshot(const std::function<void()>& renderScene, const std::function<void(int)>& renderShowType);
    // Advances by dt; true once the duration has passed. `switchNow` becomes true on the one update at which
    // a fade through black reaches full black.
    bool Update(float dt, bool& switchNow);
    void Render();
    // After a graphics restore: the next update reports the end.
    void Restore() { m_elapsed = m_duration; }

    int GetKind() const { return m_kind; }
    float GetDuration() const { return m_duration; }
    void SetDuration(float seconds) { m_duration = seconds; }
    float GetElapsed() const { return m_elapsed; }
    bool HasSwitched() const { return m_switched; }
    // The colour the fade through black is drawn with (kind 0).
    std::uint32_t GetFadeColor() const;

private:
    bool UpdateFade(float dt, bool& switchNow);
    bool UpdateSnapshot(float dt);
    bool UpdateZoom(float dt);

    EngineRef m_engine;
    float m_duration;
    float m_elapsed = 0.0f;
    bool m_switched = false;
    std::unique_ptr<Sprite> m_fadeSprite;
    std::unique_ptr<Sprite> m_snapshotSprite;
    int m_kind;
    std::array<HTARGET, 3> m_targets{};
    std::array<std::unique_ptr<Sprite>, 3> m_layerSprites;
    std::array<Vector2, 3> m_layerScales{Vector2(1, 1), Vector2(1, 1), Vector2(1, 1)};
    std::array<Vector2, 3> m_layerPositions{Vector2(512, 384), Vector2(512, 384), Vector2(512, 384)};
    Vector2 m_firstStart{512, 384};
    Vector2 m_firstEnd{512, 384};
    std::array<Vector2, 3> m_startScales{Vector2(1, 1), Vector2(1, 1), Vector2(1, 1)};
    std::array<Vector2, 3> m_endScales{Vector2(1.3f, 1.3f), Vector2(1, 1), Vector2(1, 1)};
    float m_bobAmplitude = 50.0f;
    float m_bobElapsed = 0.0f;
    float m_fadeElapsed = 0.0f;
    float m_bobDelay = 0.25f;
    float m_bobFrequency = 5.0f;
    float m_fadeDelay = 0.25f;
};

#pragma once
// A picture that glides and grows to a second place when it is clicked and goes back on the next press
// anywhere (the strategy guide's illustrations). Its state is its zoom state.

#include "gui/IGuiItem.h"
#include "gui/WidgetSprites.h"
#include "platform/engine/Engine.h"

#include <string>

class Sprite;

namespace gui {

class ScaledPicture : public IGuiItem {
public:
    enum ZoomState { AT_REST = 0, ZOOMING_IN = 1, ZOOMED = 2, ZOOMING_OUT = 3 };
    // SetState values besides the zoom states.
    static constexpr int RESET = 4;

    // Moves from `bPos` to `ePos` and scales from `bScale` to `eScale` over `allTime` seconds.
    ScaledPicture(const std::string& pictureName, const Vector2& bPos, const Vector2& ePos, const Vector2& bScale,
                  const Vector2& eScale, float allTime);
    ~ScaledPicture() override;

    void Render() override;
    bool Update(const Vector2* mouse, float dt) override;
    // A hovered picture at rest starts zooming; a zoomed one goes back whatever the point.
    void OnMouseDown(const Vector2* mouse) override;
    bool OnMouseUp(const Vector2* /*mouse*/) override { return false; }
    void Move(const Vector2* delta) override;
    void Load(ResourceManager* resources, Font* font, StringTable* strings) override;
    // 4 returns to rest at once; 3 jumps to the end and zooms back from there; other values do nothing.
    void SetState(int newState) override;
    // Always an empty rectangle: the picture takes no part in its owner's hit tests.
    void GetRect(Rect* out) const override;

    Vector2 GetScale() const { return m_scale; }
    Sprite* GetSprite() const { return m_sprite; }

private:
    // Centre and scale at `t` of the way from (from) to (to).
    void Blend(const Vector2& fromPos, const Vector2& toPos, const Vector2& fromScale, const Vector2& toScale,
               float t);
    void Place(const Vector2& pos, const Vector2& scale);

    Sprite* m_sprite = nullptr;
    std::string m_pictureName;
    Vector2 m_beginPos;
    Vector2 m_endPos;
    Vector2 m_scale;
    Vector2 m_beginScale;
    Vector2 m_endScale;
    Rect m_hitRect;
    float m_elapsed = 0.0f;
    float m_zoomTime = 0.0f;
    WidgetSprites m_ownSprites;
    EngineRef m_engine;
};

} // namespace gui

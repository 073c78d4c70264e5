#pragma once
// The zoom-and-fade with which a menu opens and closes: the menu is drawn once into a full-screen render target
// and that snapshot is shown as one sprite that fades and scales while the animation runs.

#include "common/ValueTypes.h"
#include "platform/engine/Engine.h"

#include <memory>

class Sprite;
namespace menu {
class IMenu;
}

class MenuAnimation {
public:
    static constexpr int OPENING = 0;
    static constexpr int CLOSING = 1;

    // Draws `menu` (not owned; only used during construction) into the snapshot. Opening starts transparent at
    // scale 0.8, closing opaque at scale 1.0.
    MenuAnimation(menu::IMenu* menu, float duration, int direction);
    virtual ~MenuAnimation();
    MenuAnimation(const MenuAnimation&) = delete;
    MenuAnimation& operator=(const MenuAnimation&) = delete;

    // True once the elapsed time has reached the duration (the values then stay as they are).
    bool Update(float dt);
    void Render();

    int GetDirection() const { return m_direction; }
    float GetScale() const { return m_scale; }
    const ColorRGB& GetColor() const { return m_color; }
    float GetElapsed() const { return m_elapsed; }

private:
    EngineRef m_engine;
    std::unique_ptr<Sprite> m_sprite;
    HTARGET m_target = 0;
    float m_duration;
    float m_elapsed = 0.0f;
    int m_direction;
    ColorRGB m_color;
    float m_scale;
    float m_baseScale;
};

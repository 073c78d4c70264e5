#pragma once
// The in-game panel's look change: a snapshot of the panel in its old look, taken before the look changes, that
// fades out over the new look.

#include "platform/engine/Engine.h"

#include <functional>
#include <memory>

class Sprite;

namespace gui {

class AgeSwitchFade {
public:
    // Draws `drawOldLook` into a screen-sized render target now; the fade lasts `duration` seconds (0 or less:
    // it is done on its first update).
    AgeSwitchFade(float duration, const std::function<void()>& drawOldLook);
    ~AgeSwitchFade();
    AgeSwitchFade(const AgeSwitchFade&) = delete;
    AgeSwitchFade& operator=(const AgeSwitchFade&) = delete;

    // True when the fade has ended.
    bool Update(float dt);
    void Render();

    float GetAlpha() const { return m_alpha; }

private:
    EngineRef m_engine;
    HTARGET m_target = 0;
    std::unique_ptr<Sprite> m_sprite;
    float m_alpha = 1.0f;
    float m_elapsed = 0.0f;
    float m_duration = 0.0f;
};

} // namespace gui

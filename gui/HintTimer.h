#pragma once
// The hint button's recharge: a charge arc over the recharge time of the game type and scene kind; when the
// charge completes a glow effect starts and "tipOn.ogg" plays.

#include "common/ValueTypes.h"

#include <memory>
#include <string>

class ResourceManager;
class Sprite;

namespace gui {

class HintChargeArc;

class HintTimer {
public:
    // `arcName` is the picture wiped by the charge arc, centred on `position`; `normalTime` and `eyeSpyTime` the
    // recharge times of ordinary and EyeSpy scenes until SetTimes. The current time stays -1 (ready) until
    // SetTimes or SetSceneKind.
    HintTimer(const std::string& arcName, const Vector2& position, float normalTime, float eyeSpyTime);
    ~HintTimer();
    HintTimer(const HintTimer&) = delete;
    HintTimer& operator=(const HintTimer&) = delete;

    // Makes the charge arc over the picture and starts it with the current time.
    void Load(ResourceManager* resources);
    // The recharge times of ordinary and EyeSpy scenes; the ordinary one becomes current and a new run starts.
    void SetTimes(float normal, float eyeSpy);
    // Kind 1 (EyeSpy) takes the EyeSpy time, other kinds the ordinary one (see HintChargeArc::SetDuration).
    void SetSceneKind(int kind, bool restart);
    // A new recharge from empty; a running glow fades out.
    void Restart();
    // Ready when the charge is complete; never without an arc.
    bool IsReady() const;
    void SkipToEnd();
    void Update(float dt);
    void Render();
    // Moves the arc's screen position with the button.
    void Move(const Vector2& delta);

    float GetCurrent() const { return m_current; }
    HintChargeArc* GetArc() const { return m_arc.get(); }

private:
    void StartGlow(const std::string& name);

    std::unique_ptr<HintChargeArc> m_arc;
    Sprite* m_sprite = nullptr;
    std::string m_arcName;
    Vector2 m_position;
    float m_current = -1.0f;
    float m_normalTime = 0.0f;
    float m_eyeSpyTime = 0.0f;
    int m_glowEmitter = -1;
};

} // namespace gui

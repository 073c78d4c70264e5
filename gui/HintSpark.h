#pragma once
// One glowing spark of the hint button: it hovers over the pot on its own wobbling path, and, once launched,
// rises, flies on a bent path to the hint target with a glow effect behind it, bursts there and hands over to
// the hint path effect.

#include "common/ValueTypes.h"

#include <memory>
#include <string>
#include <vector>

class ResourceManager;
class Sprite;

namespace gui {

class HintProc;

class HintSpark {
public:
    enum State { HOVER = 0, RISE = 1, FLIGHT = 2, BURST = 3 };

    // `name` is the spark's picture, `rest` the hover centre, `lis` six numbers (amplitude x, y, frequency x, y,
    // phase x, y) for the hover motion; with fewer than six the spark rests on its centre.
    HintSpark(const std::string& name, const Vector2& rest, const std::vector<float>& lis);
    ~HintSpark();
    HintSpark(const HintSpark&) = delete;
    HintSpark& operator=(const HintSpark&) = delete;

    // A new spark with the same fields, its own copy of the picture and its clock at 0.
    std::unique_ptr<HintSpark> Clone() const;
    // A new hover clock and a small random offset from the hover centre.
    void Reset();
    // Takes a private copy of the picture, drawn additively.
    void Load(ResourceManager* resources);
    // Rises from `from`, then flies to `to` over `seconds` (0 or less: it arrives at once).
    void Launch(const Vector2& from, const Vector2& to, float seconds);
    // The path effect that starts when the spark arrives (not owned; must outlive the spark).
    void SetHintProc(HintProc* hintProc) { m_hintProc = hintProc; }
    void Update(float dt);
    void Render();
    bool IsDone() const { return m_done; }

    int GetState() const { return m_state; }
    const Vector2& GetPosition() const { return m_position; }
    float GetScale() const { return m_scale; }

private:
    void ApplyColour();

    std::unique_ptr<Sprite> m_sprite;
    HintProc* m_hintProc = nullptr;
    std::string m_name;
    Vector2 m_position;
    Vector2 m_rest;
    Vector2 m_target;
    float m_scaleFreq = 0.0f, m_scalePhase = 0.0f;
    Vector2 m_raised;
    ColorRGB m_colour{0.6f, 1.0f, 0.1f, 1.0f};
    std::vector<Vector2> m_motion; // amplitude, frequency, phase; empty without a full "lis"
    float m_time = 0.0f;
    float m_flightTime = 0.0f;
    float m_scale = 0.5f;
    float m_baseScale = 0.5f;
    int m_state = HOVER;
    bool m_done = false;
    int m_emitter = -1;
};

} // namespace gui

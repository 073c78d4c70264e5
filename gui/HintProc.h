#pragma once
// The hint path effect: when the hint spark arrives at the first point of the path the scene script named, a
// burst plays there; after a short wait an effect travels from the first to the last point of the path and
// bursts again at its end. Only the first and the last point are visited.

#include "scene/GameParts.h"

#include <memory>
#include <string>
#include <vector>

struct lua_State;

namespace gui {

class HintProc : public IHintProc {
public:
    enum State { IDLE = 0, WAITING = 1, TRAVELLING = 2 };

    // `speedCoof` is the travel time in seconds per pixel; `timeWait` the seconds between the first burst and
    // the travel.
    HintProc(const std::string& pointEffectName, const std::string& goEffectName, float speedCoof, float timeWait);
    ~HintProc() override;
    HintProc(const HintProc&) = delete;
    HintProc& operator=(const HintProc&) = delete;

    // Arms the effects; without both effect names the path shows no particles (the sounds still play).
    void Load();
    void SetHintPoints(const std::vector<Vector2>& points) override;
    // False when the path is empty.
    bool GetFirstPoint(Vector2* out) const;
    float GetSpeedCoof() const { return m_speedCoof; }
    // The spark arrived: the first burst plays and the wait begins. The path's two ends are taken now, so a
    // path emptied or replaced later does not change this run.
    void Start();
    void Update(float dt);
    void Render();
    void ClearPath() { m_points.clear(); }

    int GetState() const { return m_state; }
    const Vector2& GetPosition() const { return m_position; }
    const std::vector<Vector2>& GetPoints() const { return m_points; }

private:
    std::string m_goEffectName;
    std::string m_pointEffectName;
    Vector2 m_position, m_from, m_to;
    float m_elapsed = 0.0f;
    float m_timeWait = 0.0f;
    float m_flightTime = 0.0f;
    float m_speedCoof = 0.0f;
    int m_state = IDLE;
    int m_startBurst = -1, m_endBurst = -1, m_traveller = -1;
    bool m_effectsOn = false;
    bool m_hasEnds = false; // the path of this run had at least two points
    std::vector<Vector2> m_points;
};

// Reads "pointEffectName", "goEffectName" (texts), "timeWait", "speedCoof" (numbers) from the table on top of
// the stack; null when a key is missing or mistyped. Fits GuiPartReaders::hintProc.
std::unique_ptr<IHintProc> LuaToHintProc(lua_State* state);

} // namespace gui

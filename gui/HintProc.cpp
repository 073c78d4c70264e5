/*
 * Runs the hint path effect as a state machine advanced by Update. Start copies the first and last
 * path points, plays the opening burst and enters WAITING. After timeWait seconds, Update either
 * returns to IDLE (one-point path) or starts the travelling effect and enters TRAVELLING. On
 * arrival it bursts again, interrupts the traveller and goes IDLE. Effect handles start at -1;
 * each replacement deletes the old handle first. Load must run before Start, since Load decides
 * whether particles play at all.
 */
#include "gui/HintProc.h"

#include "actions/Actions.h"
#include "luaVM/LuaReaders.h"
#include "scene/SceneEffects.h"

namespace gui {

HintProc::HintProc(const std::string& pointEffectName, const std::string& goEffectName, float speedCoof,
                   float timeWait)
    : m_goEffectName(goEffectName), m_pointEffectName(pointEffectName), m_timeWait(timeWait),
      m_speedCoof(speedCoof) {}

HintProc::~HintProc() {
    scene::DeleteEffect(m_traveller);
    scene::DeleteEffect(m_startBurst);
    scene::DeleteEffect(m_endBurst);
}

void HintProc::Load() {
    m_effectsOn = !m_goEffectName.empty() && !m_pointEffectName.empty();
}

void HintProc::SetHintPoints(const std::vector<Vector2>& points) {
    m_points = points;
}

bool HintProc::GetFirstPoint(Vector2* out) const {
    if (m_points.empty()) return false;
    if (out) *out = m_points.front();
    return true;
}

void HintProc::Start() {
    if (m_points.empty()) return;
    m_from = m_points.front();
    m_to = m_points.back();
    // A one-point path has equal ends; with this flag false, Update drops to IDLE after the wait
    // instead of travelling.
    m_hasEnds = m_points.size() >= 2;
    if (m_effectsOn) {
        // A burst plays once and ends by itself.
        m_startBurst = scene::DeleteEffect(m_startBurst);
        m_startBurst = scene::StartEffect(m_pointEffectName, m_from, false);
    }
    m_position = m_from;
    m_elapsed = 0.0f;
    m_state = WAITING;
    actions::PlayEffectSound("hintBlow1.ogg", false);
}

void HintProc::Update(float dt) {
    m_startBurst = scene::DropStoppedEffect(m_startBurst);
    m_endBurst = scene::DropStoppedEffect(m_endBurst);
    // The traveller is dropped only when IDLE: while travelling it is moved every frame, and after
    // arrival it is interrupted and left to fade out.
    if (m_state == IDLE) m_traveller = scene::DropStoppedEffect(m_traveller);
    if (m_state == WAITING) {
        // The wait counts whole frames; with timeWait 0.5 and dt 0.2, elapsed runs 0, 0.2, 0.4,
        // 0.6, and the travel starts on the fourth Update.
        if (m_elapsed < m_timeWait) {
            m_elapsed += dt;
            return;
        }
        if (!m_hasEnds) {
            m_state = IDLE;
            return;
        }
        m_position = m_from;
        if (m_effectsOn) {
            m_traveller = scene::DeleteEffect(m_traveller);
            m_traveller = scene::StartEffect(m_goEffectName, m_position, true);
        }
        m_elapsed = 0.0f;
        m_state = TRAVELLING;
        // The distance in pixels times seconds per pixel; ends 300 px apart with speedCoof 0.002
        // give a 0.6 s travel.
        m_flightTime = (m_from - m_to).Length() * m_speedCoof;
        actions::PlayEffectSound("hintStart2.ogg", false);
        return;
    }
    if (m_state != TRAVELLING) return;
    // The end is tested first, so a travel of 0 seconds or less arrives at once.
    if (m_elapsed < m_flightTime) {
        // t is taken before elapsed advances, so the effect lags one frame and never reaches t = 1
        // here; the arrival branch snaps to the end.
        const float t = m_elapsed / m_flightTime;
        m_position = m_from * (1.0f - t) + m_to * t;
        m_elapsed += dt;
        scene::MoveEffect(m_traveller, m_position);
        return;
    }
    m_position = m_to;
    if (m_effectsOn) {
        m_endBurst = scene::DeleteEffect(m_endBurst);
        m_endBurst = scene::StartEffect(m_pointEffectName, m_position, false);
    }
    actions::PlayEffectSound("hintBlow2.ogg", false);
    scene::MoveEffect(m_traveller, m_position);
    // The traveller is interrupted, not deleted, so it can finish on its own; Update drops it once
    // the state is IDLE.
    scene::InterruptEffect(m_traveller);
    m_state = IDLE;
}

void HintProc::Render() {
    scene::RenderEffect(m_traveller);
    scene::RenderEffect(m_startBurst);
    scene::RenderEffect(m_endBurst);
}

std::unique_ptr<IHintProc> LuaToHintProc(lua_State* state) {
    if (!IsLuaTable(state, -1)) return nullptr;
    std::string pointEffect, goEffect;
    float timeWait = 0.0f, speedCoof = 0.0f;
    // The && chain stops at the first missing or mistyped key. Note that the constructor takes
    // speedCoof before timeWait.
    if (!(GetLuaField(state, -1, "pointEffectName", pointEffect) && GetLuaField(state, -1, "goEffectName", goEffect) &&
          GetLuaField(state, -1, "timeWait", timeWait) && GetLuaField(state, -1, "speedCoof", speedCoof)))
        return nullptr;
    return std::make_unique<HintProc>(pointEffect, goEffect, speedCoof, timeWait);
}

} // namespace gui

/*
 * Drives one spark through HOVER, RISE, FLIGHT and BURST in Update. Hover wobbles around m_rest
 * and pulses scale and red. Launch enters RISE, which lifts the spark 60 px over 0.2 s. FLIGHT
 * then starts a glow emitter and bends the path sideways. On arrival the emitter is interrupted
 * and the HintProc is started. In BURST the picture is no longer drawn; once the emitter stops,
 * the spark is done and the proc's path is cleared. Without Load only the emitter is drawn.
 */
#include "gui/HintSpark.h"

#include "actions/Actions.h"
#include "gui/HintProc.h"
#include "media/ResourceManager.h"
#include "media/Sprite.h"
#include "platform/engine/Engine.h"
#include "scene/SceneEffects.h"

#include <cmath>
#include <numbers>

namespace gui {

namespace {
constexpr float PI = std::numbers::pi_v<float>;
constexpr float RISE_SECONDS = 0.2f;
constexpr float RISE_HEIGHT = 60.0f;
constexpr float SIDE_LENGTH = -100.0f;

// A random integer from `low` to `high` times 0.1.
float RandomTenths(int low, int high) {
    EngineRef engine;
    // RandomTenths(-20, 20) gives -2.0 to 2.0 in steps of 0.1; with no engine every call gives 0,
    // so nothing is randomised.
    return engine.get() ? static_cast<float>(engine->Random_Int(low, high)) * 0.1f : 0.0f;
}
} // namespace

HintSpark::HintSpark(const std::string& name, const Vector2& rest, const std::vector<float>& lis)
    : m_name(name), m_rest(rest) {
    m_scaleFreq = RandomTenths(-20, 20);
    m_scalePhase = RandomTenths(-20, 20);
    if (lis.size() >= 6) {
        // Each frequency and phase from lis gets a jitter of up to ±1.0. The 2π factor makes the
        // numbers whole cycles, so a frequency of 0.5 repeats every 2 units of m_time.
        const Vector2 frequency(lis[2] + RandomTenths(-10, 10), lis[3] + RandomTenths(-10, 10));
        const Vector2 phase(lis[4] + RandomTenths(-10, 10), lis[5] + RandomTenths(-10, 10));
        m_motion = {Vector2(lis[0], lis[1]), frequency * (2.0f * PI), phase * (2.0f * PI)};
    }
    Reset();
}

HintSpark::~HintSpark() {
    scene::DeleteEffect(m_emitter);
}

std::unique_ptr<HintSpark> HintSpark::Clone() const {
    // The empty lis keeps the constructor from rebuilding the motion, which is copied below. The
    // state is not copied, so a clone starts in HOVER.
    auto copy = std::make_unique<HintSpark>(m_name, m_rest, std::vector<float>{});
    copy->m_position = m_position;
    copy->m_scaleFreq = m_scaleFreq;
    copy->m_scalePhase = m_scalePhase;
    copy->m_colour = m_colour;
    copy->m_motion = m_motion;
    copy->m_scale = m_scale;
    copy->m_time = 0.0f;
    if (m_sprite) copy->m_sprite = std::make_unique<Sprite>(*m_sprite);
    return copy;
}

void HintSpark::Reset() {
    // A hover clock from 100.0 to 1000.0, so sparks made together do not pulse in step.
    m_time = RandomTenths(1000, 10000);
    // RandomTenths(-10, 10) is -1.0 to 1.0; times 10 this gives an offset of up to ±10 px on each
    // axis.
    m_position = m_rest + Vector2(RandomTenths(-10, 10) * 10.0f, RandomTenths(-10, 10) * 10.0f);
}

void HintSpark::Load(ResourceManager* resources) {
    Sprite* source = resources ? resources->GetSprite(m_name.c_str()) : nullptr;
    if (!source) return;
    m_sprite = std::make_unique<Sprite>(*source);
    m_sprite->SetBlendMode(BLEND_COLORMUL | BLEND_ALPHAADD | BLEND_NOZWRITE);
    m_sprite->SetHotSpot(m_sprite->GetWidth() * 0.5f, m_sprite->GetHeight() * 0.5f);
    ApplyColour();
}

void HintSpark::ApplyColour() {
    m_colour.Clamp();
    if (m_sprite) m_sprite->SetColor(m_colour.GetHWColor());
}

void HintSpark::Launch(const Vector2& from, const Vector2& to, float seconds) {
    m_state = RISE;
    // m_rest becomes the start point of the rise; the end of the rise moves it to m_raised as the
    // start of the flight.
    m_rest = m_position = from;
    m_raised = from - Vector2(0.0f, RISE_HEIGHT);
    m_target = to;
    m_flightTime = seconds;
    m_time = 0.0f;
    actions::PlayEffectSound("hintStart1.ogg", false);
}

void HintSpark::Update(float dt) {
    switch (m_state) {
    case HOVER: {
        if (m_motion.size() == 3) {
            const Vector2 &amp = m_motion[0], &freq = m_motion[1], &phase = m_motion[2];
            m_position = Vector2(std::sin(freq.x * m_time + phase.x) * amp.x + m_rest.x,
                                 std::cos(freq.y * m_time + phase.y) * amp.y + m_rest.y);
        }
        const float s = std::sin(m_scaleFreq * m_time + m_scalePhase);
        // s lies in [-1, 1], so the scale runs 0.3 to 0.7 about the base 0.5, and red runs 0.22 to
        // 0.98.
        m_scale = 0.2f * s + m_baseScale;
        m_colour.r = 0.38f * s + 0.6f;
        ApplyColour();
        m_time += dt;
        break;
    }
    case RISE:
        if (m_time >= RISE_SECONDS) {
            m_time = 0.0f;
            m_rest = m_position = m_raised;
            m_state = FLIGHT;
            m_emitter = scene::DeleteEffect(m_emitter);
            m_emitter = scene::StartEffect("glowHintEffect", m_position, true);
            break;
        }
        // A straight lerp over the rise; at m_time 0.1 the spark is halfway, 30 px up.
        m_position = m_rest * (1.0f - m_time / RISE_SECONDS) + m_raised * (m_time / RISE_SECONDS);
        m_time += dt;
        break;
    case FLIGHT: {
        // The end is tested first, so a flight of 0 seconds or less arrives at once.
        if (m_time >= m_flightTime) {
            m_position = m_target;
            m_state = BURST;
            scene::InterruptEffect(m_emitter);
            if (m_hintProc) m_hintProc->Start();
            break;
        }
        const float t = m_time / m_flightTime;
        const float u = 1.0f - t;
        // The offset is perpendicular to the flight line, with a length of 100 px whose negative
        // sign picks the side. sin(uπ)·0.5 is 0 at both ends and 0.5 at t = 0.5, giving a 50 px
        // bulge at the midpoint.
        Vector2 side = m_rest - m_target;
        side.Rotate(PI * 0.5f).Normalize();
        side *= SIDE_LENGTH;
        m_position = m_rest * u + m_target * t + side * (std::sin(u * PI) * 0.5f);
        m_time += dt;
        EngineRef engine;
        // The pulse uses the engine clock, because m_time now measures flight progress from 0.
        const float clock = engine.get() ? engine->Timer_GetTime() : 0.0f;
        const float s = std::sin(m_scaleFreq * clock + m_scalePhase);
        // Red and blue pulse together; green keeps its value.
        m_colour.r = m_colour.b = 0.38f * s + 0.6f;
        m_scale = 0.2f * s + m_baseScale;
        ApplyColour();
        scene::MoveEffect(m_emitter, m_position);
        break;
    }
    default:
        // This handles BURST. A spark with no emitter (-1) finishes at once; otherwise it waits
        // for the glow to stop.
        if (m_emitter < 0 || scene::GetSceneEffects()->IsStopped(m_emitter)) {
            m_emitter = scene::DeleteEffect(m_emitter);
            m_done = true;
            if (m_hintProc) m_hintProc->ClearPath();
        }
        break;
    }
}

void HintSpark::Render() {
    scene::RenderEffect(m_emitter);
    if (m_state != BURST && m_sprite) m_sprite->RenderEx(m_position.x, m_position.y, 0.0f, m_scale, m_scale);
}

} // namespace gui

/*
 * Moves one word through three timed phases (burst, arc, line), each with its own particle emitter
 * whose handle is -1 while none is started. Each Update first drops stopped emitters. It then
 * either advances the current phase or, once that phase's time is up, interrupts its emitter,
 * starts the next effect at the current position and resets the clock. The word counts as arrived
 * at the line's end, but it is finished only when all three handles are negative, so the owner
 * must keep calling Update after arrival.
 */
#include "gui/FlyingWord.h"

#include "actions/Actions.h"
#include "scene/SceneEffects.h"

#include <cmath>

namespace gui {

namespace {
constexpr float PI = 3.14159265358979f;
constexpr float SCREEN_MIDDLE_X = 512.0f;
constexpr float ARC_SIDE = 45.0f;
} // namespace

FlyingWord::FlyingWord(const ISpyRemoveDesc& settings, const Vector2& start, const Vector2& mid, const Vector2& end)
    : m_settings(settings), m_position(start), m_start(start), m_mid(mid), m_end(end),
      m_arcSide(start.x < SCREEN_MIDDLE_X ? ARC_SIDE : -ARC_SIDE) {
    // An empty effect name starts nothing and the handle stays -1; the later move and interrupt
    // calls then get -1.
    if (!m_settings.startEffect.empty()) m_outEmitter = scene::StartEffect(m_settings.startEffect, start, false);
}

FlyingWord::~FlyingWord() {
    scene::DeleteEffect(m_outEmitter);
    scene::DeleteEffect(m_arcEmitter);
    scene::DeleteEffect(m_lineEmitter);
}

bool FlyingWord::IsFinished() const {
    return m_state == STATE_ARRIVED && m_outEmitter < 0 && m_arcEmitter < 0 && m_lineEmitter < 0;
}

void FlyingWord::Update(float dt) {
    m_outEmitter = scene::DropStoppedEffect(m_outEmitter);
    m_arcEmitter = scene::DropStoppedEffect(m_arcEmitter);
    m_lineEmitter = scene::DropStoppedEffect(m_lineEmitter);
    // Each phase tests its end before dividing by its time, so a time of 0 ends the phase at once.
    switch (m_state) {
    case STATE_BURST:
        if (m_elapsed >= m_settings.startTime) {
            scene::InterruptEffect(m_outEmitter);
            m_elapsed = 0.0f;
            m_state = STATE_ARC;
            if (!m_settings.goEffect.empty())
                m_arcEmitter = scene::StartEffect(m_settings.goEffect, m_position, false);
        } else {
            scene::MoveEffect(m_outEmitter, m_position);
            m_elapsed += dt;
        }
        break;
    case STATE_ARC:
        if (m_elapsed >= m_settings.removeTime) {
            scene::InterruptEffect(m_arcEmitter);
            if (!m_settings.removeEffect.empty())
                m_lineEmitter = scene::StartEffect(m_settings.removeEffect, m_position, false);
            m_elapsed = 0.0f;
            m_state = STATE_LINE;
            // The sound plays once, on the change from arc to line.
            actions::PlayEffectSound("wordOut.ogg", false);
        } else {
            const float t = m_elapsed / m_settings.removeTime;
            const float u = 1.0f - t;
            // The offset is start-minus-mid turned by 90 degrees and scaled to length 45.
            // sin(u*PI)*0.5 is 0 at both ends and 0.5 at t = 0.5, so the path bows at most 22.5
            // units from the straight start-to-mid line.
            Vector2 side = m_start - m_mid;
            side = Vector2(-side.y, side.x);
            const float length = side.Length();
            // When start equals mid the length is 0, and the word moves without a bow instead of
            // dividing by zero.
            side = length > 0.0f ? side * (m_arcSide / length) : Vector2(0.0f, 0.0f);
            m_position = m_start * u + m_mid * t + side * (std::sin(u * PI) * 0.5f);
            scene::MoveEffect(m_arcEmitter, m_position);
            m_elapsed += dt;
        }
        break;
    case STATE_LINE:
        if (m_elapsed >= m_settings.goTime) {
            scene::InterruptEffect(m_lineEmitter);
            // Snapping to the end makes the final position exact, whatever the last dt overshot.
            m_position = m_end;
            m_state = STATE_ARRIVED;
        } else {
            const float t = m_elapsed / m_settings.goTime;
            m_position = m_mid * (1.0f - t) + m_end * t;
            scene::MoveEffect(m_lineEmitter, m_position);
            m_elapsed += dt;
        }
        break;
    default:
        break;
    }
}

void FlyingWord::RenderEffects() {
    scene::RenderEffect(m_outEmitter);
    scene::RenderEffect(m_arcEmitter);
    scene::RenderEffect(m_lineEmitter);
}

} // namespace gui

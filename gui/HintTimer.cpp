/*
 * Wraps a HintChargeArc with the recharge times of ordinary and EyeSpy scenes. Load makes the arc
 * with m_current, which stays -1 until SetTimes or SetSceneKind, so an arc started at Load counts
 * as complete. Update watches for the frame on which the arc turns complete, then starts the
 * "HintGlow" effect and plays the sound. Before Load no arc exists, so the setters only store the
 * times.
 */
#include "gui/HintTimer.h"

#include "actions/Actions.h"
#include "gui/HintChargeArc.h"
#include "media/ResourceManager.h"
#include "scene/SceneEffects.h"

namespace gui {

namespace {
// The glow always starts at this fixed screen point, not at the button's position.
const Vector2 SCREEN_CENTRE(512.0f, 384.0f);
}

HintTimer::HintTimer(const std::string& arcName, const Vector2& position, float normalTime, float eyeSpyTime)
    : m_arcName(arcName), m_position(position), m_normalTime(normalTime), m_eyeSpyTime(eyeSpyTime) {}

HintTimer::~HintTimer() {
    scene::DeleteEffect(m_glowEmitter);
}

void HintTimer::Load(ResourceManager* resources) {
    m_sprite = resources ? resources->GetSprite(m_arcName.c_str()) : nullptr;
    m_arc = std::make_unique<HintChargeArc>(m_sprite, m_position);
    m_arc->Start(m_current);
}

void HintTimer::SetTimes(float normal, float eyeSpy) {
    m_normalTime = normal;
    m_eyeSpyTime = eyeSpy;
    m_current = normal;
    if (m_arc) m_arc->Start(m_current);
}

void HintTimer::SetSceneKind(int kind, bool restart) {
    m_current = kind == 1 ? m_eyeSpyTime : m_normalTime;
    if (m_arc) m_arc->SetDuration(m_current, restart);
}

void HintTimer::Restart() {
    if (m_arc) m_arc->Fill();
    scene::InterruptEffect(m_glowEmitter);
}

bool HintTimer::IsReady() const {
    return m_arc && m_arc->IsComplete();
}

void HintTimer::SkipToEnd() {
    if (m_arc) m_arc->SkipToEnd();
}

void HintTimer::StartGlow(const std::string& name) {
    // Deleting the old handle first leaves at most one glow alive.
    m_glowEmitter = scene::DeleteEffect(m_glowEmitter);
    m_glowEmitter = scene::StartEffect(name, SCREEN_CENTRE, false);
}

void HintTimer::Update(float dt) {
    if (m_arc) {
        // Comparing before and after fires the glow only on the transition; an arc that is already
        // complete, such as one with duration -1, never fires it.
        const bool wasComplete = m_arc->IsComplete();
        m_arc->Update(dt);
        if (!wasComplete && m_arc->IsComplete()) {
            StartGlow("HintGlow");
            actions::PlayEffectSound("tipOn.ogg", false);
        }
    }
    // The handle is refreshed every frame, whether or not an arc exists.
    m_glowEmitter = scene::DropStoppedEffect(m_glowEmitter);
}

void HintTimer::Render() {
    if (m_arc) m_arc->Render();
    scene::RenderEffect(m_glowEmitter);
}

void HintTimer::Move(const Vector2& delta) {
    m_position += delta;
    if (m_arc) m_arc->Move(delta);
}

} // namespace gui

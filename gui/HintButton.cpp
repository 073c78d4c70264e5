// The hint button: its pictures, its recharge, the lid's six states and the sparks it launches towards the hint
// target; and the reader of its description.

#include "gui/HintButton.h"

#include "actions/Actions.h"
#include "gui/HintProc.h"
#include "gui/HintSpark.h"
#include "gui/HintTimer.h"
#include "luaVM/LuaReaders.h"
#include "media/Sprite.h"

#include <numbers>

namespace gui {

namespace {
// This is how many hovering sparks the constructor creates. A launched spark is added on top of
// these.
constexpr int SPARK_COUNT = 6;
// The lid's fully open tilt: 130 degrees in radians, about 2.27.
constexpr float LID_OPEN_ANGLE = 130.0f * std::numbers::pi_v<float> / 180.0f;

// The name at `index`, or an empty name (no picture) when the list is shorter.
std::string NameAt(const std::vector<std::string>& names, std::size_t index) {
    // An empty name makes Load skip that picture and leave its sprite null.
    return index < names.size() ? names[index] : std::string();
}
} // namespace

// ---------------------------------------------------------------------------------------------------------------
// Construction and loading
// ---------------------------------------------------------------------------------------------------------------

HintButton::HintButton(const HintButtonDesc& desc)
    : m_textures(desc.textures), m_rect(desc.potPos, desc.size.x, desc.size.y), m_lockPos(desc.lockPos),
      m_linePos(desc.linePos), m_topPos(desc.topPos), m_textPos(desc.textPos), m_glowPos(desc.glowPos),
      m_potPos(desc.potPos), m_lidDown(desc.topPos), m_lidUp(desc.topPos), m_lidPivot(desc.topPos),
      m_topAllTime(desc.topAllTime), m_topWaitTime(desc.topWaitTime), m_casualTime(desc.casualTime),
      m_expertTime(desc.expertTime), m_casualTimeIS(desc.casualTimeIS), m_expertTimeIS(desc.expertTimeIS) {
    // The widget position starts at the pot position, like the rect's origin.
    x = desc.potPos.x;
    y = desc.potPos.y;
    // Every hovering spark uses picture [8] and shares the glow position and lis.
    for (int i = 0; i < SPARK_COUNT; ++i)
        m_sparks.push_back(std::make_unique<HintSpark>(NameAt(m_textures, 8), m_glowPos, desc.lis));
    // Both recharge times start at the casual ones, so an EyeSpy scene before the first game type is never
    // left with an unset time.
    m_timer = std::make_unique<HintTimer>(NameAt(m_textures, 9), m_lockPos, m_casualTime, m_casualTimeIS);
}

// The destructor is defined here, where HintSpark and HintTimer are complete types, so the
// unique_ptrs can delete them.
HintButton::~HintButton() = default;

void HintButton::Load(ResourceManager* resources, Font* /*font*/, StringTable* /*strings*/) {
    // The set is cleared first, so a repeated Load starts from an empty set.
    m_ownSprites.Clear();
    const auto fetch = [&](std::size_t index) -> Sprite* {
        const std::string name = NameAt(m_textures, index);
        return name.empty() ? nullptr : m_ownSprites.Fetch(resources, name);
    };
    m_label[0] = fetch(0);
    m_labelPressed[0] = fetch(1);
    m_label[1] = fetch(2);
    m_labelPressed[1] = fetch(3);
    m_pot[0] = fetch(4);
    m_pot[1] = fetch(5);
    m_lid = fetch(6);
    m_line = fetch(7);
    // This holds true only if at least one picture was fetched into this button's own set.
    ownsSprites = m_ownSprites.OwnsAny();
    // Without a lid picture the size is 0, so the raised point and the pivot both equal the
    // resting point.
    const float lidW = m_lid ? m_lid->GetWidth() : 0.0f;
    const float lidH = m_lid ? m_lid->GetHeight() : 0.0f;
    // For example, a lid resting at (100,200) that is 40x20 rises to (100,190) and pivots about
    // (120,190).
    m_lidUp = Vector2(m_lidDown.x, m_lidDown.y - lidH * 0.5f);
    m_lidPivot = Vector2(m_lidDown.x + lidW * 0.5f, m_lidDown.y - lidH * 0.5f);
    m_timer->Load(resources);
    for (auto& spark : m_sparks) spark->Load(resources);
    // A proc that is already set is loaded again with the button. SetHintProc also loads a proc
    // that is set later.
    if (m_hintProc) m_hintProc->Load();
}

void HintButton::SetHintProc(HintProc* hintProc) {
    m_hintProc = hintProc;
    if (m_hintProc) m_hintProc->Load();
}

// ---------------------------------------------------------------------------------------------------------------
// Recharge
// ---------------------------------------------------------------------------------------------------------------

void HintButton::RestartRecharge() {
    m_timer->Restart();
}

void HintButton::StartLid() {
    // Only the state changes here. From the next Update on, the lid runs and the recharge clock
    // stops.
    m_lidState = LID_RISE;
    m_lidElapsed = 0.0f;
}

void HintButton::SkipWait() {
    m_timer->SkipToEnd();
}

void HintButton::SetGameType(int gameType) {
    // The two ifs are separate, so a value of 3, for example, changes nothing.
    if (gameType == 1) m_timer->SetTimes(m_casualTime, m_casualTimeIS);
    if (gameType == 2) m_timer->SetTimes(m_expertTime, m_expertTimeIS);
}

void HintButton::SetSceneKind(int kind, bool restart) {
    m_timer->SetSceneKind(kind, restart);
}

bool HintButton::IsReady() const {
    return m_timer->IsReady();
}

void HintButton::SetState(int age) {
    // Both the base state and the age are set. Only ages 0 and 1 have a pot.
    state = age;
    m_age = age;
}

// ---------------------------------------------------------------------------------------------------------------
// Frame and input
// ---------------------------------------------------------------------------------------------------------------

bool HintButton::Update(const Vector2* mouse, float dt) {
    // Press and click are carried over from the last frame. They are cleared, then restored only
    // while the cursor is over the rect.
    const bool wasPressed = pressed;
    const bool wasClicked = m_clicked;
    hover = false;
    pressed = false;
    m_clicked = false;
    for (auto& spark : m_sparks) spark->Update(dt);
    // Finished sparks are removed, whether they were hovering or launched.
    std::erase_if(m_sparks, [](const std::unique_ptr<HintSpark>& spark) { return spark->IsDone(); });
    if (m_hintProc) m_hintProc->Update(dt);
    // While the lid moves, the button is neither hovered nor pressed, so clicks in that time are
    // lost.
    if (m_lidState == LID_REST) {
        // The recharge runs only while the lid rests.
        m_timer->Update(dt);
        if (mouse && m_rect.TestPoint(*mouse)) {
            hover = true;
            m_clicked = wasClicked;
            // A press survives only while the recharge is ready.
            if (m_timer->IsReady() && wasPressed) pressed = true;
        }
        return false;
    }
    UpdateLid(dt);
    return false;
}

void HintButton::UpdateLid(float dt) {
    // Each phase tests its end before dividing, so a phase of 0 seconds or less ends at once.
    switch (m_lidState) {
    case LID_RISE: {
        // For example, with topAllTime 1 the rise takes 0.5 s. The opening then runs on to elapsed
        // 1.0 and starts at 65 degrees.
        const float phase = m_topAllTime * 0.5f;
        if (m_lidElapsed >= phase) {
            // The clock runs on into the opening, which thus starts half open and takes the other half.
            m_lidState = LID_OPEN;
            m_lidAngle = 0.0f;
            m_topPos = m_lidUp;
            return;
        }
        const float t = m_lidElapsed / phase;
        // The lid moves in a straight line from resting to raised as t goes from 0 to 1.
        m_topPos = m_lidDown * (1.0f - t) + m_lidUp * t;
        break;
    }
    case LID_OPEN:
        if (m_lidElapsed >= m_topAllTime) {
            m_lidAngle = LID_OPEN_ANGLE;
            m_lidState = LID_WAIT;
            m_lidElapsed = 0.0f;
            // The spark leaves at the moment the lid is fully open.
            LaunchSpark();
            return;
        }
        m_lidAngle = LID_OPEN_ANGLE * (m_lidElapsed / m_topAllTime);
        break;
    case LID_WAIT:
        if (m_lidElapsed >= m_topWaitTime) {
            m_lidAngle = LID_OPEN_ANGLE;
            m_lidState = LID_CLOSE;
            m_lidElapsed = 0.0f;
            return;
        }
        // While waiting, the lid holds its open angle and only the clock runs.
        break;
    case LID_CLOSE:
        if (m_lidElapsed >= m_topAllTime) {
            // The clock runs on into the sinking, already past its half time: the lid drops back at once.
            m_lidAngle = 0.0f;
            m_lidState = LID_SINK;
            m_topPos = m_lidUp;
            return;
        }
        // For example, halfway through with topAllTime 1 (elapsed 0.5), the angle is 65 degrees.
        m_lidAngle = LID_OPEN_ANGLE * (1.0f - m_lidElapsed / m_topAllTime);
        break;
    case LID_SINK: {
        const float phase = m_topAllTime * 0.5f;
        if (m_lidElapsed >= phase) {
            m_topPos = m_lidDown;
            m_lidElapsed = 0.0f;
            m_lidAngle = 0.0f;
            m_lidState = LID_REST;
            // Back at rest the recharge starts over, so the button is not ready until the timer
            // is.
            RestartRecharge();
            return;
        }
        const float t = m_lidElapsed / phase;
        m_topPos = m_lidUp * (1.0f - t) + m_lidDown * t;
        break;
    }
    // At rest the lid clock does not advance.
    default: return;
    }
    // The clock advances after the pose is set, so each pose uses the time before this frame. A
    // frame that changes state returns early and adds no dt.
    m_lidElapsed += dt;
}

void HintButton::LaunchSpark() {
    Vector2 target;
    // With no proc, no target point or no sparks, nothing is launched and the lid carries on.
    if (!m_hintProc || !m_hintProc->GetFirstPoint(&target) || m_sparks.empty()) return;
    // The new spark is cloned from the last one in the list, which may itself be a launched spark.
    std::unique_ptr<HintSpark> spark = m_sparks.back()->Clone();
    spark->SetHintProc(m_hintProc);
    // The third value is the distance times the proc's coefficient. For example, a target 200 away
    // with a coefficient of 0.01 gives 2.
    spark->Launch(m_glowPos, target, (target - m_glowPos).Length() * m_hintProc->GetSpeedCoof());
    m_sparks.push_back(std::move(spark));
}

void HintButton::OnMouseDown(const Vector2* /*mouse*/) {
    // A press counts only when the button is ready and was hovered in the last Update.
    if (m_timer->IsReady() && hover) {
        pressed = true;
        m_clicked = true;
    }
}

bool HintButton::OnMouseUp(const Vector2* /*mouse*/) {
    // While recharging, a release does nothing and leaves the click flag as it was.
    if (!m_timer->IsReady()) return false;
    if (pressed) {
        actions::PlayEffectSound("HintSkipClick.ogg", false);
        pressed = false;
        // True reports a completed click to the caller.
        return true;
    }
    // A release without a press clears the click.
    m_clicked = false;
    return false;
}

void HintButton::Move(const Vector2* delta) {
    // A null delta is ignored.
    if (!delta) return;
    x += delta->x;
    y += delta->y;
    ShiftRect(m_rect, *delta);
    // Every anchor shifts by the delta, including the lid's resting point, raised point and pivot,
    // so the lid keeps turning about the right point.
    for (Vector2* point : {&m_lockPos, &m_linePos, &m_topPos, &m_textPos, &m_glowPos, &m_potPos, &m_lidDown,
                           &m_lidUp, &m_lidPivot})
        *point += *delta;
    m_timer->Move(*delta);
}

void HintButton::GetRect(Rect* out) const {
    if (out) *out = m_rect;
}

// ---------------------------------------------------------------------------------------------------------------
// Drawing
// ---------------------------------------------------------------------------------------------------------------

void HintButton::Render() {
    RenderParts(true);
}

void HintButton::RenderTop() {
    RenderParts(false);
}

void HintButton::RenderParts(bool withSparks) {
    // The lid is drawn first, so the pot, line, label and charge arc are drawn over it.
    if (m_lid) m_lid->RenderRotatedAbout(m_topPos, m_lidPivot, m_lidAngle);
    if (withSparks) {
        for (auto& spark : m_sparks) spark->Render();
        if (m_hintProc) m_hintProc->Render();
    }
    // Ages other than 0 and 1 show no pot.
    if ((m_age == 0 || m_age == 1) && m_pot[m_age]) m_pot[m_age]->Render(m_potPos.x, m_potPos.y);
    if (m_line) m_line->Render(m_linePos.x, m_linePos.y);
    if (m_mode == 0 || m_mode == 1) {
        // The pressed label is shown only while the press is held.
        Sprite* label = pressed ? m_labelPressed[m_mode] : m_label[m_mode];
        if (label) label->Render(m_textPos.x, m_textPos.y);
    }
    m_timer->Render();
}

// ---------------------------------------------------------------------------------------------------------------
// Reader
// ---------------------------------------------------------------------------------------------------------------

bool LuaToHintButton(lua_State* state, std::unique_ptr<HintButton>& out) {
    if (!IsLuaTable(state, -1)) return false;
    HintButtonDesc d;
    // The && chain stops at the first key that fails. The "...Complete" keys fill the fields
    // without that suffix, so "casualTimeComplete", for example, fills casualTime.
    if (!(GetLuaField(state, -1, "textures", d.textures) && GetLuaField(state, -1, "lockPos", d.lockPos) &&
          GetLuaField(state, -1, "linePos", d.linePos) && GetLuaField(state, -1, "topPos", d.topPos) &&
          GetLuaField(state, -1, "textPos", d.textPos) && GetLuaField(state, -1, "glowPos", d.glowPos) &&
          GetLuaField(state, -1, "potPos", d.potPos) && GetLuaField(state, -1, "topAllTime", d.topAllTime) &&
          GetLuaField(state, -1, "topWaitTime", d.topWaitTime) && GetLuaField(state, -1, "lis", d.lis) &&
          GetLuaField(state, -1, "size", d.size) && GetLuaField(state, -1, "casualTimeComplete", d.casualTime) &&
          GetLuaField(state, -1, "expertTimeComplete", d.expertTime) &&
          GetLuaField(state, -1, "casualTimeISComplete", d.casualTimeIS) &&
          GetLuaField(state, -1, "expertTimeISComplete", d.expertTimeIS)))
        return false;
    out = std::make_unique<HintButton>(d);
    return true;
}

} // namespace gui

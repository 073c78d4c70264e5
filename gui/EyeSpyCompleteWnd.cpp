#include "gui/EyeSpyCompleteWnd.h"

#include "actions/Actions.h"
#include "gui/Button.h"
#include "media/Sprite.h"

namespace gui {

namespace {

constexpr const char* TITLE_KEY = "EyeSpyComplete";

} // namespace

EyeSpyCompleteWnd::EyeSpyCompleteWnd(std::unique_ptr<Button> button, const Vector2& backPos, const Vector2& itemPos,
                                     const Vector2& textPos, const Vector2& textField, const std::string& backName,
                                     float fadeTime, float flyTime, float textSize, const ColorRGB& textColor)
    : EyeSpyCompleteWnd(std::move(button), RewardLayout{backPos, itemPos, textPos, textField, backName, fadeTime,
                                                        flyTime, textSize, textColor}) {}

EyeSpyCompleteWnd::EyeSpyCompleteWnd(std::unique_ptr<Button> button, const RewardLayout& layout)
    : RewardWindow(std::move(button), layout, "EyeSpyCompleteWnd") {}

void EyeSpyCompleteWnd::Load(ResourceManager* resources, IGamePlayPanel* panel, Font* font, StringTable* strings) {
    m_panel = panel;
    Load(resources, panel ? panel->GetItemPictures() : nullptr, font, strings);
}

void EyeSpyCompleteWnd::Load(ResourceManager* gui, ResourceManager* itemPictures, Font* font, StringTable* strings) {
    // A title missing from the table is left empty.
    ClearCaption();
    LoadWindow(gui, itemPictures, font, strings, TITLE_KEY);
}

void EyeSpyCompleteWnd::SetItem(const std::string& name, const std::string& scene,
                                const std::vector<std::string>& objects, const std::vector<std::string>& states) {
    TakeReward(Reward{name, scene, objects, states}, false);
    m_elapsed = 0.0f;
    m_state = STATE_IDLE;
    if (m_snapshot) m_snapshot->SetColor(0x00FFFFFFu);
}

void EyeSpyCompleteWnd::Show() {
    if (!m_snapshot) return;
    ComposeSnapshot(true);
    m_snapshot->SetColor(0x00FFFFFFu);
    m_elapsed = 0.0f;
    m_state = STATE_FADING_IN;
    if (m_hasReward) MarkShown();
}

void EyeSpyCompleteWnd::HandOut(const Reward& reward) {
    // Without a reward (the script never named one) only what the script did set is carried out.
    if (!reward.item.empty()) actions::AddObjectToBag("none", reward.item);
    if (!reward.scene.empty()) actions::ChangeScene(reward.scene, 1);
    actions::SetObjectStates(reward.objects, reward.states);
}

void EyeSpyCompleteWnd::Finish() {
    m_state = STATE_IDLE;
    HandOutCurrent();
}

void EyeSpyCompleteWnd::Update(const Vector2& mouse, float dt) {
    m_mouse = mouse;
    switch (m_state) {
    case STATE_FADING_IN:
        if (StepFade(true, dt)) m_state = STATE_SHOWN;
        break;
    case STATE_SHOWN:
    case STATE_FLYING:
        if (m_button) m_button->Update(&m_mouse, dt);
        if (LandFlight(dt) && m_state == STATE_FLYING) Finish();
        break;
    default:
        break;
    }
    LandDeparted(dt);
}

void EyeSpyCompleteWnd::Render() {
    switch (m_state) {
    case STATE_FADING_IN:
        RenderSnapshot();
        break;
    case STATE_SHOWN:
    case STATE_FLYING:
        DrawWindow(true);
        break;
    default:
        break;
    }
    RenderDeparted();
}

void EyeSpyCompleteWnd::OnMouseDown(const Vector2& mouse) {
    if (m_state == STATE_SHOWN && m_button) m_button->OnMouseDown(&mouse);
}

void EyeSpyCompleteWnd::OnMouseUp(const Vector2& mouse) {
    if (m_state != STATE_SHOWN || !m_button || !m_button->OnMouseUp(&mouse)) return;
    m_state = STATE_FLYING;
    if (!GetFlight()) {
        // No picture to fly (it was missing, or no reward was set): the end actions run at once, rather than
        // leaving the window up with nothing to end it.
        Finish();
        return;
    }
    // The reward joins the bag only when it arrives, so it flies to the slot the next item will take.
    Vector2 target = m_layout.itemPos;
    if (m_panel)
        target = m_panel->GetTargetSlotPosition(true);
    else
        actions::GetBagSlotPosition(&target, 1);
    SendFlying(target);
}

std::unique_ptr<IEyeSpyCompleteWnd> LuaToEyeSpyCompleteWnd(lua_State* state) {
    std::unique_ptr<Button> button;
    RewardLayout layout;
    if (!ReadRewardWindow(state, button, layout)) return nullptr;
    return std::make_unique<EyeSpyCompleteWnd>(std::move(button), layout);
}

} // namespace gui

/*
 * Shows a found item in a window that fades in, waits for its button and then fades out while the
 * picture flies to the bag. SetItem takes the reward and resets the window to closed. Show(false)
 * opens it, and a button release calls Show(true) and SendFlying. Update steps the fade through
 * the four states and lands pictures in every state. A landed picture leads to HandOut, which
 * makes the bag entry ordinary. A composed snapshot stands in for the window during both fades.
 */
#include "gui/ItemWindow.h"

#include "actions/Actions.h"
#include "gui/Button.h"
#include "gui/ItemFlight.h"
#include "media/Sprite.h"

namespace gui {

namespace {

// Caption key used whenever SetItem is given an empty one.
constexpr const char* DEFAULT_KEY = "EyeSpyComplete";
// State the bag entry gets when the window opens; HandOut later sets it to 0.
constexpr int BAG_FLYING_IN = 1;

} // namespace

ItemWindow::ItemWindow(std::unique_ptr<Button> button, const Vector2& backPos, const Vector2& itemPos,
                       const Vector2& textPos, const Vector2& textField, const std::string& backName, float fadeTime,
                       float flyTime, float textSize, const ColorRGB& textColor)
    : ItemWindow(std::move(button), RewardLayout{backPos, itemPos, textPos, textField, backName, fadeTime, flyTime,
                                                 textSize, textColor}) {}

ItemWindow::ItemWindow(std::unique_ptr<Button> button, const RewardLayout& layout)
    : RewardWindow(std::move(button), layout, "ItemWindow"), m_captionKey(DEFAULT_KEY) {}

void ItemWindow::Load(ResourceManager* resources, IGamePlayPanel* panel, Font* font, StringTable* strings) {
    m_panel = panel;
    // Without a panel the item pictures are null, which LoadWindow receives as is.
    LoadWindow(resources, panel ? panel->GetItemPictures() : nullptr, font, strings, m_captionKey);
}

void ItemWindow::HandOut(const Reward& reward) {
    if (m_panel) m_panel->SetItemStateByName(reward.item, 0);
}

void ItemWindow::SetItem(const std::string& name, const std::string& /*second*/, const std::string& captionKey) {
    // A missing picture still flies (nothing drawn) so that the bag entry arrives.
    TakeReward(Reward{name, {}, {}, {}}, true);
    m_captionKey = captionKey.empty() ? DEFAULT_KEY : captionKey;
    SetCaption(m_captionKey);
    m_elapsed = 0.0f;
    // Closed and invisible, so a window still open for the previous item vanishes without a fade.
    m_state = STATE_CLOSED;
    if (m_snapshot) m_snapshot->SetColor(0x00FFFFFFu);
}

void ItemWindow::Show(bool afterClick) {
    // Does nothing before Load made the snapshot or when no item was set.
    if (!m_snapshot || m_reward.item.empty()) return;
    if (!afterClick && m_panel) {
        m_panel->AddObject(m_reward.item, 0, BAG_FLYING_IN);
        // Marked as shown so that a later SetItem hands this reward out if the button is never
        // clicked.
        MarkShown();
    }
    // On opening the snapshot includes the picture. After the click it does not, because the
    // flight draws the picture on its own.
    ComposeSnapshot(!afterClick);
    if (afterClick) {
        m_snapshot->SetColor(0xFFFFFFFFu);
        m_state = STATE_FADING_OUT;
    } else {
        m_snapshot->SetColor(0x00FFFFFFu);
        m_state = STATE_FADING_IN;
        actions::PlayEffectSound("takeObject.ogg", false);
    }
    // The fade measures from zero in either direction.
    m_elapsed = 0.0f;
}

void ItemWindow::Update(const Vector2& mouse, float dt, std::map<std::string, std::string>& /*table*/) {
    m_mouse = mouse;
    switch (m_state) {
    case STATE_FADING_IN:
        if (StepFade(true, dt)) m_state = STATE_SHOWN;
        break;
    case STATE_FADING_OUT:
        if (StepFade(false, dt)) m_state = STATE_CLOSED;
        break;
    case STATE_SHOWN:
        // The button sees the mouse only while the window is fully shown, so clicks during a fade
        // are ignored.
        if (m_button) m_button->Update(&m_mouse, dt);
        break;
    default:
        break;
    }
    // Flights are stepped in every state, so pictures keep flying after the window has closed.
    LandDeparted(dt);
    if (LandFlight(dt)) HandOutCurrent();
}

void ItemWindow::Render() {
    if (m_state == STATE_FADING_IN || m_state == STATE_FADING_OUT)
        RenderSnapshot();
    else if (m_state == STATE_SHOWN)
        DrawWindow(false);
    RenderDeparted();
    // The flight is not drawn while fading in because the snapshot already holds the picture. It
    // is drawn while shown, fading out and closed.
    if (m_state != STATE_FADING_IN && GetFlight()) GetFlight()->Render();
}

void ItemWindow::OnMouseDown(const Vector2& mouse) {
    if (m_state == STATE_SHOWN && m_button) m_button->OnMouseDown(&mouse);
}

void ItemWindow::OnMouseUp(const Vector2& mouse) {
    // Only a release that the button accepts while the window is shown closes it.
    if (m_state != STATE_SHOWN || !m_button || !m_button->OnMouseUp(&mouse)) return;
    Show(true);
    // Without a panel the picture flies to its own resting position.
    SendFlying(m_panel ? m_panel->GetTargetSlotPosition(false) : m_layout.itemPos);
}

std::unique_ptr<IItemWindow> LuaToItemWindow(lua_State* state) {
    std::unique_ptr<Button> button;
    RewardLayout layout;
    // Null when the table is missing or any key is absent or mistyped.
    if (!ReadRewardWindow(state, button, layout)) return nullptr;
    return std::make_unique<ItemWindow>(std::move(button), layout);
}

} // namespace gui

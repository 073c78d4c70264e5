#include "gui/RewardWindow.h"

#include "gui/Button.h"
#include "gui/ItemFlight.h"
#include "gui/WidgetReaders.h"
#include "luaVM/LuaReaders.h"
#include "media/Font.h"
#include "media/ResourceManager.h"
#include "media/Sprite.h"
#include "media/StringTable.h"
#include "media/TextFit.h"
#include "scene/TextLayout.h"
#include "common/TextConvert.h"
#include "platform/engine/Engine.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace gui {

namespace {

constexpr int SNAPSHOT_W = 1024;
constexpr int SNAPSHOT_H = 768;
constexpr std::uint32_t INVISIBLE = 0x00FFFFFFu;
constexpr std::uint32_t OPAQUE = 0xFFFFFFFFu;
// Centred horizontally and vertically in the caption box.
constexpr int CAPTION_ALIGN = 10;

std::uint32_t WithAlpha(float k) {
    k = std::clamp(k, 0.0f, 1.0f);
    return (static_cast<std::uint32_t>(255.0f * k) << 24) | INVISIBLE;
}

// The longest fade or flight a description may give (a longer or endless one would hold the window, which takes
// every click while it is active, for good).
constexpr float MAX_SECONDS = 60.0f;

// `seconds` brought into [0, MAX_SECONDS] (a NaN becomes 0), with a log line naming the description and key when
// it had to change.
float BoundSeconds(float seconds, const char* owner, const char* key) {
    const float bounded = std::isnan(seconds) ? 0.0f : std::clamp(seconds, 0.0f, MAX_SECONDS);
    if (bounded != seconds) {
        EngineRef engine;
        if (engine.get())
            engine->System_Log("%s: %s %g is out of range (0 to %g seconds), using %g", owner ? owner : "", key,
                               static_cast<double>(seconds), static_cast<double>(MAX_SECONDS),
                               static_cast<double>(bounded));
    }
    return bounded;
}

RewardLayout Bounded(RewardLayout layout, const char* owner) {
    layout.fadeTime = BoundSeconds(layout.fadeTime, owner, "allTime");
    layout.flyTime = BoundSeconds(layout.flyTime, owner, "flyTime");
    return layout;
}

} // namespace

RewardWindow::RewardWindow(std::unique_ptr<Button> button, const RewardLayout& layout, const char* owner)
    : m_button(std::move(button)), m_layout(Bounded(layout, owner)),
      m_startScale(BoundTextScale(layout.textSize * TEXT_SIZE_UNIT, owner)), m_captionScale(m_startScale) {}

RewardWindow::~RewardWindow() {
    m_departed.clear();
    m_flight.reset();
    m_snapshot.reset();
    FreeTarget();
}

void RewardWindow::FreeTarget() {
    if (m_target && m_engine.get()) m_engine->Target_Free(m_target);
    m_target = 0;
    if (m_snapshot) m_snapshot->SetTexture(0);
}

void RewardWindow::LoadWindow(ResourceManager* gui, ResourceManager* itemPictures, Font* font, StringTable* strings,
                              const std::string& captionKey) {
    m_background.reset();
    if (gui)
        if (Sprite* back = gui->GetSprite(m_layout.backName.c_str())) m_background = std::make_unique<Sprite>(*back);

    // The snapshot's full-screen target is made when the window fades and freed when the fade ends: a game
    // spends most of its time without the window, and the title screen never shows it.
    m_snapshot.reset();
    FreeTarget();
    m_snapshot = std::make_unique<Sprite>(0, 0.0f, 0.0f, static_cast<float>(SNAPSHOT_W),
                                          static_cast<float>(SNAPSHOT_H));
    m_snapshot->SetColor(INVISIBLE);

    m_itemPictures = itemPictures;
    m_font = font;
    m_strings = strings;
    SetCaption(captionKey);
    if (m_button) m_button->Load(gui, font, strings);
}

void RewardWindow::SetCaption(const std::string& key) {
    LookUpText(m_strings, ToWide(key), m_caption);
    m_captionScale = FitTextScale(m_font, m_caption.c_str(), m_layout.textField.x, m_layout.textField.y, m_startScale);
}

void RewardWindow::TakeReward(Reward reward, bool flyWithoutPicture) {
    ReleaseReward();
    ItemPicture item = LoadItemPicture(m_itemPictures, reward.item);
    if (!item.picture && flyWithoutPicture) item.picture = std::make_unique<Sprite>(0, 0.0f, 0.0f, 0.0f, 0.0f);
    if (item.picture)
        m_flight = std::make_unique<ItemFlight>(std::move(item.picture), m_layout.itemPos, m_layout.itemPos,
                                                m_layout.flyTime, reward.item, item.ownTexture);
    m_reward = std::move(reward);
    m_hasReward = true;
}

void RewardWindow::ReleaseReward() {
    // The window forgets the reward before handing it out, so that what the hand-out sets off finds it empty.
    std::unique_ptr<ItemFlight> flight = std::move(m_flight);
    Reward reward = std::exchange(m_reward, Reward{});
    const bool shown = std::exchange(m_shown, false);
    m_hasReward = false;
    if (flight && flight->GetMode() != ItemFlight::MODE_RESTING)
        m_departed.push_back(Departure{std::move(flight), std::move(reward)});
    else if (shown)
        // Its window was never clicked, so its picture would never fly: the reward is handed out at once.
        HandOut(reward);
}

void RewardWindow::HandOutCurrent() {
    m_flight.reset();
    const Reward reward = std::exchange(m_reward, Reward{});
    m_shown = false;
    m_hasReward = false;
    HandOut(reward);
}

void RewardWindow::DrawWindow(bool withPicture) {
    if (m_background) m_background->RenderAt(m_layout.backPos);
    if (m_button) m_button->Render();
    if (m_font) {
        const Vector2& box = m_layout.textField;
        FontStyleScope style(m_font, m_captionScale, m_layout.textColor.GetHWColor());
        m_font->PrintfBox(m_layout.textPos.x - box.x * 0.5f, m_layout.textPos.y - box.y * 0.5f, box.x, box.y,
                          CAPTION_ALIGN, L"%ls", m_caption.c_str());
    }
    if (withPicture && m_flight) m_flight->Render();
}

void RewardWindow::ComposeSnapshot(bool opening) {
    FreeTarget();
    m_target = m_engine->Target_CreateScreen(SNAPSHOT_W, SNAPSHOT_H, false);
    if (opening && m_button) m_button->hover = false;
    if (m_engine->Gfx_BeginScene(m_target)) {
        m_engine->System_SetStateBool(HGE_RENDERTARGET, true);
        m_engine->Gfx_Clear(0);
        DrawWindow(opening);
        m_engine->System_SetStateBool(HGE_RENDERTARGET, false);
        m_engine->Gfx_EndScene();
    }
    if (m_snapshot) m_snapshot->SetTexture(m_engine->Target_GetTexture(m_target));
}

bool RewardWindow::StepFade(bool fadeIn, float dt) {
    // The end is tested before dividing, so a fade of no duration ends at once.
    if (m_elapsed >= m_layout.fadeTime) {
        if (m_snapshot) m_snapshot->SetColor(fadeIn ? OPAQUE : INVISIBLE);
        FreeTarget(); // drawn live from now on, or gone
        return true;
    }
    m_elapsed += dt;
    const float k = std::min(m_elapsed / m_layout.fadeTime, 1.0f);
    if (m_snapshot) m_snapshot->SetColor(WithAlpha(fadeIn ? k : 1.0f - k));
    return false;
}

void RewardWindow::RenderSnapshot() {
    if (!m_snapshot) return;
    m_snapshot->SetTexture(m_engine->Target_GetTexture(m_target));
    m_snapshot->Render(0.0f, 0.0f);
}

bool RewardWindow::SendFlying(const Vector2& target) {
    if (!m_flight) return false;
    m_flight->FlyTo(ItemFlight::MODE_FLYING, &target);
    return true;
}

bool RewardWindow::LandFlight(float dt) {
    if (!m_flight || !m_flight->Update(dt)) return false;
    m_flight.reset();
    return true;
}

void RewardWindow::LandDeparted(float dt) {
    // The arrived are taken out of the list before their hand-out, which may reach this window again.
    std::vector<Reward> arrived;
    std::erase_if(m_departed, [&arrived, dt](Departure& departure) {
        if (!departure.flight->Update(dt)) return false;
        arrived.push_back(std::move(departure.reward));
        return true;
    });
    for (const Reward& reward : arrived) HandOut(reward);
}

void RewardWindow::RenderDeparted() {
    for (const Departure& departure : m_departed) departure.flight->Render();
}

bool ReadRewardWindow(lua_State* state, std::unique_ptr<Button>& button, RewardLayout& layout) {
    return IsLuaTable(state, -1) && GetLuaField(state, -1, "button", button, LuaToButton) &&
           GetLuaField(state, -1, "backPos", layout.backPos) && GetLuaField(state, -1, "itemPos", layout.itemPos) &&
           GetLuaField(state, -1, "textPos", layout.textPos) &&
           GetLuaField(state, -1, "textField", layout.textField) &&
           GetLuaField(state, -1, "backName", layout.backName) && GetLuaField(state, -1, "allTime", layout.fadeTime) &&
           GetLuaField(state, -1, "flyTime", layout.flyTime) && GetLuaField(state, -1, "textSize", layout.textSize) &&
           GetLuaField(state, -1, "textColor", layout.textColor);
}

} // namespace gui

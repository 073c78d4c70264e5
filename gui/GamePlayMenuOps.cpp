// The in-game panel's operations for scripts and the game world, which forward to the bag, the EyeSpy list,
// the hint and diary buttons and the tip bar; and the reader of the panel's description.

#include "gui/GamePlayMenu.h"

#include "actions/Actions.h"
#include "scene/ScriptActions.h"
#include "gui/Button.h"
#include "gui/DiaryButton.h"
#include "gui/EyeSpyPanel.h"
#include "gui/HintButton.h"
#include "gui/HintProc.h"
#include "gui/ItemPanel.h"
#include "gui/MenuDekor.h"
#include "gui/MiniGameTipBar.h"
#include "gui/WidgetReaders.h"
#include "luaVM/LuaReaders.h"
#include "platform/engine/Engine.h"

namespace gui {

// ---------------------------------------------------------------------------------------------------------------
// Hint, diary and tip bar
// ---------------------------------------------------------------------------------------------------------------

void GamePlayMenu::SetHintProc(IHintProc* hint) {
    // The cast gives null when the given proc is not a HintProc, and the button then runs without
    // a path effect. HintButton::SetHintProc takes null and skips loading.
    m_hintButton->SetHintProc(dynamic_cast<HintProc*>(hint));
}

void GamePlayMenu::SetHintGameType(int gameType) {
    // Only 1 (casual) and 2 (expert) change the recharge times. Any other value keeps the times
    // already set.
    m_hintButton->SetGameType(gameType);
}

void GamePlayMenu::ResetHintLock() {
    m_hintButton->RestartRecharge();
}

void GamePlayMenu::SkipHintWait() {
    m_hintButton->SkipWait();
}

void GamePlayMenu::SetHintSceneKind(int sceneType, bool restart) {
    m_hintButton->SetSceneKind(sceneType, restart);
}

void GamePlayMenu::SetHintButtonMode(int mode) {
    m_hintButton->SetMode(mode);
}

// Both branches end with a fresh recharge, because the lid sequence calls RestartRecharge when it
// sinks back to rest. The lid branch also sends a spark at the hint target first.
void GamePlayMenu::ResetHint(const Vector2& /*from*/, const Vector2& /*to*/, bool startLid) {
    if (startLid)
        m_hintButton->StartLid();
    else
        m_hintButton->RestartRecharge();
}

void GamePlayMenu::StartDiaryLight() {
    m_diaryButton->StartLight();
}

void GamePlayMenu::SetMgTip(const std::wstring& text) {
    // Without a tip bar the text is dropped.
    if (m_tipBar) m_tipBar->SetText(text);
}

// ---------------------------------------------------------------------------------------------------------------
// The bag and the EyeSpy list
// ---------------------------------------------------------------------------------------------------------------

void GamePlayMenu::OnWrongItem(std::string& takenName, const Vector2& point, const std::string& effect) {
    // The bag handles the miss with the name as it was. After that the name becomes "none" whether
    // or not there is a bag, so the caller no longer holds an item.
    if (m_itemPanel) m_itemPanel->OnMissClick(takenName, point, effect);
    takenName = "none";
    EngineRef engine;
    // Without an engine the tip number is 0. For example, n = 3 builds the key
    // "GameplayTip.Wrong.3Key".
    const int n = engine.get() ? engine->Random_Int(0, 4) : 0;
    actions::AddQuestTip("GameplayTip.Wrong." + std::to_string(n) + "Key");
}

void GamePlayMenu::ClearEyeSpy() {
    if (m_eyeSpyPanel) m_eyeSpyPanel->Clear();
    // The completion flag is re-armed even when there is no list.
    m_eyeSpyCompleteArmed = true;
}

IEyeSpyList* GamePlayMenu::GetEyeSpyList() {
    // This is null when no list was given.
    return m_eyeSpyPanel.get();
}

void GamePlayMenu::SetListState(int state, float seconds) {
    if (m_eyeSpyPanel) m_eyeSpyPanel->SetSlideState(state, seconds);
}

void GamePlayMenu::RemoveKey(const std::string& name) {
    if (m_itemPanel) m_itemPanel->RemoveItem(name);
}

bool GamePlayMenu::HasItem(const std::string& name) const {
    return m_itemPanel && m_itemPanel->HasItem(name);
}

bool GamePlayMenu::HasTakenItem() const {
    return m_itemPanel && m_itemPanel->IsItemTaken();
}

void GamePlayMenu::ClearItems() {
    if (m_itemPanel) m_itemPanel->ClearItems();
}

void GamePlayMenu::AddObject(const std::string& name, int playSound, int mode) {
    // Any nonzero playSound plays the sound.
    if (m_itemPanel) m_itemPanel->AddObject(name, playSound != 0, mode);
}

std::vector<SavedItem> GamePlayMenu::GetItems() const {
    // Without a bag this is an empty list.
    return m_itemPanel ? m_itemPanel->GetItems() : std::vector<SavedItem>{};
}

void GamePlayMenu::SetBagState(int state, float seconds) {
    if (m_itemPanel) m_itemPanel->StartSlide(state, seconds);
}

void GamePlayMenu::AddSavedItems(const std::vector<SavedItem>& items) {
    // Without a bag the saved items are dropped.
    if (!m_itemPanel) return;
    std::vector<std::string> names;
    for (const SavedItem& item : items) {
        // An item with parts is restored as its parts instead of its own name. For example, {name
        // "key", parts {"a","b"}} adds "a" and "b", while an item with no parts adds "key".
        if (item.parts.empty())
            names.push_back(item.name);
        else
            names.insert(names.end(), item.parts.begin(), item.parts.end());
    }
    // All names go to the bag in one call, in their saved order.
    m_itemPanel->AddObjects(names);
}

void GamePlayMenu::AddObjectToBag(const std::string& name, bool playSound) {
    // Items added this way always use mode 0.
    if (m_itemPanel) m_itemPanel->AddObject(name, playSound, 0);
}

void GamePlayMenu::SetKeyOnMouse(const std::string& name) {
    if (m_itemPanel) m_itemPanel->SetKeyOnMouse(name);
}

void GamePlayMenu::ReleaseItem(const std::string& name) {
    if (m_itemPanel) m_itemPanel->ReleaseItem(name);
}

void GamePlayMenu::EnablePulseKey() {
    if (m_itemPanel) m_itemPanel->EnablePulseKey();
}

Vector2 GamePlayMenu::GetTargetSlotPosition(bool next) {
    // Without a bag this is a default Vector2.
    return m_itemPanel ? m_itemPanel->GetTargetSlotPosition(next) : Vector2();
}

void GamePlayMenu::SetItemStateByName(const std::string& name, int state) {
    if (m_itemPanel) m_itemPanel->SetItemStateByName(name, state);
}

ResourceManager* GamePlayMenu::GetItemPictures() const {
    // Without a bag this is null.
    return m_itemPanel ? m_itemPanel->GetItemResources() : nullptr;
}

// ---------------------------------------------------------------------------------------------------------------
// Reader
// ---------------------------------------------------------------------------------------------------------------

std::unique_ptr<IGamePlayPanel> LuaToGamePlayMenu(lua_State* state) {
    // The description must be a table on top of the stack.
    if (!IsLuaTable(state, -1)) return nullptr;
    std::unique_ptr<MenuDekor> left, right;
    std::unique_ptr<Button> sg, exit, mapB;
    std::unique_ptr<DiaryButton> diary;
    std::unique_ptr<HintButton> hint;
    std::string effectName, effectNameSwitchOld;
    // The && chain stops at the first key that is missing or does not read. The widgets read so
    // far are freed with their unique_ptrs, and the result is null.
    if (!(GetLuaField(state, -1, "left", left, LuaToMenuDekor) &&
          GetLuaField(state, -1, "right", right, LuaToMenuDekor) && GetLuaField(state, -1, "sg", sg, LuaToButton) &&
          GetLuaField(state, -1, "exit", exit, LuaToButton) && GetLuaField(state, -1, "diary", diary, LuaToDiaryButton) &&
          GetLuaField(state, -1, "mapB", mapB, LuaToButton) && GetLuaField(state, -1, "hint", hint, LuaToHintButton) &&
          GetLuaField(state, -1, "effectName", effectName) &&
          GetLuaField(state, -1, "effectNameSwitchOld", effectNameSwitchOld)))
        return nullptr;
    auto panel = std::make_unique<GamePlayMenu>(std::move(left), std::move(right), std::move(sg), std::move(exit),
                                                std::move(diary), std::move(mapB), std::move(hint), effectName,
                                                effectNameSwitchOld);
    // A sub-panel that does not read leaves the bag or list out, but the panel is still returned.
    panel->ReadSubPanels(state);
    return panel;
}

} // namespace gui

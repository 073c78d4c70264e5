#pragma once
// The in-game panel: the strip of widgets at the bottom of the screen during play (two decorations, the
// strategy-guide, options, diary, map and hint buttons), the item bag, the EyeSpy list and the mini-game tip
// bar. It follows the scene type it is given on every call (0 ordinary, 1 EyeSpy, 2 mini-game, other: nothing
// but its effects), routes the mouse, opens menus, starts the map, runs the hint, switches its look ("age")
// with a cross-fade and flies the map-hint effect to the map button.

#include "scene/GameParts.h"

#include <memory>
#include <string>
#include <vector>

struct lua_State;

namespace gui {

class AgeSwitchFade;
class Button;
class DiaryButton;
class EyeSpyPanel;
class HintButton;
class HintProc;
class IGuiItem;
class ItemPanel;
class MenuDekor;
class MiniGameTipBar;

class GamePlayMenu : public IGamePlayPanel {
public:
    // Widget ids, which differ from their order in the widget list (left, right, sg, mapB, diary, exit, hint).
    enum WidgetId { ID_LEFT = 0, ID_RIGHT = 1, ID_SG = 2, ID_EXIT = 3, ID_DIARY = 4, ID_MAP = 5, ID_HINT = 6 };

    // Takes the seven widgets (none may be null) and the particle effect names of the map-hint flight and of the
    // look change. The bag and the list come with SetSubPanels.
    GamePlayMenu(std::unique_ptr<MenuDekor> left, std::unique_ptr<MenuDekor> right, std::unique_ptr<Button> sg,
                 std::unique_ptr<Button> exit, std::unique_ptr<DiaryButton> diary, std::unique_ptr<Button> mapB,
                 std::unique_ptr<HintButton> hint, const std::string& effectName,
                 const std::string& effectNameSwitchOld);
    ~GamePlayMenu() override;
    GamePlayMenu(const GamePlayMenu&) = delete;
    GamePlayMenu& operator=(const GamePlayMenu&) = delete;

    // The bag and the EyeSpy list (either may be null: every use is skipped then). Call before Load.
    void SetSubPanels(std::unique_ptr<ItemPanel> itemPanel, std::unique_ptr<EyeSpyPanel> eyeSpyPanel);
    // Builds the bag and the list from the global tables "ItemPanel" and "EyeSpyPanel" of the state in which the
    // GUI description has run (the one the panel itself is read from); a table that is missing or does not read
    // leaves that part out.
    void ReadSubPanels(lua_State* state);

    // ---- IGamePlayPanel ----
    void Load(ResourceManager* resources, Font* font, Font* eyeSpyFont, StringTable* strings,
              IMenuOpener* menus) override;
    void Update(const Vector2& mouse, float dt, int sceneType) override;
    void Render(int sceneType) override;
    void RenderLayer(int layer, int sceneType) override;
    bool OnMouseDown(int sceneType, std::string& takenName, int skipItems) override;
    void OnMouseUp() override;
    void OnMouseWheel(int steps) override;
    void SetHintProc(IHintProc* hint) override;
    int GetAge() const override { return m_guiAge; }
    void SetAge(int age) override;
    void ChangeAge(int age, float seconds, int sceneType) override;
    void SetMapEnabled(bool enabled) override { m_mapEnabled = enabled; }
    void SetHintGameType(int gameType) override;
    void ResetHintLock() override;
    void SkipHintWait() override;
    void SetHintSceneKind(int sceneType, bool restart) override;
    void SetHintButtonMode(int mode) override;
    void ResetHint(const Vector2& from, const Vector2& to, bool startLid) override;
    void ClearEyeSpy() override;
    void SetMgTip(const std::wstring& text) override;
    void OnWrongItem(std::string& takenName, const Vector2& point, const std::string& effect) override;
    void RemoveKey(const std::string& name) override;
    bool HasBag() const override { return m_itemPanel != nullptr; }
    bool HasItem(const std::string& name) const override;
    bool HasTakenItem() const override;
    void ClearItems() override;
    void AddObject(const std::string& name, int playSound, int mode) override;
    // In time linear in the items (ItemPanel::AddObjects).
    void AddSavedItems(const std::vector<SavedItem>& items) override;
    std::vector<SavedItem> GetItems() const override;
    void SetBagState(int state, float seconds) override;
    void SetListState(int state, float seconds) override;
    void AddObjectToBag(const std::string& name, bool playSound) override;
    void SetKeyOnMouse(const std::string& name) override;
    void ReleaseItem(const std::string& name) override;
    void EnablePulseKey() override;
    Vector2 GetTargetSlotPosition(bool next) override;
    void SetItemStateByName(const std::string& name, int state) override;
    ResourceManager* GetItemPictures() const override;
    void SetIgnoreItemClick(bool ignore) override { m_ignoreItemClick = ignore; }
    IEyeSpyList* GetEyeSpyList() override;
    void StartDiaryLight() override;
    void StartMapHint(const Vector2& from, float seconds) override;

    // ---- for the game world's neighbours and tests ----
    ItemPanel* GetItemPanel() const { return m_itemPanel.get(); }
    HintButton* GetHintButton() const { return m_hintButton; }
    DiaryButton* GetDiaryButton() const { return m_diaryButton; }
    Button* GetMapButton() const { return m_mapButton; }
    IGuiItem* GetWidget(int id) const;
    bool IsMapEnabled() const { return m_mapEnabled; }
    bool IsMapHintRunning() const { return m_mapHintRunning; }
    const Vector2& GetMapHintPosition() const { return m_mapHintPosition; }
    bool IsAgeFadeRunning() const { return m_ageFade != nullptr; }
    bool IsVisible() const { return m_visible; }
    void SetVisible(bool visible) { m_visible = visible; }

private:
    void UpdateMapHint(float dt);
    void UpdateBagAndList(float dt);
    void RenderPanel(int sceneType, const Vector2& cursorOffset);
    void RenderWidgets();
    void RenderWidgetIds(std::initializer_list<int> ids);
    bool PressBag(std::string& takenName);
    bool BagHasActiveItem() const;
    // The map button is served only while the map is enabled.
    bool IsServed(const IGuiItem& widget) const;
    void OnClicked(IGuiItem& widget);

    std::vector<std::unique_ptr<IGuiItem>> m_widgets;
    IMenuOpener* m_menuManager = nullptr;
    std::unique_ptr<EyeSpyPanel> m_eyeSpyPanel;
    std::unique_ptr<ItemPanel> m_itemPanel;
    std::unique_ptr<MiniGameTipBar> m_tipBar;
    DiaryButton* m_diaryButton = nullptr;
    Button* m_mapButton = nullptr;
    HintButton* m_hintButton = nullptr;
    std::unique_ptr<AgeSwitchFade> m_ageFade;
    Vector2 m_mouse;
    int m_guiAge = 0;
    bool m_visible = true;
    bool m_eyeSpyCompleteArmed = true;
    bool m_mapEnabled = false;
    bool m_ignoreItemClick = false;
    int m_mapHintEmitter = -1;
    std::string m_effectName;
    // The map-hint flight.
    bool m_mapHintRunning = false;
    float m_mapHintElapsed = 0.0f;
    float m_mapHintDuration = -1.0f;
    Vector2 m_mapHintPosition, m_mapHintFrom, m_mapHintTo;
    std::string m_effectNameSwitchOld;
    int m_ageEmitter = -1;
};

// Reads "left", "right" (decorations), "sg", "exit" (buttons), "diary", "mapB" (button), "hint", "effectName" and
// "effectNameSwitchOld" (texts) from the table on top of the stack and builds the panel with its bag and list
// from the same state's globals (ReadSubPanels); null when a key is missing or does not read. Fits
// GuiPartReaders::gamePlayMenu.
std::unique_ptr<IGamePlayPanel> LuaToGamePlayMenu(lua_State* state);

} // namespace gui

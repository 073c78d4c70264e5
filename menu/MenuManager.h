#pragma once
// Holds the thirteen menus by id, keeps the open ones in opening order, dims the screen under them with a black
// overlay, plays the open and close sounds and hands input to the topmost open menu only.

#include "common/MenuId.h"
#include "common/ValueTypes.h"
#include "scene/GameParts.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class Font;
class ResourceManager;
class Settings;
class Sprite;
class StringTable;
namespace menu {
class IMenu;
}

class MenuManager : public gui::IMenuOpener {
public:
    static constexpr float DIM_ALPHA = 0.5f;
    // Overlay fade states.
    static constexpr int FADE_NONE = 0;
    static constexpr int FADE_IN = 1;
    static constexpr int DIMMED = 2;
    static constexpr int FADE_OUT = 3;

    MenuManager();
    ~MenuManager();
    MenuManager(const MenuManager&) = delete;
    MenuManager& operator=(const MenuManager&) = delete;

    // Appends a menu and takes ownership; menus are added in id order, so the list index is the id. A null menu
    // keeps its id's place (a menu the GUI description lacks): opening it does nothing.
    void Add(std::unique_ptr<menu::IMenu> menu);
    // Every menu's Init with these (not owned; they outlive the manager) and this manager.
    void InitAll(ResourceManager* resources, Font* font, StringTable* strings);
    // Hands the settings (not owned) to the player menus (profiles, name entry, deletion).
    void SetSettings(Settings* settings);

    void Open(MenuId id, float seconds) override;
    // The menu leaves the open list when its closing animation ends.
    void Close(MenuId id, float seconds);
    void Update(const Vector2& mouse, float dt);
    void Render();
    bool IsAnyOpen() const { return !m_openIds.empty(); }
    bool IsOpen(MenuId id) const;
    // Input for the topmost open menu; nothing when none is open.
    void OnMouseDown();
    void OnMouseUp();
    void OnChar(int key);

    void SetMenuMode(int mode, MenuId id);
    void HideMenuItems(MenuId id);
    void ShowMenuItems(MenuId id);
    void SetMessageText(const std::wstring& key);
    bool UnlockDiaryPage(int page);
    void ClearDiaryPages();
    void BeginRename();
    void BeginCreate();

    // The menu of that id, or null.
    menu::IMenu* GetMenu(MenuId id) const;
    const std::vector<MenuId>& GetOpenIds() const { return m_openIds; }
    int GetFadeState() const { return m_fadeState; }
    float GetOverlayAlpha() const { return m_overlayColor.a; }
    // How the open and close sounds are played (the game's effect sounds unless a test replaces it).
    void SetSoundPlayer(std::function<void(const std::string&)> player) { m_playSound = std::move(player); }

private:
    void UpdateFade(float dt);

    std::vector<std::unique_ptr<menu::IMenu>> m_menus;
    std::vector<MenuId> m_openIds;
    std::unique_ptr<Sprite> m_overlay;
    ColorRGB m_overlayColor;
    int m_fadeState = FADE_NONE;
    float m_fadeDuration = 0.0f;
    float m_fadeElapsed = 0.0f;
    std::function<void(const std::string&)> m_playSound;
};

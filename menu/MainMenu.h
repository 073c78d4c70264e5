#pragma once
// The title screen's row of buttons (play, options, credits, profiles, exit) with the text that shows the current
// player's name. It is no menu of the manager: it has no animation, is switched on while the main-menu scene is
// shown and off otherwise, and its buttons open the manager's menus. Every widget that completes a click acts.

#include "scene/GameParts.h"

#include <functional>
#include <memory>
#include <vector>

namespace gui {
class Button;
class IGuiItem;
class Text;
} // namespace gui

class MainMenu : public gui::IMainMenuPanel {
public:
    // Button ids by position in the description; ids 2 and 6 and up do nothing.
    static constexpr int PLAY_ID = 0;
    static constexpr int OPTIONS_ID = 1;
    static constexpr int CREDITS_ID = 3;
    static constexpr int PROFILES_ID = 4;
    static constexpr int EXIT_ID = 5;
    static constexpr float OPEN_SECONDS = 0.2f;

    // Takes ownership of the buttons (button i gets widget id i) and of the name text, drawn last. The first two
    // buttons get the door and options hover sounds.
    MainMenu(std::vector<std::unique_ptr<gui::Button>> buttons, std::unique_ptr<gui::Text> name);
    ~MainMenu() override;
    MainMenu(const MainMenu&) = delete;
    MainMenu& operator=(const MainMenu&) = delete;

    // Stores the manager (not owned; it outlives the panel) and loads every widget. The widgets keep the screen
    // positions of their descriptions.
    void Init(ResourceManager* resources, Font* font, StringTable* strings, MenuManager* menus) override;
    // Stores the mouse point in every case; updates the widgets only while enabled.
    void Update(const Vector2& mouse, float dt) override;
    void Render() override;
    void OnMouseDown() override;
    // The click: every widget that completes one acts by its id, in list order; one whose click opened a menu
    // loses its hover look.
    void OnMouseUp() override;
    void SetEnabled(bool enabled) override { m_enabled = enabled; }
    bool IsEnabled() const override { return m_enabled; }
    // The name is shown as it is, not looked up in the string table.
    void SetPlayerName(const std::wstring& name) override;

    // How play is started (the game's play action unless a test replaces it).
    void SetPlayAction(std::function<void()> play) { m_play = std::move(play); }
    const std::vector<std::unique_ptr<gui::IGuiItem>>& Items() const { return m_items; }
    gui::Text* GetNameText() const { return m_name; }
    const Vector2& GetMouse() const { return m_mouse; }

private:
    void OnItemClicked(int id);

    std::vector<std::unique_ptr<gui::IGuiItem>> m_items;
    gui::Text* m_name = nullptr; // the last item, owned through the list
    MenuManager* m_manager = nullptr;
    Vector2 m_mouse;
    bool m_enabled = false;
    std::function<void()> m_play;
};

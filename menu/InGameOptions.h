#pragma once
// The pause menu during play (menu id 7): continue, the global options over it, or back to the main menu.

#include "menu/IMenu.h"

#include <functional>
#include <memory>

namespace gui {
class Button;
class Picture;
} // namespace gui

namespace menu {

class InGameOptions : public IMenu {
public:
    static constexpr float CLOSE_SECONDS = 0.2f;
    static constexpr float OPEN_SECONDS = 0.2f;
    enum ItemId { CONTINUE = 1, OPTIONS = 2, EXIT = 3 };

    InGameOptions(std::unique_ptr<gui::Picture> back, std::unique_ptr<gui::Button> continueButton,
                  std::unique_ptr<gui::Button> optionsButton, std::unique_ptr<gui::Button> exitButton,
                  const Vector2& position);
    ~InGameOptions() override;

    // Loads the widgets and moves them by the position.
    void Init(ResourceManager* resources, Font* font, StringTable* strings, MenuManager* manager) override;
    // Every widget that completes a click acts by its id.
    void OnMouseUp() override;
    void HideItems() override {}
    void ShowItems() override {}

    // What the exit button does after closing this menu: the game's return to the main menu, then stopping every
    // sound, unless a test replaces it.
    void SetExitAction(std::function<void()> action) { m_exitAction = std::move(action); }
    const Vector2& GetPosition() const { return m_position; }

private:
    Vector2 m_position;
    std::function<void()> m_exitAction;
};

} // namespace menu

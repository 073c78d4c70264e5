#pragma once
// The game-complete menu (menu id 12), shown when a player who has finished the game asks to play: OK starts
// the game again from the beginning (a fresh save, then the game-type question); cancel closes the menu.

#include "menu/ConfirmDialog.h"

#include <functional>

namespace menu {

class Complete : public ConfirmDialog {
public:
    Complete(std::unique_ptr<gui::Picture> back, std::unique_ptr<gui::Button> okButton,
             std::unique_ptr<gui::Button> cancelButton, const Vector2& position, const Vector2& textPos,
             const ColorRGB& textColor, float textSize, float boxWidth);

    // What OK calls; the game's new-game start (which also swaps this menu for the game-type question) unless a
    // test replaces it.
    void SetNewGameAction(std::function<void()> startNewGame) { m_startNewGame = std::move(startNewGame); }

protected:
    void OnOk() override;
    void OnCancel() override;

private:
    std::function<void()> m_startNewGame;
};

} // namespace menu

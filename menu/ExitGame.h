#pragma once
// The exit menu (menu id 8): asks whether to quit. OK ends the program at the end of the frame (the menu stays
// open on screen); cancel closes the menu.

#include "menu/ConfirmDialog.h"

#include <functional>

namespace menu {

class ExitGame : public ConfirmDialog {
public:
    ExitGame(std::unique_ptr<gui::Picture> back, std::unique_ptr<gui::Button> okButton,
             std::unique_ptr<gui::Button> cancelButton, const Vector2& position, const Vector2& textPos,
             const ColorRGB& textColor, float textSize, float boxWidth);

    // What OK does; the game's quit action unless a test replaces it.
    void SetQuitAction(std::function<void()> quit) { m_quit = std::move(quit); }

protected:
    void OnOk() override;
    void OnCancel() override;

private:
    std::function<void()> m_quit;
};

} // namespace menu

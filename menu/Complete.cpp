/*
 * Ties the confirmation form's two buttons to the game-complete choices: OK runs the new-game
 * action, and cancel asks the menu manager to close this menu over 0.2 seconds.
 */
#include "menu/Complete.h"

#include "actions/Actions.h"
#include "gui/Button.h"
#include "gui/Picture.h"
#include "menu/MenuManager.h"

namespace menu {

Complete::Complete(std::unique_ptr<gui::Picture> back, std::unique_ptr<gui::Button> okButton,
                   std::unique_ptr<gui::Button> cancelButton, const Vector2& position, const Vector2& textPos,
                   const ColorRGB& textColor, float textSize, float boxWidth)
    : ConfirmDialog(std::move(back), std::move(okButton), std::move(cancelButton), position, textPos, textColor,
                    textSize, boxWidth, L"GameComplete"),
      m_startNewGame(actions::StartNewGame) {
    SetId(MenuId::COMPLETE);
}

void Complete::OnOk() {
    // Nothing is closed here; with an empty action OK does nothing.
    if (m_startNewGame) m_startNewGame();
}

void Complete::OnCancel() {
    if (m_manager) m_manager->Close(MenuId::COMPLETE, CLOSE_SECONDS);
}

} // namespace menu

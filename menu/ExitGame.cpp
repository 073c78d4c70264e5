/*
 * Reacts to the exit question. OK calls the replaceable quit action without closing anything.
 * Cancel asks the manager to close this menu, and does nothing without a manager.
 */
#include "menu/ExitGame.h"

#include "actions/Actions.h"
#include "gui/Button.h"
#include "gui/Picture.h"
#include "menu/MenuManager.h"

namespace menu {

ExitGame::ExitGame(std::unique_ptr<gui::Picture> back, std::unique_ptr<gui::Button> okButton,
                   std::unique_ptr<gui::Button> cancelButton, const Vector2& position, const Vector2& textPos,
                   const ColorRGB& textColor, float textSize, float boxWidth)
    : ConfirmDialog(std::move(back), std::move(okButton), std::move(cancelButton), position, textPos, textColor,
                    textSize, boxWidth, L"ExitGame"),
      m_quit(actions::QuitGame) {
    SetId(MenuId::EXIT_GAME);
}

void ExitGame::OnOk() {
    if (m_quit) m_quit();
}

void ExitGame::OnCancel() {
    if (m_manager) m_manager->Close(MenuId::EXIT_GAME, CLOSE_SECONDS);
}

} // namespace menu

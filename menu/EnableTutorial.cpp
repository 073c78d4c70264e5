/*
 * Answers the tutorial question. OnOk and OnCancel each pass their answer to the replaceable
 * tutorial action, when one is set. OnItemClicked lets the base dialog act on the click first and
 * then asks the manager to close the menu.
 */
#include "menu/EnableTutorial.h"

#include "actions/Actions.h"
#include "gui/Button.h"
#include "gui/Picture.h"
#include "menu/MenuManager.h"

namespace menu {

EnableTutorial::EnableTutorial(std::unique_ptr<gui::Picture> back, std::unique_ptr<gui::Button> okButton,
                               std::unique_ptr<gui::Button> cancelButton, const Vector2& position,
                               const Vector2& textPos, const ColorRGB& textColor, float textSize, float boxWidth)
    : ConfirmDialog(std::move(back), std::move(okButton), std::move(cancelButton), position, textPos, textColor,
                    textSize, boxWidth, L"EnableTutorial"),
      m_setTutorial(actions::SetTutorial) {
    SetId(MenuId::ENABLE_TUTORIAL);
}

void EnableTutorial::OnItemClicked(gui::IGuiItem& item) {
    // The base runs first, so any answer is given before the close starts.
    ConfirmDialog::OnItemClicked(item);
    if (m_manager) m_manager->Close(MenuId::ENABLE_TUTORIAL, CLOSE_SECONDS);
}

void EnableTutorial::OnOk() {
    if (m_setTutorial) m_setTutorial(TUTORIAL_OFF);
}

void EnableTutorial::OnCancel() {
    if (m_setTutorial) m_setTutorial(TUTORIAL_ON);
}

} // namespace menu

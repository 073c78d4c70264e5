/*
 * A DialogForm that shows a background picture and an OK button. A click on any of its items asks
 * the manager to close it.
 */
#include "menu/MessageBoxA.h"

#include "gui/Button.h"
#include "gui/Picture.h"
#include "menu/MenuManager.h"

namespace menu {

MessageBoxA::MessageBoxA(std::unique_ptr<gui::Picture> back, std::unique_ptr<gui::Button> okButton,
                         const Vector2& position, const Vector2& textPos, const ColorRGB& textColor, float textSize,
                         float boxWidth)
    : DialogForm(position, textPos, textColor, textSize, boxWidth) {
    // The id lets MenuManager find this menu for SetMessageText and for opening and closing.
    SetId(MenuId::MESSAGE_BOX);
    AddItem(std::move(back));
    AddItem(std::move(okButton));
}

void MessageBoxA::OnItemClicked(gui::IGuiItem& item) {
    (void)item;
    // Does nothing while no manager has been set.
    if (m_manager) m_manager->Close(MenuId::MESSAGE_BOX, CLOSE_SECONDS);
}

} // namespace menu

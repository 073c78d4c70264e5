#pragma once
// The message box (menu id 5): a background picture, an OK button and a message that other menus set by
// string-table key (MenuManager::SetMessageText) before they open it. Any completed button click closes it.

#include "menu/DialogForm.h"

#include <memory>

namespace gui {
class Button;
class Picture;
} // namespace gui

namespace menu {

class MessageBoxA : public DialogForm {
public:
    static constexpr float CLOSE_SECONDS = 0.2f;

    // Takes ownership of both widgets; their ids are kept as they are. A null widget is left out.
    MessageBoxA(std::unique_ptr<gui::Picture> back, std::unique_ptr<gui::Button> okButton, const Vector2& position,
                const Vector2& textPos, const ColorRGB& textColor, float textSize, float boxWidth);

    // The message box keeps its widgets shown.
    void HideItems() override {}
    void ShowItems() override {}

protected:
    void OnItemClicked(gui::IGuiItem& item) override;
};

} // namespace menu

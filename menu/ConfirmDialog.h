#pragma once
// The confirmation form: a background picture, an OK button (widget id 0), a cancel button (widget id 1) and a
// question set once in Init from the menu's own string-table key. Subclasses say what the two buttons do.

#include "menu/DialogForm.h"

#include <memory>
#include <string>

namespace gui {
class Button;
class Picture;
} // namespace gui

namespace menu {

class ConfirmDialog : public DialogForm {
public:
    static constexpr int OK_ID = 0;
    static constexpr int CANCEL_ID = 1;
    static constexpr float CLOSE_SECONDS = 0.2f;

    // Takes ownership of the three widgets (a null one is left out); the background keeps its id.
    ConfirmDialog(std::unique_ptr<gui::Picture> back, std::unique_ptr<gui::Button> okButton,
                  std::unique_ptr<gui::Button> cancelButton, const Vector2& position, const Vector2& textPos,
                  const ColorRGB& textColor, float textSize, float boxWidth, std::wstring textKey);

    // The form's Init, then the question from the menu's key.
    void Init(ResourceManager* resources, Font* font, StringTable* strings, MenuManager* manager) override;

protected:
    void OnItemClicked(gui::IGuiItem& item) override;
    virtual void OnOk() = 0;
    virtual void OnCancel() = 0;

private:
    std::wstring m_textKey;
};

} // namespace menu

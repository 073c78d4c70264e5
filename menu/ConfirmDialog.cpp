/*
 * Builds the confirmation form's widgets and routes clicks on them: the buttons get ids 0 and 1,
 * and a click reaches OnOk or OnCancel by that id.
 */
#include "menu/ConfirmDialog.h"

#include "gui/Button.h"
#include "gui/Picture.h"

namespace menu {

ConfirmDialog::ConfirmDialog(std::unique_ptr<gui::Picture> back, std::unique_ptr<gui::Button> okButton,
                             std::unique_ptr<gui::Button> cancelButton, const Vector2& position,
                             const Vector2& textPos, const ColorRGB& textColor, float textSize, float boxWidth,
                             std::wstring textKey)
    : DialogForm(position, textPos, textColor, textSize, boxWidth), m_textKey(std::move(textKey)) {
    if (okButton) okButton->SetId(OK_ID);
    if (cancelButton) cancelButton->SetId(CANCEL_ID);
    AddItem(std::move(back));
    AddItem(std::move(okButton));
    AddItem(std::move(cancelButton));
}

void ConfirmDialog::Init(ResourceManager* resources, Font* font, StringTable* strings, MenuManager* manager) {
    DialogForm::Init(resources, font, strings, manager);
    // The question is set only after the form's Init has stored the string table that SetText
    // looks the key up in.
    SetText(m_textKey);
}

void ConfirmDialog::OnItemClicked(gui::IGuiItem& item) {
    switch (item.GetId()) {
    case OK_ID: OnOk(); break;
    case CANCEL_ID: OnCancel(); break;
    // Clicks on the background, or on any other id, are ignored.
    default: break;
    }
}

} // namespace menu

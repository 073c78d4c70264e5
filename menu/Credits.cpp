/*
 * Builds the credits page and sends pointer input only to its OK button. Around the base open and
 * close it resets, shows and hides the widgets, and both steps are refused while an animation
 * runs.
 */
#include "menu/Credits.h"

#include "gui/Button.h"
#include "gui/CreditsString.h"
#include "gui/Picture.h"
#include "menu/MenuManager.h"

namespace menu {

Credits::Credits(std::unique_ptr<gui::Picture> back, std::unique_ptr<gui::Picture> title,
                 std::unique_ptr<gui::Button> okButton, const std::vector<gui::StringSettingsDesc>& lines,
                 const Vector2& position) {
    SetId(MenuId::CREDITS);
    // The raw pointer is taken before ownership moves into the widget list, and it stays valid as
    // long as the list holds the button.
    m_okButton = okButton.get();
    AddItem(std::move(back));
    AddItem(std::move(title));
    AddItem(std::move(okButton));
    for (const auto& line : lines) AddItem(gui::MakeCreditsString(line));
    // Move runs after every widget has been added, so each one is shifted by the position.
    Move(position);
}

Credits::~Credits() = default;

void Credits::OnMouseDown() {
    if (IsAnimating() || !m_okButton) return;
    m_okButton->OnMouseDown(&m_mouse);
}

void Credits::OnMouseUp() {
    if (IsAnimating() || !m_okButton) return;
    // The close goes through the manager; with no manager a completed click does nothing.
    if (m_okButton->OnMouseUp(&m_mouse) && m_manager) m_manager->Close(MenuId::CREDITS, CLOSE_SECONDS);
}

void Credits::Open(float seconds) {
    if (IsAnimating()) return;
    // The last close hid every widget (no hover looks while it zoomed out); this opening shows them again.
    for (auto& item : m_items) {
        item->SetState(0);
        item->Show();
    }
    IMenu::Open(seconds);
}

void Credits::Close(float seconds) {
    if (IsAnimating()) return;
    IMenu::Close(seconds);
    for (auto& item : m_items) item->Hide();
}

} // namespace menu

/*
 * Wraps one owned button and forwards each call to it unchanged.
 */
#include "gui/MiniViewButton.h"

#include "gui/Button.h"

namespace gui {

MiniViewButton::MiniViewButton(std::unique_ptr<Button> button) : m_button(std::move(button)) {}

MiniViewButton::~MiniViewButton() = default;

void MiniViewButton::Load(ResourceManager* resources, Font* font, StringTable* strings) {
    // None of the methods checks the button for null, so every call depends on the constructor's
    // non-null button.
    m_button->Load(resources, font, strings);
}

void MiniViewButton::Update(const Vector2& mouse, float dt) {
    m_button->Update(&mouse, dt);
}

void MiniViewButton::OnMouseDown(const Vector2& mouse) {
    m_button->OnMouseDown(&mouse);
}

void MiniViewButton::Render() {
    m_button->Render();
}

void MiniViewButton::SetPosition(const Vector2& centre) {
    m_button->SetPosition(centre);
}

bool MiniViewButton::TakePressed() {
    return m_button->TakePressed();
}

} // namespace gui

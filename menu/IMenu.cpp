/*
 * Holds the bodies shared by every menu. While a MenuAnimation exists, only it is drawn and
 * advanced, and presses are ignored. Once it ends it is dropped, and the widgets in m_items are
 * updated, drawn and pressed in list order again.
 */
#include "menu/IMenu.h"

#include "menu/MenuAnimation.h"

namespace menu {

IMenu::IMenu() = default;
IMenu::~IMenu() = default;

void IMenu::Render() {
    if (m_animation) {
        m_animation->Render();
        return;
    }
    RenderItems();
}

void IMenu::RenderItems() {
    for (auto& item : m_items) item->Render();
}

bool IMenu::Update(const Vector2& mouse, float dt, bool& finished) {
    m_mouse = mouse;
    if (m_animation) {
        // Update returns true once the animation has run its time. Only a finished closing one
        // reports the menu as done, and dropping the animation lets the next frame reach the
        // widgets.
        if (m_animation->Update(dt)) {
            if (m_animation->GetDirection() == MenuAnimation::CLOSING) finished = true;
            m_animation.reset();
        }
        return false;
    }
    for (auto& item : m_items) item->Update(&m_mouse, dt);
    return false;
}

void IMenu::Init(ResourceManager* resources, Font* font, StringTable* strings, MenuManager* manager) {
    m_manager = manager;
    for (auto& item : m_items) item->Load(resources, font, strings);
}

void IMenu::OnMouseDown() {
    if (m_animation) return;
    for (auto& item : m_items) item->OnMouseDown(&m_mouse);
}

void IMenu::OnMouseUp() {
    if (m_animation) return;
    for (auto& item : m_items) {
        // Only the first widget that completes the click acts; later widgets get no release.
        if (item->OnMouseUp(&m_mouse)) {
            OnItemClicked(*item);
            return;
        }
    }
}

void IMenu::Open(float seconds) {
    // A second Open or Close while an animation runs is ignored, not queued.
    if (m_animation) return;
    // The snapshot is taken while m_animation is still null, so it shows the widgets.
    auto animation = std::make_unique<MenuAnimation>(this, seconds, MenuAnimation::OPENING);
    m_animation = std::move(animation);
}

void IMenu::Close(float seconds) {
    if (m_animation) return;
    auto animation = std::make_unique<MenuAnimation>(this, seconds, MenuAnimation::CLOSING);
    m_animation = std::move(animation);
}

void IMenu::Move(const Vector2& delta) {
    for (auto& item : m_items) item->Move(&delta);
}

void IMenu::HideItems() {
    for (auto& item : m_items) item->Hide();
}

void IMenu::ShowItems() {
    for (auto& item : m_items) item->Show();
}

void IMenu::AddItem(std::unique_ptr<gui::IGuiItem> item) {
    if (item) m_items.push_back(std::move(item));
}

} // namespace menu

/*
 * Owns the menus in a list indexed through MenuIndex and keeps a separate list of open ids in the
 * order they were opened. Open appends to that list, and Close only starts a menu's closing. A
 * menu leaves the list in Update once it reports that it has finished. The black overlay moves
 * through FADE_NONE, FADE_IN, DIMMED and FADE_OUT: the first open starts the fade in, and closing
 * the last open menu starts the fade out. Render draws the overlay and then the open menus in
 * order, so the menu opened last is drawn on top and receives all input.
 */
#include "menu/MenuManager.h"

#include "actions/Actions.h"
#include "media/Sprite.h"
#include "menu/IMenu.h"

#include <algorithm>

MenuManager::MenuManager()
    : m_overlay(std::make_unique<Sprite>(0, 0.0f, 0.0f, 1024.0f, 768.0f)),
      m_playSound([](const std::string& name) { actions::PlayEffectSound(name, false); }) {
    m_overlay->SetColor(m_overlayColor.GetHWColor());
}

MenuManager::~MenuManager() {
    m_menus.clear();
    m_overlay.reset();
}

void MenuManager::Add(std::unique_ptr<menu::IMenu> menu) {
    m_menus.push_back(std::move(menu));
}

void MenuManager::InitAll(ResourceManager* resources, Font* font, StringTable* strings) {
    for (auto& menu : m_menus)
        if (menu) menu->Init(resources, font, strings, this);
}

void MenuManager::SetSettings(Settings* settings) {
    for (auto& menu : m_menus) {
        if (!menu) continue;
        const MenuId id = menu->GetId();
        // Only these three menus receive the settings pointer; the others are left as they are.
        if (id == MenuId::PROFILES || id == MenuId::EDIT_NAME || id == MenuId::DELETE_PLAYER)
            menu->SetSettings(settings);
    }
}

menu::IMenu* MenuManager::GetMenu(MenuId id) const {
    const int index = MenuIndex(id);
    // An id whose index falls outside the list yields null. A null entry kept by Add also yields
    // null through get().
    if (index < 0 || index >= static_cast<int>(m_menus.size())) return nullptr;
    return m_menus[static_cast<std::size_t>(index)].get();
}

bool MenuManager::IsOpen(MenuId id) const {
    return std::find(m_openIds.begin(), m_openIds.end(), id) != m_openIds.end();
}

void MenuManager::Open(MenuId id, float seconds) {
    menu::IMenu* menu = GetMenu(id);
    // A menu that is already open is ignored, so an id never appears twice in the open list.
    if (!menu || IsOpen(id)) return;
    if (m_playSound) m_playSound("mvOn.ogg");
    // The overlay fade restarts only when nothing is open. Opening a second menu over a first one
    // leaves the overlay's state as it is.
    if (m_openIds.empty()) {
        m_fadeState = FADE_IN;
        m_fadeDuration = seconds;
        m_fadeElapsed = 0.0f;
    }
    m_openIds.push_back(id);
    menu->Open(seconds);
}

void MenuManager::Close(MenuId id, float seconds) {
    menu::IMenu* menu = GetMenu(id);
    // A menu is asked to close even if it is not in the open list.
    if (!menu) return;
    menu->Close(seconds);
    // The closing menu stays in the open list until its animation finishes. With exactly one
    // entry, it is therefore the last one, and the overlay fades out. With a message box open over
    // another menu, closing the message box leaves the overlay dimmed.
    if (m_openIds.size() == 1) {
        m_fadeDuration = seconds;
        m_fadeElapsed = 0.0f;
        m_fadeState = FADE_OUT;
        if (m_playSound) m_playSound("mvOff.ogg");
    }
}

void MenuManager::Update(const Vector2& mouse, float dt) {
    std::vector<MenuId> finishedIds;
    // A menu may open or close others from its update; walk a copy of the list.
    const std::vector<MenuId> openIds = m_openIds;
    for (MenuId id : openIds) {
        menu::IMenu* menu = GetMenu(id);
        if (!menu) continue;
        bool finished = false;
        menu->Update(mouse, dt, finished);
        // Finished ids are collected and erased after the loop, so the walk over the copy is not
        // disturbed.
        if (finished) finishedIds.push_back(menu->GetId());
    }
    // std::erase removes every entry equal to the id.
    for (MenuId id : finishedIds) std::erase(m_openIds, id);
    UpdateFade(dt);
}

void MenuManager::UpdateFade(float dt) {
    if (m_fadeState == FADE_IN) {
        // Elapsed time is checked before dt is added, so the end value is set one call after the
        // duration has passed. For example, duration 0.4 and elapsed 0.1 give alpha 0.5 × 0.1 /
        // 0.4 = 0.125.
        if (m_fadeElapsed < m_fadeDuration) {
            m_overlayColor.a = DIM_ALPHA * m_fadeElapsed / m_fadeDuration;
            m_fadeElapsed += dt;
        } else {
            m_overlayColor.a = DIM_ALPHA;
            m_fadeState = DIMMED;
        }
    } else if (m_fadeState == FADE_OUT) {
        if (m_fadeElapsed < m_fadeDuration) {
            m_overlayColor.a = DIM_ALPHA * (1.0f - m_fadeElapsed / m_fadeDuration);
            m_fadeElapsed += dt;
        } else {
            m_overlayColor.a = 0.0f;
            m_fadeState = FADE_NONE;
        }
    } else {
        // In FADE_NONE and DIMMED the alpha does not change, so the sprite colour is not set
        // again.
        return;
    }
    m_overlay->SetColor(m_overlayColor.GetHWColor());
}

void MenuManager::Render() {
    // With an empty open list, the overlay is not drawn whatever its alpha is.
    if (m_openIds.empty()) return;
    m_overlay->Render(0.0f, 0.0f);
    // Walks a copy, as Update does, so changes to the open list made while drawing do not affect
    // this loop.
    const std::vector<MenuId> openIds = m_openIds;
    for (MenuId id : openIds)
        if (menu::IMenu* menu = GetMenu(id)) menu->Render();
}

void MenuManager::OnMouseDown() {
    if (m_openIds.empty()) return;
    // The back of the open list is the most recently opened menu.
    if (menu::IMenu* menu = GetMenu(m_openIds.back())) menu->OnMouseDown();
}

void MenuManager::OnMouseUp() {
    if (m_openIds.empty()) return;
    if (menu::IMenu* menu = GetMenu(m_openIds.back())) menu->OnMouseUp();
}

void MenuManager::OnChar(int key) {
    if (m_openIds.empty()) return;
    if (menu::IMenu* menu = GetMenu(m_openIds.back())) menu->OnChar(key);
}

void MenuManager::SetMenuMode(int mode, MenuId id) {
    if (menu::IMenu* menu = GetMenu(id)) menu->SetMode(mode);
}

void MenuManager::HideMenuItems(MenuId id) {
    if (menu::IMenu* menu = GetMenu(id)) menu->HideItems();
}

void MenuManager::ShowMenuItems(MenuId id) {
    if (menu::IMenu* menu = GetMenu(id)) menu->ShowItems();
}

void MenuManager::SetMessageText(const std::wstring& key) {
    // Every menu with the message box id receives the text, not just the one found by index.
    for (auto& menu : m_menus)
        if (menu && menu->GetId() == MenuId::MESSAGE_BOX) menu->SetText(key);
}

bool MenuManager::UnlockDiaryPage(int page) {
    for (auto& menu : m_menus)
        if (menu && menu->GetId() == MenuId::DIARY) return menu->UnlockPage(page);
    return false;
}

void MenuManager::ClearDiaryPages() {
    for (auto& menu : m_menus)
        if (menu && menu->GetId() == MenuId::DIARY) menu->ClearPages();
}

void MenuManager::BeginRename() {
    for (auto& menu : m_menus)
        if (menu && menu->GetId() == MenuId::EDIT_NAME) {
            menu->BeginRename();
            return;
        }
}

void MenuManager::BeginCreate() {
    for (auto& menu : m_menus)
        if (menu && menu->GetId() == MenuId::EDIT_NAME) {
            menu->BeginCreate();
            return;
        }
}

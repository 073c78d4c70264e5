#include "menu/MainMenu.h"

#include "actions/Actions.h"
#include "gui/Button.h"
#include "gui/Text.h"
#include "menu/MenuManager.h"

MainMenu::MainMenu(std::vector<std::unique_ptr<gui::Button>> buttons, std::unique_ptr<gui::Text> name)
    : m_play(actions::PlayGame) {
    // A button's position is its id, also past a missing one.
    int id = -1;
    for (auto& button : buttons) {
        ++id;
        if (!button) continue;
        button->SetId(id);
        if (id == PLAY_ID) {
            button->enterSound = "doorMOpen.ogg";
            button->leaveSound = "doorMClose.ogg";
        } else if (id == OPTIONS_ID) {
            button->enterSound = "optionsOpen.ogg";
            button->leaveSound = "optionsClose.ogg";
        }
        m_items.push_back(std::move(button));
    }
    if (name) {
        m_name = name.get();
        m_items.push_back(std::move(name));
    }
}

MainMenu::~MainMenu() = default;

void MainMenu::Init(ResourceManager* resources, Font* font, StringTable* strings, MenuManager* menus) {
    m_manager = menus;
    for (auto& item : m_items) item->Load(resources, font, strings);
}

void MainMenu::Update(const Vector2& mouse, float dt) {
    m_mouse = mouse;
    if (!m_enabled) return;
    for (auto& item : m_items) item->Update(&m_mouse, dt);
}

void MainMenu::Render() {
    if (!m_enabled) return;
    for (auto& item : m_items) item->Render();
}

void MainMenu::OnMouseDown() {
    if (!m_enabled) return;
    for (auto& item : m_items) item->OnMouseDown(&m_mouse);
}

void MainMenu::OnMouseUp() {
    if (!m_enabled) return;
    for (auto& item : m_items) {
        if (!item->OnMouseUp(&m_mouse)) continue;
        // A button that opened a menu keeps its hover while the menu is open (the panel is not updated then), so
        // its enter and leave sounds follow the pointer as it really moved when the menu closes.
        OnItemClicked(item->GetId());
    }
}

void MainMenu::OnItemClicked(int id) {
    switch (id) {
    case PLAY_ID:
        if (m_play) m_play();
        break;
    case OPTIONS_ID:
        if (m_manager) m_manager->Open(MenuId::GLOBAL_OPTIONS, OPEN_SECONDS);
        break;
    case CREDITS_ID:
        if (m_manager) m_manager->Open(MenuId::CREDITS, OPEN_SECONDS);
        break;
    case PROFILES_ID:
        if (m_manager) m_manager->Open(MenuId::PROFILES, OPEN_SECONDS);
        break;
    case EXIT_ID:
        if (m_manager) m_manager->Open(MenuId::EXIT_GAME, OPEN_SECONDS);
        break;
    default: break;
    }
}

void MainMenu::SetPlayerName(const std::wstring& name) {
    if (m_name) m_name->SetText(name);
}

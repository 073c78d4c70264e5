/*
 * Builds the pause menu's widgets and gives its three buttons ids 1 to 3. On a completed click it
 * closes itself, opens the global options over itself, or closes and then runs the exit action.
 */
#include "menu/InGameOptions.h"

#include "actions/Actions.h"
#include "gui/Button.h"
#include "gui/Picture.h"
#include "menu/GlobalOptions.h"
#include "menu/MenuManager.h"

namespace menu {

InGameOptions::InGameOptions(std::unique_ptr<gui::Picture> back, std::unique_ptr<gui::Button> continueButton,
                             std::unique_ptr<gui::Button> optionsButton, std::unique_ptr<gui::Button> exitButton,
                             const Vector2& position)
    : m_position(position), m_exitAction([] {
          // The main-menu music is asked for first; stopping every sound afterwards leaves only that music.
          actions::ReturnToMainMenu();
          actions::StopAllSounds();
      }) {
    SetId(MenuId::IN_GAME_OPTIONS);
    if (continueButton) continueButton->SetId(CONTINUE);
    if (optionsButton) optionsButton->SetId(OPTIONS);
    if (exitButton) exitButton->SetId(EXIT);
    // The background picture keeps the id it was built with; only the three buttons take ids here.
    AddItem(std::move(back));
    AddItem(std::move(continueButton));
    AddItem(std::move(optionsButton));
    AddItem(std::move(exitButton));
}

InGameOptions::~InGameOptions() = default;

void InGameOptions::Init(ResourceManager* resources, Font* font, StringTable* strings, MenuManager* manager) {
    IMenu::Init(resources, font, strings, manager);
    // The move comes after loading and shifts every widget by the menu's position, so their own
    // positions count from it.
    Move(m_position);
}

void InGameOptions::OnMouseUp() {
    if (IsAnimating()) return;
    for (auto& item : m_items) {
        if (!item->OnMouseUp(&m_mouse)) continue;
        switch (item->GetId()) {
        case CONTINUE:
            if (m_manager) m_manager->Close(MenuId::IN_GAME_OPTIONS, CLOSE_SECONDS);
            break;
        case OPTIONS:
            // This menu stays open; the global options open over it.
            if (m_manager) m_manager->Open(MenuId::GLOBAL_OPTIONS, OPEN_SECONDS);
            break;
        case EXIT:
            // The close only starts here; the exit action runs in the same click, before the
            // closing animation ends.
            if (m_manager) m_manager->Close(MenuId::IN_GAME_OPTIONS, CLOSE_SECONDS);
            if (m_exitAction) m_exitAction();
            break;
        default:
            break;
        }
    }
}

} // namespace menu

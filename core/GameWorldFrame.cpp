// The game world's frame: the update in its fixed order, the drawing order, the mouse cursor, and the chains
// that decide who takes a press or a release.

#include "core/GameWorld.h"

#include "actions/Actions.h"
#include "core/Game.h"
#include "common/TextConvert.h"
#include "menu/Settings.h"
#include "gui/TutorialCursorList.h"
#include "luaVM/LuaVM.h"
#include "media/Animation.h"
#include "media/MP_Manager.h"
#include "media/ResourceRequester.h"
#include "menu/MenuManager.h"
#include "scene/LayerHolder.h"
#include "scene/SceneTransition.h"

#include <cmath>
#include <numbers>

namespace {
bool TransitionRuns() {
    return g_game && g_game->GetTransition();
}
} // namespace

// ---------------------------------------------------------------------------------------------------------------
// Update
// ---------------------------------------------------------------------------------------------------------------

void GameWorld::Update(const Vector2& mouse, float dt) {
    SetCursor("normal");
    MP_Manager::GetInstance().UpdateByTimer();
    if (m_inGameCurtain && m_finalCurtain) {
        m_inGameCurtain->Update(dt);
        m_finalCurtain->Update(dt);
    }
    if (m_captions) m_captions->Update(dt);
    // While the click counter's lock runs the mouse point stays where it was.
    if (!(m_clickCounter && m_clickCounter->IsLocked())) m_mouse = mouse;
    m_clock += dt;
    m_tutorialCursors->Update(dt, m_mouse);

    if (m_intro) {
        if (!m_intro->Update(dt)) return;
        m_intro.reset();
        actions::PlayMusic("menuLoop.ogg");
        AskForFirstPlayer();
        return;
    }
    // A game without an intro asks on its first update.
    if (!m_firstPlayerAsked) AskForFirstPlayer();
    if (m_menuManager->IsAnyOpen()) {
        m_menuManager->Update(m_mouse, dt);
        return;
    }
    if (m_mainMenu && m_mainMenu->IsEnabled()) m_mainMenu->Update(mouse, dt);
    if (m_panelSlide) {
        if (m_panelSlide->Update(dt)) m_panelSlide.reset();
    } else if (m_gamePlayMenu) {
        m_gamePlayMenu->Update(mouse, dt, GetSceneType());
    }
    lua_State* state = m_sceneScript->GetState();
    {
        // What the scene's events look up is asked for by its script.
        const ResourceRequester asker(m_scene->GetScriptName());
        m_scene->Update(dt, mouse, m_itemsMap, state, m_binding.get());
    }
    if (m_dialog && m_dialog->Update(dt, m_mouse)) {
        m_dialog.reset();
        // The events are taken out before they are sent: a handler that starts the next dialog and sets its
        // after-dialog events keeps them for that dialog.
        const std::map<std::string, std::string> events = std::move(m_afterDialogEvents);
        m_afterDialogEvents.clear();
        if (!events.empty()) SendToRegions(events);
    }
    if (m_tipPopup && m_tipPopup->Update(dt)) m_tipPopup.reset();
    if (g_game) g_game->StartRequestedSceneChange();
    if (GetSceneType() == 1 && m_clickCounter) m_clickCounter->Update(dt);
    if (m_currentCursor) m_currentCursor->Update(dt);
}

// ---------------------------------------------------------------------------------------------------------------
// Drawing
// ---------------------------------------------------------------------------------------------------------------

void GameWorld::Render() {
    // An intro that hides the whole screen is all a frame shows: what lies under it is not drawn.
    if (m_intro && m_intro->CoversScreen()) {
        m_intro->Render();
        return;
    }
    if (m_inGameCurtain) m_inGameCurtain->Render();
    m_scene->Render();
    // The title's buttons belong to the title screen: the final curtain, down when the title follows the end of
    // the story, hides them with the rest of it until it has risen.
    if (m_mainMenu && m_mainMenu->IsEnabled()) m_mainMenu->Render();
    if (m_finalCurtain) m_finalCurtain->Render();
    if (m_captions) m_captions->Render();
    if (TransitionRuns()) g_game->GetTransition()->Render();
    if (m_panelSlide) {
        m_panelSlide->Render();
    } else if (m_gamePlayMenu) {
        m_gamePlayMenu->Render(GetSceneType());
        if (m_itemWindow) m_itemWindow->Render();
        if (m_eyeSpyWnd && m_scene->HasEyeSpyWindow()) m_eyeSpyWnd->Render();
    }
    if (m_dialog) m_dialog->Render();
    if (m_tipPopup) m_tipPopup->Render();
    if (!TransitionRuns()) m_tutorialCursors->Render();
    m_menuManager->Render();
    RenderCursor();
    if (m_intro) m_intro->Render();
}

void GameWorld::AskForFirstPlayer() {
    m_firstPlayerAsked = true;
    Settings* settings = GetSettings();
    if (!settings) return;
    const std::wstring current = settings->GetCurrentPlayer();
    if (!current.empty() && settings->FindPlayer(current)) return;
    if (!current.empty()) {
        // A current player without a record has no save file: its progress would be lost. Ask for a player as
        // on a first start.
        EngineRef engine;
        engine->System_Log("The current player %s is not among the players; asking for a player's name",
            ToNarrow(current).c_str());
        settings->SetCurrentPlayer(std::wstring());
    }
    // The name entry in the mode that cannot be left without creating a player.
    m_menuManager->SetMenuMode(2, MenuId::EDIT_NAME);
    m_menuManager->Open(MenuId::EDIT_NAME, 0.2f);
}

void GameWorld::RenderCursor() {
    EngineRef engine;
    if (!engine->System_GetStateBool(HGE_HIDEMOUSE) || !m_currentCursor) return;
    if (GetSceneType() == 1 && m_clickCounter && m_clickCounter->IsLocked()) return;
    Vector2 point;
    engine->Input_GetMousePos(&point.x, &point.y);
    if (m_gamePlayMenu && m_gamePlayMenu->HasTakenItem()) {
        if (Animation* hand = m_cursors[CURSOR_HAND_FOR_ITEM]) hand->RenderExAt(point, 0.0f, 1.0f, 1.0f);
        return;
    }
    const float s = 5.0f * std::sin(2.0f * std::numbers::pi_v<float> * m_clock);
    switch (m_cursorIndex) {
    case CURSOR_NORMAL: point += Vector2(13.0f, 24.0f); break;
    case 1:
    case 2: point.x += s; break;
    case 0:
    case 3:
    case 12: point.y += s; break;
    case 8:
    case 10: point += Vector2(s, -s); break;
    case 9:
    case 11: point += Vector2(s, s); break;
    default: break;
    }
    m_currentCursor->RenderExAt(point, 0.0f, 1.0f, 1.0f);
}

void GameWorld::RenderScene() {
    if (m_scene) m_scene->Render();
}

void GameWorld::RenderSceneShowType(int showType) {
    if (m_scene) m_scene->RenderShowType(showType);
}

// ---------------------------------------------------------------------------------------------------------------
// Presses and releases
// ---------------------------------------------------------------------------------------------------------------

void GameWorld::OnMouseDown() {
    if (m_intro) {
        m_intro->OnMouseDown();
        return;
    }
    // An open menu is modal (its dimming overlay covers the game), so it hears the press before a tutorial
    // step could swallow it: a menu opened during a tutorial step must not lock the game.
    if (m_menuManager->IsAnyOpen()) {
        m_menuManager->OnMouseDown();
        return;
    }
    if (!m_tutorialCursors->IsEmpty() && !m_tutorialCursors->OnMouseDown()) return;
    if (!m_panelSlide && m_gamePlayMenu) {
        if (m_itemWindow && m_scene->GetItemWindow() && m_itemWindow->IsActive()) {
            m_itemWindow->OnMouseDown(m_mouse);
            return;
        }
        if (m_eyeSpyWnd && m_scene->HasEyeSpyWindow() && m_eyeSpyWnd->IsActive()) {
            m_eyeSpyWnd->OnMouseDown(m_mouse);
            return;
        }
    }
    if (m_mainMenu && m_mainMenu->IsEnabled()) m_mainMenu->OnMouseDown();
    if (m_inputBlocked || m_ignoreClicks) return;
    bool panelTook = false;
    if (!m_panelSlide && m_gamePlayMenu) panelTook = m_gamePlayMenu->OnMouseDown(GetSceneType(), m_cursorItem, 0);
    if (m_dialog) {
        m_dialog->OnMouseDown();
        return;
    }
    if (m_clickCounter && m_clickCounter->IsLocked()) return;
    // The counter counts every press on the main layer of a hidden-object scene, the panel's ones too.
    if (GetSceneType() == 1 && m_scene->GetActiveLayer() == 0 && m_clickCounter) m_clickBurst = m_clickCounter->Click();
    if (panelTook) return;
    const std::string cursorItem = m_cursorItem;
    {
        const ResourceRequester asker(m_scene->GetScriptName());
        m_scene->OnMouseDown(m_mouse, m_itemsMap, m_sceneScript->GetState(), m_binding.get(), cursorItem);
    }
    if (cursorItem != "none" && !m_itemClickHandled && m_gamePlayMenu) {
        // The feedback sends the item back to the bag, so the cursor holds nothing afterwards.
        std::string taken = cursorItem;
        m_gamePlayMenu->OnWrongItem(taken, m_mouse, "puff");
        m_cursorItem = taken;
    }
    m_itemClickHandled = false;
}

bool GameWorld::OnKeyDuringIntro() {
    if (!m_intro) return false;
    m_intro->OnMouseDown();
    return true;
}

void GameWorld::OnMouseUp() {
    if (m_intro) return;
    if (m_menuManager->IsAnyOpen()) {
        m_menuManager->OnMouseUp();
        return;
    }
    if (m_mainMenu && m_mainMenu->IsEnabled()) m_mainMenu->OnMouseUp();
    if (!m_panelSlide && m_gamePlayMenu) {
        if (m_itemWindow && m_scene->GetItemWindow() && m_itemWindow->IsActive())
            m_itemWindow->OnMouseUp(m_mouse);
        else
            m_gamePlayMenu->OnMouseUp();
    }
    const ResourceRequester asker(m_scene->GetScriptName());
    m_scene->OnMouseUp(m_mouse, m_itemsMap, m_sceneScript->GetState(), m_binding.get());
}

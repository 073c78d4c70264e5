/*
 * Builds the game in two steps, fonts first and then the world, and runs one frame as update, key
 * handling and drawing. A scene change takes three calls. RequestSceneChange stores the target
 * path. StartRequestedSceneChange snapshots the old scene and starts a transition, then changes
 * the scene at once or only prepares it. For a fade to black, Update later switches at the
 * midpoint through SwitchScene, which uses up the one-shot main-menu and curtain flags. Teardown
 * deletes the world before the parts it uses and writes settings.dat last.
 */
#include "core/Game.h"

#include "core/GameWorld.h"
#include "menu/Settings.h"
#include "luaVM/LuaVM.h"
#include "media/Font.h"
#include "media/ResourceManager.h"
#include "media/ResourceRequester.h"
#include "media/SoundManager.h"
#include "media/StringTable.h"
#include "menu/MenuManager.h"
#include "scene/SceneTransition.h"
#include "scene/ScreenMessage.h"

#include <cwchar>

// Set by Create before the world is built, and cleared by the destructor only while it still
// points at that game.
Game* g_game = nullptr;
Settings* g_settings = nullptr;

namespace {
// Colour of the system font, set at load and again on each overlay draw.
constexpr std::uint32_t OVERLAY_COLOR = 0xFFFFFF00u;
// OVERLAY_WORD_LENGTH must equal the word's letter count for the comparison in OnKey to cover the
// whole word.
constexpr wchar_t OVERLAY_WORD[] = L"DRAVNEK";
constexpr std::size_t OVERLAY_WORD_LENGTH = 7;
constexpr int KEY_H = 'H';
// The debug keys are counted from F1, which holds only while the key codes from F1 onwards are
// consecutive.
constexpr int KEY_F8 = vk::F1 + 7;
constexpr int KEY_F9 = vk::F1 + 8;
constexpr int KEY_F10 = vk::F1 + 9;
} // namespace

// ---------------------------------------------------------------------------------------------------------------
// Life
// ---------------------------------------------------------------------------------------------------------------

Game::Game(const std::string& saveFolder, bool packAttached)
    : m_sound(std::make_unique<SoundManager>()),
      m_fontResources(std::make_unique<ResourceManager>(FONT_SCRIPT)),
      m_settings(g_settings),
      m_strings(std::make_unique<StringTable>("data/strings/StringTable.txt")),
      m_menuStrings(std::make_unique<StringTable>("data/strings/MenuStrings.txt")),
      m_packAttached(packAttached),
      m_saveFolder(saveFolder) {}

// All three fonts are looked up and scaled before any is checked, so the pointers are set even
// when the check then fails; the settings also get the save folder here.
bool Game::LoadFonts(std::string& failure) {
    m_systemFont = m_fontResources->GetFont(REQUIRED_FONTS[0]);
    m_dialogsFont = m_fontResources->GetFont(REQUIRED_FONTS[1]);
    m_eyeSpyFont = m_fontResources->GetFont(REQUIRED_FONTS[2]);
    if (m_systemFont) {
        m_systemFont->SetColor(OVERLAY_COLOR);
        m_systemFont->SetScale(0.8f);
    }
    if (m_dialogsFont) m_dialogsFont->SetScale(0.8f);
    if (m_settings) m_settings->SetSaveFolder(m_saveFolder);
    // A font named in fonts.fnt whose file does not load is as missing as one that is not named there.
    const std::pair<const char*, Font*> fonts[] = {
        {REQUIRED_FONTS[0], m_systemFont}, {REQUIRED_FONTS[1], m_dialogsFont}, {REQUIRED_FONTS[2], m_eyeSpyFont}};
    // Only the first bad font, in REQUIRED_FONTS order, is reported: a null font was not declared,
    // a non-null unloaded one names a file that failed.
    for (const auto& [name, font] : fonts) {
        if (font && font->IsLoaded()) continue;
        const std::string script = m_engine->Resource_MakePath(FONT_SCRIPT);
        failure = font ? "the font \"" + std::string(name) + "\" of " + script +
                             " names a font file that does not load (the \"Font '...'\" line above names it)"
                       : "the font \"" + std::string(name) + "\" is not declared in " + script +
                             " (is the file there, and does it name the three fonts System, Dialogs and EyeSpyFont?)";
        return false;
    }
    return true;
}

// Delegates with an empty PreparedScene and no failure text, so this caller learns only whether
// the result is null.
std::unique_ptr<Game> Game::Create(const std::string& saveFolder, bool packAttached, bool settingsNew) {
    return Create(saveFolder, packAttached, settingsNew, PreparedScene());
}

std::unique_ptr<Game> Game::Create(const std::string& saveFolder, bool packAttached, bool settingsNew,
                                   PreparedScene start, std::string* failure) {
    // Not make_unique, because the constructor is private.
    std::unique_ptr<Game> game(new Game(saveFolder, packAttached));
    std::string why;
    if (!game->LoadFonts(why)) {
        if (failure) *failure = why;
        return nullptr;
    }
    // The world's construction and start may already reach the game through the program-wide actions.
    g_game = game.get();
    game->m_world = std::make_unique<GameWorld>(packAttached, settingsNew, std::move(start));
    game->m_world->LoadParts(game->m_systemFont, game->m_eyeSpyFont, game->m_settings, game->m_menuStrings.get());
    // Marks a finished build; a game whose fonts failed is destroyed without writing settings.dat.
    game->m_created = true;
    return game;
}

Game::~Game() {
    // The world goes first: it writes the player's save file and its parts still use fonts and sounds.
    m_world.reset();
    // The remaining parts go after the world in any order; the settings object is not owned here,
    // only written.
    m_message.reset();
    m_fontResources.reset();
    m_sound.reset();
    m_strings.reset();
    m_menuStrings.reset();
    m_transition.reset();
    if (m_created) SaveSettings();
    // Keeps a pointer that a newer game has already taken.
    if (g_game == this) g_game = nullptr;
}

// ---------------------------------------------------------------------------------------------------------------
// Frame
// ---------------------------------------------------------------------------------------------------------------

void Game::Update() {
    // Time and mouse are read once, so the world, the sounds, the transition and the message all
    // see the same dt.
    const float dt = m_engine->Timer_GetDelta();
    m_engine->Input_GetMousePos(&m_mouse.x, &m_mouse.y);
    if (m_world) m_world->Update(m_mouse, dt);
    m_sound->Update(dt);

    // Only FADE_BLACK switches here; the other kinds already changed the scene in
    // StartRequestedSceneChange and only play their effect.
    if (m_transition) {
        bool switchNow = false;
        const bool finished = m_transition->Update(dt, switchNow);
        const bool fading = m_transition->GetKind() == SceneTransition::FADE_BLACK;
        // A fade that ends without having reached its midpoint (a duration of 0 or less) still switches.
        if (fading && (switchNow || (finished && !m_transition->HasSwitched()))) SwitchScene();
        // Input stays blocked from the transition's start until this frame, so clicks cannot reach
        // a scene mid-change.
        if (finished) {
            m_transition.reset();
            if (m_world) m_world->SetInputBlocked(false);
        }
    }
    // The message is deleted once its Update reports it done.
    if (m_message && m_message->Update(dt)) m_message.reset();
}

// Works on m_switchingScene set by StartRequestedSceneChange; each one-shot flag is cleared here
// whether or not the change succeeds.
void Game::SwitchScene() {
    if (!m_world) return;
    if (m_closeCurtainsAtSwitch) {
        m_world->SwitchCurtainsOff();
        m_closeCurtainsAtSwitch = false;
    }
    gui::IMainMenuPanel* disabledMenu = nullptr;
    if (m_disableMainMenuAtSwitch) {
        m_disableMainMenuAtSwitch = false;
        disabledMenu = m_world->GetMainMenu();
        if (disabledMenu) disabledMenu->SetEnabled(false);
    }
    // A refused scene file leaves the player where they were: on the main menu its panel must stay usable.
    if (!m_world->ChangeScene(m_switchingScene, m_packAttached) && disabledMenu) disabledMenu->SetEnabled(true);
    m_world->DeleteTipPopup();
}

void Game::Render() {
    if (m_world) m_world->Render();
    if (m_message) m_message->Render();
    // Colour and scale are set on every draw because the same system font is used elsewhere, for
    // example at 0.8 scale by the screen message.
    if (m_overlayShown && m_systemFont) {
        m_systemFont->SetColor(OVERLAY_COLOR);
        m_systemFont->SetScale(1.0f);
        m_systemFont->Printf(10.0f, 20.0f, Font::ALIGN_LEFT, L"FPS: %i", m_engine->Timer_GetFPS());
        // TopLua shows the scene script's stack depth, 0 without a world or script.
        const int depth = (m_world && m_world->GetSceneScript()) ? m_world->GetSceneScript()->GetStackDepth() : 0;
        m_systemFont->Printf(10.0f, 41.0f, Font::ALIGN_LEFT, L"TopLua: %i", depth);
    }
}

void Game::OnKey(int key) {
    // While the splashes play, a key skips the current one (once it has shown for its first second), as a click
    // does; the key then goes on like any other, to the debug keys and the open menu.
    if (m_world) m_world->OnKeyDuringIntro();
    // Only while key listening is on do letters fill the buffer and H, F8, F9 and F10 act.
    if (m_keyListening) {
        if (key >= 'A' && key <= 'Z') {
            // Newest letter first; the last place always holds the terminator.
            for (int i = LETTER_BUFFER_SIZE - 2; i > 0; --i) m_letters[i] = m_letters[i - 1];
            m_letters[0] = static_cast<wchar_t>(key);
            m_letters[LETTER_BUFFER_SIZE - 1] = L'\0';
            if (std::wcsncmp(m_letters, OVERLAY_WORD, OVERLAY_WORD_LENGTH) == 0) m_overlayShown = !m_overlayShown;
        }
        gui::IGamePlayPanel* panel = m_world ? m_world->GetGamePlayMenu() : nullptr;
        if (key == KEY_H && panel) panel->SkipHintWait();
        // F8 moves the panel to age 0 and F9 to age 1, over half a second.
        if ((key == KEY_F8 || key == KEY_F9) && panel)
            panel->ChangeAge(key == KEY_F8 ? 0 : 1, 0.5f, m_world->GetSceneType());
        if (key == KEY_F10 && m_world) GameWorld::DumpVariables(m_world->GetItemsMap());
    }
    // Every key, listening or not, also reaches the menu manager.
    if (m_world && m_world->GetMenuManager()) m_world->GetMenuManager()->OnChar(key);
}

void Game::RestoreGraphics() {
    if (!m_world) return;
    m_world->RestoreGraphics();
    if (m_transition) {
        // A fade restored before its midpoint switches now, so the requested scene is not lost.
        if (m_transition->GetKind() == SceneTransition::FADE_BLACK && !m_transition->HasSwitched()) {
            SwitchScene();
            m_transition.reset();
            m_world->SetInputBlocked(false);
            return;
        }
        m_transition->Restore();
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Scene requests
// ---------------------------------------------------------------------------------------------------------------

void Game::RequestSceneChange(const std::string& name, int kind) {
    // A later request before the start replaces an earlier one, since one pending scene is kept.
    // Example: "hall" is stored as "data/scenes/hall".
    if (m_world) m_world->SetSceneName(name);
    m_requestedScene = "data/scenes/" + name;
    m_requestedKind = kind;
    // A scene script's event asks inside the scope that names the script; the menus ask outside any.
    m_requestedBy = ResourceRequester::Current();
}

void Game::StartRequestedSceneChange() {
    // A start clears the request, so calling this every frame starts each request only once.
    if (m_requestedScene.empty() || !m_world) return;
    if (m_requestedKind == SceneTransition::SNAPSHOT_FADE) {
        // SNAPSHOT_FADE and LAYERED_ZOOM keep their kind with the snapshot duration; any other
        // kind value becomes a fade to black.
        m_transition = std::make_unique<SceneTransition>(SceneTransition::SNAPSHOT_DURATION, m_requestedKind);
    } else if (m_requestedKind == SceneTransition::LAYERED_ZOOM) {
        m_transition = std::make_unique<SceneTransition>(SceneTransition::SNAPSHOT_DURATION, m_requestedKind);
        if (const FaderSettingsDesc* fader = m_world->GetFaderSettings()) m_transition->SetFaderSettings(*fader);
    } else {
        m_transition = std::make_unique<SceneTransition>(SceneTransition::FADE_DURATION, SceneTransition::FADE_BLACK);
    }
    GameWorld* world = m_world.get();
    // The snapshot is taken before any scene change, so it holds the old scene that the transition
    // fades or zooms away from.
    m_transition->Snapshot([world] { world->RenderScene(); },
                           [world](int showType) { world->RenderSceneShowType(showType); });
    // The override serves one transition and is reset to -1 once used.
    if (m_durationOverride > 0.0f) {
        m_transition->SetDuration(m_durationOverride);
        m_durationOverride = -1.0f;
    }
    m_world->SetInputBlocked(true);
    m_switchingScene = m_requestedScene;
    m_requestedScene.clear();
    // The asker is handed over and cleared, so the next request starts without one unless it
    // records its own.
    m_world->SetSceneAsker(std::move(m_requestedBy));
    m_requestedBy.clear();
    m_world->DeleteTipPopup();
    if (m_transition->GetKind() != SceneTransition::FADE_BLACK) m_world->ChangeScene(m_switchingScene, m_packAttached);
    else m_world->PrepareScene(m_switchingScene); // its pictures are decoded while the screen fades out
}

// ---------------------------------------------------------------------------------------------------------------
// Messages and settings
// ---------------------------------------------------------------------------------------------------------------

void Game::ShowTextMessage(const Vector2& position, const std::wstring& text, float seconds) {
    // The old message is deleted first, so only one is on screen.
    m_message.reset();
    m_message = std::make_unique<ScreenMessage>(m_systemFont, position, text, seconds);
}

void Game::SaveSettings() {
    if (m_settings) m_settings->Save();
}

#pragma once
// The application object: owns the game world, the sound manager, the fonts and the two string tables, and runs
// what sits above the world: the per-frame update and drawing, the typed-key handler with the debug keys, the
// pending scene request and the transition that serves it, the on-screen message and settings.dat.

#include "common/ValueTypes.h"
#include "platform/engine/Engine.h"

#include <array>
#include <memory>
#include <string>

class Font;
class GameWorld;
struct PreparedScene;
class ResourceManager;
class SceneTransition;
class ScreenMessage;
class Settings;
class SoundManager;
class StringTable;

class Game {
public:
    static constexpr int LETTER_BUFFER_SIZE = 16;
    static constexpr const char* FATAL_MESSAGE =
        "не могу создать игру! Критическая ошибка на этапе инициализации";
    // The font script, read from disk beside the program, and the fonts it must declare: the game does not start
    // without them.
    static constexpr const char* FONT_SCRIPT = "data/fonts/fonts.fnt";
    static constexpr std::array<const char*, 3> REQUIRED_FONTS = {"System", "Dialogs", "EyeSpyFont"};

    // Builds the game; null (with nothing written) when the fonts "System", "Dialogs" or "EyeSpyFont" are
    // missing from "data/fonts/fonts.fnt" or do not load. The settings are g_settings, which must outlive the game.
    static std::unique_ptr<Game> Create(const std::string& saveFolder, bool packAttached, bool settingsNew);
    // The same with the start scene read ahead (GameWorld::ReadStartScene with `packAttached`); the world takes it.
    // On failure `failure`, when given, says in a sentence which font is at fault and how.
    static std::unique_ptr<Game> Create(const std::string& saveFolder, bool packAttached, bool settingsNew,
                                        PreparedScene start, std::string* failure = nullptr);
    // Deletes the world (which writes the player's save file) and the rest, then writes settings.dat.
    ~Game();
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    // ---- frame ----
    void Update();
    void Render();
    void OnKey(int key);
    // The engine's graphics were restored: render targets are redrawn and a running transition ends.
    void RestoreGraphics();
    bool IsQuitting() const { return m_quit; }
    void Quit() { m_quit = true; }

    // ---- scene requests ----
    void RequestSceneChange(const std::string& name, int kind);
    void StartRequestedSceneChange();
    // Seconds for the next transition only; 0 or less leaves the default.
    void SetChangeSceneTime(float seconds) { m_durationOverride = seconds; }
    SceneTransition* GetTransition() const { return m_transition.get(); }
    const std::string& GetRequestedScene() const { return m_requestedScene; }
    void SetDisableMainMenuAtSwitch() { m_disableMainMenuAtSwitch = true; }
    void SetCloseCurtainsAtSwitch() { m_closeCurtainsAtSwitch = true; }

    // ---- messages, settings ----
    void ShowTextMessage(const Vector2& position, const std::wstring& text, float seconds);
    ScreenMessage* GetMessage() const { return m_message.get(); }
    void SaveSettings();

    // ---- debug keys ----
    void SetKeyListening(bool on) { m_keyListening = on; }
    bool IsKeyListening() const { return m_keyListening; }
    bool IsOverlayShown() const { return m_overlayShown; }
    // The typed letters, newest first.
    std::wstring GetLetterBuffer() const { return std::wstring(m_letters); }

    // ---- parts (owned by the game; valid while it lives) ----
    GameWorld* GetWorld() const { return m_world.get(); }
    SoundManager* GetSound() const { return m_sound.get(); }
    Font* GetSystemFont() const { return m_systemFont; }
    Font* GetDialogsFont() const { return m_dialogsFont; }
    StringTable* GetStrings() const { return m_strings.get(); }
    Settings* GetSettings() const { return m_settings; }
    bool IsPackAttached() const { return m_packAttached; }
    const std::string& GetSaveFolder() const { return m_saveFolder; }
    const Vector2& GetMouse() const { return m_mouse; }

private:
    Game(const std::string& saveFolder, bool packAttached);
    // False when a font is missing or does not load; `failure` then names the first such font.
    bool LoadFonts(std::string& failure);
    void SwitchScene();

    EngineRef m_engine;
    std::unique_ptr<GameWorld> m_world;
    std::unique_ptr<SoundManager> m_sound;
    Font* m_systemFont = nullptr;
    Font* m_dialogsFont = nullptr;
    Font* m_eyeSpyFont = nullptr;
    std::unique_ptr<ResourceManager> m_fontResources;
    Settings* m_settings = nullptr;
    std::unique_ptr<ScreenMessage> m_message;
    std::unique_ptr<StringTable> m_strings;
    std::unique_ptr<StringTable> m_menuStrings;
    std::unique_ptr<SceneTransition> m_transition;
    bool m_quit = false;
    bool m_overlayShown = false;
    bool m_keyListening = false;
    bool m_packAttached = false;
    bool m_disableMainMenuAtSwitch = false;
    bool m_closeCurtainsAtSwitch = false;
    bool m_created = false;
    int m_requestedKind = 0;
    float m_durationOverride = -1.0f;
    std::string m_saveFolder;
    std::string m_requestedScene;
    std::string m_requestedBy; // the file that asked for it, when known
    std::string m_switchingScene;
    Vector2 m_mouse;
    wchar_t m_letters[LETTER_BUFFER_SIZE] = {};
};

// The program-wide objects set at start-up: the game (null outside its life) and the settings.
extern Game* g_game;
extern Settings* g_settings;

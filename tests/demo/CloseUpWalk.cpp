/*
 * Holds the walk's steps. SaveGameIn writes a settings file and a profile into the fresh user
 * folder. Play then starts the real game through RunGame, and its start-up hook hands the engine
 * and world to the Walker, which runs the walk while the engine's frame function drives it. Every
 * later step goes through m_hands. Require reports a failure, saves a screenshot and throws
 * WalkStopped, which Play catches, so a failed step ends the walk early and the game still shuts
 * down.
 */
#include "CloseUpWalk.h"

#include "support/ScriptedInput.h"

#include "core/ConfigDesc.h"
#include "core/Game.h"
#include "core/GameWorld.h"
#include "core/ProfileFile.h"
#include "core/Startup.h"
#include "menu/Settings.h"
#include "platform/engine/SdlEngine.h"
#include "scene/LayerHolder.h"
#include "scene/Region.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace closeups {

SDL_Rect Frame(int width, int height, int border) {
    // Centred on 512, 384 and shrunk by the border on every side; for example, 700 by 520 with
    // border 8 gives x 170, y 132, w 684, h 504.
    return {512 - width / 2 + border, 384 - height / 2 + border, width - 2 * border, height - 2 * border};
}

int Changed(const Picture& a, const Picture& b, const SDL_Rect& box) {
    int changed = 0;
    for (int y = box.y; y < box.y + box.h; ++y)
        for (int x = box.x; x < box.x + box.w; ++x)
            if (a.Contains(x, y) && b.Contains(x, y) && !SameColour(a.At(x, y), b.At(x, y))) ++changed;
    return changed;
}

void CloseUpWalk::SetUp() {
    ASSERT_TRUE(std::filesystem::exists(GAME_FOLDER + "data.pak")) << "build the demo_game target first";
    m_saveFolder = m_folders.data.Str() + "/Brindlewick/Saltmere Lantern/";
}

void CloseUpWalk::SaveGameIn(const std::string& scene, const std::map<std::string, std::string>& done) {
    ConfigDesc config;
    ASSERT_TRUE(LoadConfig(GAME_FOLDER + "config.lua", config));
    // The first slot holds the player of that session, who is the current one.
    ASSERT_FALSE(config.players.empty());
    // The name and currentPlayer must match so that the settings file selects this slot.
    config.players[0].name = L"WREN";
    config.players[0].gameType = 1;
    config.players[0].enableMap = 1;
    config.currentPlayer = "WREN";
    const std::unique_ptr<Settings> settings = BuildSettings(config);
    std::filesystem::create_directories(m_saveFolder);
    std::ofstream(m_saveFolder + "settings.dat", std::ios::binary)
        << settings->FormatSettingsFile(config.soundVolume, config.fxVolume, config.windowed, config.hideCursor);
    ProfileData progress;
    progress.enableMap = 1;
    progress.gameType = 1;
    progress.currentScene = scene;
    progress.itemsMap = done;
    // Written after copying `done`, so these two keys override any same keys given there.
    progress.itemsMap["Demo.Scene"] = scene;
    progress.itemsMap["Demo.TutorialAsked"] = "yes";
    ASSERT_TRUE(WriteProfile(m_saveFolder + "player1.sav", progress));
}

void CloseUpWalk::Play(const std::function<void()>& walk) {
    Engine* engine = scripted::CreateEngine(GAME_FOLDER, FRAME_TIME);
    ASSERT_NE(engine, nullptr);
    StartupOptions options;
    options.configPath = GAME_FOLDER + "config.lua";
    // The lambdas capture locals by reference; that holds because they only run inside RunGame.
    options.onStarted = [&](Game& game) {
        m_hands.Start(engine, game.GetWorld(), [&] {
            try {
                walk();
            } catch (const WalkStopped&) {
            } catch (const GameEnded&) {
                // WalkStopped needs no report here because Require has already added the failure.
                ADD_FAILURE() << "the game ended during the walk";
            }
            m_hands.GiveUp();
        });
        // The || short-circuits: when FrameCallback returns true, the walker's frame is not run.
        engine->System_SetStateFunc(HGE_FRAMEFUNC, [&]() { return FrameCallback() || m_hands.EngineFrame(); });
    };
    EXPECT_EQ(RunGame("", options), 0);
    // This runs only after RunGame returns, and the engine is released after the walker has
    // finished.
    m_hands.Finish();
    engine->Release();
}

void CloseUpWalk::Require(bool condition, const std::string& what) {
    if (condition) return;
    ADD_FAILURE() << what << " (layer " << m_hands.ActiveLayer() << ")";
    Shot("failure");
    throw WalkStopped{};
}

void CloseUpWalk::WaitFor(const std::function<bool()>& done, float seconds, const std::string& what) {
    const int frames = m_hands.FramesFor(seconds);
    // done() is checked before each frame, and Require checks it once more, so a condition met on
    // the last frame still passes.
    for (int frame = 0; frame < frames && !done(); ++frame) m_hands.RunFrames(1);
    Require(done(), "waited " + std::to_string(seconds) + " s for " + what);
}

void CloseUpWalk::ResumeIn(const std::string& holder) {
    // The loop handles at most three splashes, waiting 2.1 s on each before a click at the
    // screen's centre.
    for (int splash = 0; splash < 3 && m_hands.World().HasIntro(); ++splash) {
        m_hands.Wait(2.1f);
        m_hands.Click({512, 384}, 1.0f);
    }
    WaitFor([&] { return !m_hands.World().HasIntro(); }, 10.0f, "the end of the splashes");
    m_hands.Wait(0.5f);
    m_hands.ClickSteady(TITLE_SIGN, 0.5f);
    WaitFor([&] { return Holder() == holder; }, 10.0f, "the scene " + holder);
    m_hands.Wait(1.2f);
}

std::string CloseUpWalk::Holder() {
    // Returns empty while no scene is loaded, so a WaitFor on a holder name keeps waiting.
    return m_hands.World().GetScene() ? m_hands.World().GetScene()->GetHolderName() : "";
}

std::string CloseUpWalk::Item(const std::string& key) { return m_hands.World().GetVariable(key); }

void CloseUpWalk::Open(const std::string& thing) {
    math::Region* region = m_hands.World().GetScene() ? m_hands.World().GetScene()->FindRegion(thing) : nullptr;
    Require(region != nullptr, "a region " + thing);
    m_hands.ClickSteady(region->GetPosition(), 0.3f);
    // An active layer above 0 is taken to mean the close-up has opened.
    WaitFor([&] { return m_hands.ActiveLayer() > 0; }, 3.0f, "the close-up of " + thing);
    m_hands.Wait(0.8f); // its opening fade
}

Picture CloseUpWalk::Shot(const std::string& label) {
    m_hands.MoveMouse(MOUSE_AWAY);
    // Two frames run after the mouse moves, before the snapshot is taken.
    m_hands.RunFrames(2);
    const std::string path = ShotPath(m_folders.data.Str(), label);
    m_hands.Snapshot(path);
    return LoadPicture(path);
}

} // namespace closeups

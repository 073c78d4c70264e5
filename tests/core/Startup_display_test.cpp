// The built game folder on the real engine under a display: it starts, shows its first scene, and shuts down in
// order (the save file, then settings.dat) when its frame callback is told to quit.
#include "actions/Actions.h"
#include "core/Startup.h"
#include "platform/engine/SdlEngine.h"
#include "platform/os/StopSignals.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>

namespace {
const std::string GAME_FOLDER = TEST_BINARY_DIR "/../testgame/";
} // namespace

// The built game with its own data and runtime folders; the engine is made here and started by RunGame.
class GameFolderDisplay : public ::testing::Test {
protected:
    void SetUp() override {
        hgeSetFactory(&CreateSdlEngine);
        engine = static_cast<SdlEngine*>(hgeCreate(ENGINE_VERSION));
        ASSERT_NE(engine, nullptr);
        engine->SetProgramFolder(GAME_FOLDER);
        engine->System_SetStateBool(HGE_USESOUND, false);
        options.configPath = GAME_FOLDER + "config.lua";
    }
    void TearDown() override {
        if (engine) engine->Release();
    }

    // Shut-down wrote the settings and the first player's save into the game's data folder.
    void ExpectSettingsAndSaveWritten() const {
        const std::string folder = data.Str() + "/Brindlewick/TestGame/";
        EXPECT_TRUE(std::filesystem::exists(folder + "settings.dat"));
        EXPECT_TRUE(std::filesystem::exists(folder + "player1.sav"));
    }

    TempDir data, runtime;
    ScopedEnv xdgData{"XDG_DATA_HOME", data.Str().c_str()};
    ScopedEnv xdgRuntime{"XDG_RUNTIME_DIR", runtime.Str().c_str()};
    SdlEngine* engine = nullptr;
    StartupOptions options;
};

TEST_F(GameFolderDisplay, TheBuiltGameShowsItsFirstSceneAndQuitsInOrder) {
    ASSERT_TRUE(std::filesystem::exists(GAME_FOLDER + "data.pak"));
    const std::string shot = data.Str() + "/first.png";
    int frames = 0;
    std::uint32_t centre = 0;
    options.onStarted = [&](Game&) {
        engine->System_SetStateFunc(HGE_FRAMEFUNC, [&]() {
            const bool quit = FrameCallback();
            if (++frames == 3) {
                // The last frame drawn shows the main-menu scene's background picture.
                engine->System_Snapshot(shot.c_str());
                const HTEXTURE texture = engine->Texture_Load(shot.c_str());
                if (const std::uint32_t* pixels = engine->Texture_Lock(texture, true, 512, 400, 1, 1)) {
                    centre = pixels[0];
                    engine->Texture_Unlock(texture);
                }
                engine->Texture_Free(texture);
                actions::QuitGame();
            }
            return quit;
        });
    };
    EXPECT_EQ(RunGame("", options), 0);
    EXPECT_EQ(frames, 4); // the quit set in frame 3 ends the loop after the next frame callback
    EXPECT_EQ(centre & 0x00FFFFFFu, 0x285AA0u) << std::hex << centre; // (40, 90, 160)
    ExpectSettingsAndSaveWritten();
}

TEST_F(GameFolderDisplay, SigtermEndsTheLoopAndShutDownStillWritesBothFiles) {
    os::InstallStopSignalHandlers(); // as the program's main does
    int frames = 0;
    options.onStarted = [&](Game&) {
        engine->System_SetStateFunc(HGE_FRAMEFUNC, [&]() {
            if (++frames == 3) std::raise(SIGTERM);
            // Guards the test against a loop that would not stop.
            return FrameCallback() || frames > 300;
        });
    };
    EXPECT_EQ(RunGame("", options), 0);
    EXPECT_LT(frames, 10);
    ExpectSettingsAndSaveWritten();
}

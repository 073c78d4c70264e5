// The built game folder on the real engine under a display: it starts, shows its first scene, and shuts down in
// order (the save file, then settings.dat) when its frame callback is told to quit.
#include "core/Actions.h"
#include "core/Startup.h"
#include "platform/engine/SdlEngine.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>

namespace {
const std::string GAME_FOLDER = TEST_BINARY_DIR "/../testgame/";
} // namespace

TEST(GameFolderDisplay, TheBuiltGameShowsItsFirstSceneAndQuitsInOrder) {
    ASSERT_TRUE(std::filesystem::exists(GAME_FOLDER + "data.pak"));
    TempDir data, runtime;
    ScopedEnv xdgData("XDG_DATA_HOME", data.Str().c_str());
    ScopedEnv xdgRuntime("XDG_RUNTIME_DIR", runtime.Str().c_str());
    hgeSetFactory(&CreateSdlEngine);
    Engine* engine = hgeCreate(ENGINE_VERSION);
    ASSERT_NE(engine, nullptr);
    static_cast<SdlEngine*>(engine)->SetProgramFolder(GAME_FOLDER);
    engine->System_SetStateBool(HGE_USESOUND, false);

    const std::string shot = data.Str() + "/first.png";
    int frames = 0;
    std::uint32_t centre = 0;
    StartupOptions options;
    options.configPath = GAME_FOLDER + "config.lua";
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
    engine->Release();

    EXPECT_EQ(frames, 4); // the quit set in frame 3 ends the loop after the next frame callback
    EXPECT_EQ(centre & 0x00FFFFFFu, 0x285AA0u) << std::hex << centre; // (40, 90, 160)
    const std::string folder = data.Str() + "/Brindlewick/TestGame/";
    EXPECT_TRUE(std::filesystem::exists(folder + "settings.dat"));
    EXPECT_TRUE(std::filesystem::exists(folder + "player1.sav"));
}

TEST(GameFolderDisplay, SigtermEndsTheLoopAndShutDownStillWritesBothFiles) {
    TempDir data, runtime;
    ScopedEnv xdgData("XDG_DATA_HOME", data.Str().c_str());
    ScopedEnv xdgRuntime("XDG_RUNTIME_DIR", runtime.Str().c_str());
    hgeSetFactory(&CreateSdlEngine);
    Engine* engine = hgeCreate(ENGINE_VERSION);
    ASSERT_NE(engine, nullptr);
    static_cast<SdlEngine*>(engine)->SetProgramFolder(GAME_FOLDER);
    engine->System_SetStateBool(HGE_USESOUND, false);

    int frames = 0;
    StartupOptions options;
    options.configPath = GAME_FOLDER + "config.lua";
    options.onStarted = [&](Game&) {
        engine->System_SetStateFunc(HGE_FRAMEFUNC, [&]() {
            if (++frames == 3) std::raise(SIGTERM);
            // Guards the test against a loop that would not stop.
            return FrameCallback() || frames > 300;
        });
    };
    EXPECT_EQ(RunGame("", options), 0);
    engine->Release();
    EXPECT_LT(frames, 10);
    const std::string folder = data.Str() + "/Brindlewick/TestGame/";
    EXPECT_TRUE(std::filesystem::exists(folder + "settings.dat"));
    EXPECT_TRUE(std::filesystem::exists(folder + "player1.sav"));
}

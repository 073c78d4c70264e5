#pragma once
// A small game on the recording engine: a temporary program folder holding the test game's data and the
// build's fonts, a temporary data folder for the save files, a private runtime folder for the instance lock,
// and helpers to build a Game on it.

#include "core/ConfigDesc.h"
#include "core/Game.h"
#include "core/GameWorld.h"
#include "menu/Settings.h"
#include "core/Startup.h"
#include "luaVM/LuaReaders.h"
#include "luaVM/LuaVM.h"
#include "support/EngineFixture.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"
#include "support/TestFiles.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

// The global `name` of a script state, or `fallback` when it is absent or of another type.
template <typename T>
T LuaGlobal(lua_State* state, const char* name, T fallback) {
    GetLuaField(state, 0, name, fallback);
    return fallback;
}

class GameTest : public RecordingEngineTest {
protected:
    void SetUp() override {
        RecordingEngineTest::SetUp();
        namespace fs = std::filesystem;
        const fs::path source = fs::path(TEST_SOURCE_DIR) / "core" / "data" / "game";
        fs::copy(source, m_program.Path(), fs::copy_options::recursive);
        const fs::path fonts = fs::path(TOOLS_BINARY_DIR) / ".." / "data" / "fonts";
        for (const auto& entry : fs::directory_iterator(fonts))
            fs::copy_file(entry.path(), m_program.Path() / "data" / "fonts" / entry.path().filename(),
                          fs::copy_options::overwrite_existing);
        engine->SetProgramFolder(m_program.Str());
        engine->SetFrameTime(1.0f / 60.0f);
    }

    void TearDown() override {
        m_game.reset();
        g_game = nullptr;
        g_settings = nullptr;
        m_settings.reset();
        RecordingEngineTest::TearDown();
    }

    // The program folder with a trailing '/'.
    std::string ProgramFolder() const { return m_program.Str() + "/"; }
    // The save folder a start of the test game uses.
    std::string SaveFolder() const { return m_data.Str() + "/Brindlewick/TestGame/"; }

    // Builds settings from the test config and a game on them, with the engine's states as start-up sets
    // them, and starts it (the intro is absent, so the main-menu scene is loaded at once).
    Game& StartGame() {
        ConfigDesc config;
        EXPECT_TRUE(LoadConfig(ProgramFolder() + "config.lua", config));
        m_settings = BuildSettings(config);
        g_settings = m_settings.get();
        std::filesystem::create_directories(SaveFolder());
        engine->System_SetStateBool(HGE_HIDEMOUSE, true);
        engine->System_Initiate();
        m_game = Game::Create(SaveFolder(), false, true);
        EXPECT_NE(m_game, nullptr);
        g_game = m_game.get();
        m_game->GetWorld()->Start();
        return *m_game;
    }

    // The global `name` of the current scene's script, or `fallback` when it is absent or of another type.
    template <typename T>
    T SceneGlobal(const char* name, T fallback) const {
        return LuaGlobal(m_game->GetWorld()->GetSceneScript()->GetState(), name, fallback);
    }

    // Installs the program's callbacks and runs `frames` frames.
    void RunFrames(int frames) {
        engine->System_SetStateFunc(HGE_FRAMEFUNC, FrameCallback);
        engine->System_SetStateFunc(HGE_RENDERFUNC, RenderCallback);
        for (int i = 0; i < frames; ++i) engine->Frame();
    }

    TempDir m_program;
    TempDir m_data;
    ScopedEnv m_xdgData{"XDG_DATA_HOME", m_data.Str().c_str()};
    TempDir m_runtime;
    ScopedEnv m_xdgRuntime{"XDG_RUNTIME_DIR", m_runtime.Str().c_str()};
    std::unique_ptr<Settings> m_settings;
    std::unique_ptr<Game> m_game;
};

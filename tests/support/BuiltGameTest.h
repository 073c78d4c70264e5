#pragma once
// A game folder made by the build (the program's folder with its config.lua and data.pak) running on the
// recording engine as the program runs it: the script interface and the GUI pieces installed, the start-up
// configuration read, a save folder of its own below a temporary XDG data folder, a fixed frame time of 1/60 s.

#include "core/BuiltInParts.h"
#include "core/ConfigDesc.h"
#include "core/Game.h"
#include "core/GameWorld.h"
#include "core/ScriptInterface.h"
#include "core/Startup.h"
#include "menu/Settings.h"
#include "scene/GameParts.h"
#include "support/EngineFixture.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"

#include <memory>
#include <string>
#include <utility>

class BuiltGameTest : public RecordingEngineTest {
protected:
    // `gameFolder` ends with a separator. An empty `packPassword` takes config.lua's (or the game's default).
    BuiltGameTest(std::string gameFolder, std::string packPassword)
        : m_configPath(gameFolder + "config.lua"), m_gameFolder(std::move(gameFolder)),
          m_packPassword(std::move(packPassword)) {}

    void SetUp() override {
        InstallScriptInterface();
        RecordingEngineTest::SetUp();
        engine->SetProgramFolder(m_gameFolder.c_str());
        engine->SetFrameTime(1.0f / 60.0f);
        ConfigDesc config;
        ASSERT_TRUE(LoadConfig(m_configPath, config));
        const std::string& password = m_packPassword.empty() ? config.packPassword : m_packPassword;
        ASSERT_TRUE(engine->Resource_AttachPack((m_gameFolder + "data.pak").c_str(), password.c_str()));
        m_settings = BuildSettings(config);
        g_settings = m_settings.get();
        bool folderNew = false;
        ASSERT_TRUE(BuildSaveFolder(config.title, m_saveFolder, folderNew));
        engine->System_SetStateBool(HGE_HIDEMOUSE, true);
        engine->System_Initiate();
        // The GUI pieces the program installs at start-up (the intro, the captions, the menus, ...).
        m_savedReaders = gui::GetGuiPartReaders();
        gui::RegisterBuiltInGuiParts();
        m_game = Game::Create(m_saveFolder, true, true);
        ASSERT_NE(m_game, nullptr);
        g_game = m_game.get();
        engine->System_SetStateFunc(HGE_FRAMEFUNC, FrameCallback);
        engine->System_SetStateFunc(HGE_RENDERFUNC, RenderCallback);
        ASSERT_TRUE(m_game->GetWorld()->Start());
        world = m_game->GetWorld();
    }

    void TearDown() override {
        m_game.reset();
        gui::SetGuiPartReaders(m_savedReaders);
        g_game = nullptr;
        g_settings = nullptr;
        m_settings.reset();
        RecordingEngineTest::TearDown();
        RemoveScriptInterface();
    }

    void Frames(int count) {
        for (int i = 0; i < count; ++i) engine->Frame();
    }
    const std::string& SaveFolder() const { return m_saveFolder; }

    GameWorld* world = nullptr;
    // The start-up configuration the game reads; a fixture may name another before SetUp.
    std::string m_configPath;

private:
    std::string m_gameFolder;
    std::string m_packPassword;
    TempDir m_data;
    ScopedEnv m_xdgData{"XDG_DATA_HOME", m_data.Str().c_str()};
    TempDir m_runtime;
    ScopedEnv m_xdgRuntime{"XDG_RUNTIME_DIR", m_runtime.Str().c_str()};
    ScopedEnv m_password{"PACK_PASSWORD", nullptr};
    std::string m_saveFolder;
    std::unique_ptr<Settings> m_settings;
    std::unique_ptr<Game> m_game;
    gui::GuiPartReaders m_savedReaders;
};

// The game's data files (the GUI description, mini-game settings) run with the host functions, bitor and preload
// among them, and may be precompiled, from the pack or from the program folder; the player's own files (a save
// file, settings.dat) are read from source text only.

#include "GameTestSupport.h"

#include "core/ProfileFile.h"
#include "menu/IMenu.h"
#include "minigames/BuiltInKinds.h"
#include "minigames/MiniGameFactory.h"
#include "minigames/pipes/Pipes.h"
#include "scene/GameParts.h"
#include "scene/SceneTransition.h"
#include "support/CompiledChunk.h"

#include <chrono>
#include <filesystem>
#include <sys/resource.h>

namespace {

const std::string PACKTOOL = TOOLS_BINARY_DIR "/pack/packtool";

// A GUI description as a game maker writes one: its alignments composed with bitor (Lua 5.1 has no bit
// operators) from names that a shared file, run by preload, defines.
const char* const GUI_SOURCE = "preload('data/gui/align')\n"
                               "MenuGlobalOptions = { align = bitor(ALIGN.CENTRE, ALIGN.MIDDLE) }\n"
                               "FaderSettings = { scaleEnd1 = {1.3, 1.3}, scaleEnd2 = {1, 1}, scaleEnd3 = {1, 1},\n"
                               "    len = bitor(32, 16, 2), faze = 5, allTime = 0.5,\n"
                               "    delayColor = 0.25, delay = 0.25 }\n";
const char* const ALIGN_SOURCE = "ALIGN = { LEFT = 0, RIGHT = 1, CENTRE = 2, BOTTOM = 4, MIDDLE = 8 }\n";

// Settings of a pipes game whose row length is composed with bitor.
const char* const PIPES_SOURCE = "MiniGameType = 'Pipes'\nResourcePath = ''\nSquaresInLine = bitor(1, 2)\n"
                                 "Squares = { { pos = {100, 100}, angle = 0, type = 5, froze = 1 },\n"
                                 "            { pos = {164, 100}, angle = 0, type = 0, froze = 1 } }\n";

// A menu that keeps the alignment its description gives.
class AlignedMenu : public menu::IMenu {};

class GameDataScriptsTest : public GameTest {
protected:
    // Starts the game with a reader for the options menu's description that keeps its "align".
    Game& StartReadingAlignment() {
        gui::GuiPartReaders readers;
        readers.menus[2] = [this](lua_State* state) {
            GetLuaField(state, -1, "align", align);
            return std::make_unique<AlignedMenu>();
        };
        gui::SetGuiPartReaders(readers);
        Game& game = StartGame();
        gui::SetGuiPartReaders({});
        return game;
    }
    void Write(const std::string& name, const std::string& text) {
        const std::filesystem::path path = m_program.Path() / name;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }
    bool NothingStopped() const {
        for (const std::string& line : engine->LogLines())
            if (line.find("stopped") != std::string::npos || line.find("Can`t") != std::string::npos) return false;
        return true;
    }

    int align = -1;
};

} // namespace

TEST_F(GameDataScriptsTest, TheGuiDescriptionComposesAlignmentsWithBitorFromAPreloadedFile) {
    Write("data/gui/align.lua", ALIGN_SOURCE);
    Write("data/gui/gui.lua", GUI_SOURCE);
    Game& game = StartReadingAlignment();
    EXPECT_EQ(align, 10) << "centred in the middle";
    const FaderSettingsDesc* fader = game.GetWorld()->GetFaderSettings();
    ASSERT_NE(fader, nullptr) << "the tables after the bitor lines are read too";
    EXPECT_FLOAT_EQ(fader->len, 50.0f);
    EXPECT_TRUE(NothingStopped());
}

// The GUI description and a mini-game's settings compiled by the game maker: read from the pack, and the
// settings from the program folder as well.
TEST_F(GameDataScriptsTest, PrecompiledGuiAndMiniGameSettingsRunFromThePackAndTheProgramFolder) {
    minigames::RegisterBuiltInKinds();
    TempDir source;
    const std::string gui = CompiledChunk(GUI_SOURCE);
    const std::string pipes = CompiledChunk(PIPES_SOURCE);
    ASSERT_FALSE(gui.empty());
    ASSERT_FALSE(pipes.empty());
    source.Write("data/gui/gui.lua", gui);
    source.Write("data/minigames/Pipes.lua", pipes);
    std::filesystem::remove(m_program.Path() / "data" / "gui" / "gui.lua"); // the pack's is the only one
    Write("data/gui/align.lua", ALIGN_SOURCE); // preload reads the program folder
    Write("data/minigames/Folder.lua", pipes);
    const std::string pak = ProgramFolder() + "data.pak";
    ASSERT_EQ(RunShell(PACKTOOL + " --quiet --password pw " + source.Str() + " " + pak), 0);
    ASSERT_TRUE(engine->Resource_AttachPack(pak.c_str(), "pw"));

    Game& game = StartReadingAlignment();
    EXPECT_EQ(align, 10);
    ASSERT_NE(game.GetWorld()->GetFaderSettings(), nullptr);
    EXPECT_FLOAT_EQ(game.GetWorld()->GetFaderSettings()->len, 50.0f);

    const struct {
        const char* file;
        bool packAttached;
    } settings[] = {{"data/minigames/Pipes.lua", true}, {"data/minigames/Folder.lua", false}};
    for (const auto& c : settings) {
        SCOPED_TRACE(c.file);
        const std::unique_ptr<minigames::MiniGame> made =
            minigames::CreateMiniGame(c.file, nullptr, nullptr, c.packAttached);
        auto* pipesGame = dynamic_cast<minigames::ModePipe*>(made.get());
        ASSERT_NE(pipesGame, nullptr);
        EXPECT_EQ(pipesGame->GetSquaresInLine(), 3);
        EXPECT_EQ(pipesGame->GetSquares().size(), 2u);
    }
    EXPECT_TRUE(NothingStopped());
}

// A save file or settings.dat may come from anyone, and Lua 5.1 does not check a binary chunk: precompiled, it is
// not read at all, though its source would read.
TEST_F(GameDataScriptsTest, PrecompiledPlayerFilesAreRefused) {
    TempDir dir;
    const std::string save = "guiAge = 1\nenableTutorial = 1\ncurrentScene = 'Test/Room.scene'\n";
    const std::string settings = "settings = { SoundVolume = 50, FXVolume = 50, CurrentPlayer = 'A', Window = 1,"
                                 " Cursor = 1, Players = {} }\n";
    LoadedProfile fromSource;
    ASSERT_TRUE(ReadProfile(dir.Write("source.sav", save), fromSource));
    EXPECT_EQ(fromSource.currentScene, "Test/Room.scene");
    ASSERT_NE(Settings::Load(dir.Write("source.dat", settings)), nullptr);

    const std::string compiledSave = dir.Write("compiled.sav", CompiledChunk(save));
    LoadedProfile fromBinary;
    std::string error;
    EXPECT_FALSE(ReadProfile(compiledSave, fromBinary, &error));
    EXPECT_EQ(error, "binary chunks are not accepted: @" + compiledSave);
    EXPECT_NE(fromBinary.currentScene, "Test/Room.scene") << "nothing of it is read";
    error.clear();
    const std::string compiledSettings = dir.Write("compiled.dat", CompiledChunk(settings));
    EXPECT_EQ(Settings::Load(compiledSettings, &error), nullptr);
    EXPECT_EQ(error, "binary chunks are not accepted: @" + compiledSettings);
}

// A precompiled data file whose top function claims 50 million constants (some 800 MB for the loader to make)
// stops at its reader's memory bound while it loads, with a log line that names the bound; the game runs on
// without what the file would have given.
TEST_F(GameDataScriptsTest, PrecompiledDataClaimingHugeCountsStopsAtTheReadersBoundsAndTheGameRunsOn) {
    minigames::RegisterBuiltInKinds();
    const std::string bound = "not enough memory: it reached the memory bound of 64 MB";
    const auto claiming = [](const std::string& source) {
        return ChunkClaiming(CompiledChunk(source), ChunkCount::CONSTANTS, 50'000'000);
    };
    const std::string scene = "data/scenes/Test/Claims.scene";
    const std::string settings = "data/minigames/Claims.lua";
    Write("data/gui/gui.lua", claiming(GUI_SOURCE));
    Write(scene, claiming("LayerHolder = { name = 'Claims' }"));
    Write(settings, claiming(PIPES_SOURCE));
    const auto loggedWithBound = [&](const std::string& file) {
        for (const std::string& line : engine->LogLines())
            if (line.find(file) != std::string::npos && line.find(bound) != std::string::npos) return true;
        return false;
    };
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const long peakBefore = usage.ru_maxrss / 1024;
    const auto start = std::chrono::steady_clock::now();

    Game& game = StartGame();
    EXPECT_TRUE(Logged("Lua error in script data/gui/gui.lua: " + bound));
    EXPECT_EQ(game.GetWorld()->GetFaderSettings(), nullptr) << "nothing of the description is read";
    const std::string startScene = game.GetWorld()->GetSceneName();
    EXPECT_FALSE(game.GetWorld()->ChangeScene(scene, false));
    EXPECT_TRUE(loggedWithBound(scene));
    EXPECT_EQ(game.GetWorld()->GetSceneName(), startScene) << "the current scene stays";
    EXPECT_EQ(minigames::CreateMiniGame(settings, nullptr, nullptr, false), nullptr);
    EXPECT_TRUE(loggedWithBound(settings));
    RunFrames(3);
    EXPECT_TRUE(game.GetWorld()->ChangeScene("data/scenes/Test/Room.scene", false)) << "the game runs on";

    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
    getrusage(RUSAGE_SELF, &usage);
    EXPECT_LT(usage.ru_maxrss / 1024 - peakBefore, 200) << "megabytes";
}

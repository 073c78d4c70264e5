// What a game maker reads in the log when a scene's data is wrong: every line the game has always written stays,
// and the line after it names the file at fault (the scene file or script that asked for a missing picture, the
// script that does not load with Lua's message and line).

#include "GameTestSupport.h"

#include "core/BuiltInParts.h"
#include "core/ScriptInterface.h"
#include "minigames/BuiltInKinds.h"
#include "scene/GameParts.h"
#include "scene/LayerHolder.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>

namespace {

class MakerLogTest : public GameTest {
protected:
    // The scripts call host functions, as the program's do.
    void SetUp() override {
        InstallScriptInterface();
        GameTest::SetUp();
    }
    void TearDown() override {
        GameTest::TearDown();
        if (m_savedReaders) gui::SetGuiPartReaders(*m_savedReaders);
        RemoveScriptInterface();
    }
    // The GUI pieces the program installs at start-up, in place until the test ends.
    void InstallGuiParts() {
        m_savedReaders = gui::GetGuiPartReaders();
        gui::RegisterBuiltInGuiParts();
    }
    // Writes data/scenes/Test/<name>.scene: the test room's layout with `descName` for the box's picture and
    // data/scenes/Test/<name>.lua as its script.
    void WriteScene(const std::string& name, const std::string& boxPicture, const std::string& script) {
        std::string scene = ReadFile(ProgramFolder() + "data/scenes/Test/Room.scene");
        Replace(scene, "data/scenes/Test/Room.lua", "data/scenes/Test/" + name + ".lua");
        Replace(scene, "\"pictures/box\"", "\"" + boxPicture + "\"");
        std::ofstream(ProgramFolder() + "data/scenes/Test/" + name + ".scene") << scene;
        std::ofstream(ProgramFolder() + "data/scenes/Test/" + name + ".lua") << script;
    }
    static void Replace(std::string& text, const std::string& from, const std::string& to) {
        const std::size_t at = text.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        text.replace(at, from.size(), to);
    }

private:
    std::optional<gui::GuiPartReaders> m_savedReaders;
};

TEST_F(MakerLogTest, AMissingPictureNamesTheSceneFileOrScriptThatAskedForIt) {
    Game& game = StartGame();
    GameWorld* world = game.GetWorld();
    WriteScene("Ghost", "pictures/ghost",
               "function LeftMouseDown(items, cursorItem, region)\n"
               "    LinkObjects(0, 'Room.Main.back', 'Room.Main.box', 'data/pictures/rope.png', {1, 1, 1, 1}, 2)\n"
               "    linked = 1\n"
               "end\n");
    engine->ClearLog();
    ASSERT_TRUE(world->ChangeScene("data/scenes/Test/Ghost.scene", false));
    // The region's picture is named by the scene file, and looked for in the scene's resource script.
    EXPECT_EQ(LoggedAfter("Can't find resource: ghost"),
              "Sprite 'ghost' is not declared in data/scenes/Test/room.res "
              "(asked for by data/scenes/Test/Ghost.scene)");

    // What an event of the scene's script asks for is the script's.
    engine->Click(150, 150);
    RunFrames(3);
    EXPECT_EQ(LuaGlobal(world->GetSceneScript()->GetState(), "linked", 0), 1) << "the click reached the script";
    EXPECT_EQ(LoggedAfter("Can't find resource: data/pictures/rope.png"),
              "Picture file 'data/pictures/rope.png' of the link between Room.Main.back and Room.Main.box does not "
              "load (asked for by data/scenes/Test/Ghost.lua)");
}

TEST_F(MakerLogTest, ASceneScriptThatDoesNotLoadIsNamedWithLuasMessageAndLine) {
    Game& game = StartGame();
    GameWorld* world = game.GetWorld();
    WriteScene("Typo", "pictures/box", "function UpdateEvent(items, region)\n    if then\nend\n");
    engine->ClearLog();
    ASSERT_TRUE(world->ChangeScene("data/scenes/Test/Typo.scene", false));
    // Without a pack the game reads its scripts by their full path from the program folder.
    const std::string script = ProgramFolder() + "data/scenes/Test/Typo.lua";
    EXPECT_EQ(LoggedAfter("Can`t read script " + script),
              "Lua error in script " + script + ": " + script + ":2: unexpected symbol near 'then'");
}

// A handler that fails is caught and the game goes on as before; the maker reads the script, Lua's message with its
// line and the handler's name once per handler and message in a scene, however often it fails.
TEST_F(MakerLogTest, AFailingEventHandlerIsLoggedOncePerSceneAndTheGameGoesOn) {
    Game& game = StartGame();
    GameWorld* world = game.GetWorld();
    WriteScene("Oops", "pictures/box",
               "presses = 0\n"
               "function LeftMouseDown(items, cursorItem, region)\n"
               "    presses = presses + 1\n"
               "    ShowMesage('The box is locked')\n"
               "    reachedAfterTheTypo = true\n"
               "end\n"
               "function Update(items, region)\n"
               "    frames = (frames or 0) + 1\n"
               "end\n");
    ASSERT_TRUE(world->ChangeScene("data/scenes/Test/Oops.scene", false));
    const std::string script = ProgramFolder() + "data/scenes/Test/Oops.lua";
    const std::string line = "Lua error in script " + script + ": " + script +
                             ":4: attempt to call global 'ShowMesage' (a nil value), in the event handler "
                             "LeftMouseDown";
    const auto count = [this, &line] {
        return std::count(engine->LogLines().begin(), engine->LogLines().end(), line);
    };
    engine->ClearLog();
    engine->Click(150, 150);
    RunFrames(3);
    engine->Click(150, 150);
    RunFrames(3);
    EXPECT_EQ(count(), 1) << "one line for two failing clicks";
    EXPECT_EQ(engine->LogLines().size(), 1u) << "and nothing else";
    // The game goes on: both presses ran up to the fault, the frames still reach the script.
    EXPECT_EQ(SceneGlobal("presses", 0), 2);
    EXPECT_FALSE(SceneGlobal("reachedAfterTheTypo", false));
    const int frames = SceneGlobal("frames", 0);
    RunFrames(2);
    EXPECT_GT(SceneGlobal("frames", 0), frames);

    // The next scene starts afresh: the same fault is told again there.
    ASSERT_TRUE(world->ChangeScene("data/scenes/Test/Oops.scene", false));
    engine->Click(150, 150);
    RunFrames(3);
    EXPECT_EQ(count(), 2);
}

// A handler that fails on every frame writes one line; the script's top-level fault (its functions after it are
// missing) is named too; a handler the script does not have is no fault.
TEST_F(MakerLogTest, AHandlerFailingEveryFrameAndAFailingScriptRunAreLoggedOnce) {
    Game& game = StartGame();
    WriteScene("Frames", "pictures/box",
               "function Update(items, region)\n"
               "    local n = nil\n"
               "    return n.count\n"
               "end\n"
               "LeftMouseDown = nil\n"
               "error('the script stops here')\n"
               "function UpdateEvent() end\n");
    engine->ClearLog();
    ASSERT_TRUE(game.GetWorld()->ChangeScene("data/scenes/Test/Frames.scene", false));
    engine->Click(150, 150); // no LeftMouseDown: nothing to tell
    RunFrames(30);
    const std::string script = ProgramFolder() + "data/scenes/Test/Frames.lua";
    // Read from disk (the test game has no pack), the script's own fault is told as a script that does not run.
    const std::vector<std::string> expected = {
        "Can`t read script " + script,
        "Lua error in script " + script + ": " + script + ":6: the script stops here",
        "Lua error in script " + script + ": " + script + ":3: attempt to index local 'n' (a nil value), in the "
        "event handler Update",
    };
    EXPECT_EQ(engine->LogLines(), expected);
}

// A mini-game's pieces are named by its settings file, which the scene's layer names.
TEST_F(MakerLogTest, AMissingMiniGamePictureNamesTheSettingsFile) {
    minigames::RegisterBuiltInKinds();
    Game& game = StartGame();
    std::filesystem::create_directories(ProgramFolder() + "data/minigames");
    std::ofstream(ProgramFolder() + "data/minigames/Clock.lua")
        << "MiniGameType = 'Clock'\nResourcePath = 'data/scenes/Test/room.res'\nCenterOfRings = {512, 384}\n"
           "Arrows = {'box', 'hand'}\n";
    WriteScene("Clocked", "pictures/box", "");
    std::string scene = ReadFile(ProgramFolder() + "data/scenes/Test/Clocked.scene");
    Replace(scene, "MiniGamePath = \"none\"", "MiniGamePath = \"data/minigames/Clock.lua\"");
    std::ofstream(ProgramFolder() + "data/scenes/Test/Clocked.scene") << scene;
    engine->ClearLog();
    ASSERT_TRUE(game.GetWorld()->ChangeScene("data/scenes/Test/Clocked.scene", false));
    EXPECT_EQ(LoggedAfter("Can't find resource: hand"),
              "Sprite 'hand' is not declared in data/scenes/Test/room.res (asked for by data/minigames/Clock.lua)");
}

// The GUI pieces take their pictures while the game is made: what they miss is asked for by the GUI description.
TEST_F(MakerLogTest, AMissingGuiPictureNamesTheGuiDescription) {
    std::ofstream(ProgramFolder() + "data/gui/gui.lua", std::ios::app)
        << "MiniViewButton = { inActiveName = 'data/gui/absent', activeName = 'data/gui/absent', pos = {70, 90},\n"
           "                   size = {64, 64}, pulsed = false }\n";
    InstallGuiParts();
    StartGame();
    EXPECT_EQ(LoggedAfter("Can't find resource: data/gui/absent"),
              "Sprite 'data/gui/absent' is not declared in data/gui/resources.res (asked for by data/gui/gui.lua)");
}

} // namespace

// tools/makegame.sh, the one command from a maker's source folder (shaped like starter/) to a runnable game folder:
// run on a copy of the starter outside the tree, and on folders with the faults makers meet.

#include "core/ConfigDesc.h"
#include "platform/engine/ResourcePack.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

const std::string SOURCE_ROOT = TEST_SOURCE_DIR "/..";
const std::string BUILD_ROOT = TOOLS_BINARY_DIR "/..";

// The text of `file` with the first `from` replaced by `to`.
void ReplaceInFile(const std::string& file, const std::string& from, const std::string& to) {
    std::string text = ReadFile(file);
    const std::size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from << " in " << file;
    text.replace(at, from.size(), to);
    std::ofstream(file, std::ios::binary) << text;
}

// The number of the first line of `file` that holds `text` (1 for the first), 0 when none does.
int LineOf(const std::string& file, const std::string& text) {
    std::ifstream in(file);
    std::string line;
    for (int number = 1; std::getline(in, line); ++number)
        if (line.find(text) != std::string::npos) return number;
    return 0;
}

// An expected message with its marks filled in: %MINE% the source folder; %LINE:<file>:<text>% the line of that
// file (below the source folder) that holds the text; %LAST% and %LAST-1% the last lines of `lastOf`.
std::string Expected(std::string message, const std::string& mine, const std::string& lastOf) {
    for (std::size_t at; (at = message.find("%MINE%")) != std::string::npos;) message.replace(at, 6, mine);
    for (std::size_t at; (at = message.find("%LINE:")) != std::string::npos;) {
        const std::size_t end = message.find('%', at + 1);
        const std::string mark = message.substr(at + 6, end - at - 6);
        const std::size_t colon = mark.find(':');
        const int line = LineOf(mine + "/" + mark.substr(0, colon), mark.substr(colon + 1));
        message.replace(at, end + 1 - at, std::to_string(line));
    }
    if (!lastOf.empty()) {
        int lines = 0;
        std::ifstream in(lastOf);
        for (std::string line; std::getline(in, line);) ++lines;
        for (const auto& [mark, line] : {std::pair<std::string, int>{"%LAST%", lines}, {"%LAST-1%", lines - 1}})
            if (const std::size_t at = message.find(mark); at != std::string::npos)
                message.replace(at, mark.size(), std::to_string(line));
    }
    return message;
}

class MakeGameTest : public testing::Test {
protected:
    MakeGameTest() {
        fs::copy(SOURCE_ROOT + "/starter", m_tmp.Path() / "mine", fs::copy_options::recursive);
        fs::remove(m_tmp.Path() / "mine" / "CMakeLists.txt");
    }
    std::string Mine() const { return m_tmp.Str() + "/mine"; }
    std::string Game() const { return m_tmp.Str() + "/game"; }

    // Runs the script on `source` into the game folder with the build's program and tools; its exit status, and
    // what it wrote on standard error in `errors`.
    int MakeGame(const std::string& source, std::string& errors) const {
        const std::string errorFile = m_tmp.Str() + "/errors.txt";
        const std::string command = "bash '" + SOURCE_ROOT + "/tools/makegame.sh' --build '" + BUILD_ROOT + "' '" +
                                    source + "' '" + Game() + "' >/dev/null 2>'" + errorFile + "'";
        const int status = std::system(command.c_str());
        errors = ReadFile(errorFile);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    TempDir m_tmp;
    ScopedEnv m_password{"PACK_PASSWORD", nullptr}; // the pack tool's, like the game's, falls back to the default
};

// A copy of the starter becomes a folder the program runs in: the program, config.lua, the fonts that fonts.fnt
// names, and a pack whose names are the game's ("data/..."), with the pictures drawn and the string tables written.
TEST_F(MakeGameTest, ACopyOfTheStarterBecomesARunnableGameFolder) {
    std::string errors;
    ASSERT_EQ(MakeGame(Mine(), errors), 0) << errors;
    for (const char* file : {"adventure", "config.lua", "data.pak", "data/fonts/fonts.fnt", "data/fonts/System.font",
                             "data/fonts/Dialogs.font", "data/fonts/EyeSpy.font"})
        EXPECT_TRUE(fs::is_regular_file(Game() + "/" + file)) << file;
    EXPECT_TRUE(fs::is_directory(Game() + "/data/particles"));
    EXPECT_EQ(ReadFile(Game() + "/data/fonts/fonts.fnt"), ReadFile(Mine() + "/data/fonts/fonts.fnt"));

    // Packed with the game's default password, under the names the game asks for.
    ResourcePack pack(Game() + "/data.pak", ConfigDesc().packPassword);
    ASSERT_TRUE(pack.IsOpen()) << pack.Error();
    EXPECT_FALSE(pack.LacksDataFolder());
    for (const char* name : {"data/scenes/Menu/MainMenuBack.scene", "data/gui/gui.lua", "data/scenes/Menu/Back.png",
                             "data/strings/StringTable.txt"})
        EXPECT_TRUE(pack.Contains(name)) << name;
    EXPECT_FALSE(pack.Contains("data/fonts/fonts.fnt")) << "fonts are read from disk";
    std::vector<std::uint8_t> table;
    ASSERT_TRUE(pack.Read("data/strings/StringTable.txt", table));
    ASSERT_GE(table.size(), 2u);
    EXPECT_EQ(table[0], 0xFF) << "a UTF-16 string table";
    EXPECT_EQ(table[1], 0xFE);
}

// The faults a maker meets end the command with the status 1 and a line that names them (in the source folder,
// where they are mended), and leave no game folder behind.
TEST_F(MakeGameTest, AFolderTheGameCouldNotStartFromIsRefusedWithItsFault) {
    const struct {
        const char* what;
        void (*arrange)(const std::string& mine);
        std::string error;
    } cases[] = {
        {"a font script naming another set of font files",
         [](const std::string& mine) {
             std::ofstream(mine + "/data/fonts/fonts.fnt")
                 << "Font System { filename = \"data/fonts/System.font\" }\n"
                    "Font Dialogs { filename = \"data/fonts/Dialogs.font\" }\n"
                    "Font EyeSpyFont { filename = \"data/fonts/EyeSpyFont.font\" }\n";
         },
         "makegame: data/fonts/fonts.fnt names data/fonts/EyeSpyFont.font, which is not in "},
        {"no data folder", [](const std::string& mine) { fs::remove_all(mine + "/data"); },
         "makegame: %MINE% has no data/ folder (the game asks for its files as data/...)\n"},
        {"no config.lua", [](const std::string& mine) { fs::remove(mine + "/config.lua"); },
         "makegame: %MINE% has no config.lua\n"},
        {"a broken string table",
         [](const std::string& mine) { std::ofstream(mine + "/strings/StringTable.txt") << "Key = \"open\n"; },
         "makegame: strtable could not convert %MINE%/strings/StringTable.txt\n"},
        {"a scene script with a syntax fault on its third line",
         [](const std::string& mine) {
             std::ofstream(mine + "/data/scenes/Room/Room.lua") << "-- the room\nfunction Hint()\n  return = 1\nend\n";
         },
         "%MINE%/data/scenes/Room/Room.lua:3: "},
        {"a scene file that does not load",
         [](const std::string& mine) {
             std::ofstream(mine + "/data/scenes/Menu/MainMenuBack.scene", std::ios::app) << "\nLayerHolder = {\n";
         },
         "%MINE%/data/scenes/Menu/MainMenuBack.scene:"},
        {"a picture that a sprite names but nothing makes",
         [](const std::string& mine) {
             std::ofstream(mine + "/data/scenes/Room/Room.res", std::ios::app)
                 << "Sprite \"Crab\" { texture = \"data/scenes/Room/Crab.png\" rect = 0,0,40,30 }\n";
         },
         "%MINE%/data/scenes/Room/Room.res:%LAST%: sprite 'Crab' names the picture file data/scenes/Room/Crab.png, "
         "which is not there\n"},
        {"a picture that a declared texture names, in another case than the file's",
         [](const std::string& mine) {
             std::ofstream(mine + "/data/scenes/Room/Room.res", std::ios::app)
                 << "Texture shell { filename = \"data/scenes/room/SHELL.png\" }\n"
                    "Sprite \"Shell\" { texture = shell rect = 0,0,40,30 }\n";
         },
         "%MINE%/data/scenes/Room/Room.res:%LAST-1%: texture 'shell' names the picture file "
         "data/scenes/room/SHELL.png, which is not there\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(Mine());
        fs::copy(SOURCE_ROOT + "/starter", Mine(), fs::copy_options::recursive);
        c.arrange(Mine());
        const std::string expected = Expected(c.error, Mine(), Mine() + "/data/scenes/Room/Room.res");
        std::string errors;
        EXPECT_EQ(MakeGame(Mine(), errors), 1);
        EXPECT_NE(errors.find(expected), std::string::npos) << errors;
        EXPECT_FALSE(fs::exists(Game())) << "no half-made game folder";
    }
}

// What the game would find missing only while it runs is caught before packing too, each fault with its file and
// line: a scene a script changes to, a picture a scene file shows, the fonts the game cannot start without, and the
// kind of a mini-game. The game folder made before stays as it was.
TEST_F(MakeGameTest, WhatTheGameWouldMissWhileRunningIsNamedWithItsFileAndLine) {
    const struct {
        const char* what;
        void (*arrange)(const std::string& mine);
        std::string error; // %LINE:<file>:<text>% is the line of that file that holds the text
    } cases[] = {
        {"a ChangeScene to a scene the game does not have",
         [](const std::string& mine) {
             std::ofstream(mine + "/data/scenes/Menu/Title.lua", std::ios::app)
                 << "function GoOn()\n    ChangeScene(\"Hall/Hall.scene\", 0)\nend\n";
         },
         "%MINE%/data/scenes/Menu/Title.lua:%LINE:data/scenes/Menu/Title.lua:Hall/Hall.scene%: ChangeScene names the "
         "scene \"Hall/Hall.scene\", which is not in the game (no file data/scenes/Hall/Hall.scene)\n"},
        {"a ChangeScene without parentheses, to a misspelt scene",
         [](const std::string& mine) {
             std::ofstream(mine + "/data/scenes/Room/Room.lua", std::ios::app)
                 << "function Leave()\n    ChangeScene [[Room/Rom.scene]]\nend\n";
         },
         "%MINE%/data/scenes/Room/Room.lua:%LINE:data/scenes/Room/Room.lua:Room/Rom.scene%: ChangeScene names the "
         "scene \"Room/Rom.scene\""},
        {"a picture of the scene file that its resource script does not declare",
         [](const std::string& mine) {
             ReplaceInFile(mine + "/data/scenes/Room/Room.scene", "\"data/scenes/Room/Lamp.png\"",
                           "\"data/scenes/Room/Lantern.png\"");
         },
         "%MINE%/data/scenes/Room/Room.scene:%LINE:data/scenes/Room/Room.scene:Lantern.png%: the descName "
         "\"data/scenes/Room/Lantern.png\" of region Room.Main.Lamp shows the sprite or animation \"Lantern\", which "
         "data/scenes/Room/Room.res does not declare\n"},
        {"a scene's script that is not there",
         [](const std::string& mine) {
             ReplaceInFile(mine + "/data/scenes/Room/Room.scene", "\"data/scenes/Room/Room.lua\"",
                           "\"data/scenes/Room/Rooms.lua\"");
         },
         "%MINE%/data/scenes/Room/Room.scene:%LINE:data/scenes/Room/Room.scene:Rooms.lua%: ScriptName names the "
         "scene script data/scenes/Room/Rooms.lua, which is not there\n"},
        {"a scene's resource script that is not there",
         [](const std::string& mine) {
             ReplaceInFile(mine + "/data/scenes/Room/Room.scene", "\"data/scenes/Room/Room.res\"",
                           "\"data/scenes/Room/Rooms.res\"");
         },
         "%MINE%/data/scenes/Room/Room.scene:%LINE:data/scenes/Room/Room.scene:Rooms.res%: ResourceName names the "
         "resource script data/scenes/Room/Rooms.res, which is not there\n"},
        {"a font script without one of the three fonts",
         [](const std::string& mine) {
             std::ofstream(mine + "/data/fonts/fonts.fnt")
                 << "; the fonts\nFont \"System\" { filename = \"data/fonts/System.font\" }\n"
                    "Font \"Dialogs\" { filename = \"data/fonts/Dialogs.font\" }\n"
                    "Font \"EyeSpy\" { filename = \"data/fonts/EyeSpy.font\" }\n";
         },
         "%MINE%/data/fonts/fonts.fnt:4: the game needs the font \"EyeSpyFont\", which is not declared"},
        {"a mini-game whose kind is misspelt",
         [](const std::string& mine) {
             ReplaceInFile(mine + "/data/scenes/Room/Room.scene", "MiniGamePath = \"none\"",
                           "MiniGamePath = \"data/minigames/Clock.lua\"");
             fs::create_directories(mine + "/data/minigames");
             std::ofstream(mine + "/data/minigames/Clock.lua") << "-- the clock\n\nMiniGameType = 'Clok'\n";
         },
         "%MINE%/data/minigames/Clock.lua:3: MiniGameType \"Clok\" names no mini-game kind (the kinds, spelt so: "
         "Anagrams, Channels, "},
        {"a mini-game settings file that is not there",
         [](const std::string& mine) {
             ReplaceInFile(mine + "/data/scenes/Room/Room.scene", "MiniGamePath = \"none\"",
                           "MiniGamePath = \"data/minigames/Clock.lua\"");
         },
         "%MINE%/data/scenes/Room/Room.scene:%LINE:data/scenes/Room/Room.scene:minigames/Clock.lua%: the layer Main "
         "names the mini-game settings file data/minigames/Clock.lua, which is not there\n"},
        {"a scene file whose table lacks a key",
         [](const std::string& mine) { ReplaceInFile(mine + "/data/scenes/Room/Room.scene", "AllLayers = 1,", ""); },
         "%MINE%/data/scenes/Room/Room.scene:%LINE:data/scenes/Room/Room.scene:LayerHolder =%: the table LayerHolder "
         "does not describe a whole scene: in LayerHolder.Layers[1] the key \"AllLayers\" is missing"},
    };
    std::string errors;
    ASSERT_EQ(MakeGame(Mine(), errors), 0) << errors;
    const std::string pack = ReadFile(Game() + "/data.pak");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(Mine());
        fs::copy(SOURCE_ROOT + "/starter", Mine(), fs::copy_options::recursive);
        c.arrange(Mine());
        const std::string expected = Expected(c.error, Mine(), "");
        EXPECT_EQ(MakeGame(Mine(), errors), 1);
        EXPECT_NE(errors.find(expected), std::string::npos) << expected << "\n" << errors;
        EXPECT_EQ(ReadFile(Game() + "/data.pak"), pack) << "the game folder stays as it was";
    }
}

// What the checks leave alone: a scene name the script computes or only mentions, a method or a function of the
// same name, a scene named in another case than its file, and a mini-game kind spelt right. The demo, made by its
// own build, passes the same checks.
TEST_F(MakeGameTest, NamesTheGameFindsAndNamesNotCheckedPass) {
    std::ofstream(Mine() + "/data/scenes/Room/More.lua")
        << "local where = \"Room/\"\n"
           "function More(map)\n"
           "    ChangeScene(where .. \"Hall.scene\", 0)\n"
           "    ChangeScene(\"Hall/\" .. where, 0)\n"
           "    -- ChangeScene(\"Hall/Hall.scene\", 0)\n"
           "    --[[ ChangeScene(\"Hall/Hall.scene\", 0) ]]\n"
           "    local text = \"ChangeScene('Hall/Hall.scene', 0)\"\n"
           "    map:ChangeScene(\"Hall/Hall.scene\", 0)\n"
           "    map.ChangeScene(\"Hall/Hall.scene\", 0)\n"
           "    ChangeScene('room/ROOM.scene', 1)\n"
           "end\n"
           "local function ChangeScene(name) end\n";
    ReplaceInFile(Mine() + "/data/scenes/Room/Room.scene", "MiniGamePath = \"none\"",
                  "MiniGamePath = \"data/minigames/Clock.lua\"");
    fs::create_directories(Mine() + "/data/minigames");
    std::ofstream(Mine() + "/data/minigames/Clock.lua") << "MiniGameType = \"Clock\"\n";
    std::string errors;
    EXPECT_EQ(MakeGame(Mine(), errors), 0) << errors;

    const std::string gamecheck = BUILD_ROOT + "/tools/gamecheck/gamecheck";
    const std::string demoPack = BUILD_ROOT + "/demo/pack";
    ASSERT_TRUE(fs::is_directory(demoPack + "/data/scenes")) << "build the demo first";
    for (const std::string& command : {gamecheck + " scenes --in '" + demoPack + "'",
                                       gamecheck + " fonts --in '" + BUILD_ROOT + "/game'"}) {
        const std::string output = m_tmp.Str() + "/demo.txt";
        const int status = std::system((command + " >'" + output + "' 2>/dev/null").c_str());
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command << "\n" << ReadFile(output);
    }
}

// Names are matched as the game matches them, ignoring case, and a precompiled script counts as one that loads.
TEST_F(MakeGameTest, APictureNamedInAnotherCaseAndAPrecompiledScriptPass) {
    std::ofstream(Mine() + "/data/scenes/Room/Room.res", std::ios::app)
        << "Sprite \"Lamp2\" { texture = \"DATA/scenes/room/lamp.PNG\" rect = 0,0,80,110 }\n";
    lua_State* L = luaL_newstate();
    ASSERT_EQ(luaL_loadstring(L, "function Hint() return false end"), 0);
    std::string chunk;
    lua_dump(
        L,
        [](lua_State*, const void* bytes, size_t size, void* out) {
            static_cast<std::string*>(out)->append(static_cast<const char*>(bytes), size);
            return 0;
        },
        &chunk);
    lua_close(L);
    ASSERT_EQ(chunk.rfind(LUA_SIGNATURE, 0), 0u);
    std::ofstream(Mine() + "/data/scenes/Room/Extra.lua", std::ios::binary) << chunk;
    std::string errors;
    EXPECT_EQ(MakeGame(Mine(), errors), 0) << errors;
}

// A failed run leaves a game folder made before as it was.
TEST_F(MakeGameTest, AFailedRunLeavesTheGameFolderOfTheLastGoodOne) {
    std::string errors;
    ASSERT_EQ(MakeGame(Mine(), errors), 0) << errors;
    const std::string pack = ReadFile(Game() + "/data.pak");
    std::ofstream(Mine() + "/data/scenes/Room/Room.lua", std::ios::app) << "function (\n";
    std::ofstream(Mine() + "/config.lua", std::ios::app) << "-- changed\n";
    EXPECT_EQ(MakeGame(Mine(), errors), 1);
    EXPECT_EQ(ReadFile(Game() + "/data.pak"), pack);
    EXPECT_EQ(ReadFile(Game() + "/config.lua").find("-- changed"), std::string::npos);
}

} // namespace

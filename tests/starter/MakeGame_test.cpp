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
#include <vector>

namespace {

namespace fs = std::filesystem;

const std::string SOURCE_ROOT = TEST_SOURCE_DIR "/..";
const std::string BUILD_ROOT = TOOLS_BINARY_DIR "/..";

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
         "%MINE%/data/scenes/Room/Room.res: sprite 'Crab' names the picture file data/scenes/Room/Crab.png, which "
         "is not there\n"},
        {"a picture that a declared texture names, in another case than the file's",
         [](const std::string& mine) {
             std::ofstream(mine + "/data/scenes/Room/Room.res", std::ios::app)
                 << "Texture shell { filename = \"data/scenes/room/SHELL.png\" }\n"
                    "Sprite \"Shell\" { texture = shell rect = 0,0,40,30 }\n";
         },
         "%MINE%/data/scenes/Room/Room.res: texture 'shell' names the picture file data/scenes/room/SHELL.png, "
         "which is not there\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(Mine());
        fs::copy(SOURCE_ROOT + "/starter", Mine(), fs::copy_options::recursive);
        c.arrange(Mine());
        std::string expected = c.error;
        if (const std::size_t at = expected.find("%MINE%"); at != std::string::npos) expected.replace(at, 6, Mine());
        std::string errors;
        EXPECT_EQ(MakeGame(Mine(), errors), 1);
        EXPECT_NE(errors.find(expected), std::string::npos) << errors;
        EXPECT_FALSE(fs::exists(Game())) << "no half-made game folder";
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

// tools/makegame.sh, the one command from a maker's source folder (shaped like starter/) to a runnable game folder:
// run on a copy of the starter outside the tree, and on folders with the faults makers meet.

#include "core/ConfigDesc.h"
#include "platform/engine/ResourcePack.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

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

// The faults a maker meets end the command with the status 1 and a line that names them.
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
    }
}

} // namespace

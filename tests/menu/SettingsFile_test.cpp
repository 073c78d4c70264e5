/*
 * Checks how Settings reads and writes settings.dat as a Lua table, and how it writes a fresh
 * player profile. SaveAndRead points the save folder at a temporary directory, saves, and returns
 * the written text. Save takes the volumes and the window and cursor modes from the engine at the
 * moment of writing, so each test calls SetEngineStates before saving. Load returns null on any
 * file it cannot run or whose table it rejects, and it turns bad player entries into free slots
 * instead of failing.
 */
#include "menu/Settings.h"

#include "common/TextConvert.h"
#include "luaVM/LuaVM.h"
#include "support/EngineFixture.h"
#include "support/TempDir.h"
#include "support/TestFiles.h"

#include <filesystem>

namespace {

// Holds three player slots. CountPlayers counts only two of them, so one slot is free.
const std::string FIXTURE = TEST_SOURCE_DIR "/core/fixtures/settings_three_players.dat";

class SettingsFileTest : public RecordingEngineTest {
protected:
    // Saves `settings` into the temporary folder and returns the text written.
    std::string SaveAndRead(Settings& settings) {
        // The trailing slash matters because the written path is this folder followed directly by
        // "settings.dat", as the logged path in the replacement test shows.
        settings.SetSaveFolder(dir.Str() + "/");
        EXPECT_TRUE(settings.Save());
        return ReadFile(dir.Str() + "/settings.dat");
    }
    // Save ignores the values the Settings object was built with for these four states. Whatever
    // the engine holds here is what appears in the file.
    void SetEngineStates(int sound, int fx, bool windowed, bool hideCursor) {
        engine->System_SetStateInt(HGE_MUSVOLUME, sound);
        engine->System_SetStateInt(HGE_FXVOLUME, fx);
        engine->System_SetStateBool(HGE_WINDOWED, windowed);
        engine->System_SetStateBool(HGE_HIDEMOUSE, hideCursor);
    }
    TempDir dir;
};

TEST_F(SettingsFileTest, ThreePlayersRoundTripByteForByte) {
    auto settings = Settings::Load(FIXTURE);
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->GetSoundVolume(), 70);
    EXPECT_EQ(settings->GetFxVolume(), 45);
    EXPECT_TRUE(settings->IsWindowed());
    EXPECT_FALSE(settings->HidesCursor());
    EXPECT_EQ(settings->GetCurrentPlayer(), L"Anna");
    ASSERT_EQ(settings->GetPlayers().size(), 3u);
    // Three records exist but one is a free slot, and CountPlayers skips free slots.
    EXPECT_EQ(settings->CountPlayers(), 2);
    const PlayerRecord& bo = settings->GetPlayers()[1];
    EXPECT_EQ(bo.name, L"Bo Li");
    EXPECT_EQ(bo.fileName, "player2.sav");
    EXPECT_EQ(bo.step, 1);
    EXPECT_EQ(bo.enableTutorial, 0);
    EXPECT_EQ(bo.enableMap, 1);
    EXPECT_EQ(bo.age, 0);
    EXPECT_EQ(bo.gameType, 2);
    EXPECT_EQ(settings->GetPlayers()[2].fileName, "player3.sav");

    // These must equal the fixture's own values (70, 45, windowed, cursor shown). Otherwise the
    // saved text differs from the fixture even though nothing was edited.
    SetEngineStates(70, 45, true, false);
    // Loading and then saving must reproduce every byte, including the tab layout and the order of
    // keys.
    EXPECT_EQ(SaveAndRead(*settings), ReadFile(FIXTURE));
}

TEST_F(SettingsFileTest, VolumesAndModesComeFromTheEngineAtTheMomentOfWriting) {
    // The 10 and 20 and the two flags given here never reach the file; the engine's 55 and 66 do.
    Settings settings(false, true, 10, 20, {}, L"");
    SetEngineStates(55, 66, true, false);
    const std::string text = SaveAndRead(settings);
    // The layout is exact: tab indentation, the modes written as 1 or 0, an empty current player
    // as '', and an empty Players block that still has its braces.
    EXPECT_EQ(text, "settings =\n{\n\tSoundVolume = 55,\n\tFXVolume = 66,\n\tWindow = 1,\n\tCursor = 0,\n"
                    "\tCurrentPlayer = '',\n\tPlayers = \n\t{\n\t}\n}\n");
    // The engine is changed after writing to show that Load reads the file, not the engine. The
    // loaded object still reports 55 and windowed.
    SetEngineStates(0, 100, false, true);
    auto back = Settings::Load(dir.Str() + "/settings.dat");
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetSoundVolume(), 55);
    EXPECT_TRUE(back->IsWindowed());
    EXPECT_TRUE(back->GetPlayers().empty());
}

TEST_F(SettingsFileTest, AwkwardNamesAreEscapedAndReadBackUnchanged) {
    PlayerRecord odd;
    // Each character tests one escaping rule: a single quote, a backslash, a double quote,
    // newline, tab, carriage return, control byte 0x01, byte 0x7F, and é as 0xE9.
    odd.name = L"O'Brien \\ \"x\"\nsecond\tline\r\x01\x7F\xE9 end";
    odd.fileName = "it's.sav";
    odd.step = 0;
    PlayerRecord plain;
    plain.name = L"Zo\xEB";
    plain.fileName = "zoe.sav";
    plain.step = 1;
    Settings settings(true, true, 100, 100, {odd, plain}, odd.name);
    const std::string text = SaveAndRead(settings);
    const std::string escaped = "\t\t\tname = 'O\\'Brien \\\\ \"x\"\\nsecond\\tline\\r\\001\\127\xE9 end',\n";
    EXPECT_NE(text.find(escaped), std::string::npos);
    EXPECT_NE(text.find("\t\t\tname = 'Zo\xEB',\n"), std::string::npos); // an ordinary name stays byte-identical

    // Running the written Lua undoes every escape, so the wide names, the current player and the
    // quote in "it's.sav" all come back unchanged.
    auto back = Settings::Load(dir.Str() + "/settings.dat");
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(back->GetPlayers().size(), 2u);
    EXPECT_EQ(back->GetPlayers()[0].name, odd.name);
    EXPECT_EQ(back->GetPlayers()[0].fileName, "it's.sav");
    EXPECT_EQ(back->GetPlayers()[1].name, plain.name);
    EXPECT_EQ(back->GetCurrentPlayer(), odd.name);
}

TEST_F(SettingsFileTest, WritingReplacesTheOldFileWithoutLeavingTemporaries) {
    dir.Write("settings.dat", "old contents");
    Settings settings(true, false, 1, 2, {}, L"");
    SaveAndRead(settings);
    // Only settings.dat may remain. Its old contents were replaced and no temporary file was left
    // beside it.
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
        ++files;
        EXPECT_EQ(entry.path().filename(), "settings.dat");
    }
    EXPECT_EQ(files, 1);
    // The folder does not exist, so Save reports failure and logs the full path it tried.
    settings.SetSaveFolder(dir.Str() + "/no/such/folder/");
    EXPECT_FALSE(settings.Save());
    EXPECT_TRUE(Logged("Can't write settings file " + dir.Str() + "/no/such/folder/settings.dat"));
}

TEST_F(SettingsFileTest, UnreadableFilesFallBackWithoutRunningAnything) {
    const std::string marker = dir.Str() + "/marker";
    const std::string good = ReadFile(FIXTURE);
    struct {
        const char* what;
        std::string text;
        // When true, the chunk ran without error and the error text stays empty, but Load still
        // rejects the resulting table. When false, Load must fill in an error text.
        bool runs; // the file runs, but its table is unusable
    } cases[] = {
        {"syntax error", "settings = { SoundVolume = 1,, }", false},
        {"os.execute", "os.execute('touch " + marker + "')\n" + good, false},
        {"io", "io.open('" + marker + "', 'w')\n" + good, false},
        {"loadstring", "loadstring('x = 1')()\n" + good, false},
        {"dofile", "dofile('" + marker + "')\n" + good, false},
        {"require", "require('os')\n" + good, false},
        {"runaway", "while true do end\n" + good, false},
        // Time spent inside library functions, where no instruction count reaches.
        {"string.rep", good + "for i = 1, 1000 do string.rep('', 2^31 - 1) end\n", false},
        {"string.find", good + "string.find(string.rep('a', 40), string.rep('a*', 40) .. 'b')\n", false},
        {"no table", "settings = 5", true},
        {"missing key", "settings = { SoundVolume = 1, FXVolume = 2, CurrentPlayer = '', Window = 1, Cursor = 1 }",
         true},
        {"mistyped key", "settings = { SoundVolume = 1, FXVolume = {}, CurrentPlayer = '', Window = 1, Cursor = 1,"
                         " Players = {} }", true},
        {"players not a table",
         "settings = { SoundVolume = 1, FXVolume = 2, CurrentPlayer = '', Window = 1, Cursor = 1, Players = 'x' }",
         true},
    };
    // For every case Load must return null. The marker file must never appear, showing that no
    // call in the file reached the file system or a shell before loading stopped.
    for (const auto& c : cases) {
        const std::string path = dir.Write("settings.dat", c.text);
        std::string error;
        EXPECT_EQ(Settings::Load(path, &error), nullptr) << c.what;
        EXPECT_EQ(error.empty(), c.runs) << c.what << ": " << error;
        EXPECT_FALSE(std::filesystem::exists(marker)) << c.what;
    }
    // The error pointer is optional. A file that does not exist also gives null.
    EXPECT_EQ(Settings::Load(dir.Str() + "/missing.dat"), nullptr);
}

TEST_F(SettingsFileTest, BadPlayerEntriesStayAsFreeSlots) {
    // Scalars are coerced. '30' becomes 30, 40.9 truncates to 40, CurrentPlayer 5 becomes L"5",
    // and Window = 2 is not windowed. Player A lacks gameType and 'junk' is not a table, so both
    // become free slots.
    const std::string path = dir.Write("settings.dat",
        "settings = { SoundVolume = '30', FXVolume = 40.9, CurrentPlayer = 5, Window = 2, Cursor = 1, Players = {\n"
        "  { name = 'A', fileName = 'a.sav', step = 0, enableTutorial = 0, enableMap = 0, age = 0 },\n"
        "  'junk',\n"
        "  { name = 'C', fileName = 'c.sav', step = 3, enableTutorial = 1, enableMap = 1, age = 1, gameType = 2 },\n"
        "} }");
    auto settings = Settings::Load(path);
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->GetSoundVolume(), 30);
    EXPECT_EQ(settings->GetFxVolume(), 40);
    EXPECT_EQ(settings->GetCurrentPlayer(), L"5");
    EXPECT_FALSE(settings->IsWindowed()); // only 1 means windowed
    EXPECT_TRUE(settings->HidesCursor());
    ASSERT_EQ(settings->GetPlayers().size(), 3u);
    // A free slot keeps its position, with step -1, an empty name and an empty file name, so the
    // list still has three entries.
    for (int i : {0, 1}) {
        EXPECT_EQ(settings->GetPlayers()[i].step, -1);
        EXPECT_TRUE(settings->GetPlayers()[i].name.empty());
        EXPECT_TRUE(settings->GetPlayers()[i].fileName.empty());
    }
    EXPECT_EQ(settings->GetPlayers()[2].name, L"C");
    EXPECT_EQ(settings->CountPlayers(), 1);
}

TEST_F(SettingsFileTest, FreshProfileIsWrittenOnlyUnderAPlainName) {
    Settings settings(true, false, 100, 100, {}, L"");
    settings.SetSaveFolder(dir.Str() + "/");
    ASSERT_TRUE(settings.WriteFreshProfile("new.sav"));
    const std::string text = ReadFile(dir.Str() + "/new.sav");
    // The profile text is a fixed template and does not depend on anything in the Settings object.
    EXPECT_EQ(text, "guiAge = 0\n\nenableTutorial = 0\n\ngameComplete = 0\n\nenableMap = 0\n\ngameType = 0\n\n"
                    "currentScene = \"\"\n\nunlockPages = {}\n\ntaskSetting =\n{\n\tactive = 0,\n\ttasks = \n\t{\n"
                    "\t}\n}\nItems =\n{\n}\nitemsMap = \n{\n\t['unknow'] = 'unknow'\n}\n\n");
    // The written profile must run in the player-file reader and give typed fields back.
    auto reader = LuaVM::CreatePlayerFileReader();
    ASSERT_TRUE(reader->RunFile(dir.Str() + "/new.sav"));
    // These start values differ from the expected results, so the checks prove each field was
    // actually read.
    std::string scene = "x";
    int gameType = -1;
    std::map<std::string, std::string> items;
    EXPECT_TRUE(GetLuaField(reader->GetState(), 0, "currentScene", scene));
    EXPECT_TRUE(GetLuaField(reader->GetState(), 0, "gameType", gameType));
    EXPECT_TRUE(GetLuaField(reader->GetState(), 0, "itemsMap", items));
    EXPECT_EQ(scene, "");
    EXPECT_EQ(gameType, 0);
    EXPECT_EQ(items, (std::map<std::string, std::string>{{"unknow", "unknow"}}));

    // An empty name or a name with a parent step is refused, nothing is written outside the
    // temporary directory, and the refusal is logged.
    EXPECT_FALSE(settings.WriteFreshProfile(""));
    EXPECT_FALSE(settings.WriteFreshProfile("../escape.sav"));
    EXPECT_FALSE(std::filesystem::exists(dir.Path().parent_path() / "escape.sav"));
    EXPECT_TRUE(Logged("Refused player file name '../escape.sav': not a plain file name in the save folder"));
}

} // namespace

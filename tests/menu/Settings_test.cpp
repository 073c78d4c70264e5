/*
 * Checks the in-memory player operations of Settings, the rule that keeps player files inside the
 * save folder, the TextConvert helpers, and reading the start-up configuration through LoadConfig
 * and BuildSettings. The SettingsTest fixture holds four records: "Anna" at index 0, a free slot
 * at index 1, "Bo" at index 2, and a second "Anna" at index 3. Operations by name act on the first
 * record with that name and change nothing when no record matches.
 */
#include "menu/Settings.h"

#include "core/ConfigDesc.h"
#include "common/TextConvert.h"
#include "luaVM/LuaVM.h"
#include "support/EngineFixture.h"
#include "support/TempDir.h"

namespace {

// Fields not set here keep their defaults; gameType, for instance, stays 0, as the check on the
// second "Anna" relies on.
PlayerRecord Player(const std::wstring& name, const std::string& file, int step) {
    PlayerRecord record;
    record.name = name;
    record.fileName = file;
    record.step = step;
    return record;
}

class SettingsTest : public RecordingEngineTest {
protected:
    // Index 1 has an empty name and step -1, which makes it a free slot. The duplicate "Anna" at
    // index 3 is there to show which record wins.
    Settings settings{true, false, 100, 100,
                      {Player(L"Anna", "p1.sav", 0), Player(L"", "p2.sav", -1), Player(L"Bo", "p3.sav", 1),
                       Player(L"Anna", "dup.sav", 2)},
                      L"Anna"};
};

TEST_F(SettingsTest, OperationsActOnTheFirstRecordOfTheName) {
    // The count is 3 of 4: the free slot is skipped, but the duplicate name is counted.
    EXPECT_EQ(settings.CountPlayers(), 3);
    settings.SetGameType(L"Anna", 2);
    settings.SetAge(L"Anna", 1);
    settings.SetEnableTutorial(L"Anna", 1);
    settings.SetEnableMap(L"Anna", 1);
    settings.SetGameComplete(L"Anna", 1);
    const PlayerRecord& anna = settings.GetPlayers()[0];
    EXPECT_EQ(anna.gameType, 2);
    EXPECT_EQ(anna.age, 1);
    EXPECT_EQ(anna.enableTutorial, 1);
    EXPECT_EQ(anna.enableMap, 1);
    EXPECT_EQ(anna.gameComplete, 1);
    EXPECT_EQ(settings.GetPlayers()[3].gameType, 0); // the second "Anna" is never reached
    EXPECT_EQ(settings.GetGameComplete(L"Anna"), 1);
    // A name with no record gives -1 rather than a game-complete value.
    EXPECT_EQ(settings.GetGameComplete(L"Nobody"), -1);

    // The records are copied first so the next two calls can be shown to have changed nothing for
    // an unknown name.
    const auto before = settings.GetPlayers();
    settings.SetGameType(L"Nobody", 2);
    settings.UnlockPage(L"Nobody", 3);
    EXPECT_EQ(settings.GetPlayers()[2].gameType, before[2].gameType);
    EXPECT_TRUE(settings.GetUnlockedPages(L"Nobody").empty());
}

TEST_F(SettingsTest, UnlockedPagesAppendEvenWhenRepeated) {
    settings.UnlockPage(L"Bo", 4);
    settings.UnlockPage(L"Bo", 2);
    settings.UnlockPage(L"Bo", 4);
    // UnlockPage appends without removing duplicates and keeps the calling order, giving 4, 2, 4.
    EXPECT_EQ(settings.GetUnlockedPages(L"Bo"), (std::vector<int>{4, 2, 4}));
    settings.ClearUnlockedPages(L"Bo");
    EXPECT_TRUE(settings.GetUnlockedPages(L"Bo").empty());
}

TEST_F(SettingsTest, RenameKeepsPositionAndSaveFile) {
    // Only the first "Anna" is renamed and the current player follows it. The record keeps index 0
    // and its save file, while the record at index 3 keeps the old name.
    settings.RenameCurrentPlayer(L"Annabel");
    EXPECT_EQ(settings.GetCurrentPlayer(), L"Annabel");
    EXPECT_EQ(settings.GetPlayers()[0].name, L"Annabel");
    EXPECT_EQ(settings.GetPlayers()[0].fileName, "p1.sav");
    EXPECT_EQ(settings.GetPlayers()[3].name, L"Anna");
    EXPECT_EQ(settings.GetCurrentPlayerFileName(), "p1.sav");

    // The current player "Ghost" matches no record, so the rename changes neither a record nor the
    // current player name.
    Settings none(true, false, 100, 100, {Player(L"Bo", "p3.sav", 0)}, L"Ghost");
    none.RenameCurrentPlayer(L"New");
    EXPECT_EQ(none.GetCurrentPlayer(), L"Ghost");
    EXPECT_EQ(none.GetPlayers()[0].name, L"Bo");
}

TEST_F(SettingsTest, CurrentPlayerChangeReloadsTheProfileThroughTheGameWorldsLoader) {
    std::vector<std::wstring> loaded;
    // The loader runs after the current player is already set, so it sees "Bo" rather than "Anna".
    settings.SetProfileLoader([&] { loaded.push_back(settings.GetCurrentPlayer()); });
    settings.SetCurrentPlayer(L"Bo");
    EXPECT_EQ(loaded, (std::vector<std::wstring>{L"Bo"}));
    EXPECT_EQ(settings.GetCurrentPlayerFileName(), "p3.sav");
    // With no loader, changing the player calls nothing. An empty current player has an empty file
    // name.
    settings.SetProfileLoader(nullptr);
    settings.SetCurrentPlayer(L"");
    EXPECT_EQ(loaded.size(), 1u);
    EXPECT_EQ(settings.GetCurrentPlayerFileName(), "");
}

TEST_F(SettingsTest, PlayerFileNamesMustStayInTheSaveFolder) {
    // Refused names are a parent step, an absolute path, either path separator, "." and "..", an
    // embedded NUL, and a 256-character name.
    const std::vector<std::string> refused = {"../x.sav", "/etc/passwd", "a/b.sav", "a\\b.sav", "..", ".",
                                              std::string("a\0b", 3), std::string(256, 'x')};
    for (const std::string& bad : refused) {
        EXPECT_FALSE(Settings::IsPlainFileName(bad)) << bad;
        Settings s(true, false, 100, 100, {Player(L"P", bad, 0)}, L"P");
        s.SetSaveFolder("/save/");
        engine->ClearLog();
        EXPECT_EQ(s.GetCurrentPlayerFileName(), "") << bad;
        EXPECT_EQ(s.SaveFilePath(bad), "") << bad;
        // Each rejected lookup logs one line, so the two calls give exactly two lines after
        // ClearLog.
        EXPECT_EQ(engine->LogLines().size(), 2u) << bad;
    }
    // A leading dot, blanks and ".." inside a longer name are all accepted.
    for (const std::string good : {"player1.sav", ".hidden", "name with blanks", "x..y"})
        EXPECT_TRUE(Settings::IsPlainFileName(good)) << good;
    settings.SetSaveFolder("/save/");
    // A plain name is appended directly to the folder, which therefore needs its own trailing
    // slash.
    EXPECT_EQ(settings.SaveFilePath("p1.sav"), "/save/p1.sav");
}

TEST(TextConvert, CharacterByCharacterWithinLimits) {
    std::string narrow;
    for (int c = 1; c < 256; ++c) narrow += static_cast<char>(c);
    // Each byte from 1 to 255 maps to the wide character of the same value (0xE9 to U+00E9), and
    // the round trip gives back the same bytes.
    const std::wstring wide = ToWide(narrow);
    ASSERT_EQ(wide.size(), 255u);
    EXPECT_EQ(wide[0xE9 - 1], L'\xE9');
    EXPECT_EQ(ToNarrow(wide), narrow);
    // A character above 255 has no byte of its own and becomes '?'. Either direction stops at
    // MAX_CONVERTED_CHARS, so 2000 characters are cut to that limit.
    EXPECT_EQ(ToNarrow(L"a\x263Az"), "a?z");
    EXPECT_EQ(ToWide(std::string(2000, 'q')).size(), MAX_CONVERTED_CHARS);
    EXPECT_EQ(ToNarrow(std::wstring(2000, L'q')).size(), MAX_CONVERTED_CHARS);
    // Escaping only touches what a quoted Lua string cannot hold as it is.
    EXPECT_EQ(EscapeLuaString("plain name 123"), "plain name 123");
    // The literal is split so that 9 is not read as part of the \x02 escape. The output \002 uses
    // three decimal digits, so the 9 after it cannot extend the escape.
    EXPECT_EQ(EscapeLuaString("it's \"q\" \\ \n\x02" "9"), "it\\'s \"q\" \\\\ \\n\\0029");
    // The second argument chooses the enclosing quote. With a double quote, the double quotes get
    // a backslash and the single quote is left alone.
    EXPECT_EQ(EscapeLuaString("say \"hi\" it's", '"'), "say \\\"hi\\\" it's");
}

// ---- the start-up configuration ----

class ConfigTest : public RecordingEngineTest {
protected:
    // Writes the text as config.lua, expects LoadConfig to succeed, and returns what was read.
    ConfigDesc Read(const std::string& text) {
        const std::string path = dir.Write("config.lua", text);
        ConfigDesc config;
        EXPECT_TRUE(LoadConfig(path, config));
        return config;
    }
    TempDir dir;
};

TEST_F(ConfigTest, AFullConfigurationBuildsTheSettings) {
    // 600.7 truncates to 600, '40' becomes 40, Window = 0 turns the window off, and Cursor = 1
    // hides the cursor.
    const ConfigDesc config = Read(
        "config = { Title = 'Demo', WindowSize = {800, 600.7}, SoundVolume = 30, FXVolume = '40', Window = 0,"
        " Cursor = 1, Players = { { name = 'A', fileName = 'a.sav', step = -1, enableTutorial = 0, enableMap = 0,"
        " age = 0, gameType = 0 }, { name = '', fileName = 'b.sav', step = -1, enableTutorial = 0, enableMap = 0,"
        " age = 0, gameType = 0 } }, CurrentPlayer = 'A' }");
    EXPECT_EQ(config.title, "Demo");
    EXPECT_EQ(config.ScreenWidth(), 800);
    EXPECT_EQ(config.ScreenHeight(), 600);
    EXPECT_FALSE(config.windowed);
    EXPECT_TRUE(config.hideCursor);
    // BuildSettings copies the volumes, the window mode, the player list and the current player
    // from the configuration.
    const auto settings = BuildSettings(config);
    EXPECT_EQ(settings->GetSoundVolume(), 30);
    EXPECT_EQ(settings->GetFxVolume(), 40);
    EXPECT_FALSE(settings->IsWindowed());
    EXPECT_EQ(settings->GetCurrentPlayer(), L"A");
    ASSERT_EQ(settings->GetPlayers().size(), 2u);
    EXPECT_EQ(settings->GetPlayers()[1].fileName, "b.sav");
}

TEST_F(ConfigTest, MissingKeysStopReadingAndLeaveTheDefaults) {
    // FXVolume is missing, so reading stops there. fxVolume, windowed and hideCursor keep their
    // defaults of 100, true and true, and a WindowSize with one number gives 1024 x 768.
    ConfigDesc config = Read("config = { Title = 'T', WindowSize = {640}, SoundVolume = 20 }");
    EXPECT_EQ(config.title, "T");
    EXPECT_EQ(config.soundVolume, 20);
    EXPECT_EQ(config.fxVolume, 100);
    EXPECT_TRUE(config.windowed);
    EXPECT_TRUE(config.hideCursor);
    EXPECT_EQ(config.ScreenWidth(), 1024);
    EXPECT_EQ(config.ScreenHeight(), 768);
    // Window and Cursor count only when every key was read.
    config = Read("config = { Title = 'T', WindowSize = {1, 2}, SoundVolume = 1, FXVolume = 1, Window = 0, Cursor = 0,"
                  " Players = {} }");
    // CurrentPlayer is absent from this table, so Window = 0 and Cursor = 0 are never applied and
    // both stay true.
    EXPECT_TRUE(config.windowed);
    EXPECT_TRUE(config.hideCursor);

    // An unfinished table and a file that does not exist both make LoadConfig fail.
    const std::string broken = dir.Write("broken.lua", "config = {");
    ConfigDesc unused;
    EXPECT_FALSE(LoadConfig(broken, unused));
    EXPECT_FALSE(LoadConfig(dir.Str() + "/missing.lua", unused));
}

// The screen size is the first two numbers of WindowSize; with fewer than two numbers it is 1024 x 768.
TEST_F(ConfigTest, WindowSizeTakesItsFirstTwoNumbers) {
    const struct {
        const char* windowSize;
        int width, height;
    } cases[] = {
        {"{800, 600}", 800, 600},         {"{'800', ' 600 '}", 800, 600}, {"{1280, 720, 32}", 1280, 720},
        {"{'wide', 600}", 1024, 768},     {"{800, {}}", 1024, 768},       {"{}", 1024, 768},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.windowSize);
        // Numbers given as strings count even with surrounding blanks. A non-number in either of
        // the first two places sends both width and height back to the default.
        const ConfigDesc config = Read(std::string("config = { Title = 'T', WindowSize = ") + c.windowSize + " }");
        EXPECT_EQ(config.ScreenWidth(), c.width);
        EXPECT_EQ(config.ScreenHeight(), c.height);
    }
}

} // namespace

#include "minigames/MiniGameFactory.h"

#include "luaVM/LuaVM.h"
#include "media/ResourceManager.h"
#include "minigames/SettingsReader.h"
#include "minigames/SettingsText.h"
#include "support/EngineFixture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

namespace {

// A stand-in kind: reads one number and writes its settings back.
class TestKind : public minigames::MiniGame {
public:
    // Reads the two fields the tests check from the VM the factory ran the settings in. m_type is
    // the number the factory looked up, not a value from the script.
    TestKind(LuaVM& settings, int type) : m_type(type) {
        GetLuaField(settings.GetState(), 0, "Speed", m_speed);
        GetLuaField(settings.GetState(), 0, "ResourcePath", m_path);
    }
    // Writes the header with single quotes and a blank line after each entry, then Speed. For the
    // test_kind fixture this gives the exact text checked in
    // RelativeNameIsTakenFromTheProgramFolderOrThePack.
    std::string SaveSettings() override {
        return minigames::SettingsHeader(std::string(minigames::MiniGameTypeNames[m_type]), '\'', m_path, '\'', true) +
               minigames::SettingsLine("Speed", minigames::FormatFloat(m_speed));
    }
    int GetType() override { return m_type; }
    int GetState() override { return 0; }
    void Skip() override {}
    void Update(float, const Vector2&) override {}
    float Speed() const { return m_speed; }

private:
    int m_type;
    float m_speed = 1.0f;
    std::string m_path;
};

class MiniGameFactoryTest : public RecordingEngineTest {
protected:
    void SetUp() override {
        RecordingEngineTest::SetUp();
        // RegisterMiniGameKind returns the maker it replaces; keeping all of them lets TearDown
        // restore the real kinds. Each lambda captures its own type, so the built game reports the
        // number it was registered under.
        for (int type = 0; type < minigames::MINIGAME_KIND_COUNT; ++type)
            m_saved[type] = minigames::RegisterMiniGameKind(type, [type](LuaVM& vm, Font*, StringTable*) {
                return std::make_unique<TestKind>(vm, type);
            });
    }
    void TearDown() override {
        for (int type = 0; type < minigames::MINIGAME_KIND_COUNT; ++type)
            minigames::RegisterMiniGameKind(type, std::move(m_saved[type]));
        RecordingEngineTest::TearDown();
    }
    // Builds from a settings text written to a temporary file (a full path, so read from disk).
    std::unique_ptr<minigames::MiniGame> FromText(const std::string& text) {
        // Strings and font are null because the TestKind maker never uses them. Every call
        // overwrites the same settings.lua.
        return minigames::CreateMiniGame(dir.Write("settings.lua", text), nullptr, nullptr, true);
    }

    TempDir dir;
    // Indexed by type number. The value returned for 12 (CodeLock) is empty, as
    // KindNotBuiltYetGivesNoGame checks.
    minigames::MiniGameMaker m_saved[minigames::MINIGAME_KIND_COUNT];
};

} // namespace

TEST(MiniGameTypeNamesTest, PositionsAreTypeNumbers) {
    // The table holds 17 names at positions 0 to 16. FindMiniGameType returns the count, 17, for
    // any name that is not an exact, case-sensitive match, including a trailing space, a prefix
    // and the empty string.
    EXPECT_EQ(minigames::MINIGAME_KIND_COUNT, 17);
    EXPECT_EQ(minigames::FindMiniGameType("Anagrams"), 0);
    EXPECT_EQ(minigames::FindMiniGameType("Altar"), 5);
    EXPECT_EQ(minigames::FindMiniGameType("Pipes"), 7);
    EXPECT_EQ(minigames::FindMiniGameType("CodeLock"), 12);
    EXPECT_EQ(minigames::FindMiniGameType("Leanse"), 16);
    for (const char* name : {"codelock", "Key ", "Pipe", "", "key"})
        EXPECT_EQ(minigames::FindMiniGameType(name), 17) << name;
}

TEST_F(MiniGameFactoryTest, ExactNamesOnlyAndCodeLockBuildsNothing) {
    const struct {
        const char* text;
        int type; // -1: no game
    } cases[] = {
        {"MiniGameType = 'Pipes'", 7},
        {"MiniGameType = 'Altar'", 5},
        {"MiniGameType = 'Leanse'", 16},
        {"MiniGameType = 'CodeLock'", -1},
        {"MiniGameType = 'codelock'", -1},
        {"MiniGameType = 'Key '", -1},
        {"MiniGameType = 'Pipe'", -1},
        {"MiniGameType = 3", -1},
        {"Other = 'Pipes'", -1},
        {"MiniGameType = 'Pipes' error('stop')", 7},
        {"this is not Lua", -1},
    };
    // A script that raises an error after setting MiniGameType still yields its kind, so what ran
    // before the error is kept. A number, a wrong key or text that does not parse gives no game.
    // CodeLock is a real name but has no maker.
    for (const auto& c : cases) {
        auto game = FromText(c.text);
        if (c.type < 0) {
            EXPECT_EQ(game, nullptr) << c.text;
        } else {
            ASSERT_NE(game, nullptr) << c.text;
            EXPECT_EQ(game->GetType(), c.type) << c.text;
        }
    }
}

// A settings file that runs but names no kind says why no mini-game is made.
TEST_F(MiniGameFactoryTest, AFileThatNamesNoKindSaysWhy) {
    const std::string file = dir.Str() + "/settings.lua";
    // The list is the type-name table without CodeLock, in table order, as the message for an
    // unknown name repeats it.
    const std::string kinds = "(Anagrams, Channels, Mirrors, Key, Catapult, Altar, Rings, Pipes, PairPictures, "
                              "RotatedSquares, Clock, Train, BrokenPicture, CrazyFlowers, PhotoCreater, Leanse)";
    const struct {
        const char* text;
        std::vector<std::string> logged; // after the file's name and ": "
    } cases[] = {
        {"MiniGameType = 'Clok'", {"MiniGameType \"Clok\" is not a kind of mini-game " + kinds +
                                   "; no mini-game is made"}},
        {"MiniGameType = 3", {"MiniGameType \"3\" is not a kind of mini-game " + kinds + "; no mini-game is made"}},
        {"MiniGameType = 'CodeLock'", {"MiniGameType \"CodeLock\" has no mini-game in this runtime; no mini-game is "
                                       "made"}},
        {"Other = 'Clock'", {"MiniGameType is missing; no mini-game is made"}},
        {"MiniGameType = {'Clock'}", {"MiniGameType is a table, not a text; an empty text is used"}},
        {"MiniGameType = 'Clock'", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // The log is cleared for each case, so each comparison sees only that case's lines, each
        // prefixed with the full file path and ": ".
        engine->ClearLog();
        FromText(c.text);
        std::vector<std::string> expected;
        for (const std::string& line : c.logged) expected.push_back(file + ": " + line);
        EXPECT_EQ(engine->LogLines(), expected);
    }
    // A file that is not there is told by the script host alone.
    engine->ClearLog();
    EXPECT_EQ(minigames::CreateMiniGame(dir.Str() + "/absent.lua", nullptr, nullptr, true), nullptr);
    // A missing file logs two lines; only the first is pinned down.
    ASSERT_EQ(engine->LogLines().size(), 2u);
    EXPECT_EQ(engine->LogLines()[0], "Can`t read script " + dir.Str() + "/absent.lua");
}

// A settings file runs without Lua's libraries but with the game's host functions, as every game data file.
TEST_F(MiniGameFactoryTest, SettingsHaveTheHostFunctionsButNoLibraries) {
    // If any of the three standard tables were present, the script would set Pipes, so a null
    // result shows all three are absent. string.format raises an error and leaves MiniGameType
    // unset.
    EXPECT_EQ(FromText("if string or os or io then MiniGameType = 'Pipes' end"), nullptr);
    EXPECT_EQ(FromText("MiniGameType = string.format('%s', 'Pipes')"), nullptr);
    // bitor and preload are host functions; bitor(4, 3) is 7 because 4 | 3 sets the three low
    // bits. Plain Lua functions and concatenation still work without the libraries.
    EXPECT_NE(FromText("if bitor and preload then MiniGameType = 'Pipes' end"), nullptr);
    EXPECT_NE(FromText("if bitor(4, 3) == 7 then MiniGameType = 'Pipes' end"), nullptr);
    EXPECT_NE(FromText("local function kind() return 'Pi' .. 'pes' end MiniGameType = kind()"), nullptr);
}

// A settings file that never ends is stopped with a log line, read from disk or through the engine; what it set
// before the loop is read.
TEST_F(MiniGameFactoryTest, AHangingSettingsFileEndsWithALogLineInBoundedTime) {
    // TEST_SOURCE_DIR is an absolute source path, so this is both the file as read from disk when
    // no pack is attached and the text of that case's log line.
    const std::string onDisk = TEST_SOURCE_DIR "/minigames/fixtures/hanging_kind.lua";
    const struct {
        const char* name;
        bool packAttached;
        std::string logged;
    } cases[] = {
        {"minigames/fixtures/hanging_kind.lua", true, "Script minigames/fixtures/hanging_kind.lua stopped: "},
        {"minigames/fixtures/hanging_kind.lua", false, "Can`t read script " + onDisk},
    };
    for (const auto& c : cases) {
        engine->ClearLog();
        const auto start = std::chrono::steady_clock::now();
        auto game = minigames::CreateMiniGame(c.name, nullptr, nullptr, c.packAttached);
        // Even when stopped, the game is still built from the Speed of 3 that the script set
        // before the loop.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20)) << c.packAttached;
        ASSERT_NE(game, nullptr) << c.packAttached;
        EXPECT_FLOAT_EQ(static_cast<TestKind*>(game.get())->Speed(), 3.0f);
        const auto& lines = engine->LogLines();
        // Exactly one line must start with the case's prefix, whichever route read the file.
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                                [&](const std::string& line) { return line.rfind(c.logged, 0) == 0; }),
                  1)
            << c.logged;
    }
}

TEST_F(MiniGameFactoryTest, RelativeNameIsTakenFromTheProgramFolderOrThePack) {
    // Without a pack, the relative name is found in the program folder; with one, it is found
    // through the engine. Both must find the same fixture.
    for (bool packAttached : {false, true}) {
        auto game = minigames::CreateMiniGame("minigames/fixtures/test_kind.lua", nullptr, nullptr, packAttached);
        ASSERT_NE(game, nullptr) << packAttached;
        EXPECT_FLOAT_EQ(static_cast<TestKind*>(game.get())->Speed(), 2.5f) << "a numeric string reads as a number";
        EXPECT_EQ(game->SaveSettings(), "MiniGameType = 'Pipes'\n\nResourcePath = 'none'\n\nSpeed = 2.5\n");
    }
    engine->ClearLog();
    // A relative name found nowhere logs "Can`t find script", unlike the "Can`t read script" of a
    // full path.
    EXPECT_EQ(minigames::CreateMiniGame("minigames/fixtures/absent.lua", nullptr, nullptr, true), nullptr);
    EXPECT_TRUE(Logged("Can`t find script"));
}

TEST_F(MiniGameFactoryTest, KindNotBuiltYetGivesNoGame) {
    // Clearing Pipes' maker leaves its name valid but with nothing to build, so the factory
    // returns null. The saved TestKind maker is put back before the next check.
    minigames::MiniGameMaker saved = minigames::RegisterMiniGameKind(7, nullptr);
    EXPECT_EQ(FromText("MiniGameType = 'Pipes'"), nullptr);
    minigames::RegisterMiniGameKind(7, std::move(saved));
    // Registering for type 12 returns an empty maker, which converts to false.
    EXPECT_FALSE(minigames::RegisterMiniGameKind(12, [](LuaVM&, Font*, StringTable*) { return nullptr; }))
        << "CodeLock cannot be given a kind";
}

TEST_F(MiniGameFactoryTest, KindResourcesComeFromTheResourcePath) {
    const struct {
        const char* text;
        bool manager;
        const char* path;
    } cases[] = {
        {"ResourcePath = 'scene/fixtures/objects.res'", true, "scene/fixtures/objects.res"},
        {"ResourcePath = ''", false, ""},
        {"Other = 1", false, "kept"},
        {"ResourcePath = {}", false, "kept"},
    };
    // A non-empty text loads a resource manager and copies the path out. An empty text gives no
    // manager but still sets the path. A missing or non-text field leaves the caller's path as it
    // was ("kept").
    for (const auto& c : cases) {
        LuaVM vm(false);
        ASSERT_TRUE(vm.RunString(c.text, "settings"));
        std::string path = "kept";
        auto resources = minigames::LoadKindResources(vm, path);
        EXPECT_EQ(resources != nullptr, c.manager) << c.text;
        EXPECT_EQ(path, c.path) << c.text;
        if (resources) {
            // The objects.res fixture defines a sprite named box, so a non-null lookup shows the
            // file was really loaded.
            EXPECT_NE(resources->GetSprite("box"), nullptr);
        }
    }
}

#include "minigames/BuiltInKinds.h"

#include "luaVM/LuaVM.h"
#include "minigames/MiniGameFactory.h"
#include "support/EngineFixture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <lua.hpp>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>

namespace {

class BuiltInKindsTest : public RecordingEngineTest {
protected:
    void SetUp() override {
        RecordingEngineTest::SetUp();
        for (int type = 0; type < minigames::MINIGAME_KIND_COUNT; ++type)
            m_saved[static_cast<std::size_t>(type)] = minigames::RegisterMiniGameKind(type, nullptr);
        minigames::RegisterBuiltInKinds();
    }
    void TearDown() override {
        for (int type = 0; type < minigames::MINIGAME_KIND_COUNT; ++type)
            minigames::RegisterMiniGameKind(type, std::move(m_saved[static_cast<std::size_t>(type)]));
        RecordingEngineTest::TearDown();
    }

    TempDir dir;
    std::array<minigames::MiniGameMaker, minigames::MINIGAME_KIND_COUNT> m_saved;
};

} // namespace

// A settings file that names a built-in kind and nothing else builds that kind with its defaults.
TEST_F(BuiltInKindsTest, EveryBuiltInKindIsMadeFromItsName) {
    for (const char* kind : {"Anagrams", "CrazyFlowers", "RotatedSquares", "Clock", "Leanse", "BrokenPicture", "PairPictures", "Pipes", "PhotoCreater", "Rings", "Channels", "Altar", "Train", "Key", "Mirrors", "Catapult"}) {
        const std::string file = dir.Write(std::string(kind) + ".lua", std::string("MiniGameType = '") + kind + "'\n");
        auto game = minigames::CreateMiniGame(file, nullptr, nullptr, true);
        ASSERT_NE(game, nullptr) << kind;
        // The altar is the channels board under another name and reports the channels' type.
        const int type = std::string(kind) == "Altar" ? minigames::FindMiniGameType("Channels")
                                                       : minigames::FindMiniGameType(kind);
        EXPECT_EQ(game->GetType(), type) << kind;
    }
    // "CodeLock" keeps its place in the table but builds nothing.
    EXPECT_EQ(minigames::CreateMiniGame(dir.Write("lock.lua", "MiniGameType = 'CodeLock'\n"), nullptr, nullptr, true),
              nullptr);
}

// The spare slots of the interface are inherited by every kind as they are: the inputs do nothing, the hook does
// nothing, the query answers true. A kind's state and its written settings are the same after them.
TEST_F(BuiltInKindsTest, SpareSlotsAreInheritedEmptyByEveryKind) {
    for (const char* kind : {"Anagrams", "CrazyFlowers", "RotatedSquares", "Clock", "Leanse", "BrokenPicture",
                             "PairPictures", "Pipes", "PhotoCreater", "Rings", "Channels", "Altar", "Train", "Key",
                             "Mirrors", "Catapult"}) {
        SCOPED_TRACE(kind);
        const std::string file = dir.Write(std::string(kind) + ".lua", std::string("MiniGameType = '") + kind + "'\n");
        auto game = minigames::CreateMiniGame(file, nullptr, nullptr, true);
        ASSERT_NE(game, nullptr);
        const std::string settings = game->SaveSettings();
        const int state = game->GetState();
        engine->ClearLog();
        for (std::int32_t value : {0, 1, -1, 2147483647}) {
            game->OnSpareInput1(value);
            game->OnSpareInput2(value);
            game->OnSpareInput3(value);
        }
        game->SpareHook();
        EXPECT_TRUE(game->SpareQuery());
        EXPECT_EQ(game->GetState(), state);
        EXPECT_EQ(game->SaveSettings(), settings);
        EXPECT_TRUE(engine->LogLines().empty());
    }
}

namespace {

// The quoted words ("...") of a text.
std::vector<std::string> Quoted(const std::string& text) {
    std::vector<std::string> words;
    const std::regex quoted("\"([^\"]*)\"");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), quoted); it != std::sregex_iterator(); ++it)
        words.push_back((*it)[1]);
    return words;
}

// The rows of README.md's table of what each kind needs: for each kind named in a row's first cell, the row's
// second and third cells.
std::map<std::string, std::pair<std::string, std::string>> KindTable() {
    std::ifstream in(TEST_SOURCE_DIR "/../README.md");
    std::map<std::string, std::pair<std::string, std::string>> rows;
    std::string line;
    bool inTable = false;
    while (std::getline(in, line)) {
        if (line.rfind("| kind | keys it needs | names it looks up |", 0) == 0) inTable = true;
        else if (inTable && line.rfind("|", 0) != 0) break;
        if (!inTable) continue;
        std::vector<std::string> cells;
        std::stringstream row(line);
        for (std::string cell; std::getline(row, cell, '|');) cells.push_back(cell);
        if (cells.size() < 4) continue;
        for (const std::string& kind : Quoted(cells[1])) rows[kind] = {cells[2], cells[3]};
    }
    return rows;
}

// Every text reachable from the value on top of the stack (table keys and values, a few levels deep).
void CollectTexts(lua_State* state, std::set<std::string>& out, int depth = 0) {
    if (lua_type(state, -1) == LUA_TSTRING) out.insert(lua_tostring(state, -1));
    if (!lua_istable(state, -1) || depth > 4) return;
    lua_pushnil(state);
    while (lua_next(state, -2) != 0) {
        CollectTexts(state, out, depth + 1);
        lua_pop(state, 1);
    }
}

} // namespace

// README.md's table says, for each kind, the keys it needs and the names it looks up in its resource script. Each
// kind is built from the demo's settings file for it with a resource script that declares nothing, so every name it
// asks for is logged as missing: each must be one the row names, or the text (or the start of it: a prefix with a
// number appended) of a key the row names.
TEST_F(BuiltInKindsTest, TheReadmeNamesWhatEachKindLooksUp) {
    const auto table = KindTable();
    const std::string empty = dir.Write("empty.res", "");
    const std::filesystem::path demo = TEST_SOURCE_DIR "/../demo/data/minigames";
    std::set<std::string> kindsSeen;
    for (const auto& entry : std::filesystem::directory_iterator(demo)) {
        if (entry.path().extension() != ".lua") continue;
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        const std::string settings = dir.Write("settings.lua", text.str() + "\nResourcePath = '" + empty + "'\n");
        const auto vm = LuaVM::CreateDataReader();
        ASSERT_TRUE(vm->RunFile(settings)) << entry.path();
        std::string kind;
        ASSERT_TRUE(GetLuaField(vm->GetState(), 0, "MiniGameType", kind)) << entry.path();
        SCOPED_TRACE(kind);
        ASSERT_TRUE(table.count(kind)) << "README.md has no row for the kind";
        kindsSeen.insert(kind);
        const auto& [keys, names] = table.at(kind);
        std::set<std::string> texts;
        for (const std::string& key : Quoted(keys + names)) {
            lua_getglobal(vm->GetState(), key.c_str());
            CollectTexts(vm->GetState(), texts);
            lua_pop(vm->GetState(), 1);
        }
        const std::vector<std::string> listed = Quoted(names);

        engine->ClearLog();
        EXPECT_NE(minigames::CreateMiniGame(settings, nullptr, nullptr, true), nullptr);
        for (const std::string& line : engine->LogLines()) {
            const std::string prefix = "Can't find resource: ";
            if (line.rfind(prefix, 0) != 0) continue;
            const std::string name = line.substr(prefix.size());
            const bool named = std::find(listed.begin(), listed.end(), name) != listed.end() ||
                               std::any_of(texts.begin(), texts.end(), [&name](const std::string& t) {
                                   return !t.empty() && name.rfind(t, 0) == 0;
                               });
            EXPECT_TRUE(named) << name << " is looked up but README.md's row does not name it";
        }
    }
    EXPECT_EQ(kindsSeen.size(), 16u) << "the demo has one settings file of each kind";
}

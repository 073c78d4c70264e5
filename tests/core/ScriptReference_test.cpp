// The game maker's scripting reference (demo/SCRIPTING.md) against what the game registers: every global host
// function of a script state and every method of a region object has its row, and no row names something the
// game does not register. The names are read from a live state, as scripts meet them.

#include "support/EngineFixture.h"
#include "support/TestFiles.h"

#include "core/LuaImplForRegion.h"
#include "core/LuaMethodTable.h"
#include "core/ScriptInterface.h"
#include "luaVM/LuaVM.h"

#include <lua.hpp>

#include <set>
#include <sstream>
#include <string>

namespace {

const std::string REFERENCE = TEST_SOURCE_DIR "/../demo/SCRIPTING.md";

// The names in the first column ("| `Name` |") of the table rows under the heading `heading`, up to the next
// heading of the same level.
std::set<std::string> RowNames(const std::string& text, const std::string& heading) {
    std::set<std::string> names;
    std::istringstream lines(text);
    std::string line;
    bool inside = false;
    while (std::getline(lines, line)) {
        if (line.rfind("## ", 0) == 0) {
            inside = line == "## " + heading;
            continue;
        }
        if (!inside || line.rfind("| `", 0) != 0) continue;
        const std::size_t end = line.find('`', 3);
        if (end != std::string::npos) names.insert(line.substr(3, end - 3));
    }
    return names;
}

// The names of the string keys of the table on top of the stack whose values are functions.
std::set<std::string> FunctionKeys(lua_State* L) {
    std::set<std::string> names;
    lua_pushnil(L);
    while (lua_next(L, -2) != 0) {
        if (lua_type(L, -2) == LUA_TSTRING && lua_isfunction(L, -1)) names.insert(lua_tostring(L, -2));
        lua_pop(L, 1);
    }
    return names;
}

// "a, b, c": the names of `wanted` that `have` lacks.
std::string Missing(const std::set<std::string>& wanted, const std::set<std::string>& have) {
    std::string list;
    for (const std::string& name : wanted)
        if (!have.count(name)) list += (list.empty() ? "" : ", ") + name;
    return list;
}

class ScriptReferenceTest : public RecordingEngineTest {
protected:
    void SetUp() override {
        RecordingEngineTest::SetUp();
        InstallScriptInterface();
    }
    void TearDown() override {
        RemoveScriptInterface();
        RecordingEngineTest::TearDown();
    }
};

TEST_F(ScriptReferenceTest, EveryGlobalHostFunctionHasItsRowAndEveryRowIsRegistered) {
    const std::string text = ReadFile(REFERENCE);
    ASSERT_FALSE(text.empty()) << REFERENCE;
    const std::set<std::string> documented = RowNames(text, "Global host functions");

    // A data file's state opens no library: every function among its globals is one the game registered.
    const std::unique_ptr<LuaVM> vm = LuaVM::CreateDataReader();
    lua_State* L = vm->GetState();
    ASSERT_NE(L, nullptr);
    lua_pushvalue(L, LUA_GLOBALSINDEX);
    const std::set<std::string> registered = FunctionKeys(L);
    lua_pop(L, 1);
    ASSERT_GT(registered.size(), 2u) << "the host functions are registered";

    EXPECT_EQ(Missing(registered, documented), "") << "registered but not in " << REFERENCE;
    EXPECT_EQ(Missing(documented, registered), "") << "in " << REFERENCE << " but not registered";
}

TEST_F(ScriptReferenceTest, EveryRegionMethodHasItsRowAndEveryRowIsAMethod) {
    const std::string text = ReadFile(REFERENCE);
    ASSERT_FALSE(text.empty()) << REFERENCE;
    const std::set<std::string> documented = RowNames(text, "Region methods");

    // The region object a scene's event receives.
    const std::unique_ptr<LuaVM> vm = LuaVM::CreateDataReader();
    lua_State* L = vm->GetState();
    LuaImplForRegion binding;
    binding.BuildMethodTable(L);
    binding.PushScriptObject(L);
    ASSERT_TRUE(lua_istable(L, -1));
    const std::set<std::string> methods = FunctionKeys(L);
    lua_pop(L, 1);
    ASSERT_FALSE(methods.empty());

    EXPECT_EQ(Missing(methods, documented), "") << "region methods not in " << REFERENCE;
    EXPECT_EQ(Missing(documented, methods), "") << "in " << REFERENCE << " but not region methods";
}

// The reader of the reference finds the rows of its own section only: a name in another section's table does not
// count for this one.
TEST(ScriptReferenceRows, RowsAreReadFromTheirOwnSectionOnly) {
    const std::string text = "## Global host functions\n\n| function | a |\n|---|---|\n| `One` | x |\n"
                             "text with `Two` in it\n## Region methods\n| `Three` | - |\n### A sub-heading\n"
                             "| `Four` | - |\n";
    EXPECT_EQ(RowNames(text, "Global host functions"), (std::set<std::string>{"One"}));
    EXPECT_EQ(RowNames(text, "Region methods"), (std::set<std::string>{"Three", "Four"}));
    EXPECT_EQ(RowNames(text, "Absent"), std::set<std::string>{});
}

} // namespace

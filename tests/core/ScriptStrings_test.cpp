/*
 * Checks that CollectScriptStrings gathers every string value among the globals of a Lua state and
 * its nested tables, each once. Keys, numbers and booleans are skipped, and the stack is left as
 * it was found. The second test checks three limits: cycles add nothing again, a name 101 tables
 * deep is past the depth bound, and a flood of 10000 strings is cut at the cap. A null state gives
 * an empty result.
 */
#include "core/ScriptStrings.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <algorithm>

namespace {

class ScriptStringsTest : public ::testing::Test {
protected:
    void SetUp() override { state = luaL_newstate(); }
    void TearDown() override { lua_close(state); }
    void Run(const char* script) { ASSERT_EQ(luaL_dostring(state, script), 0) << lua_tostring(state, -1); }
    lua_State* state = nullptr;
};

TEST_F(ScriptStringsTest, FindsStringValuesInNestedTablesOnceEach) {
    Run(R"(
        Menu = { back = "Book", pages = { { picture = "Guide/Back", zoom = 2 }, { picture = "Book" } },
                 [7] = "seven", flag = true }
        Top = "Studio"
        Odd = { ["key only"] = 5, n = 12.5 }
    )");
    std::vector<std::string> strings = CollectScriptStrings(state);
    // Sorted because traversal order is not fixed.
    std::sort(strings.begin(), strings.end());
    // "Book" occurs twice but is listed once; the key "key only" and the values true, 5 and 12.5
    // are left out.
    EXPECT_EQ(strings, (std::vector<std::string>{"Book", "Guide/Back", "Studio", "seven"}));
    EXPECT_EQ(lua_gettop(state), 0) << "the stack is left as it was";
}

TEST_F(ScriptStringsTest, CyclesDeepNestingAndFloodsStayBounded) {
    Run(R"(
        Loop = { name = "loop" }
        Loop.self = Loop
        Loop.other = { back = Loop }
        local deep = { name = "deep" }
        for i = 1, 100 do deep = { inner = deep } end
        Deep = deep
        Flood = {}
        for i = 1, 10000 do Flood[i] = "pic" .. i end
    )");
    const std::vector<std::string> strings = CollectScriptStrings(state);
    EXPECT_EQ(strings.size(), SCRIPT_STRINGS_MAX_COUNT);
    EXPECT_EQ(std::count(strings.begin(), strings.end(), "deep"), 0) << "past the depth bound";
    // Zero if the flood fills the cap first; the cycle back to Loop must not add it twice.
    EXPECT_LE(std::count(strings.begin(), strings.end(), "loop"), 1);
    EXPECT_TRUE(CollectScriptStrings(nullptr).empty());
}

} // namespace

/*
 * Checks that CollectPictureNames walks the globals of a fresh Lua state and any tables nested
 * under them, and returns each string value naming a picture once, in any order. Extensions match
 * whatever their case, and the Lua stack is left as it was found. The second test builds a cycle,
 * a chain nested 101 deep and a flood of 5000 names, and expects the cap to hold, the deep name to
 * be dropped and a null state to give nothing.
 */
#include "core/ScriptPictureNames.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <lua.hpp>

namespace {

class ScriptPictureNamesTest : public ::testing::Test {
protected:
    void SetUp() override { state = luaL_newstate(); }
    void TearDown() override { lua_close(state); }
    // A failed script stops the test and prints Lua's error message from the stack top.
    void Run(const char* script) { ASSERT_EQ(luaL_dostring(state, script), 0) << lua_tostring(state, -1); }
    lua_State* state = nullptr;
};

TEST_F(ScriptPictureNamesTest, FindsPictureFilesInNestedTablesOnceEach) {
    Run(R"(
        Menu = { back = "data/gui/Book.png", pages = { { picture = "data/scenes/Back.JPG", text = "page.png.txt" },
                 { picture = "data/gui/Book.png", zoom = 2 } }, sound = "click.ogg", [7] = "x.jpeg" }
        Top = "data/gui/Studio.png"
        Odd = { [".png"] = 5, [3] = ".png", n = 12.5 }
    )");
    std::vector<std::string> names = CollectPictureNames(state);
    // Sorted because the order of table traversal is not fixed.
    std::sort(names.begin(), names.end());
    // Book.png is found twice but listed once; the key ".png", the bare value ".png",
    // "page.png.txt" and "click.ogg" are not names.
    EXPECT_EQ(names, (std::vector<std::string>{"data/gui/Book.png", "data/gui/Studio.png", "data/scenes/Back.JPG",
                                               "x.jpeg"}));
    EXPECT_EQ(lua_gettop(state), 0) << "the stack is left as it was";
}

TEST_F(ScriptPictureNamesTest, CyclesDeepNestingAndFloodsStayBounded) {
    Run(R"(
        Loop = { name = "loop.png" }
        Loop.self = Loop
        Loop.other = { back = Loop }
        local deep = { name = "deep.png" }
        for i = 1, 100 do deep = { inner = deep } end
        Deep = deep
        Flood = {}
        for i = 1, 5000 do Flood[i] = "pic" .. i .. ".png" end
    )");
    const std::vector<std::string> names = CollectPictureNames(state);
    // The 5000 flood names exceed the cap, so the result is exactly the cap.
    EXPECT_EQ(names.size(), PICTURE_NAMES_MAX_NAMES);
    EXPECT_EQ(std::count(names.begin(), names.end(), "deep.png"), 0) << "past the depth bound";
    // Zero if the cap fills first, but the cycle must never yield it twice.
    EXPECT_LE(std::count(names.begin(), names.end(), "loop.png"), 1);
    EXPECT_TRUE(CollectPictureNames(nullptr).empty());
}

} // namespace

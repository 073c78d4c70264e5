#include "luaVM/LuaValuesKept.h"
#include "luaVM/LuaVM.h"

#include <gtest/gtest.h>

#include <lua.hpp>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

std::unique_ptr<LuaVM> Ran(const std::string& text) {
    auto vm = LuaVM::CreatePlayerFileReader();
    std::string error;
    EXPECT_TRUE(vm->RunString(text, "=test", &error)) << error;
    return vm;
}

std::vector<std::string> Lost(const std::string& held, const std::string& written) {
    const auto heldVm = Ran(held);
    const auto writtenVm = Ran(written);
    const LuaValuesLost lost = FindLuaValuesLost(heldVm->GetState(), writtenVm->GetState());
    EXPECT_EQ(lua_gettop(heldVm->GetState()), 0);
    EXPECT_EQ(lua_gettop(writtenVm->GetState()), 0);
    // The written text as such gives the same answer.
    EXPECT_EQ(FindLuaValuesLost(heldVm->GetState(), written).named, lost.named);
    return lost.named;
}

} // namespace

// Every value the first file holds must be in the second with its type and value; the second may hold more.
TEST(LuaValuesKept, NamesEachValueNotWrittenBackAsItWas) {
    const struct {
        const char* what;
        std::string held;
        std::string written;
        std::vector<std::string> lost;
    } cases[] = {
        {"the same values", "a = 1 b = 'x' c = { 1, { k = true } }", "c = { 1, { k = true } } b = 'x' a = 1", {}},
        {"more written than held", "a = 1 t = { 1 }", "a = 1 b = 2 t = { 1, 2, x = 3 }", {}},
        {"nothing held", "", "a = 1", {}},
        {"equal numbers written otherwise", "a = 0x10 b = 1e2 c = -0", "a = 16 b = 100 c = 0", {}},
        {"a fraction", "guiAge = 2.5", "guiAge = 2", {"guiAge holds the number 2.5, written back as the number 2"}},
        {"huge", "guiAge = 1e300", "guiAge = 2147483647",
         {"guiAge holds the number 1e+300, written back as the number 2147483647"}},
        {"infinite", "guiAge = -1/0", "guiAge = -2147483648",
         {"guiAge holds the number -inf, written back as the number -2147483648"}},
        {"not a number", "guiAge = 0/0", "guiAge = 0", {"guiAge holds the number nan, written back as the number 0"}},
        {"a number as text", "currentScene = 5", "currentScene = '5'",
         {"currentScene holds the number 5, written back as the text \"5\""}},
        {"a text as number", "guiAge = '3'", "guiAge = 3",
         {"guiAge holds the text \"3\", written back as the number 3"}},
        {"a text cut at a zero byte", "currentScene = 'a\\0b'", "currentScene = 'a'",
         {"currentScene holds the text \"a\\000b\", written back as the text \"a\""}},
        {"a key that differs past a zero byte", "m = { ['Demo.Lamp\\0lit'] = 'on' }", "m = { ['Demo.Lamp'] = 'on' }",
         {"m['Demo.Lamp\\000lit'] holds the text \"on\", not written back"}},
        {"a global left out", "settings = { } musicTrack = 'harbour'", "settings = { }",
         {"musicTrack holds the text \"harbour\", not written back"}},
        {"a nested value", "s = { Players = { { name = 'Kim' } } }", "s = { Players = { { name = 'Ki' } } }",
         {"s.Players[1].name holds the text \"Kim\", written back as the text \"Ki\""}},
        {"a table written as a value", "t = { {} }", "t = { '' }",
         {"t[1] holds a table, written back as the text \"\""}},
        {"keys of other kinds", "t = { [true] = 1, [1.5] = 2, ['a b'] = 3 }", "t = {}",
         {"t[true] holds the number 1, not written back", "t[1.5] holds the number 2, not written back",
          "t['a b'] holds the number 3, not written back"}},
        {"a key that is a table", "t = { [{}] = 1 }", "t = {}", {"t[a table] holds the number 1, not written back"}},
        {"a function", "f = function() end", "", {"f holds a function, not written back"}},
        {"a long key", "m = { ['" + std::string(100, 'x') + "'] = 1 }", "m = {}",
         {"m['" + std::string(40, 'x') + "...'] holds the number 1, not written back"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> lost = Lost(c.held, c.written);
        std::vector<std::string> expected = c.lost;
        // The walk of a table meets its keys in no fixed order.
        std::sort(lost.begin(), lost.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(lost, expected);
    }
}

// Whatever the held file holds, the comparison follows the written file's tables only, names at most
// MAX_NAMED_LOST_VALUES values and then says there were more; long names are cut.
TEST(LuaValuesKept, IsBoundedByTheWrittenFile) {
    // A table that holds itself, deeper than any written file, and a table of many keys met from many places.
    const std::string held = "t = {} t.t = t t[1] = t "
                             "big = {} for i = 1, 20000 do big['k' .. i] = i end "
                             "list = {} for i = 1, 1000 do list[i] = big end";
    const std::string written = "t = { t = { t = { t = {} } } } list = { {}, {} }";
    const auto heldVm = Ran(held);
    const auto writtenVm = Ran(written);
    const LuaValuesLost lost = FindLuaValuesLost(heldVm->GetState(), writtenVm->GetState());
    EXPECT_EQ(lost.named.size(), LuaValuesLost::MAX_NAMED_LOST_VALUES);
    EXPECT_TRUE(lost.more);
    EXPECT_EQ(lost.Joined().substr(lost.Joined().size() - 10), "; and more");
    EXPECT_EQ(lua_gettop(heldVm->GetState()), 0);
    EXPECT_EQ(lua_gettop(writtenVm->GetState()), 0);
}

// A written text that does not run back keeps nothing, and says why.
TEST(LuaValuesKept, AWrittenTextThatDoesNotRunKeepsNothing) {
    const auto heldVm = Ran("a = 1");
    const LuaValuesLost lost = FindLuaValuesLost(heldVm->GetState(), std::string("a = "));
    ASSERT_EQ(lost.named.size(), 1u);
    EXPECT_EQ(lost.named[0].rfind("what would be written back does not read: ", 0), 0u) << lost.named[0];
}

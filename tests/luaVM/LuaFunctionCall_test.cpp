/*
 * Tests LuaFunctionCall, which calls a named global Lua function with pushed arguments and a
 * chosen result count, along with the error log behind it and LuaStackGuard. The fixture loads a
 * script named "events" with handlers that fail, throw a table, or return various values. The
 * tests check several things. Failed and successful calls alike leave the stack depth unchanged
 * once the call object is gone. Each distinct error is logged once per script run, up to a bound,
 * with long messages cut. Results and errors are read back correctly, and the guard both logs and
 * restores the depth it recorded.
 */
#include "luaVM/LuaVM.h"

#include "support/EngineFixture.h"

#include <lua.hpp>

namespace {

class LuaFunctionCallTest : public RecordingEngineTest {
protected:
    void SetUp() override {
        RecordingEngineTest::SetUp();
        std::string error;
        // The chunk is named "events", which becomes the script name in the logged lines.
        ASSERT_TRUE(vm.RunString("function Fails(a) error('bad ' .. tostring(a)) end\n"
                                 "function ReturnsOne() return 1 end\n"
                                 "function ReturnsTrue() return true end\n"
                                 "function ReturnsNothing() end\n"
                                 "function Echo(...) return ... end\n"
                                 "function Sum(t, s, n) return (t.k == 'v') and (s .. n) end\n"
                                 "function ThrowsTable() error({}) end\n",
                                 "events", &error))
            << error;
    }
    LuaVM vm{true};
};

TEST_F(LuaFunctionCallTest, FailingEventsNeverGrowTheStack) {
    lua_State* L = vm.GetState();
    const int depth = lua_gettop(L);
    // Any slot left per call would accumulate over 10000 calls, and the depth check below would
    // show it.
    for (int i = 0; i < 10000; ++i) {
        // Odd turns call a handler that raises and even turns call a name the script lacks. Both
        // must fail and give an error text.
        LuaFunctionCall call(L, i % 2 ? "Fails" : "NoSuchFunction");
        call.PushString("x");
        call.SetResultCount(1);
        ASSERT_FALSE(call.Call());
        ASSERT_TRUE(call.Failed());
        ASSERT_NE(call.GetError(), nullptr);
    }
    EXPECT_EQ(lua_gettop(L), depth);
    for (int i = 0; i < 10000; ++i) {
        LuaFunctionCall call(L, "Echo");
        call.PushNumber(i);
        call.PushBoolean(true);
        // Echo returns both arguments. Those results go when the call object is destroyed at the
        // end of each turn, as the depth check shows.
        call.SetResultCount(2);
        ASSERT_TRUE(call.Call());
    }
    EXPECT_EQ(lua_gettop(L), depth);
    // The function that fails is told once for its message; a function the script does not have is no fault.
    const std::vector<std::string> expected = {
        "Lua error in script events: [string \"events\"]:1: bad x, in the event handler Fails"};
    EXPECT_EQ(engine->LogLines(), expected);
}

// Each script run into the state starts a fresh account (a scene change runs the next scene's script); the
// account is bounded, and what cannot be shown as text is still told.
TEST_F(LuaFunctionCallTest, ErrorsAreToldOncePerScriptRunWithinABound) {
    lua_State* L = vm.GetState();
    const auto fail = [L](const char* name, const std::string& argument) {
        LuaFunctionCall call(L, name);
        call.PushString(argument);
        EXPECT_FALSE(call.Call());
    };
    fail("Fails", "x");
    fail("Fails", "y");
    // The repeated "bad x" is not logged again. ThrowsTable's error value is a table, so it is
    // told as "(error object is not a string)".
    fail("Fails", "x");
    fail("ThrowsTable", "");
    std::string error;
    // A chunk name starting with '=' is used as written, so later lines name "next scene". The run
    // also resets the account, so "bad x" is logged again. Its position still reads "events",
    // since Fails was defined there.
    ASSERT_TRUE(vm.RunString("function Other() error('other', 0) end", "=next scene", &error)) << error;
    fail("Fails", "x");
    // error with level 0 adds no position, so the message is just "other".
    fail("Other", "");
    const std::vector<std::string> expected = {
        "Lua error in script events: [string \"events\"]:1: bad x, in the event handler Fails",
        "Lua error in script events: [string \"events\"]:1: bad y, in the event handler Fails",
        "Lua error in script events: (error object is not a string), in the event handler ThrowsTable",
        "Lua error in script next scene: [string \"events\"]:1: bad x, in the event handler Fails",
        "Lua error in script next scene: other, in the event handler Other",
    };
    EXPECT_EQ(engine->LogLines(), expected);

    // A handler whose message changes every time writes at most the bound, then one line that says so; a long
    // message is cut.
    engine->ClearLog();
    // The account for "next scene" already holds two messages. That leaves 64 − 2 = 62 new
    // distinct ones to be logged, plus one line saying the rest are dropped: 63 lines.
    for (std::size_t i = 0; i < 3 * LuaErrorLog::MAX_REPORTED; ++i) fail("Fails", std::to_string(i));
    ASSERT_EQ(engine->LogLines().size(), LuaErrorLog::MAX_REPORTED - 2 + 1);
    EXPECT_EQ(engine->LogLines().back(),
              "More than 64 different script errors in next scene: the rest are not logged");
    // A new script run starts a fresh account, so the long message below is logged rather than
    // dropped by the bound.
    ASSERT_TRUE(vm.RunString("", "=third", &error)) << error;
    engine->ClearLog();
    fail("Fails", std::string(100000, 'z'));
    ASSERT_EQ(engine->LogLines().size(), 1u);
    // The message is cut to MAX_MESSAGE_BYTES. The 200 extra bytes allow for the prefix and the
    // handler suffix.
    EXPECT_LT(engine->LogLines()[0].size(), LuaErrorLog::MAX_MESSAGE_BYTES + 200);
    EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(LuaFunctionCallTest, ErrorTextIsKept) {
    LuaFunctionCall call(vm.GetState(), "Fails");
    call.PushString("argument");
    EXPECT_FALSE(call.Call());
    ASSERT_NE(call.GetError(), nullptr);
    EXPECT_NE(std::string(call.GetError()).find("bad argument"), std::string::npos) << call.GetError();

    LuaFunctionCall table(vm.GetState(), "ThrowsTable");
    EXPECT_FALSE(table.Call());
    EXPECT_TRUE(table.Failed());
    // Failed is true, but GetError is null because the error value was a table.
    EXPECT_EQ(table.GetError(), nullptr); // an error value that is not text leaves no text

    LuaFunctionCall once(vm.GetState(), "ReturnsNothing");
    EXPECT_TRUE(once.Call());
    EXPECT_EQ(once.GetError(), nullptr);
    // A LuaFunctionCall calls only once; a second Call returns false.
    EXPECT_FALSE(once.Call()); // one call per object
}

TEST_F(LuaFunctionCallTest, PopBooleanReadsOnlyRealBooleans) {
    struct {
        const char* function;
        int resultCount;
        bool expected;
    } cases[] = {
        {"ReturnsTrue", 1, true}, {"ReturnsOne", 1, false}, {"ReturnsNothing", 1, false}, {"ReturnsTrue", 0, false},
    };
    for (const auto& c : cases) {
        const int depth = lua_gettop(vm.GetState());
        {
            LuaFunctionCall call(vm.GetState(), c.function);
            call.SetResultCount(c.resultCount);
            ASSERT_TRUE(call.Call()) << c.function;
            // `out` starts opposite to the expected value, so a PopBoolean that skipped writing
            // would fail the check.
            bool out = !c.expected;
            call.PopBoolean(out);
            EXPECT_EQ(out, c.expected) << c.function << " " << c.resultCount;
            call.PopBoolean(out); // nothing left to pop: false, and the stack stays sound
            EXPECT_FALSE(out);
        }
        // The depth is compared only after the call object is destroyed.
        EXPECT_EQ(lua_gettop(vm.GetState()), depth);
    }
}

TEST_F(LuaFunctionCallTest, ArgumentsOfEveryKindReachTheScript) {
    lua_State* L = vm.GetState();
    LuaFunctionCall call(L, "Sum");
    // A value the caller pushed itself counts as an argument once told.
    lua_createtable(L, 0, 2);
    lua_pushstring(L, "v");
    lua_setfield(L, -2, "k");
    // The table pushed with the plain Lua API counts as the first argument only after
    // ArgumentPushed.
    call.ArgumentPushed();
    // The string is pushed with its length, so the zero byte reaches the script.
    call.PushString(std::string("a\0b", 3));
    call.PushNumber(7);
    call.SetResultCount(1);
    ASSERT_TRUE(call.Call());
    std::size_t length = 0;
    // Sum sees t.k == 'v' and returns "a\0b" .. 7, which is "a\0b7", four bytes read with their
    // length.
    const char* text = lua_tolstring(L, call.GetResultIndex(), &length);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(std::string(text, length), std::string("a\0b7", 4));
}

TEST_F(LuaFunctionCallTest, StackGuardLogsAndRestoresTheDepth) {
    lua_State* L = vm.GetState();
    const int depth = lua_gettop(L);
    {
        // On leaving the scope, the guard compares the depth with the one it recorded. Here two
        // extra values make it log and set the top back to `depth`.
        LuaStackGuard guard(L, "LuaVM.h", 77);
        lua_pushnil(L);
        lua_pushnil(L);
    }
    EXPECT_TRUE(Logged("Lua stack corrupted! File [LuaVM.h] line[77]"));
    EXPECT_EQ(lua_gettop(L), depth);
    lua_pushnil(L);
    lua_pushnil(L);
    {
        LuaStackGuard guard(L, "LuaVM.h", 78);
        // Popping below the recorded depth is logged too. The top is set back to depth + 2, which
        // fills the two slots again.
        lua_pop(L, 2);
    }
    EXPECT_TRUE(Logged("Lua stack corrupted! File [LuaVM.h] line[78]"));
    EXPECT_EQ(lua_gettop(L), depth + 2);
    // Drops the two slots the guard restored, so the last check starts clean.
    lua_settop(L, depth);
    engine->ClearLog();
    {
        LuaStackGuard guard(L, "LuaVM.h", 79);
        // A balanced push and pop leaves the depth as recorded, so nothing is logged.
        lua_pushnil(L);
        lua_pop(L, 1);
    }
    EXPECT_TRUE(engine->LogLines().empty());
}

} // namespace

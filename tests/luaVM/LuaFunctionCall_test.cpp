#include "luaVM/LuaVM.h"

#include "support/EngineFixture.h"

#include <lua.hpp>

namespace {

class LuaFunctionCallTest : public RecordingEngineTest {
protected:
    void SetUp() override {
        RecordingEngineTest::SetUp();
        std::string error;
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
    for (int i = 0; i < 10000; ++i) {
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
        call.SetResultCount(2);
        ASSERT_TRUE(call.Call());
    }
    EXPECT_EQ(lua_gettop(L), depth);
    EXPECT_TRUE(engine->LogLines().empty()); // event errors are neither logged nor shown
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
    EXPECT_EQ(table.GetError(), nullptr); // an error value that is not text leaves no text

    LuaFunctionCall once(vm.GetState(), "ReturnsNothing");
    EXPECT_TRUE(once.Call());
    EXPECT_EQ(once.GetError(), nullptr);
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
            bool out = !c.expected;
            call.PopBoolean(out);
            EXPECT_EQ(out, c.expected) << c.function << " " << c.resultCount;
            call.PopBoolean(out); // nothing left to pop: false, and the stack stays sound
            EXPECT_FALSE(out);
        }
        EXPECT_EQ(lua_gettop(vm.GetState()), depth);
    }
}

TEST_F(LuaFunctionCallTest, ArgumentsOfEveryKindReachTheScript) {
    lua_State* L = vm.GetState();
    LuaFunctionCall call(L, "Sum");
    call.PushStringMap({{"k", "v"}, {"other", "w"}});
    call.PushString(std::string("a\0b", 3));
    call.PushNumber(7);
    call.SetResultCount(1);
    ASSERT_TRUE(call.Call());
    std::size_t length = 0;
    const char* text = lua_tolstring(L, call.GetResultIndex(), &length);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(std::string(text, length), std::string("a\0b7", 4));
}

TEST_F(LuaFunctionCallTest, StackGuardLogsAndRestoresTheDepth) {
    lua_State* L = vm.GetState();
    const int depth = lua_gettop(L);
    {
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
        lua_pop(L, 2);
    }
    EXPECT_TRUE(Logged("Lua stack corrupted! File [LuaVM.h] line[78]"));
    EXPECT_EQ(lua_gettop(L), depth + 2);
    lua_settop(L, depth);
    engine->ClearLog();
    {
        LuaStackGuard guard(L, "LuaVM.h", 79);
        lua_pushnil(L);
        lua_pop(L, 1);
    }
    EXPECT_TRUE(engine->LogLines().empty());
}

} // namespace

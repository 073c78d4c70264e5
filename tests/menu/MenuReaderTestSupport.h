#pragma once
// The fixture of the menu reader tests: a script state without the standard libraries in which descriptions are
// run, and a read of a global through a menu reader that checks the script stack is left as it was.

#include "luaVM/LuaReaders.h"
#include "luaVM/LuaVM.h"
#include "tests/menu/DialogTestSupport.h"

#include <memory>
#include <string>

class MenuReaderTest : public DialogMenuTest {
protected:
    using Reader = std::unique_ptr<menu::IMenu> (*)(lua_State*);

    void SetUp() override {
        DialogMenuTest::SetUp();
        vm = std::make_unique<LuaVM>(false);
        L = vm->GetState();
    }
    void TearDown() override {
        for (const auto& line : engine->LogLines()) EXPECT_EQ(line.find("Lua stack corrupted"), std::string::npos);
        vm.reset();
        DialogMenuTest::TearDown();
    }
    void RunLua(const std::string& text) {
        std::string error;
        ASSERT_TRUE(vm->RunString(text, "test", &error)) << error;
    }
    // Reads the global `name` with `reader`, checking that the stack is left as it was.
    std::unique_ptr<menu::IMenu> Read(const char* name, Reader reader) {
        const int top = LuaGetTop(L);
        std::unique_ptr<menu::IMenu> out;
        GetLuaField(L, 0, name, out, [reader](lua_State* state, std::unique_ptr<menu::IMenu>& menu) {
            menu = reader(state);
            return menu != nullptr;
        });
        EXPECT_EQ(LuaGetTop(L), top);
        return out;
    }

    std::unique_ptr<LuaVM> vm;
    lua_State* L = nullptr;
};

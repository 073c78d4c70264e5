/*
 * Checks the Lua readers that build the exit-game, delete-player and message-box menus from a
 * table. Each test runs Lua in the fixture's state, and Read then takes a global by name and
 * passes it to one reader, which returns a menu or null. Reading only builds the widgets from the
 * values. Placing them at the menu position waits for Install, which initialises the menu. A
 * reader gives null for a non-table, or for any required key that is missing or has the wrong
 * type.
 */
#include "menu/MenuReaders.h"

#include "menu/DeletePlayer.h"
#include "menu/ExitGame.h"
#include "menu/MessageBoxA.h"
#include "tests/menu/MenuReaderTestSupport.h"

namespace {

using MenuReadersTest = MenuReaderTest;

// The demo script has to yield all three menus. The message box, which has no cancel button, has
// two items; the other two menus have three each.
TEST_F(MenuReadersTest, TheDemoDescriptionsMakeTheThreeMenus) {
    std::string error;
    ASSERT_TRUE(vm->RunFile(TEST_SOURCE_DIR "/../demo/data/gui/gui.lua", &error)) << error;
    auto box = Read("MenuMessageBox", menu::LuaToMenuMessageBox);
    auto exitMenu = Read("MenuExitGame", menu::LuaToMenuExitGame);
    auto deleteMenu = Read("MenuDeletePlayer", menu::LuaToMenuDeletePlayer);
    ASSERT_NE(dynamic_cast<menu::MessageBoxA*>(box.get()), nullptr);
    ASSERT_NE(dynamic_cast<menu::ExitGame*>(exitMenu.get()), nullptr);
    ASSERT_NE(dynamic_cast<menu::DeletePlayer*>(deleteMenu.get()), nullptr);
    EXPECT_EQ(box->GetId(), MenuId::MESSAGE_BOX);
    EXPECT_EQ(exitMenu->GetId(), MenuId::EXIT_GAME);
    EXPECT_EQ(deleteMenu->GetId(), MenuId::DELETE_PLAYER);
    EXPECT_EQ(box->Items().size(), 2u);
    EXPECT_EQ(exitMenu->Items().size(), 3u);
    EXPECT_EQ(deleteMenu->Items().size(), 3u);
}

TEST_F(MenuReadersTest, ValuesReachTheMenuAndWidgetsAreOnlyBuilt) {
    // C describes an exit-game dialog with both buttons. M reuses C's background and has only an
    // ok button, which is all a message box reads.
    RunLua("local function b(x, y) return { inActiveName = 'normal', activeName = 'hover', pos = {x, y},\n"
        "                                  size = {40, 20}, pulsed = false } end\n"
        "C = { back = { pictureName = 'normal', pos = {0, 0} }, okB = b(-60, 70), cancelB = b(60, 70),\n"
        "      pos = {512, 384}, textPos = {0, -40}, color = {0, 0, 1, 1}, width = 200, textSize = 26 }\n"
        "M = { back = C.back, okB = b(-60, 70), pos = {512, 384}, textPos = {0, -40}, color = {1, 0, 0, 1},\n"
        "      width = 200, textSize = 26 }");
    auto exitMenu = Read("C", menu::LuaToMenuExitGame);
    ASSERT_NE(exitMenu, nullptr);
    auto* dialog = static_cast<menu::ExitGame*>(exitMenu.get());
    // A freshly read dialog keeps the text position exactly as read, with no menu position added
    // yet.
    EXPECT_EQ(dialog->GetTextPos(), TEXT_POS) << "relative until Init";
    EXPECT_FLOAT_EQ(dialog->GetBoxWidth(), BOX_WIDTH);

    // Installed and initialised, it draws as the same menu built by hand would.
    Install(std::move(exitMenu));
    // Initialisation offsets the text by the menu position, so the text is drawn at POSITION +
    // TEXT_POS.
    EXPECT_EQ(dialog->GetTextPos(), POSITION + TEXT_POS);
    const auto expected = ExpectedText(dialog->GetText(), POSITION + TEXT_POS, ColorRGB(0, 0, 1, 1).GetHWColor());
    const auto drawn = Drawn([&] { dialog->Render(); });
    // The dialog's three widgets are drawn before the text quads, so only the quads after the
    // first three are compared with the hand-built text.
    ASSERT_EQ(drawn.size(), 3 + expected.size());
    EXPECT_TRUE(SameQuads({drawn.begin() + 3, drawn.end()}, expected));

    auto box = Read("M", menu::LuaToMenuMessageBox);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(static_cast<menu::MessageBoxA*>(box.get())->GetTextPos(), TEXT_POS);
}

TEST_F(MenuReadersTest, AMissingOrMistypedKeyOrANonTableMakesNoMenu) {
    RunLua("local function b() return { inActiveName = 'n', activeName = 'h', pos = {0, 0}, size = {1, 1},\n"
        "                            pulsed = false } end\n"
        "function full() return { back = { pictureName = 'p', pos = {0, 0} }, okB = b(), cancelB = b(),\n"
        "    pos = {1, 2}, textPos = {3, 4}, color = {1, 1, 1, 1}, width = 100, textSize = 20 } end\n"
        "N = 'not a table'");
    const Reader readers[] = {menu::LuaToMenuExitGame, menu::LuaToMenuDeletePlayer, menu::LuaToMenuMessageBox};
    // A string where the table should be yields null from every reader.
    for (Reader reader : readers) EXPECT_EQ(Read("N", reader), nullptr);
    // Each required key is tried twice: removed in T, and replaced by a string in W.
    for (const char* key : {"back", "okB", "cancelB", "pos", "textPos", "color", "width", "textSize"}) {
        RunLua(std::string("T = full(); T.") + key + " = nil\n"
            "W = full(); W." + key + " = 'wrong'");
        EXPECT_EQ(Read("T", menu::LuaToMenuExitGame), nullptr) << key;
        EXPECT_EQ(Read("T", menu::LuaToMenuDeletePlayer), nullptr) << key;
        // The message-box reader never reads cancelB, so removing that key is checked only against
        // the other two readers.
        if (std::string(key) != "cancelB") {
            EXPECT_EQ(Read("T", menu::LuaToMenuMessageBox), nullptr) << key;
        }
        EXPECT_EQ(Read("W", menu::LuaToMenuExitGame), nullptr) << key;
    }
    RunLua("T = full(); T.cancelB = nil");
    EXPECT_NE(Read("T", menu::LuaToMenuMessageBox), nullptr) << "the message box has no cancel button";
}

} // namespace

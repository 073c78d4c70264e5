/*
 * Tests the Lua readers that build a Credits, GlobalOptions or InGameOptions menu from a table.
 * The fixture runs Lua source, and Read looks up a global by name and hands it to the reader. A
 * reader gives null when a key it needs is missing or has the wrong type, or when the global is
 * not a table at all. A credit line that does not read is left out rather than failing the whole
 * menu, and values such as the menu position are applied as the menus are built.
 */
#include "menu/CreditsOptionsReaders.h"

#include "gui/CheckBox.h"
#include "gui/CreditsString.h"
#include "gui/Slider.h"
#include "menu/Credits.h"
#include "menu/GlobalOptions.h"
#include "menu/InGameOptions.h"
#include "tests/menu/MenuReaderTestSupport.h"

namespace {

using CreditsOptionsReadersTest = MenuReaderTest;

TEST_F(CreditsOptionsReadersTest, TheDemoDescriptionsMakeTheThreeMenus) {
    std::string error;
    // The demo's own gui description is read here rather than tables written for the test.
    ASSERT_TRUE(vm->RunFile(TEST_SOURCE_DIR "/../demo/data/gui/gui.lua", &error)) << error;
    auto credits = Read("MenuCredits", menu::LuaToMenuCredits);
    auto global = Read("MenuGlobalOptions", menu::LuaToMenuGlobalOptions);
    auto pause = Read("MenuInGameOptions", menu::LuaToMenuInGameOptions);
    ASSERT_NE(dynamic_cast<menu::Credits*>(credits.get()), nullptr);
    ASSERT_NE(dynamic_cast<menu::GlobalOptions*>(global.get()), nullptr);
    ASSERT_NE(dynamic_cast<menu::InGameOptions*>(pause.get()), nullptr);
    EXPECT_EQ(credits->GetId(), MenuId::CREDITS);
    EXPECT_EQ(global->GetId(), MenuId::GLOBAL_OPTIONS);
    EXPECT_EQ(pause->GetId(), MenuId::IN_GAME_OPTIONS);
    // The background, the title and OK, then the title line, six lines that roll and the last line that stays.
    EXPECT_EQ(credits->Items().size(), 3u + 8u);
    // These counts match the entries the readers take: picture, OK, two check boxes and two
    // sliders for the options page; a back picture and three buttons for the pause page.
    EXPECT_EQ(global->Items().size(), 6u);
    EXPECT_EQ(pause->Items().size(), 4u);
}

TEST_F(CreditsOptionsReadersTest, ValuesReachTheMenus) {
    // b builds a button table. 'Broken' gives its size as a string, so that credit line cannot be
    // read, and the third id is 36 characters long.
    RunLua("local function b(x, y) return { inActiveName = 'normal', activeName = 'hover', pos = {x, y},\n"
           "                                  size = {40, 20}, pulsed = false } end\n"
           "local pic = { pictureName = 'normal', pos = {0, 0} }\n"
           "C = { stringSettings = {\n"
           "        { id = 'Hello', size = 20, bPos = {0, 100}, ePos = {0, -100}, color = {1, 1, 1, 1},\n"
           "          delay = 1, allTime = 3 },\n"
           "        { id = 'Broken', size = 'big' },\n"
           "        { id = 'ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789', size = 20, bPos = {5, 6}, ePos = {7, 8},\n"
           "          color = {1, 1, 1, 1}, delay = 0, allTime = 1 } },\n"
           "      backPicture = pic, menuName = pic, pos = {512, 384}, buttonOk = b(0, 160) }\n"
           "G = { picture = pic, buttonOk = b(0, 160),\n"
           "      fullscreen = { emptyName = 'normal', pressedName = 'hover', pos = {-120, -120} },\n"
           "      cursor = { emptyName = 'normal', pressedName = 'hover', pos = {-120, -60} },\n"
           "      music = { fillName = 'normal', sliderName = 'knob', pos = {0, 10}, size = {200, 10} },\n"
           "      effect = { fillName = 'normal', sliderName = 'knob', pos = {0, 70}, size = {200, 10} },\n"
           "      pos = {100, 50} }\n"
           "P = { back = pic, continueB = b(-100, 20), optionsB = b(0, 20), exitB = b(100, 20), pos = {1, 2} }\n");
    auto credits = Read("C", menu::LuaToMenuCredits);
    ASSERT_NE(credits, nullptr);
    // Three widgets plus the two lines that read give 5.
    ASSERT_EQ(credits->Items().size(), 5u) << "the line that does not read is left out";
    auto* first = dynamic_cast<gui::CreditsString*>(credits->Items()[3].get());
    auto* second = dynamic_cast<gui::CreditsString*>(credits->Items()[4].get());
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->GetKey(), L"Hello");
    // bPos (0, 100) plus the menu pos (512, 384) gives (512, 484).
    EXPECT_EQ(first->GetStart(), Vector2(512, 484)) << "moved by pos at construction";
    // The 36-character id is cut to its first 31 characters: the 26 letters and the digits 0 to 4.
    EXPECT_EQ(second->GetKey(), L"ABCDEFGHIJKLMNOPQRSTUVWXYZ01234");

    auto global = Read("G", menu::LuaToMenuGlobalOptions);
    ASSERT_NE(global, nullptr);
    auto* options = static_cast<menu::GlobalOptions*>(global.get());
    EXPECT_EQ(options->GetPosition(), Vector2(100, 50));
    // The check box keeps its own pos after reading, because the menu position is applied to it
    // only in Init.
    EXPECT_EQ(options->GetFullscreenBox()->GetPosition(), Vector2(-120, -120)) << "moved only in Init";

    auto pause = Read("P", menu::LuaToMenuInGameOptions);
    ASSERT_NE(pause, nullptr);
    EXPECT_EQ(static_cast<menu::InGameOptions*>(pause.get())->GetPosition(), Vector2(1, 2));
}

// C1 lacks stringSettings, C2 has pos as a string, G1 gives plain pictures where check boxes and
// sliders are wanted, P1 lacks exitB, and N is a number, which every reader must refuse.
TEST_F(CreditsOptionsReadersTest, MissingOrWrongKeysMakeNoMenu) {
    RunLua("local function b(x, y) return { inActiveName = 'normal', activeName = 'hover', pos = {x, y},\n"
           "                                  size = {40, 20}, pulsed = false } end\n"
           "local pic = { pictureName = 'normal', pos = {0, 0} }\n"
           "C1 = { backPicture = pic, menuName = pic, pos = {0, 0}, buttonOk = b(0, 0) }\n"
           "C2 = { stringSettings = {}, backPicture = pic, menuName = pic, pos = 'here', buttonOk = b(0, 0) }\n"
           "G1 = { picture = pic, buttonOk = b(0, 0), fullscreen = pic, cursor = pic,\n"
           "       music = pic, effect = pic, pos = {0, 0} }\n"
           "P1 = { back = pic, continueB = b(0, 0), optionsB = b(0, 0), pos = {0, 0} }\n"
           "N = 5\n");
    EXPECT_EQ(Read("C1", menu::LuaToMenuCredits), nullptr);
    EXPECT_EQ(Read("C2", menu::LuaToMenuCredits), nullptr);
    EXPECT_EQ(Read("G1", menu::LuaToMenuGlobalOptions), nullptr);
    EXPECT_EQ(Read("P1", menu::LuaToMenuInGameOptions), nullptr);
    EXPECT_EQ(Read("N", menu::LuaToMenuCredits), nullptr);
    EXPECT_EQ(Read("N", menu::LuaToMenuGlobalOptions), nullptr);
    EXPECT_EQ(Read("N", menu::LuaToMenuInGameOptions), nullptr);
}

} // namespace

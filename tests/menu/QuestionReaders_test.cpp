/*
 * Tests the readers for the game-type choice, the tutorial question and the completion dialog. The
 * demo script has to yield all three. The game-type values must reach the menu: captions by
 * string-table key, a scale from the text size, and actions from the buttons. Any missing or
 * wrongly typed key, or a non-table, makes a reader return null.
 */
#include "menu/QuestionReaders.h"

#include "menu/ChangeType.h"
#include "menu/Complete.h"
#include "menu/EnableTutorial.h"
#include "tests/menu/MenuReaderTestSupport.h"

namespace {

using QuestionReadersTest = MenuReaderTest;

TEST_F(QuestionReadersTest, TheDemoDescriptionsMakeTheThreeMenus) {
    std::string error;
    ASSERT_TRUE(vm->RunFile(TEST_SOURCE_DIR "/../demo/data/gui/gui.lua", &error)) << error;
    auto type = Read("ChangeGameType", menu::LuaToChangeGameType);
    auto tutorial = Read("MenuEnableTutorial", menu::LuaToMenuEnableTutorial);
    auto complete = Read("MenuCompleteGame", menu::LuaToMenuCompleteGame);
    ASSERT_NE(dynamic_cast<menu::ChangeType*>(type.get()), nullptr);
    ASSERT_NE(dynamic_cast<menu::EnableTutorial*>(tutorial.get()), nullptr);
    ASSERT_NE(dynamic_cast<menu::Complete*>(complete.get()), nullptr);
    EXPECT_EQ(type->GetId(), MenuId::CHANGE_TYPE);
    EXPECT_EQ(tutorial->GetId(), MenuId::ENABLE_TUTORIAL);
    EXPECT_EQ(complete->GetId(), MenuId::COMPLETE);
    // The game-type menu has two buttons. The tutorial and completion menus have three items each.
    EXPECT_EQ(type->Items().size(), 2u);
    EXPECT_EQ(tutorial->Items().size(), 3u);
    EXPECT_EQ(complete->Items().size(), 3u);
}

TEST_F(QuestionReadersTest, TheGameTypeValuesReachTheMenu) {
    RunLua("local function b(x, y) return { inActiveName = 'normal', activeName = 'hover', pos = {x, y},\n"
        "                                  size = {40, 20}, pulsed = false } end\n"
        "G = { casual = b(300, 300), expert = b(700, 300), posCasual = {300, 0}, posExpert = {700, 0},\n"
        "      casualId = 'Type.Casual', expertId = 'Type.Expert', color = {1, 0, 0, 1}, rectSize = {400, 200},\n"
        "      rectPos = {0, 450}, timeShowLight = 0.5, textSize = 16 }");
    // The string table is replaced before Install, so the captions are looked up by casualId and
    // expertId in this table.
    strings = std::make_unique<StringTable>(
        dir.Write("types.txt", Utf16File(L"[HGESTRINGTABLE]\r\nType.Casual = \"Classic\"\r\n"
                                         L"Type.Expert = \"Extreme\"\r\n"))
            .c_str());
    auto read = Read("G", menu::LuaToChangeGameType);
    ASSERT_NE(read, nullptr);
    auto* type = static_cast<menu::ChangeType*>(read.get());
    // Each button read for the game-type menu reports mode 1.
    for (const auto& item : type->Items()) EXPECT_EQ(static_cast<gui::Button&>(*item).GetMode(), 1);
    Install(std::move(read));
    EXPECT_EQ(type->GetCasualCaption(), L"Classic");
    EXPECT_EQ(type->GetExpertCaption(), L"Extreme");
    // The caption scale is textSize / 32, so a text size of 16 gives 0.5.
    EXPECT_FLOAT_EQ(type->GetCaptionScale(), 0.5f) << "text size 16 fits the large box unshrunk";

    std::vector<int> types;
    // The first action receives the chosen game type. The second action is left empty here.
    type->SetActions([&](int t) { types.push_back(t); }, [] {});
    OpenFully(MenuId::CHANGE_TYPE);
    Click(Vector2{700, 300});
    // A click on the expert button at (700, 300) passes type 2.
    EXPECT_EQ(types, std::vector<int>{2});
}

TEST_F(QuestionReadersTest, AMissingOrMistypedKeyOrANonTableMakesNoMenu) {
    RunLua("local function b() return { inActiveName = 'n', activeName = 'h', pos = {0, 0}, size = {1, 1},\n"
        "                            pulsed = false } end\n"
        "function confirm() return { back = { pictureName = 'p', pos = {0, 0} }, okB = b(), cancelB = b(),\n"
        "    pos = {1, 2}, textPos = {3, 4}, color = {1, 1, 1, 1}, width = 100, textSize = 20 } end\n"
        "function gameType() return { casual = b(), expert = b(), posCasual = {1, 2}, posExpert = {3, 4},\n"
        "    casualId = 'a', expertId = 'b', color = {1, 1, 1, 1}, rectSize = {5, 6}, rectPos = {7, 8},\n"
        "    timeShowLight = 0.5, textSize = 20 } end\n"
        "N = 'not a table'\nC = confirm()\nG = gameType()");
    const Reader readers[] = {menu::LuaToChangeGameType, menu::LuaToMenuEnableTutorial,
                              menu::LuaToMenuCompleteGame};
    for (Reader reader : readers) EXPECT_EQ(Read("N", reader), nullptr);
    // The full descriptions C and G must read, which shows that the null results below come from
    // the single key changed each time.
    EXPECT_NE(Read("C", menu::LuaToMenuEnableTutorial), nullptr);
    EXPECT_NE(Read("C", menu::LuaToMenuCompleteGame), nullptr);
    EXPECT_NE(Read("G", menu::LuaToChangeGameType), nullptr);

    for (const char* key : {"back", "okB", "cancelB", "pos", "textPos", "color", "width", "textSize"}) {
        // An empty table where a widget, vector or number belongs fails just as a missing key
        // does.
        RunLua(std::string("T = confirm(); T.") + key + " = nil\nW = confirm(); W." + key + " = {}");
        EXPECT_EQ(Read("T", menu::LuaToMenuEnableTutorial), nullptr) << key;
        EXPECT_EQ(Read("T", menu::LuaToMenuCompleteGame), nullptr) << key;
        EXPECT_EQ(Read("W", menu::LuaToMenuEnableTutorial), nullptr) << key;
        EXPECT_EQ(Read("W", menu::LuaToMenuCompleteGame), nullptr) << key;
    }
    for (const char* key : {"casual", "expert", "posCasual", "posExpert", "casualId", "expertId", "color",
                            "rectSize", "rectPos", "timeShowLight", "textSize"}) {
        // For the game-type keys, a function replaces each value in W.
        RunLua(std::string("T = gameType(); T.") + key + " = nil\nW = gameType(); W." + key + " = function() end");
        EXPECT_EQ(Read("T", menu::LuaToChangeGameType), nullptr) << key;
        EXPECT_EQ(Read("W", menu::LuaToChangeGameType), nullptr) << key;
    }
}

} // namespace

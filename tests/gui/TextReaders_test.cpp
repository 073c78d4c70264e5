/*
 * Tests the Lua readers that build text widgets and credits settings from a table named d. Read
 * runs a script, pushes d and passes it to a reader, then checks that the reader left the stack
 * exactly one higher, with only d left on it. Without takes a field list and drops one key or
 * gives it a value of the wrong kind, so each key can be tested as required. The fixture's font
 * and string table are used to check that the widgets the readers build draw and fit as their
 * descriptions say.
 */
#include "gui/TextReaders.h"

#include "gui/CreditsString.h"
#include "gui/DiaryText.h"
#include "gui/HyperText.h"
#include "gui/Text.h"
#include "luaVM/LuaReaders.h"
#include "luaVM/LuaVM.h"
#include "tests/gui/TextTestSupport.h"

#include <lua.hpp>

namespace {

class TextReadersTest : public TextWidgetTest {
protected:
    void SetUp() override {
        TextWidgetTest::SetUp();
        vm = std::make_unique<LuaVM>(true);
        L = vm->GetState();
    }
    void TearDown() override {
        // Any log line about a corrupted Lua stack fails the test, even if each read returned the
        // expected result.
        for (const auto& line : engine->LogLines()) EXPECT_EQ(line.find("Lua stack corrupted"), std::string::npos);
        vm.reset();
        TextWidgetTest::TearDown();
    }
    // Runs `script`, pushes the global `d` and calls `reader` with it on top; the stack is checked to be left as
    // it was.
    template <typename Out, typename Reader>
    bool Read(const std::string& script, Out& out, Reader&& reader) {
        std::string error;
        EXPECT_TRUE(vm->RunString(script, "test", &error)) << error;
        const int top = lua_gettop(L);
        lua_getglobal(L, "d");
        const bool ok = reader(L, out);
        EXPECT_EQ(lua_gettop(L), top + 1);
        lua_settop(L, top);
        return ok;
    }
    // The description with the key `drop` removed (or set to a value of the wrong kind with `replace`).
    static std::string Without(std::string fields, const std::string& key, const std::string& replace = "") {
        // The search runs from the key to the first ';' after it, so it needs values that hold no
        // ';': Without(TEXT_FIELDS, "pos") yields "d = {id = 'One'; color = {1, 0, 0, 1}; sizeText
        // = 64; align = 2;}".
        const std::size_t at = fields.find(key + " = ");
        const std::size_t end = fields.find(';', at);
        fields.replace(at, end - at + 1, replace.empty() ? "" : key + " = " + replace + ";");
        return "d = {" + fields + "}";
    }

    std::unique_ptr<LuaVM> vm;
    lua_State* L = nullptr;
};

const std::string TEXT_FIELDS = "id = 'One'; color = {1, 0, 0, 1}; pos = {100, 50}; sizeText = 64; align = 2;";
const std::string DIARY_FIELDS =
    "id = 'One'; color = {0, 1, 0, 1}; pos = {10, 20}; sizeRect = {300, 200}; sizeText = 16;";
const std::string HYPER_FIELDS = "id = 'One'; color = {0, 0, 1, 1}; activeColor = {1, 1, 0, 1}; pos = {200, 100}; "
                                 "sizeText = 32; align = 0; jumpToPage = 4;";
const std::string CREDITS_FIELDS = "id = 'One'; size = 16; bPos = {0, 120}; ePos = {0, -110}; "
                                   "color = {1, 1, 1, 1}; delay = 1.5; allTime = 3;";

TEST_F(TextReadersTest, ATextDescriptionMakesTheTextItDescribes) {
    std::unique_ptr<gui::Text> text;
    ASSERT_TRUE(Read("d = {" + TEXT_FIELDS + "}", text, gui::LuaToText));
    ASSERT_TRUE(text);
    EXPECT_EQ(text->GetKey(), "One");
    EXPECT_EQ(text->GetColor(), ColorRGB(1, 0, 0, 1));
    EXPECT_EQ(text->GetPosition(), Vector2(100, 50));
    EXPECT_FLOAT_EQ(text->GetSize(), 64.0f);
    // Align 2 reads as right alignment, and 0 (in HYPER_FIELDS) as left.
    EXPECT_EQ(text->GetAlign(), Font::ALIGN_RIGHT);
    text->Load(nullptr, font.get(), strings.get());
    EXPECT_EQ(text->GetText(), L"AB");
    // The fixture's string table maps key One to "AB", and text size 64 gives a width at scale 2.
    EXPECT_FLOAT_EQ(text->GetWidth(), WidthAt(L"AB", 2.0f));
}

TEST_F(TextReadersTest, EveryKeyIsRequiredAndOfItsKind) {
    const struct {
        const char* key;
        const char* wrong;
    } textKeys[] = {{"id", "{}"}, {"color", "'red'"}, {"pos", "3"}, {"sizeText", "'big'"}, {"align", "true"}};
    for (const auto& k : textKeys) {
        std::unique_ptr<gui::Text> text;
        // Each key is tested twice, once missing and once with a value of the wrong kind, and
        // neither may produce a widget.
        EXPECT_FALSE(Read(Without(TEXT_FIELDS, k.key), text, gui::LuaToText)) << k.key;
        EXPECT_FALSE(Read(Without(TEXT_FIELDS, k.key, k.wrong), text, gui::LuaToText)) << k.key;
        EXPECT_FALSE(text) << k.key;
    }
    for (const char* key : {"id", "color", "pos", "sizeRect", "sizeText"}) {
        std::unique_ptr<gui::DiaryText> text;
        EXPECT_FALSE(Read(Without(DIARY_FIELDS, key), text, gui::LuaToDiaryText)) << key;
        EXPECT_FALSE(text) << key;
    }
    for (const char* key : {"id", "color", "activeColor", "pos", "sizeText", "align", "jumpToPage"}) {
        std::unique_ptr<gui::HyperText> text;
        EXPECT_FALSE(Read(Without(HYPER_FIELDS, key), text, gui::LuaToHyperText)) << key;
        EXPECT_FALSE(text) << key;
    }
    for (const char* key : {"id", "size", "bPos", "ePos", "color", "delay", "allTime"}) {
        // The credits settings reader fills a struct that already exists, so the id set beforehand
        // shows that a failed read writes none of it.
        gui::StringSettingsDesc desc;
        desc.id = "kept";
        EXPECT_FALSE(Read(Without(CREDITS_FIELDS, key), desc, gui::LuaToStringSetting)) << key;
        EXPECT_EQ(desc.id, "kept") << key;
    }
    // Not a table at all.
    std::unique_ptr<gui::Text> text;
    EXPECT_FALSE(Read("d = 'text'", text, gui::LuaToText));
    std::unique_ptr<gui::CreditsString> line;
    EXPECT_FALSE(Read("d = nil", line, gui::LuaToCreditsString));
    EXPECT_FALSE(line);
}

TEST_F(TextReadersTest, ADiaryTextDescriptionGivesTheBoxAndSize) {
    std::unique_ptr<gui::DiaryText> text;
    ASSERT_TRUE(Read("d = {" + DIARY_FIELDS + "}", text, gui::LuaToDiaryText));
    EXPECT_EQ(text->GetKey(), "One");
    EXPECT_EQ(text->GetBoxCorner(), Vector2(10, 20));
    EXPECT_EQ(text->GetBoxSize(), Vector2(300, 200));
    text->Load(nullptr, font.get(), strings.get());
    // The diary text's size 16 gives a fitted scale of 0.5 for "AB" within its 300 x 200 box.
    EXPECT_FLOAT_EQ(text->GetFittedScale(), 0.5f);
}

TEST_F(TextReadersTest, AHyperTextDescriptionTakesItsHoverColourAndPage) {
    std::unique_ptr<gui::HyperText> link;
    ASSERT_TRUE(Read("d = {" + HYPER_FIELDS + "}", link, gui::LuaToHyperText));
    EXPECT_EQ(link->GetJumpPage(), 4);
    EXPECT_EQ(link->GetAlign(), Font::ALIGN_LEFT);
    link->Load(nullptr, font.get(), strings.get());
    auto drawn = Drawn([&] { link->Render(); });
    ASSERT_FALSE(drawn.empty());
    EXPECT_EQ(drawn[0].quad.v[0].col, ColorRGB(0, 0, 1, 1).GetHWColor());
    const Vector2 over(201, 100);
    // (201, 100) lies on the link's text, so the next render uses the active colour instead of the
    // normal one.
    link->Update(&over, 0.1f);
    drawn = Drawn([&] { link->Render(); });
    EXPECT_EQ(drawn[0].quad.v[0].col, ColorRGB(1, 1, 0, 1).GetHWColor());
}

TEST_F(TextReadersTest, ACreditsLineKeepsAtMostThirtyOneCharactersOfItsKey) {
    std::unique_ptr<gui::CreditsString> line;
    ASSERT_TRUE(Read("d = {" + CREDITS_FIELDS + "}", line, gui::LuaToCreditsString));
    EXPECT_EQ(line->GetKey(), L"One");
    EXPECT_EQ(line->GetStart(), Vector2(0, 120));
    EXPECT_EQ(line->GetEnd(), Vector2(0, -110));
    // It waits its delay of 1.5 s before it moves.
    const Vector2 mouse;
    // Six updates of 0.25 s make exactly the 1.5 s delay, so the line has not moved yet; two more
    // must move it.
    for (int i = 0; i < 6; ++i) line->Update(&mouse, 0.25f);
    EXPECT_EQ(line->GetPosition(), Vector2(0, 120));
    line->Update(&mouse, 0.25f);
    line->Update(&mouse, 0.25f);
    EXPECT_NE(line->GetPosition(), Vector2(0, 120));

    const std::string longKey(40, 'k');
    gui::StringSettingsDesc desc;
    // The 40-character id is read in full into the settings, and only MakeCreditsString cuts it to
    // 31 characters.
    ASSERT_TRUE(Read(Without(CREDITS_FIELDS, "id", "'" + longKey + "'"), desc, gui::LuaToStringSetting));
    EXPECT_EQ(desc.id, longKey);
    EXPECT_FLOAT_EQ(desc.allTime, 3.0f);
    EXPECT_FLOAT_EQ(desc.delay, 1.5f);
    EXPECT_EQ(gui::MakeCreditsString(desc)->GetKey(), std::wstring(31, L'k'));
    // A numeric id is read as its text.
    ASSERT_TRUE(Read(Without(CREDITS_FIELDS, "id", "2024"), desc, gui::LuaToStringSetting));
    EXPECT_EQ(desc.id, "2024");
}

TEST_F(TextReadersTest, ListsOfTextsSkipTheEntriesThatDoNotRead) {
    std::string error;
    // The middle entry has only an id, so LuaToText rejects it, and the list keeps the two full
    // entries while the field read still succeeds.
    ASSERT_TRUE(vm->RunString("d = { texts = { {" + TEXT_FIELDS + "}, { id = 'Name' }, {" + TEXT_FIELDS + "} } }",
                              "test", &error))
        << error;
    lua_getglobal(L, "d");
    std::vector<std::unique_ptr<gui::Text>> texts;
    EXPECT_TRUE(GetLuaField(L, -1, "texts", texts, [](lua_State* s, std::vector<std::unique_ptr<gui::Text>>& out) {
        return GetLuaObjectList(s, -1, out, gui::LuaToText);
    }));
    lua_pop(L, 1);
    EXPECT_EQ(texts.size(), 2u);
}

} // namespace

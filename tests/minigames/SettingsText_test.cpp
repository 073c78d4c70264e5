#include "minigames/SettingsText.h"

#include <gtest/gtest.h>

#include <lua.hpp>

#include <clocale>
#include <string>

using namespace minigames;

TEST(SettingsTextTest, FloatsAsAnOutputStreamWritesThem) {
    const struct {
        float value;
        const char* text;
    } cases[] = {
        {0.5f, "0.5"},  {512.0f, "512"},          {-3.25f, "-3.25"}, {1.0f / 3.0f, "0.333333"},
        {0.0f, "0"},    {123456.7f, "123457"},    {1e6f, "1e+06"},   {0.0001f, "0.0001"},
        {1e-5f, "1e-05"}, {2.5e-7f, "2.5e-07"},
    };
    for (const auto& c : cases) EXPECT_EQ(FormatFloat(c.value), c.text);
    EXPECT_EQ(FormatPoint({512, 384}), "{512, 384}");
    EXPECT_EQ(FormatPoint({0.5f, -1.25f}), "{0.5, -1.25}");
}

TEST(SettingsTextTest, FloatsIgnoreTheProcessLocale) {
    const std::string saved = std::setlocale(LC_ALL, nullptr);
    const bool haveComma = std::setlocale(LC_ALL, "de_DE.UTF-8") || std::setlocale(LC_ALL, "fr_FR.UTF-8");
    std::locale::global(std::locale(std::setlocale(LC_ALL, nullptr)));
    EXPECT_EQ(FormatFloat(0.5f), "0.5");
    std::setlocale(LC_ALL, saved.c_str());
    std::locale::global(std::locale::classic());
    if (!haveComma) GTEST_SKIP() << "no locale with a decimal comma is installed";
}

TEST(SettingsTextTest, HeaderLinesAndQuoting) {
    EXPECT_EQ(SettingsHeader("Key", '"', "data/MG/key.res", '"', true),
              "MiniGameType = \"Key\"\n\nResourcePath = \"data/MG/key.res\"\n\n");
    EXPECT_EQ(SettingsHeader("Leanse", '\'', "a.res", '\'', false),
              "MiniGameType = 'Leanse'\n\nResourcePath = 'a.res'\n");
    EXPECT_EQ(SettingsLine("Speed", FormatFloat(1.5f)), "Speed = 1.5\n");
    EXPECT_EQ(QuoteString("data/minigames/Pipes.res", '\''), "'data/minigames/Pipes.res'");
}

TEST(SettingsTextTest, QuotedTextReadsBackUnchangedInLua) {
    const std::string texts[] = {
        "plain",    "it's",        "say \"hi\"", "back\\slash\\", "line\nbreak\r\t",
        std::string("nul\0byte9", 9), "\x01\x1f" "7", "ends with quote'", "",
    };
    lua_State* L = luaL_newstate();
    for (const std::string& text : texts) {
        for (char quote : {'\'', '"'}) {
            const std::string chunk = "value = " + QuoteString(text, quote);
            ASSERT_EQ(luaL_loadbuffer(L, chunk.data(), chunk.size(), "settings"), 0) << chunk;
            ASSERT_EQ(lua_pcall(L, 0, 0, 0), 0) << chunk;
            lua_getglobal(L, "value");
            size_t length = 0;
            const char* back = lua_tolstring(L, -1, &length);
            EXPECT_EQ(std::string(back, length), text) << chunk;
            lua_pop(L, 1);
        }
    }
    lua_close(L);
}

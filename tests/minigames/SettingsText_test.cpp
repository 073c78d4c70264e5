#include "minigames/SettingsText.h"

#include "support/ScopedEnv.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <lua.hpp>

#include <clocale>
#include <cstdlib>
#include <locale>
#include <memory>
#include <string>
#include <sys/wait.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

using namespace minigames;

namespace {

constexpr const char* COMMA_LOCALE = "de_DE.UTF-8";

// A locale that writes numbers with a decimal comma (and a point between thousands), compiled by the C library's
// localedef into a temporary folder, so the test needs no locale installed on the machine. `Use` points the C
// library there (LOCPATH) and makes it the process's C and C++ locale until the object goes.
class CommaLocale {
public:
    CommaLocale() {
        const std::string command = std::string("localedef -i de_DE -f UTF-8 '") + m_folder.Str() + "/" +
                                    COMMA_LOCALE + "' >/dev/null 2>&1";
        const int status = std::system(command.c_str());
        m_toolMissing = !WIFEXITED(status) || WEXITSTATUS(status) == 127;
        // 1 means warnings only: the locale is written.
        m_made = WIFEXITED(status) && (WEXITSTATUS(status) == 0 || WEXITSTATUS(status) == 1);
    }
    ~CommaLocale() {
        if (!m_used) return;
        m_path.reset(); // the saved locale is found where it was found before
        std::setlocale(LC_ALL, m_saved.c_str());
        std::locale::global(m_savedGlobal);
    }
    CommaLocale(const CommaLocale&) = delete;
    CommaLocale& operator=(const CommaLocale&) = delete;

    bool ToolMissing() const { return m_toolMissing; }
    bool Made() const { return m_made; }
    // False when the C library does not take the locale made.
    bool Use() {
        m_saved = std::setlocale(LC_ALL, nullptr);
        m_savedGlobal = std::locale();
        m_path = std::make_unique<ScopedEnv>("LOCPATH", m_folder.Str().c_str());
        m_used = true;
        if (!std::setlocale(LC_ALL, COMMA_LOCALE)) return false;
#if defined(__SANITIZE_ADDRESS__)
        // The C library's newlocale (behind std::locale's constructor) keeps its copy of LOCPATH's folder list
        // for good: a few bytes the leak checker would lay at the test's door.
        __lsan::ScopedDisabler keepTheFolderList;
#endif
        std::locale::global(std::locale(COMMA_LOCALE));
        return true;
    }

private:
    TempDir m_folder;
    bool m_toolMissing = false;
    bool m_made = false;
    bool m_used = false;
    std::string m_saved;
    std::locale m_savedGlobal;
    std::unique_ptr<ScopedEnv> m_path;
};

} // namespace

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
    CommaLocale comma;
    if (comma.ToolMissing()) GTEST_SKIP() << "localedef (Debian's libc-bin) is missing: no locale can be made";
    ASSERT_TRUE(comma.Made()) << "localedef could not make " << COMMA_LOCALE << " (are Debian's locales installed?)";
    ASSERT_TRUE(comma.Use()) << "the C library does not take the locale made";
    ASSERT_STREQ(std::localeconv()->decimal_point, ",") << "the locale made writes a decimal comma";

    const struct {
        float value;
        const char* text;
    } cases[] = {{0.5f, "0.5"}, {-3.25f, "-3.25"}, {123456.7f, "123457"}, {2.5e-7f, "2.5e-07"}};
    for (const auto& c : cases) EXPECT_EQ(FormatFloat(c.value), c.text);
    EXPECT_EQ(FormatPoint({0.5f, -1.25f}), "{0.5, -1.25}");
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

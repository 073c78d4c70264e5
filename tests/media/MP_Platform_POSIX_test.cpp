/*
 * Tests of MP_Platform_POSIX: listing .ptc files in the data folder, the texture and temp folders
 * derived from it, UTF-8 and UTF-16 conversion, file removal, the MP_String types and a
 * replaceable tick source. PassThroughPlatform overrides only the tick and folder accessors, so
 * the base class's own conversions and search can be checked beside the POSIX ones. A search is
 * run by FindFirst, then FindNext until it returns null.
 */
#include "media/MP_Platform_POSIX.h"
#include "platform/os/TickCount.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

namespace {

// Returns fixed folders and tick 0, leaving search and conversion to MP_Platform.
class PassThroughPlatform : public MP_Platform {
public:
    std::uint32_t GetTick() override { return 0; }
    const MP_StringW& GetDataFolder() override { return m_dataFolder; }
    void SetDataFolder(const MP_StringW& folder) override { m_dataFolder = folder; }
    const MP_StringW& GetTextureFolder() override { return m_textureFolder; }
    const MP_StringW& GetTempFolder() override { return m_tempFolder; }
};

// Collects every name of one search, from FindFirst through FindNext until null.
std::vector<std::wstring> List(MP_Platform& platform) {
    std::vector<std::wstring> names;
    for (const wchar_t* n = platform.FindFirst(); n; n = platform.FindNext()) names.push_back(n);
    return names;
}

} // namespace

TEST(MP_Platform_POSIX, ListsParticleFilesSortedInAnyCaseWithoutHiddenOnes) {
    TempDir dir;
    // Only names ending in .ptc in any case are listed, and they come sorted. 'ptc', 'x.ptcx',
    // notes.txt, the dot file and the folder named folder.ptc are left out.
    for (const char* name : {"b.ptc", "A.PTC", "c.Ptc", ".hidden.ptc", "notes.txt", "ptc", "x.ptcx",
                             "\xC3\xA9t\xC3\xA9.ptc"})
        dir.Write(name, "ptc 1\n");
    std::filesystem::create_directories(dir.Path() / "folder.ptc");
    MP_Platform_POSIX platform;
    platform.SetDataFolder(MP_StringW((dir.Str() + "/").c_str()));
    EXPECT_EQ(List(platform), (std::vector<std::wstring>{L"A.PTC", L"b.ptc", L"c.Ptc", L"\u00E9t\u00E9.ptc"}));
    EXPECT_EQ(platform.FindNext(), nullptr); // the search is over
    EXPECT_EQ(List(platform).size(), 4u);    // and can start again

    platform.SetDataFolder(MP_StringW(L"/no/such/folder/"));
    EXPECT_EQ(platform.FindFirst(), nullptr);
}

// The texture folder is the data folder plus 'textures/'. It keeps the first value derived even
// after the data folder changes again.
TEST(MP_Platform_POSIX, FoldersAreComputedOnceAndEndWithASlash) {
    MP_Platform_POSIX platform;
    const std::wstring data = platform.GetDataFolder().c_str();
    ASSERT_FALSE(data.empty());
    EXPECT_EQ(data.back(), L'/');
    platform.SetDataFolder(MP_StringW(L"/game/data/particles/"));
    EXPECT_TRUE(platform.GetTextureFolder() == L"/game/data/particles/textures/");
    platform.SetDataFolder(MP_StringW(L"/elsewhere/"));
    EXPECT_TRUE(platform.GetTextureFolder() == L"/game/data/particles/textures/");
    EXPECT_EQ(platform.GetTempFolder().c_str()[platform.GetTempFolder().length() - 1], L'/');
    const std::uint32_t t0 = platform.GetTick();
    EXPECT_GE(platform.GetTick() - t0, 0u);
}

TEST(MP_Platform_POSIX, ConvertsUtf8ExplicitlyAndRemovesFiles) {
    MP_Platform_POSIX platform;
    // Non-ASCII bytes, including a four-byte UTF-8 sequence, come back unchanged after the round
    // trip.
    const MP_StringW wide = platform.Utf8ToUtf16(MP_String("/d/\xC3\xA9t\xC3\xA9 \xF0\x9F\x94\xA5.ptc"));
    EXPECT_TRUE(wide == L"/d/\u00E9t\u00E9 \U0001F525.ptc");
    EXPECT_STREQ(platform.Utf16ToUtf8(wide).c_str(), "/d/\xC3\xA9t\xC3\xA9 \xF0\x9F\x94\xA5.ptc");
    // Building an MP_StringW from a char string decodes it as UTF-8 as well.
    EXPECT_TRUE(MP_StringW("\xC3\xA9") == L"\u00E9");

    PassThroughPlatform base;
    // The base class passes plain ASCII through both conversions, and its search finds nothing.
    EXPECT_TRUE(base.Utf8ToUtf16(MP_String("ab")) == L"ab");
    EXPECT_STREQ(base.Utf16ToUtf8(MP_StringW(L"ab")).c_str(), "ab");
    EXPECT_EQ(base.FindFirst(), nullptr);

    TempDir dir;
    const std::string file = dir.Write("gone.tmp", "x");
    EXPECT_TRUE(platform.RemoveFile(platform.Utf8ToUtf16(MP_String(file.c_str()))));
    EXPECT_FALSE(std::filesystem::exists(file));
    // A second removal of the same file reports false.
    EXPECT_FALSE(platform.RemoveFile(platform.Utf8ToUtf16(MP_String(file.c_str()))));
}

TEST(MP_String, TextsCopyAppendAndCompare) {
    MP_String a("ab");
    const MP_String b = a + MP_String('c');
    EXPECT_STREQ(b.c_str(), "abc");
    EXPECT_EQ(b.length(), 3);
    // Assigning nullptr empties the string, just as a null char pointer builds an empty wide
    // string.
    a = nullptr;
    EXPECT_TRUE(a.empty());
    EXPECT_TRUE(MP_String("x") == "x");
    MP_StringW w(L"x");
    EXPECT_TRUE((w + MP_StringW(L'y')) == L"xy");
    EXPECT_TRUE(MP_StringW(static_cast<const char*>(nullptr)).empty());
}

// A tick source set for a test stands in for the system's tick count until it is taken away again.
TEST(MP_Platform_POSIX, ASetTickSourceStandsInForTheSystemsTick) {
    // While a source is set, GetTick returns its value as is, even near the 32-bit wrap. After
    // SetTickSource(nullptr) it reads the system count again, checked within 1000 ms of
    // os::GetTickCount.
    MP_Platform_POSIX platform;
    std::uint32_t fake = 7;
    platform.SetTickSource([&fake] { return fake; });
    EXPECT_EQ(platform.GetTick(), 7u);
    fake = 0xFFFFFFF0u;
    EXPECT_EQ(platform.GetTick(), 0xFFFFFFF0u);
    platform.SetTickSource(nullptr);
    const std::uint32_t before = os::GetTickCount();
    const std::uint32_t system = platform.GetTick();
    EXPECT_LE(system - before, 1000u) << "the system's tick count again";
}

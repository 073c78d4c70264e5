#include "core/ProfileFile.h"
#include "menu/Settings.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace {

ProfileData SampleProfile() {
    ProfileData data;
    data.guiAge = 1;
    data.enableTutorial = 1;
    data.enableMap = 1;
    data.gameType = 2;
    data.age = 1;
    data.gameComplete = 0;
    data.currentScene = "Comics/Comics1.scene";
    data.items = {{"key", {}, 0}, {"held", {}, 2}, {"vase", {"p1", "p2"}, 0}};
    data.unlockPages = {1, 3};
    data.itemsMap = {{"b", "2"}, {"a", "1"}};
    return data;
}

} // namespace

TEST(ProfileFile, LayoutIsByteExact) {
    const std::string expected = "guiAge = 1\n\n"
                                 "enableTutorial = 1\n\n"
                                 "enableMap = 1\n\n"
                                 "gameType = 2\n\n"
                                 "age = 1\n\n"
                                 "gameComplete = 0\n\n"
                                 "currentScene = 'Comics/Comics1.scene'\n\n"
                                 "Items =\n{\n"
                                 "\t--key1\n\t{\n\t\tname = 'key',\n\t\tparts = \n\t\t{\n\t\t}\n\t},\n"
                                 "\t--key3\n\t{\n\t\tname = 'vase',\n\t\tparts = \n\t\t{\n"
                                 "\t\t\t'p1',\n\t\t\t'p2'\n\t\t}\n\t}\n"
                                 "}\n\n"
                                 "unlockPages = {1, 3}\n\n"
                                 "itemsMap = \n{\n"
                                 "\t['a'] = '1',\n"
                                 "\t['b'] = '2',\n"
                                 "\t['unknow'] = 'unknow'\n"
                                 "}\n\n";
    EXPECT_EQ(FormatProfile(SampleProfile()), expected);
}

TEST(ProfileFile, SkippedLastItemLeavesTheCommaOnThePreviousOne) {
    const std::string block = FormatItemsBlock({{"a", {}, 0}, {"b", {}, 2}});
    EXPECT_EQ(block, "Items =\n{\n\t--key1\n\t{\n\t\tname = 'a',\n\t\tparts = \n\t\t{\n\t\t}\n\t},\n}\n");
}

TEST(ProfileFile, ReadsBackWhatItWrote) {
    TempDir dir;
    const std::string path = (dir.Path() / "p.sav").string();
    ProfileData data = SampleProfile();
    // Names that would break an unescaped file read back exactly.
    data.itemsMap["it's\\odd\n"] = "quote ' and \\";
    ASSERT_TRUE(WriteProfile(path, data));

    LoadedProfile loaded;
    ASSERT_TRUE(ReadProfile(path, loaded));
    EXPECT_EQ(loaded.guiAge, 1);
    EXPECT_EQ(loaded.enableTutorial, 1);
    EXPECT_EQ(loaded.enableMap, 1);
    EXPECT_EQ(loaded.gameType, 2);
    EXPECT_EQ(loaded.currentScene, "Comics/Comics1.scene");
    EXPECT_EQ(loaded.unlockPages, (std::vector<int>{1, 3}));
    // The key item on the cursor is not written; parts come back with their item.
    ASSERT_EQ(loaded.items.size(), 2u);
    EXPECT_EQ(loaded.items[1].name, "vase");
    EXPECT_EQ(loaded.items[1].parts, (std::vector<std::string>{"p1", "p2"}));
    EXPECT_EQ(loaded.itemsMap.at("it's\\odd\n"), "quote ' and \\");
    EXPECT_EQ(loaded.itemsMap.at("unknow"), "unknow");
}

TEST(ProfileFile, FreshFileReadsAsANewGame) {
    TempDir dir;
    const std::string path = dir.Write("fresh.sav", Settings::FreshProfileText());
    LoadedProfile loaded;
    ASSERT_TRUE(ReadProfile(path, loaded));
    EXPECT_EQ(loaded.gameType, 0);
    EXPECT_EQ(loaded.currentScene, "");
    EXPECT_TRUE(loaded.items.empty());
    EXPECT_EQ(loaded.itemsMap.size(), 1u);
}

TEST(ProfileFile, MissingKeysAndBrokenFiles) {
    TempDir dir;
    LoadedProfile loaded;
    EXPECT_TRUE(ReadProfile(dir.Write("short.sav", "guiAge = 2\n"), loaded));
    EXPECT_EQ(loaded.guiAge, 2);
    EXPECT_FALSE(loaded.currentScene.has_value());
    EXPECT_FALSE(loaded.gameType.has_value());
    EXPECT_EQ(loaded.gameComplete, 0);

    // A file that stops running part-way keeps the globals set before the error.
    LoadedProfile broken;
    std::string error;
    EXPECT_FALSE(ReadProfile(dir.Write("broken.sav", "enableMap = 1\nerror('x')\n"), broken, &error));
    EXPECT_EQ(broken.enableMap, 1);
    EXPECT_FALSE(error.empty());

    // The save file is data: it cannot reach the system.
    LoadedProfile hostile;
    EXPECT_FALSE(ReadProfile(dir.Write("hostile.sav", "os.execute('true')\n"), hostile));
    // Nor hang the game inside a library function.
    EXPECT_FALSE(ReadProfile(dir.Write("slow.sav", "guiAge = 1\nfor i = 1, 1000 do string.rep('', 2^31 - 1) end\n"),
                             hostile));
    EXPECT_FALSE(ReadProfile((dir.Path() / "absent.sav").string(), hostile));
}

// "Items" gives back at most MAX_SAVED_BAG_ENTRIES bag entries (one per item without parts, one per part); the
// first item that would go past the bound ends the list, and the cut is reported.
TEST(ProfileFile, TheItemsListStopsAtTheBagBound) {
    const int bound = static_cast<int>(MAX_SAVED_BAG_ENTRIES);
    const struct {
        const char* before; // items in front of the one that meets the bound
        const char* last;
        int items;
        bool cut;
    } cases[] = {
        {"{ name = 'k' .. i, parts = {} }", "{ name = 'last', parts = {} }", bound, false},
        {"{ name = 'k' .. i, parts = {} }", "{ name = 'last', parts = {} }, { name = 'over', parts = {} }", bound,
         true},
        {"{ name = 'k' .. i, parts = {} }", "{ name = 'last', parts = { 'p1', 'p2' } }", bound - 1, true},
        {"{ name = 'k' .. i, parts = { 'a' .. i, 'b' .. i } }", "{ name = 'last', parts = {} }", bound / 2, true},
        {"{ name = 'k' .. i }", "{ name = 'last', parts = {} }", 1, false}, // incomplete tables hold nothing
    };
    TempDir dir;
    for (const auto& c : cases) {
        const std::string text = "Items = {} for i = 1, " + std::to_string(bound - 1) + " do Items[i] = " + c.before +
                                 " end\nlocal rest = { " + c.last +
                                 " }\nfor j = 1, #rest do Items[#Items + 1] = rest[j] end\n";
        LoadedProfile loaded;
        std::string error;
        ASSERT_TRUE(ReadProfile(dir.Write("many.sav", text), loaded, &error)) << error;
        EXPECT_EQ(static_cast<int>(loaded.items.size()), c.items) << c.before << " then " << c.last;
        EXPECT_EQ(loaded.itemsCut, c.cut) << c.before << " then " << c.last;
    }
}

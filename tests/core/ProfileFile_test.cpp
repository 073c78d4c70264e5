#include "core/ProfileFile.h"
#include "luaVM/LuaVM.h"
#include "menu/Settings.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <map>
#include <sstream>
#include <vector>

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

namespace {
// The values the game would write back from a save it read: those read, the age as "guiAge" gives it.
ProfileData WrittenBack(const LoadedProfile& loaded) {
    ProfileData data;
    data.guiAge = data.age = loaded.guiAge;
    data.enableTutorial = loaded.enableTutorial.value_or(0);
    data.enableMap = loaded.enableMap;
    data.gameType = loaded.gameType.value_or(0);
    data.gameComplete = loaded.gameComplete;
    data.currentScene = loaded.currentScene.value_or("");
    data.items = loaded.items;
    data.unlockPages = loaded.unlockPages;
    data.itemsMap = loaded.itemsMap;
    return data;
}
} // namespace

// Whatever the game's host functions and scripts can put into a save (any text as an item, part, scene, key or value,
// zero bytes included; any int; the bag at its bound; a variable named "unknow" with a value of its own) is written
// and read back equal, and what the game would write from what it read keeps every value of the file, so the next
// start keeps no copy of it. The variables come back with the closing entry ['unknow'] = 'unknow' when they had no
// such key, and the file never holds that entry twice.
TEST(ProfileFile, WhatTheGameWritesReadsBackWhole) {
    std::string controls, high;
    for (int c = 1; c < 32; ++c) controls += static_cast<char>(c);
    controls += '\x7f';
    for (int c = 128; c < 256; ++c) high += static_cast<char>(c);
    const std::string odd = "it's \"quoted\" \\ back\\slash \\' ]] [[ --[[ \n\r\t end";
    const std::string longText = std::string(1u << 20, 'x') + "'\\\n";
    const std::string zero("Demo.Lamp\0lit", 13);
    const auto withItems = [](std::vector<SavedItem> items) {
        ProfileData data;
        data.items = std::move(items);
        return data;
    };
    std::vector<SavedItem> bagAtBound;
    for (std::size_t i = 0; i < MAX_SAVED_BAG_ENTRIES; ++i) bagAtBound.push_back({"item" + std::to_string(i), {}, 0});
    std::vector<std::string> manyParts;
    for (std::size_t i = 0; i < MAX_SAVED_BAG_ENTRIES; ++i) manyParts.push_back("part" + std::to_string(i));
    std::map<std::string, std::string> manyVariables;
    for (int i = 0; i < 20000; ++i) manyVariables["Scene.Layer.region" + std::to_string(i)] = std::to_string(i);

    struct Case {
        const char* what;
        ProfileData data;
    };
    std::vector<Case> cases;
    cases.push_back({"an empty item name (AddObjectToBag(x, ''))", withItems({{"", {}, 0}, {"rope", {}, 0}})});
    cases.push_back({"an item whose only part is empty", withItems({{"", {""}, 0}, {"lamp", {"", "wick"}, 0}})});
    cases.push_back({"quotes, backslashes and line ends", withItems({{odd, {odd, odd + "2"}, 0}})});
    cases.push_back({"control bytes and bytes over 127", withItems({{controls, {high}, 0}, {high, {}, 0}})});
    cases.push_back({"zero bytes in names", withItems({{zero, {zero + "2", std::string(1, '\0')}, 0}})});
    cases.push_back({"long texts", withItems({{longText, {longText + "part"}, 0}})});
    cases.push_back({"an item of as many parts as the bag holds", withItems({{"vase", manyParts, 0}})});
    cases.push_back({"the bag at its bound", withItems(bagAtBound)});
    cases.push_back({"a key on the cursor, left out as ever", withItems({{"held", {}, 2}, {"kept", {}, 0}})});
    ProfileData variables;
    variables.itemsMap = {{"", ""}, {odd, odd}, {controls, high}, {high, controls}, {longText, longText},
                          {"12", "0x10"}, {"Demo.Lamp", "off"}, {zero, zero}};
    cases.push_back({"odd variables, and keys that differ past a zero byte", variables});
    ProfileData unknow;
    unknow.itemsMap = {{"Room.Main.door", "open"}, {"unknow", "changed"}};
    cases.push_back({"a variable named as the closing entry, with a value of its own", unknow});
    ProfileData closing;
    closing.itemsMap = {{"unknow", "unknow"}};
    cases.push_back({"the closing entry read back from a save", closing});
    ProfileData many;
    many.itemsMap = manyVariables;
    cases.push_back({"many variables", many});
    ProfileData numbers;
    numbers.guiAge = numbers.age = INT_MAX;
    numbers.enableTutorial = INT_MIN;
    numbers.enableMap = -1;
    numbers.gameType = 7;
    numbers.gameComplete = 1;
    numbers.currentScene = odd + high + zero;
    numbers.unlockPages = {INT_MIN, -1, 0, 3, 3, INT_MAX};
    cases.push_back({"extreme numbers and an odd scene", numbers});

    TempDir dir;
    const std::string path = (dir.Path() / "p.sav").string();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(WriteProfile(path, c.data));
        LoadedProfile loaded;
        std::string error;
        std::unique_ptr<LuaVM> file;
        ASSERT_TRUE(ReadProfile(path, loaded, &error, &file)) << error;
        ASSERT_NE(file, nullptr);
        EXPECT_EQ(ProfileValuesLost(file->GetState(), WrittenBack(loaded)).named, std::vector<std::string>());
        EXPECT_EQ(loaded.guiAge, c.data.guiAge);
        EXPECT_EQ(loaded.enableTutorial, c.data.enableTutorial);
        EXPECT_EQ(loaded.enableMap, c.data.enableMap);
        EXPECT_EQ(loaded.gameType, c.data.gameType);
        EXPECT_EQ(loaded.gameComplete, c.data.gameComplete);
        EXPECT_EQ(loaded.currentScene, c.data.currentScene);
        EXPECT_EQ(loaded.unlockPages, c.data.unlockPages);
        std::vector<SavedItem> written;
        for (const SavedItem& item : c.data.items)
            if (item.state != 2) written.push_back(item);
        ASSERT_EQ(loaded.items.size(), written.size());
        for (std::size_t i = 0; i < written.size(); ++i) {
            EXPECT_EQ(loaded.items[i].name, written[i].name) << i;
            EXPECT_EQ(loaded.items[i].parts, written[i].parts) << i;
        }
        std::map<std::string, std::string> expected = c.data.itemsMap;
        expected.emplace("unknow", "unknow");
        EXPECT_EQ(loaded.itemsMap, expected);
        // Read back and written again, the file is the same (a key on the cursor aside): nothing of it moves from
        // one save to the next, and the closing entry is written once.
        ProfileData first = c.data;
        first.items = written;
        first.itemsMap = expected;
        const std::string text = FormatProfile(WrittenBack(loaded));
        EXPECT_EQ(text, FormatProfile(first));
        std::size_t closingLines = 0;
        for (std::size_t at = text.find("\t['unknow'] = "); at != std::string::npos;
             at = text.find("\t['unknow'] = ", at + 1))
            ++closingLines;
        EXPECT_EQ(closingLines, 1u);
    }
    // Every save went through a temporary file renamed over the last; none is left.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);
}

// A value of the wrong kind, or a key that nothing reads, is not read (the world keeps its own value), and what
// the game would write back names it as lost; everything else in the file is still read.
TEST(ProfileFile, ValuesOfTheWrongKindAndKeysNothingReadsAreNamedAsLost) {
    const std::string rest = "guiAge = 3\ngameType = 1\ncurrentScene = 'Test/Room.scene'\n"
                             "Items = { { name = 'rope', parts = {} } }\nunlockPages = {1, 5}\n"
                             "itemsMap = { ['Room.Main.door'] = 'unlocked' }\n";
    const struct {
        const char* what;
        std::string text; // replaces the global of that name in `rest`, or is added to it
        std::string lost;
    } cases[] = {
        {"a page that is no number", "unlockPages = {1, 'two', 5}",
         "unlockPages[2] holds the text \"two\", written back as the number 0"},
        {"a variable that is a table", "itemsMap = { ['Room.Main.door'] = 'unlocked', ['rope'] = {'bag', 'hook'} }",
         "itemsMap.rope holds a table, written back as the text \"\""},
        {"a variable whose key is a table", "itemsMap = { ['Room.Main.door'] = 'unlocked', [{}] = 'x' }",
         "itemsMap[a table] holds the text \"x\", not written back"},
        {"a variable whose key is a number", "itemsMap = { ['Room.Main.door'] = 'unlocked', [5] = 'x' }",
         "itemsMap[5] holds the text \"x\", not written back"},
        {"a part that is a table", "Items = { { name = 'rope', parts = {} }, { name = 'lamp', parts = { {} } } }",
         "Items[2].parts[1] holds a table, written back as the text \"\""},
        {"a bag that is a text", "Items = 'lantern'", "Items holds the text \"lantern\", written back as a table"},
        {"a panel age that is a table", "guiAge = {2}", "guiAge holds a table, written back as the number 0"},
        {"a scene that is a table", "currentScene = {'Test/Room.scene'}",
         "currentScene holds a table, written back as the text \"\""},
        {"a game type that is a boolean", "gameType = true", "gameType holds true, written back as the number 0"},
        {"pages that are a number", "unlockPages = 5", "unlockPages holds the number 5, written back as a table"},
        {"a page list with a named key", "unlockPages = {1, 5, first = 1}",
         "unlockPages.first holds the number 1, not written back"},
        {"an item with a key besides name and parts", "Items = { { name = 'rope', parts = {}, count = 2 } }",
         "Items[1].count holds the number 2, not written back"},
        {"a global that no save holds", "bonus = 1", "bonus holds the number 1, not written back"},
        {"a function", "bonus = function() end", "bonus holds a function, not written back"},
    };
    TempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string key = c.text.substr(0, c.text.find(' '));
        std::string text;
        std::istringstream lines(rest);
        for (std::string line; std::getline(lines, line);)
            if (line.rfind(key + " =", 0) != 0) text += line + "\n";
        text += c.text + "\n";
        LoadedProfile loaded;
        std::string error;
        std::unique_ptr<LuaVM> file;
        ASSERT_TRUE(ReadProfile(dir.Write("p.sav", text), loaded, &error, &file)) << error;
        EXPECT_EQ(ProfileValuesLost(file->GetState(), WrittenBack(loaded)).named, std::vector<std::string>{c.lost});
        // The rest of the progress is read.
        if (key != "guiAge") {
            EXPECT_EQ(loaded.guiAge, 3);
        }
        if (key != "gameType") {
            EXPECT_EQ(loaded.gameType, 1);
        }
        if (key != "currentScene") {
            EXPECT_EQ(loaded.currentScene, "Test/Room.scene");
        }
        if (key != "Items") {
            EXPECT_EQ(loaded.items.size(), 1u);
        }
        if (key != "unlockPages") {
            EXPECT_EQ(loaded.unlockPages, (std::vector<int>{1, 5}));
        }
        EXPECT_EQ(loaded.itemsMap.at("Room.Main.door"), "unlocked");
    }
}

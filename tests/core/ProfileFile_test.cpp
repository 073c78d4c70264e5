#include "core/ProfileFile.h"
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

// Whatever the game's host functions and scripts can put into a save (any text without a zero byte as an item,
// part, scene, key or value; any int; the bag at its bound) is written and read back equal, with nothing replaced
// or left out, so the next start keeps no copy of it.
TEST(ProfileFile, WhatTheGameWritesReadsBackWhole) {
    std::string controls, high;
    for (int c = 1; c < 32; ++c) controls += static_cast<char>(c);
    controls += '\x7f';
    for (int c = 128; c < 256; ++c) high += static_cast<char>(c);
    const std::string odd = "it's \"quoted\" \\ back\\slash \\' ]] [[ --[[ \n\r\t end";
    const std::string longText = std::string(1u << 20, 'x') + "'\\\n";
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
    cases.push_back({"long texts", withItems({{longText, {longText + "part"}, 0}})});
    cases.push_back({"an item of as many parts as the bag holds", withItems({{"vase", manyParts, 0}})});
    cases.push_back({"the bag at its bound", withItems(bagAtBound)});
    cases.push_back({"a key on the cursor, left out as ever", withItems({{"held", {}, 2}, {"kept", {}, 0}})});
    ProfileData variables;
    variables.itemsMap = {{"", ""}, {odd, odd}, {controls, high}, {high, controls}, {longText, longText},
                          {"12", "0x10"}, {"unknow", "changed"}};
    cases.push_back({"odd variables", variables});
    ProfileData many;
    many.itemsMap = manyVariables;
    cases.push_back({"many variables", many});
    ProfileData numbers;
    numbers.guiAge = INT_MAX;
    numbers.enableTutorial = INT_MIN;
    numbers.enableMap = -1;
    numbers.gameType = 7;
    numbers.gameComplete = 1;
    numbers.currentScene = odd + high;
    numbers.unlockPages = {INT_MIN, -1, 0, 3, 3, INT_MAX};
    cases.push_back({"extreme numbers and an odd scene", numbers});

    TempDir dir;
    const std::string path = (dir.Path() / "p.sav").string();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(WriteProfile(path, c.data));
        LoadedProfile loaded;
        std::string error;
        ASSERT_TRUE(ReadProfile(path, loaded, &error)) << error;
        EXPECT_TRUE(loaded.NothingLeftOut());
        EXPECT_EQ(loaded.notRead, std::vector<std::string>());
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
        expected["unknow"] = "unknow"; // always written last, so it wins over a variable of that name
        EXPECT_EQ(loaded.itemsMap, expected);
        // Read back and written again, the file is the same (a key on the cursor aside): nothing of it moves from
        // one save to the next.
        ProfileData again = c.data, first = c.data;
        first.items = written;
        again.items = loaded.items;
        again.itemsMap = loaded.itemsMap;
        again.itemsMap.erase("unknow");
        if (c.data.itemsMap.count("unknow") == 0) {
            EXPECT_EQ(FormatProfile(again), FormatProfile(first));
        }
    }
    // Every save went through a temporary file renamed over the last; none is left.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);
}

// A value the reader has to replace or leave out (a value of the wrong kind, a key that nothing reads) is noted,
// so the file counts as not read whole; everything else in the file is still read.
TEST(ProfileFile, ValuesOfTheWrongKindAndKeysNothingReadsAreNoted) {
    const std::string rest = "guiAge = 3\ngameType = 1\ncurrentScene = 'Test/Room.scene'\n"
                             "Items = { { name = 'rope', parts = {} } }\nunlockPages = {1, 5}\n"
                             "itemsMap = { ['Room.Main.door'] = 'unlocked' }\n";
    const struct {
        const char* what;
        std::string text; // replaces the global of that name in `rest`, or is added to it
        std::string note;
    } cases[] = {
        {"a page that is no number", "unlockPages = {1, 'two', 5}",
         "unlockPages[2] holds a string, not a number; read as 0"},
        {"a variable that is a table", "itemsMap = { ['Room.Main.door'] = 'unlocked', ['rope'] = {'bag', 'hook'} }",
         "itemsMap holds 1 entry whose key or value is neither a text nor a number, or whose key came twice; "
         "not read as it stands"},
        {"a variable whose key is a table", "itemsMap = { ['Room.Main.door'] = 'unlocked', [{}] = 'x' }",
         "itemsMap holds 1 entry whose key or value is neither a text nor a number, or whose key came twice; "
         "not read as it stands"},
        {"a part that is a table", "Items = { { name = 'rope', parts = {} }, { name = 'lamp', parts = { {} } } }",
         "Items[2].parts[1] holds a table, not a text; read as ''"},
        {"a bag that is a text", "Items = 'lantern'", "Items holds a string, not a table; not read"},
        {"a panel age that is a table", "guiAge = {2}", "guiAge holds a table, not a number; not read"},
        {"a scene that is a table", "currentScene = {'Test/Room.scene'}",
         "currentScene holds a table, not a text; not read"},
        {"a game type that is a boolean", "gameType = true", "gameType holds a boolean, not a number; not read"},
        {"pages that are a number", "unlockPages = 5", "unlockPages holds a number, not a table; not read"},
        {"a page list with a named key", "unlockPages = {1, 5, first = 1}",
         "unlockPages holds 1 key the game does not read; left out"},
        {"an item with a key besides name and parts", "Items = { { name = 'rope', parts = {}, count = 2 } }",
         "Items[1] holds 1 key the game does not read; left out"},
        {"a global that no save holds", "bonus = 1", "the file sets 1 global that a save file does not hold; left out"},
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
        ASSERT_TRUE(ReadProfile(dir.Write("p.sav", text), loaded, &error)) << error;
        EXPECT_FALSE(loaded.NothingLeftOut());
        EXPECT_EQ(loaded.notRead, std::vector<std::string>{c.note});
        EXPECT_EQ(loaded.notReadCount, 1u);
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
    // A wrong kind is noted wherever it is, but the notes in words stop at MAX_NOTED_FAULTS.
    LoadedProfile loaded;
    ASSERT_TRUE(ReadProfile(dir.Write("p.sav", "unlockPages = {{}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}}\n"),
                            loaded));
    EXPECT_EQ(loaded.notReadCount, 12u);
    EXPECT_EQ(loaded.notRead.size(), MAX_NOTED_FAULTS);
}

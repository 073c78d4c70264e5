// A save file that the game does not read whole (it does not run, breaks a bound, is precompiled, or the reader
// leaves part of it out) would be written over at once by the start scene's save: it is kept first, byte for byte,
// beside it, once, and the log names the copy. A save read whole needs no copy.

#include "GameTestSupport.h"

#include "core/ProfileFile.h"
#include "platform/os/TextFile.h"
#include "support/CompiledChunk.h"
#include "support/FileSizeLimit.h"

#include <filesystem>
#include <map>

namespace {

// A player's progress as the game writes it: a panel age, a scene, three bag entries, diary pages, variables.
const std::string PROGRESS = "guiAge = 3\n\n"
                             "enableTutorial = 1\n\n"
                             "enableMap = 1\n\n"
                             "gameType = 1\n\n"
                             "age = 3\n\n"
                             "gameComplete = 0\n\n"
                             "currentScene = 'Test/Room.scene'\n\n"
                             "Items =\n{\n"
                             "\t--key1\n\t{\n\t\tname = 'rope',\n\t\tparts = \n\t\t{\n\t\t}\n\t},\n"
                             "\t--key2\n\t{\n\t\tname = 'lamp',\n\t\tparts = \n\t\t{\n\t\t\t'wick',\n"
                             "\t\t\t'glass'\n\t\t}\n\t}\n"
                             "}\n\n"
                             "unlockPages = {1, 2, 5}\n\n"
                             "itemsMap = \n{\n"
                             "\t['Room.Main.box'] = 'open',\n"
                             "\t['Room.Main.door'] = 'unlocked',\n"
                             "\t['unknow'] = 'unknow'\n"
                             "}\n\n";

// A save whose bag lists `count` items, one entry each.
std::string SaveWithItems(int count) {
    std::string text = "guiAge = 2\n\nItems =\n{\n";
    for (int i = 1; i <= count; ++i) text += "\t{ name = 'item" + std::to_string(i) + "', parts = {} },\n";
    return text + "}\n\ncurrentScene = 'Test/Room.scene'\n\n";
}

class KeptSavesTest : public GameTest {
protected:
    std::string SavePath() const { return SaveFolder() + "player1.sav"; }
    std::string KeptPath() const { return SavePath() + NOT_READ_WHOLE_SUFFIX; }
    void WriteSave(const std::string& text) {
        std::filesystem::create_directories(SaveFolder());
        std::ofstream(SavePath(), std::ios::binary) << text;
    }
    // A start of the game on the save as it is, which ends (and saves again) before this returns.
    void StartAndEnd() {
        engine->ClearLog();
        StartGame();
        m_game.reset();
        g_game = nullptr;
    }
    std::string KeptLine(bool made) const {
        return "Save file " + SavePath() + " was not read whole; the file as it was is " +
               (made ? "kept in " : "already kept in ") + KeptPath();
    }
    // The line logged right before the first line that equals `line`; empty when there is none.
    std::string LoggedBefore(const std::string& line) const {
        const auto& lines = engine->LogLines();
        for (std::size_t i = 1; i < lines.size(); ++i)
            if (lines[i] == line) return lines[i - 1];
        return {};
    }
    // A start of the game (see StartAndEnd) on a save of PROGRESS whose `from` is replaced by `to`; that save.
    std::string StartOnProgressWith(const std::string& from, const std::string& to) {
        std::filesystem::remove_all(SaveFolder());
        std::string save = PROGRESS;
        const std::size_t at = save.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        if (at != std::string::npos) save.replace(at, from.size(), to);
        WriteSave(save);
        StartAndEnd();
        return save;
    }
    int CopiesBeside() const {
        int copies = 0;
        for (const auto& entry : std::filesystem::directory_iterator(SaveFolder()))
            if (entry.path().filename().string().rfind("player1.sav.", 0) == 0) ++copies;
        return copies;
    }
};

} // namespace

TEST_F(KeptSavesTest, ASaveNotReadWholeIsKeptOnceBeforeTheStartWritesOverIt) {
    std::string cut = PROGRESS.substr(0, PROGRESS.find("\t['Room.Main.door']") + 8);
    const struct {
        const char* what;
        std::string save;
        const char* reason; // the line logged before the copy's
    } cases[] = {
        {"cut in its middle", cut, "Lua error in script "},
        {"over the bag bound", SaveWithItems(static_cast<int>(MAX_SAVED_BAG_ENTRIES) + 500), "Save file "},
        {"precompiled", CompiledChunk(PROGRESS), "Lua error in script "},
        {"over the size bound", PROGRESS + "--" + std::string(17u << 20, 'x') + "\n", "Lua error in script "},
        {"endless", PROGRESS + "while true do end\n", "Lua error in script "},
        {"with a bag entry that does not read", SaveWithItems(2) + "Items[2] = { parts = 'x' }\n", "Save file "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(SaveFolder());
        WriteSave(c.save);
        StartAndEnd();
        EXPECT_NE(ReadFile(SavePath()), c.save) << "the game wrote its save over the file";
        EXPECT_EQ(ReadFile(KeptPath()), c.save);
        EXPECT_TRUE(Logged(KeptLine(true)));
        const std::string previous = LoggedBefore(KeptLine(true));
        EXPECT_EQ(previous.rfind(c.reason, 0), 0u) << previous;

        // What the game wrote reads whole: the next start keeps nothing more and leaves the copy as it is.
        StartAndEnd();
        EXPECT_FALSE(Logged(KeptLine(true)));
        EXPECT_FALSE(Logged(KeptLine(false)));
        EXPECT_EQ(ReadFile(KeptPath()), c.save);
        EXPECT_EQ(CopiesBeside(), 1);
    }
}

// The same file again finds its copy; another file that does not read gets a copy of its own, and no copy is
// ever replaced.
TEST_F(KeptSavesTest, ACopyIsNeverReplacedAndTheSameBytesAreKeptOnce) {
    const std::string first = "guiAge = 3\ncurrentScene = 'Test/Ro";
    const std::string second = "guiAge = 4\nItems = {";
    WriteSave(first);
    StartAndEnd();
    WriteSave(first);
    StartAndEnd();
    EXPECT_TRUE(Logged(KeptLine(false)));
    EXPECT_EQ(CopiesBeside(), 1);
    WriteSave(second);
    StartAndEnd();
    EXPECT_TRUE(Logged("Save file " + SavePath() + " was not read whole; the file as it was is kept in " + KeptPath() +
                       ".2"));
    EXPECT_EQ(ReadFile(KeptPath()), first);
    EXPECT_EQ(ReadFile(KeptPath() + ".2"), second);
    EXPECT_EQ(CopiesBeside(), 2);
}

// A save read whole is written over as ever, with no copy and no line about one.
TEST_F(KeptSavesTest, ASaveReadWholeNeedsNoCopy) {
    WriteSave(PROGRESS);
    StartAndEnd();
    EXPECT_FALSE(std::filesystem::exists(KeptPath()));
    EXPECT_EQ(CopiesBeside(), 0);
    for (const std::string& line : engine->LogLines()) EXPECT_EQ(line.find("not read whole"), std::string::npos);
    LoadedProfile save;
    ASSERT_TRUE(ReadProfile(SavePath(), save));
    EXPECT_EQ(save.currentScene, "Test/Room.scene");
    EXPECT_EQ(save.unlockPages, (std::vector<int>{1, 2, 5}));
    EXPECT_EQ(save.itemsMap.at("Room.Main.door"), "unlocked");
}

// With every copy's name taken by other bytes the file cannot be kept: the copies stay as they are, and the file is
// given up with a line that names it, so the player's progress is saved again from the start on.
TEST_F(KeptSavesTest, ASaveThatCannotBeKeptForWantOfNamesIsGivenUpAndTheProgressIsSaved) {
    const std::string cut = PROGRESS.substr(0, PROGRESS.size() / 2);
    WriteSave(cut);
    for (int n = 1; n <= MAX_KEPT_COPIES; ++n)
        std::ofstream(KeptPath() + (n == 1 ? "" : "." + std::to_string(n))) << "another " << n;
    engine->ClearLog();
    Game& game = StartGame();
    EXPECT_TRUE(Logged("Save file " + SavePath() + " was not read whole and cannot be kept: the 20 copies beside it (" +
                       KeptPath() + " and on) hold other files and stay as they are; this file is given up and "
                       "written over"));
    game.GetWorld()->GetItemsMap()["Room.Main.box"] = "open";
    m_game.reset();
    g_game = nullptr;
    LoadedProfile save;
    ASSERT_TRUE(ReadProfile(SavePath(), save));
    EXPECT_EQ(save.itemsMap.at("Room.Main.box"), "open");
    for (int n = 1; n <= MAX_KEPT_COPIES; ++n)
        EXPECT_EQ(ReadFile(KeptPath() + (n == 1 ? "" : "." + std::to_string(n))), "another " + std::to_string(n));
    EXPECT_EQ(CopiesBeside(), MAX_KEPT_COPIES);
}

// When the copy itself cannot be written (here: no file may grow past a few bytes, as on a full disk), the file is
// held: neither a save nor a new game writes over it, and each save says so. The new game still starts fresh, and
// the first save after the disk has room keeps the copy and then saves the player's progress.
TEST_F(KeptSavesTest, ASaveWhoseCopyCannotBeWrittenIsHeldUntilACopyIsKept) {
    const std::string cut = PROGRESS.substr(0, PROGRESS.size() / 2);
    WriteSave(cut);
    engine->ClearLog();
    FileSizeLimit full(16);
    Game& game = StartGame();
    EXPECT_TRUE(Logged("Save file " + SavePath() +
                       " was not read whole and no copy of it could be kept; it is not written over until a copy is "
                       "kept"));
    game.GetWorld()->SaveProfile();
    EXPECT_TRUE(Logged("Save file " + SavePath() +
                       " is not written: it was not read whole and still no copy of it can be kept"));
    game.GetWorld()->StartNewGame();
    EXPECT_EQ(ReadFile(SavePath()), cut);
    EXPECT_EQ(CopiesBeside(), 0);
    // The new game does not take up the file's progress.
    EXPECT_EQ(game.GetWorld()->GetItemsMap(), (std::map<std::string, std::string>{{"unknow", "unknow"}}));
    game.GetWorld()->GetItemsMap()["Room.Main.box"] = "open";

    full.Lift();
    engine->ClearLog();
    m_game.reset();
    g_game = nullptr;
    EXPECT_TRUE(Logged(KeptLine(true)));
    EXPECT_EQ(ReadFile(KeptPath()), cut);
    LoadedProfile save;
    ASSERT_TRUE(ReadProfile(SavePath(), save));
    EXPECT_EQ(save.itemsMap.at("Room.Main.box"), "open");
    EXPECT_EQ(save.itemsMap.count("Room.Main.door"), 0u);
}

// A save whose values the reader has to replace or leave out is not read whole: it is kept as it was before the
// game writes over it, and the rest of the player's progress is still read and written back.
TEST_F(KeptSavesTest, ASaveWithValuesOfTheWrongKindIsKeptAndTheRestIsRead) {
    const struct {
        const char* what;
        std::string from, to;
    } cases[] = {
        {"a page that is no number", "{1, 2, 5}", "{1, 'two', 5}"},
        {"a variable that is a table", "['Room.Main.box'] = 'open'", "['rope'] = {'bag', 'hook'}"},
        {"a part that is a table", "\t\t\t'glass'\n", "\t\t\t{}\n"},
        {"a bag that is a text", "Items =\n{\n", "Items = 'lantern'\nlocal unused =\n{\n"},
        {"a panel age that is a table", "guiAge = 3", "guiAge = {2}"},
        {"a scene that is a table", "currentScene = 'Test/Room.scene'", "currentScene = {'Test/Room.scene'}"},
        {"a global that no save holds", "gameComplete = 0", "gameComplete = 0 bonus = 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string save = StartOnProgressWith(c.from, c.to);
        EXPECT_EQ(ReadFile(KeptPath()), save);
        EXPECT_TRUE(Logged(KeptLine(true)));
        EXPECT_EQ(LoggedBefore(KeptLine(true)).rfind("Save file " + SavePath() + ": ", 0), 0u)
            << LoggedBefore(KeptLine(true));
        LoadedProfile back;
        ASSERT_TRUE(ReadProfile(SavePath(), back));
        EXPECT_EQ(back.itemsMap.at("Room.Main.door"), "unlocked");
        EXPECT_EQ(back.gameType, 1);
        EXPECT_EQ(back.enableMap, 1);
        if (c.from.rfind("currentScene", 0) != 0) {
            EXPECT_EQ(back.currentScene, "Test/Room.scene");
        }
        if (c.from.rfind("guiAge", 0) != 0) {
            EXPECT_EQ(back.guiAge, 3);
        }
        if (c.from.rfind("Items", 0) != 0) {
            EXPECT_EQ(back.items.size(), 2u);
        }
        if (c.from[0] != '{') {
            EXPECT_EQ(back.unlockPages, (std::vector<int>{1, 2, 5}));
        }
    }
}

// What the game writes reads back whole at the next start: odd names, an empty item name (AddObjectToBag(x, '')),
// long texts and the bag at its bound make no copy.
TEST_F(KeptSavesTest, WhatTheGameWroteIsReadWholeAndMakesNoCopy) {
    ProfileData data;
    data.gameType = 1;
    data.currentScene = "Test/Room.scene";
    data.items = {{"", {}, 0}, {"it's \\ \"odd\"\n\xe9", {"", "p'1"}, 0}};
    for (std::size_t i = data.items.size() + 1; i < MAX_SAVED_BAG_ENTRIES; ++i)
        data.items.push_back({"item" + std::to_string(i), {}, 0});
    data.unlockPages = {1, -4};
    data.itemsMap = {{"Room.Main.door", std::string(100000, 'x') + "'\\\n"}, {"\x01\xff", ""}};
    std::filesystem::create_directories(SaveFolder());
    ASSERT_TRUE(WriteProfile(SavePath(), data));
    for (int start = 0; start < 2; ++start) {
        StartAndEnd();
        for (const std::string& line : engine->LogLines()) EXPECT_EQ(line.find("not read whole"), std::string::npos);
        EXPECT_EQ(CopiesBeside(), 0);
        LoadedProfile back;
        ASSERT_TRUE(ReadProfile(SavePath(), back));
        ASSERT_EQ(back.items.size(), data.items.size());
        EXPECT_EQ(back.items[0].name, "");
        EXPECT_EQ(back.items[1].name, data.items[1].name);
        EXPECT_EQ(back.items[1].parts, data.items[1].parts);
        EXPECT_EQ(back.itemsMap.at("Room.Main.door"), data.itemsMap.at("Room.Main.door"));
        EXPECT_EQ(back.itemsMap.at("\x01\xff"), "");
        EXPECT_EQ(back.unlockPages, data.unlockPages);
    }
}

// One rule decides: the save is read whole only when what the game would write from what it read holds every value
// the file holds, as it is. Otherwise it is kept, byte for byte, before the game writes over it, and the log names
// the values that would be lost; when it is read whole, what the game writes back holds every value unchanged.
TEST_F(KeptSavesTest, ASaveIsKeptUnlessWhatTheGameWritesBackHoldsEveryValue) {
    const std::string scene = "currentScene = 'Test/Room.scene'";
    const std::string zeroKey("Room.Main.box\0lit", 17);
    const struct {
        const char* what;
        std::string from, to;
        std::string lost; // a value the log names as lost; empty: the file is read whole
    } cases[] = {
        {"a panel age with a fraction", "guiAge = 3", "guiAge = 2.5",
         "guiAge holds the number 2.5, written back as the number 2"},
        {"a panel age out of range", "guiAge = 3", "guiAge = 1e300",
         "guiAge holds the number 1e+300, written back as the number 2147483647"},
        {"an endless panel age", "guiAge = 3", "guiAge = -1/0",
         "guiAge holds the number -inf, written back as the number -2147483648"},
        {"a panel age that is no number", "guiAge = 3", "guiAge = 0/0",
         "guiAge holds the number nan, written back as the number 0"},
        {"a scene that is a number", scene, "currentScene = 5",
         "currentScene holds the number 5, written back as the text \"5\""},
        {"an age apart from the panel's", "age = 3", "age = 2", "age holds the number 2, written back as the number 3"},
        {"a diary page that is no integer", "{1, 2, 5}", "{1, 2.5, 5}",
         "unlockPages[2] holds the number 2.5, written back as the number 2"},
        {"a global that no save holds", "gameComplete = 0", "gameComplete = 0\nmusicTrack = 'harbour'",
         "musicTrack holds the text \"harbour\", not written back"},
        {"a scene with a zero byte", scene, "currentScene = 'Test/Room.scene\\0b'", ""},
        {"a variable whose key differs past a zero byte", "\t['Room.Main.door']",
         "\t['Room.Main.box\\000lit'] = 'lit',\n\t['Room.Main.door']", ""},
        {"a variable named as the closing entry, with a value of its own", "\t['unknow'] = 'unknow'\n",
         "\t['unknow'] = 'x'\n", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string save = StartOnProgressWith(c.from, c.to);
        LoadedProfile back;
        ASSERT_TRUE(ReadProfile(SavePath(), back));
        if (!c.lost.empty()) {
            EXPECT_EQ(ReadFile(KeptPath()), save);
            EXPECT_TRUE(Logged("Save file " + SavePath() + ": " + c.lost));
            EXPECT_TRUE(Logged(KeptLine(true)));
            continue;
        }
        EXPECT_FALSE(std::filesystem::exists(KeptPath()));
        for (const std::string& line : engine->LogLines()) EXPECT_EQ(line.find("not read whole"), std::string::npos);
        EXPECT_EQ(back.currentScene, c.to.rfind("currentScene", 0) == 0 ? std::string("Test/Room.scene\0b", 17)
                                                                         : std::string("Test/Room.scene"));
        EXPECT_EQ(back.itemsMap.at("Room.Main.box"), "open");
        EXPECT_EQ(back.itemsMap.at("Room.Main.door"), "unlocked");
        EXPECT_EQ(back.itemsMap.count(zeroKey), c.to.find("box\\000lit") != std::string::npos ? 1u : 0u);
        if (back.itemsMap.count(zeroKey) != 0) {
            EXPECT_EQ(back.itemsMap.at(zeroKey), "lit");
        }
        EXPECT_EQ(back.itemsMap.at("unknow"), c.to == "\t['unknow'] = 'x'\n" ? "x" : "unknow");
    }
}

// The game's own save, read back and written again, keeps its one closing entry ['unknow'] = 'unknow' and is written
// back byte for byte.
TEST_F(KeptSavesTest, TheGamesOwnSaveIsWrittenBackAsItWas) {
    WriteSave(PROGRESS);
    for (int start = 0; start < 2; ++start) {
        StartAndEnd();
        EXPECT_EQ(ReadFile(SavePath()), PROGRESS);
    }
    EXPECT_FALSE(std::filesystem::exists(KeptPath()));
}

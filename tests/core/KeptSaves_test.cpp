// A save file that the game does not read whole (it does not run, breaks a bound, is precompiled, or the reader
// leaves part of it out) would be written over at once by the start scene's save: it is kept first, byte for byte,
// beside it, once, and the log names the copy. A save read whole needs no copy.

#include "GameTestSupport.h"

#include "core/ProfileFile.h"
#include "platform/os/TextFile.h"
#include "support/CompiledChunk.h"

#include <filesystem>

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

// With every copy's name taken by other bytes the file cannot be kept: then the game does not write over it in
// this run, neither at the start, nor for a new game, nor at the end.
TEST_F(KeptSavesTest, ASaveThatCannotBeKeptIsNotWrittenOver) {
    const std::string cut = PROGRESS.substr(0, PROGRESS.size() / 2);
    WriteSave(cut);
    for (int n = 1; n <= MAX_KEPT_COPIES; ++n)
        std::ofstream(KeptPath() + (n == 1 ? "" : "." + std::to_string(n))) << "another " << n;
    engine->ClearLog();
    Game& game = StartGame();
    EXPECT_EQ(ReadFile(SavePath()), cut);
    game.GetWorld()->StartNewGame();
    EXPECT_EQ(ReadFile(SavePath()), cut);
    m_game.reset();
    g_game = nullptr;
    EXPECT_EQ(ReadFile(SavePath()), cut);
    EXPECT_TRUE(Logged("Save file " + SavePath() +
                       " was not read whole and no copy of it could be kept; it is not written over in this run"));
    EXPECT_EQ(CopiesBeside(), MAX_KEPT_COPIES);
}

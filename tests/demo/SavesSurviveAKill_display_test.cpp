// The built game as a player runs it, in a process of its own under the display: started on a save folder whose
// current player's save, or settings.dat, does not read whole, and killed with SIGKILL once the start has written
// its save (or some seconds later). The file as it was is still there, byte for byte, beside the one the game
// wrote, and the game's log names it.

#include "support/CompiledChunk.h"
#include "support/TestFiles.h"
#include "FreshUserFolders.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <functional>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

const std::string GAME_FOLDER = DEMO_GAME_DIR "/";

// settings.dat naming Ann, whose progress is in player1.sav.
const std::string SETTINGS = "settings =\n{\n\tSoundVolume = 70,\n\tFXVolume = 80,\n\tWindow = 1,\n\tCursor = 1,\n"
                             "\tCurrentPlayer = 'Ann',\n\tPlayers = \n\t{\n\t\t--Player0\n\t\t{\n"
                             "\t\t\tname = 'Ann',\n\t\t\tfileName = 'player1.sav',\n\t\t\tstep = 0,\n"
                             "\t\t\tenableTutorial = 0,\n\t\t\tenableMap = 1,\n\t\t\tage = 3,\n\t\t\tgameType = 1\n"
                             "\t\t}\n\t}\n}\n";

// Ann's progress: the panel's age, a scene, three bag entries, three diary pages, the scripts' variables.
const std::string PROGRESS = "guiAge = 3\n\nenableTutorial = 0\n\nenableMap = 1\n\ngameType = 1\n\nage = 3\n\n"
                             "gameComplete = 0\n\ncurrentScene = 'Harbour/Harbour.scene'\n\n"
                             "Items =\n{\n"
                             "\t--key1\n\t{\n\t\tname = 'rope',\n\t\tparts = \n\t\t{\n\t\t}\n\t},\n"
                             "\t--key2\n\t{\n\t\tname = 'lamp',\n\t\tparts = \n\t\t{\n\t\t\t'wick',\n"
                             "\t\t\t'glass'\n\t\t}\n\t}\n}\n\n"
                             "unlockPages = {1, 2, 5}\n\n"
                             "itemsMap = \n{\n\t['Harbour.Main.crate'] = 'open',\n\t['Harbour.Main.gate'] = 'open',\n"
                             "\t['unknow'] = 'unknow'\n}\n\n";

std::string WithBagItems(int count) {
    std::string text = "guiAge = 3\n\ncurrentScene = 'Harbour/Harbour.scene'\n\nItems =\n{\n";
    for (int i = 1; i <= count; ++i)
        text += "\t--key" + std::to_string(i) + "\n\t{\n\t\tname = 'item" + std::to_string(i) +
                "',\n\t\tparts = \n\t\t{\n\t\t}\n\t},\n";
    return text + "}\n\n";
}

class SavesSurviveAKill : public ::testing::Test {
protected:
    std::string SaveFolder() const { return m_folders.data.Str() + "/Brindlewick/Saltmere Lantern/"; }

    void Write(const std::string& name, const std::string& text) const {
        std::filesystem::create_directories(SaveFolder());
        std::ofstream(SaveFolder() + name, std::ios::binary) << text;
    }

    // Starts the game from its folder, waits until `done` holds (or the time is up), then kills it with SIGKILL.
    void RunUntilKilled(const std::function<bool()>& done) const {
        const std::string program = GAME_FOLDER + "adventure";
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The game's own lines go to its log file; the test's output stays its own.
            const int quiet = open("/dev/null", O_WRONLY);
            if (quiet >= 0) {
                dup2(quiet, STDOUT_FILENO);
                dup2(quiet, STDERR_FILENO);
            }
            if (chdir(GAME_FOLDER.c_str()) == 0) execl(program.c_str(), "adventure", nullptr);
            _exit(127);
        }
        const auto end = Clock::now() + std::chrono::seconds(40);
        int status = 0;
        bool exited = false;
        while (Clock::now() < end && !done()) {
            if (waitpid(child, &status, WNOHANG) == child) {
                exited = true;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        if (!exited) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
        }
        EXPECT_FALSE(exited) << "the game ended by itself, status " << status;
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    }

    bool LogHas(const std::string& text) const {
        std::ifstream in(SaveFolder() + "game.log");
        std::string line;
        while (std::getline(in, line))
            if (line == text) return true;
        return false;
    }

private:
    FreshUserFolders m_folders;
};

} // namespace

// Each save is left so that the game reads it only in part or not at all; the game writes its own save over it
// as the start scene loads, and a kill right after that leaves the player's file kept as it was.
TEST_F(SavesSurviveAKill, ASaveNotReadWholeIsKeptByteForByteThroughAStartAndAKill) {
    ASSERT_TRUE(std::filesystem::exists(GAME_FOLDER + "adventure"));
    const struct {
        const char* what;
        std::string save;
    } cases[] = {
        {"cut in the middle of itemsMap", PROGRESS.substr(0, PROGRESS.find("\t['Harbour.Main.gate']"))},
        {"over the bag bound", WithBagItems(100000)},
        {"precompiled", CompiledChunk(PROGRESS)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(SaveFolder());
        Write("settings.dat", SETTINGS);
        Write("player1.sav", c.save);
        const std::string save = SaveFolder() + "player1.sav";
        const std::string kept = save + ".not-read-whole";
        const std::string line = "Save file " + save + " was not read whole; the file as it was is kept in " + kept;
        // The start scene's save has replaced the file: the moment the player's progress would have been lost.
        RunUntilKilled([&] { return LogHas(line) && ReadFile(save) != c.save; });
        EXPECT_TRUE(LogHas(line));
        EXPECT_NE(ReadFile(save), c.save);
        EXPECT_EQ(ReadFile(kept), c.save) << "the player's file, byte for byte";
    }
}

// settings.dat that does not read is kept before the game can write its own, and a kill a few seconds into the
// game leaves it there.
TEST_F(SavesSurviveAKill, ASettingsFileThatDoesNotReadIsKeptByteForByteThroughAStartAndAKill) {
    ASSERT_TRUE(std::filesystem::exists(GAME_FOLDER + "adventure"));
    const std::string settings = SETTINGS.substr(0, SETTINGS.find("\t\t\tstep"));
    Write("settings.dat", settings);
    Write("player1.sav", PROGRESS);
    const std::string path = SaveFolder() + "settings.dat";
    const std::string line =
        "Settings file " + path + " was not read whole; the file as it was is kept in " + path + ".not-read-whole";
    Clock::time_point seen{};
    RunUntilKilled([&] {
        if (seen == Clock::time_point{} && LogHas(line)) seen = Clock::now();
        return seen != Clock::time_point{} && Clock::now() - seen > std::chrono::seconds(3);
    });
    EXPECT_TRUE(LogHas(line));
    EXPECT_EQ(ReadFile(path + ".not-read-whole"), settings);
    EXPECT_EQ(ReadFile(SaveFolder() + "player1.sav"), PROGRESS) << "no player of these settings names it";
}

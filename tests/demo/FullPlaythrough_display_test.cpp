// The whole demo played as a player plays it, on the real game (the SDL engine and the program's own start-up)
// from the built game folder under a display, from an empty save folder to the exit question. A script on a
// thread of its own takes turns with the game's frame function (every frame lasting the same 1/30 s), sends real
// mouse and key events and waits, a bounded number of frames, for what the screen shows. The walk: a player name
// typed, the game type picked when the title's sign asks, the tutorial kept, the comic watched, the spring from
// the drawer, every object on the curiosity shelf (one by the hint), the clockwork mended with the bag's spring
// and gear and the oil can, the map on the wall, the lighthouse key's three parts (Tobias, the cottage, the
// boathouse), the tide clock set, every puzzle with an end solved and the three pastimes played a little and
// left, the diary read and turned, the strategy guide's link followed, a volume and a check box changed in the
// options, the title screen again, the story resumed by the title's sign, the lantern lit with the whole key and
// the finale played to its "Continue", the game-complete question, a player deleted and one created, and the exit
// question. Screenshots are checked on the way; after the game has shut down, settings.dat and the save files are
// read with the game's own readers.

#include "FullPlaythrough.h"

#include "core/ProfileFile.h"
#include "menu/Settings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <string>

using walk::FullPlaythroughTest;
using walk::SHELF_ORDER;

TEST_F(FullPlaythroughTest, FromAnEmptySaveFolderThroughTheWholeStoryToTheExitQuestion) {
    const auto started = std::chrono::steady_clock::now();
    Play();
    const float seconds = std::chrono::duration<float>(std::chrono::steady_clock::now() - started).count();
    std::printf("[ walk     ] %d frames in %.1f s\n", m_hands.FrameCount(), seconds);
    for (const auto& [stage, stageSeconds] : m_stageSeconds)
        std::printf("[ walk     ] %6.1f s  %s\n", stageSeconds, stage.c_str());
    ASSERT_FALSE(m_aborted);
    ASSERT_TRUE(m_walkDone) << "the walk stopped in stage '" << m_stage << "'";
    EXPECT_TRUE(m_deltaSteady) << "every frame lasts the fixed frame time";
    EXPECT_GT(m_inkBefore, 200) << "the EyeSpy list is written in ink";
    EXPECT_LT(m_inkAfter, m_inkBefore / 4) << "every line of the list is struck";

    // No script of the demo failed on the way: a handler's error is logged once, so none may be in the log.
    std::ifstream log(m_saveFolder + "game.log");
    ASSERT_TRUE(log.is_open()) << "the game writes its log in the save folder";
    for (std::string line; std::getline(log, line);)
        EXPECT_EQ(line.find("Lua error"), std::string::npos) << line;

    // settings.dat as the game left it: WREN, the deleted player gone, the new one there; the options changed.
    std::string error;
    std::unique_ptr<Settings> settings = Settings::Load(m_saveFolder + "settings.dat", &error);
    ASSERT_NE(settings, nullptr) << error;
    EXPECT_EQ(settings->GetCurrentPlayer(), L"WREN");
    EXPECT_EQ(settings->CountPlayers(), 2);
    EXPECT_EQ(settings->FindPlayer(L"TERN"), nullptr);
    ASSERT_NE(settings->FindPlayer(L"GULL"), nullptr);
    EXPECT_NEAR(settings->GetSoundVolume(), 30, 2) << "the music's volume as the slider left it";
    EXPECT_EQ(settings->GetFxVolume(), 80);
    EXPECT_FALSE(settings->HidesCursor()) << "the cursor's box as changed";
    const PlayerRecord* wren = settings->FindPlayer(L"WREN");
    ASSERT_NE(wren, nullptr);
    EXPECT_EQ(wren->enableTutorial, 1);
    EXPECT_EQ(wren->gameType, 1);

    // WREN's save file: the story complete, every puzzle solved, every object found, the diary's pages open.
    LoadedProfile save;
    ASSERT_TRUE(ReadProfile(m_saveFolder + wren->fileName, save, &error)) << error;
    EXPECT_EQ(save.enableTutorial.value_or(-1), 1);
    EXPECT_EQ(save.enableMap, 1);
    EXPECT_EQ(save.gameComplete, 1);
    EXPECT_EQ(save.currentScene.value_or(""), "Finale/Finale.scene") << "the last scene played";
    std::map<std::string, std::string> kept = {
        {"Workshop.Drawer.Spring", "taken"}, {"Workshop.Main.Shelf", "done"}, {"Workshop.Main.Clock", "fixed"},
        {"Workshop.Main.OilCan", "used"}, {"Harbour.Main.TideClock", "set"}, {"Harbour.Main.Lighthouse", "lit"},
        {"Demo.Finished", "yes"}, {"Demo.TutorialAsked", "yes"}, {"Harbour.Main.KeyBit", "given"},
        {"Cottage.Main.KeyBow", "taken"}, {"Boathouse.Main.KeyShank", "taken"},
    };
    for (const std::string& thing : SHELF_ORDER) kept["Shelf.Main." + thing] = "found";
    for (const solvers::Puzzle& puzzle : solvers::PUZZLES) kept[puzzle.thing] = solvers::SOLVED;
    for (const auto& [key, value] : kept) {
        const auto it = save.itemsMap.find(key);
        ASSERT_NE(it, save.itemsMap.end()) << key;
        EXPECT_EQ(it->second, value) << key;
    }
    std::vector<int> pages = save.unlockPages;
    std::sort(pages.begin(), pages.end());
    EXPECT_EQ(pages, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}))
        << "the arrival, the cottage, the boathouse, the end, the shelf, the clockwork, Tobias's part and the key";
    EXPECT_TRUE(save.items.empty()) << "the clockwork's parts and the key have left the bag";
}

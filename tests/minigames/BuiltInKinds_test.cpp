#include "minigames/BuiltInKinds.h"

#include "minigames/MiniGameFactory.h"
#include "support/EngineFixture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace {

class BuiltInKindsTest : public RecordingEngineTest {
protected:
    void SetUp() override {
        RecordingEngineTest::SetUp();
        for (int type = 0; type < minigames::MINIGAME_KIND_COUNT; ++type)
            m_saved[static_cast<std::size_t>(type)] = minigames::RegisterMiniGameKind(type, nullptr);
        minigames::RegisterBuiltInKinds();
    }
    void TearDown() override {
        for (int type = 0; type < minigames::MINIGAME_KIND_COUNT; ++type)
            minigames::RegisterMiniGameKind(type, std::move(m_saved[static_cast<std::size_t>(type)]));
        RecordingEngineTest::TearDown();
    }

    TempDir dir;
    std::array<minigames::MiniGameMaker, minigames::MINIGAME_KIND_COUNT> m_saved;
};

} // namespace

// A settings file that names a built-in kind and nothing else builds that kind with its defaults.
TEST_F(BuiltInKindsTest, EveryBuiltInKindIsMadeFromItsName) {
    for (const char* kind : {"Anagrams", "CrazyFlowers", "RotatedSquares", "Clock", "Leanse", "BrokenPicture", "PairPictures", "Pipes", "PhotoCreater", "Rings", "Channels", "Altar", "Train", "Key", "Mirrors", "Catapult"}) {
        const std::string file = dir.Write(std::string(kind) + ".lua", std::string("MiniGameType = '") + kind + "'\n");
        auto game = minigames::CreateMiniGame(file, nullptr, nullptr, true);
        ASSERT_NE(game, nullptr) << kind;
        // The altar is the channels board under another name and reports the channels' type.
        const int type = std::string(kind) == "Altar" ? minigames::FindMiniGameType("Channels")
                                                       : minigames::FindMiniGameType(kind);
        EXPECT_EQ(game->GetType(), type) << kind;
    }
    // "CodeLock" keeps its place in the table but builds nothing.
    EXPECT_EQ(minigames::CreateMiniGame(dir.Write("lock.lua", "MiniGameType = 'CodeLock'\n"), nullptr, nullptr, true),
              nullptr);
}

// The spare slots of the interface are inherited by every kind as they are: the inputs do nothing, the hook does
// nothing, the query answers true. A kind's state and its written settings are the same after them.
TEST_F(BuiltInKindsTest, SpareSlotsAreInheritedEmptyByEveryKind) {
    for (const char* kind : {"Anagrams", "CrazyFlowers", "RotatedSquares", "Clock", "Leanse", "BrokenPicture",
                             "PairPictures", "Pipes", "PhotoCreater", "Rings", "Channels", "Altar", "Train", "Key",
                             "Mirrors", "Catapult"}) {
        SCOPED_TRACE(kind);
        const std::string file = dir.Write(std::string(kind) + ".lua", std::string("MiniGameType = '") + kind + "'\n");
        auto game = minigames::CreateMiniGame(file, nullptr, nullptr, true);
        ASSERT_NE(game, nullptr);
        const std::string settings = game->SaveSettings();
        const int state = game->GetState();
        engine->ClearLog();
        for (std::int32_t value : {0, 1, -1, 2147483647}) {
            game->OnSpareInput1(value);
            game->OnSpareInput2(value);
            game->OnSpareInput3(value);
        }
        game->SpareHook();
        EXPECT_TRUE(game->SpareQuery());
        EXPECT_EQ(game->GetState(), state);
        EXPECT_EQ(game->SaveSettings(), settings);
        EXPECT_TRUE(engine->LogLines().empty());
    }
}

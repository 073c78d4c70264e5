#include "GameTestSupport.h"

#include "luaVM/LuaVM.h"
#include "scene/LayerHolder.h"

namespace {

int GlobalInt(lua_State* state, const char* name) {
    int value = -1;
    GetLuaField(state, 0, name, value);
    return value;
}

std::string GlobalString(lua_State* state, const char* name) {
    std::string value;
    GetLuaField(state, 0, name, value);
    return value;
}

} // namespace

TEST_F(GameTest, StartLoadsTheMainMenuSceneAndItsScript) {
    Game& game = StartGame();
    GameWorld* world = game.GetWorld();
    ASSERT_NE(world->GetScene(), nullptr);
    EXPECT_EQ(world->GetScene()->GetHolderName(), "MainMenu");
    EXPECT_EQ(world->GetSceneType(), 3);
    // The test player has no save file yet: a new player starts at the first comics scene.
    EXPECT_EQ(world->GetSceneName(), GameWorld::FIRST_SCENE);
}

TEST_F(GameTest, ClickOnARegionRaisesLeftMouseDownAndTheReturnedTableReachesUpdateEventAndTheSaveFile) {
    Game& game = StartGame();
    GameWorld* world = game.GetWorld();
    ASSERT_TRUE(world->ChangeScene("data/scenes/Test/Room.scene", false));
    lua_State* state = world->GetSceneScript()->GetState();
    const int depth = world->GetSceneScript()->GetStackDepth();
    std::vector<std::string> updates;
    GetLuaField(state, 0, "updates", updates);
    const std::size_t startEvents = updates.size();

    engine->Click(150, 150);
    RunFrames(3);

    EXPECT_EQ(GlobalInt(state, "clicks"), 1);
    EXPECT_EQ(GlobalString(state, "lastItemsType"), "table");
    EXPECT_EQ(GlobalString(state, "lastCursorItem"), "none");
    EXPECT_EQ(GlobalString(state, "lastRegionType"), "table");
    updates.clear();
    GetLuaField(state, 0, "updates", updates);
    EXPECT_EQ(updates.size(), startEvents + 1);
    EXPECT_EQ(world->GetItemsMap().at("Room.Main.box"), "opened");
    EXPECT_EQ(world->GetSceneScript()->GetStackDepth(), depth);

    world->SaveProfile();
    const std::string saved = ReadFile(SaveFolder() + "player1.sav");
    EXPECT_NE(saved.find("\t['Room.Main.box'] = 'opened',\n"), std::string::npos) << saved;
}

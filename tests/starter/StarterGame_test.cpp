// The starter game, made into its own folder by tools/makegame.sh (the command a maker runs on their copy of
// starter/), played on the recording engine as a player would: it starts on its title screen, the sign leads into
// the room, and a click on the lamp puts it into the bag. Nothing it asks for is missing and every script of it
// loads.

#include "gui/BagItem.h"
#include "gui/GamePlayMenu.h"
#include "gui/ItemPanel.h"
#include "media/ResourceManager.h"
#include "media/Sprite.h"
#include "scene/LayerHolder.h"
#include "scene/Region.h"
#include "support/BuiltGameTest.h"

#include <algorithm>

namespace {

constexpr int FADE_FRAMES = 60; // a scene change's fade (0.6 s) at 60 frames a second, with room to spare

class StarterGameTest : public BuiltGameTest {
protected:
    StarterGameTest() : BuiltGameTest(STARTER_GAME_DIR "/", "") {}

    void ClickAt(const Vector2& point, int frames) {
        engine->Click(point.x, point.y);
        Frames(frames);
    }
    // True when the last frame drew a quad with the picture of the scene's sprite `name`.
    bool Drawn(const char* name) const {
        ResourceManager* resources = world->GetSceneResources();
        Sprite* sprite = resources ? resources->GetSprite(name) : nullptr;
        if (!sprite) return false;
        const auto& quads = engine->Quads();
        return std::any_of(quads.begin(), quads.end(),
                           [&](const auto& drawn) { return drawn.quad.tex == sprite->GetTexture(); });
    }
    // The log lines that tell a maker something of the game is wrong.
    std::vector<std::string> Faults() const {
        std::vector<std::string> faults;
        for (const std::string& line : engine->LogLines())
            for (const char* mark : {"Can't find resource", "Can`t read script", "Can`t find script", "Lua error",
                                     "not found", "line "})
                if (line.find(mark) != std::string::npos) faults.push_back(line);
        return faults;
    }
};

TEST_F(StarterGameTest, StartsOnTheTitleEntersTheRoomAndPutsTheLampIntoTheBag) {
    // The title screen: its picture and its sign, without the in-game panel.
    Frames(2);
    ASSERT_EQ(world->GetScene()->GetHolderName(), "Title");
    EXPECT_EQ(world->GetSceneType(), 3);
    EXPECT_TRUE(Drawn("Back"));
    EXPECT_TRUE(Drawn("Start"));

    // The sign leads into the room, whose bag is empty.
    math::Region* sign = world->GetScene()->FindRegion("Title.Main.Start");
    ASSERT_NE(sign, nullptr);
    ClickAt(sign->GetPosition(), FADE_FRAMES);
    ASSERT_EQ(world->GetScene()->GetHolderName(), "Room");
    EXPECT_EQ(world->GetSceneType(), 0);
    EXPECT_TRUE(Drawn("Lamp"));
    gui::IGamePlayPanel* panel = world->GetGamePlayMenu();
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(panel->HasBag());
    EXPECT_FALSE(panel->HasItem("Lamp"));

    // A click on the lamp: it goes into the bag, the room remembers it and no longer shows it.
    math::Region* lamp = world->GetScene()->FindRegion("Room.Main.Lamp");
    ASSERT_NE(lamp, nullptr);
    ClickAt(lamp->GetPosition(), 30);
    EXPECT_TRUE(panel->HasItem("Lamp"));
    EXPECT_EQ(world->GetVariable("Room.Main.Lamp"), "taken");
    EXPECT_FALSE(lamp->IsVisible());
    EXPECT_FALSE(Drawn("Lamp"));

    // Taken from its slot and clicked on a bare spot of the room, the lamp flies back as large as it was: the bag
    // fits its picture into the slot and sets an item back from a miss to half its picture's size.
    auto* menu = dynamic_cast<gui::GamePlayMenu*>(panel);
    ASSERT_NE(menu, nullptr);
    gui::ItemPanel* bag = menu->GetItemPanel();
    ASSERT_NE(bag, nullptr);
    ASSERT_EQ(bag->GetItemCount(), 1);
    const gui::BagItem* item = bag->GetItem(0);
    ASSERT_NE(item->GetPicture(), nullptr);
    const auto drawnWidth = [&] { return item->GetPicture()->GetWidth() * item->GetScale().x; };
    const float inSlot = drawnWidth();
    EXPECT_NEAR(inSlot, gui::BagItem::FIT_SIZE, 0.5f);
    ClickAt(bag->GetSlotPosition(0), 10);
    ASSERT_EQ(world->GetCursorItem(), "Lamp");
    ClickAt(Vector2(900, 150), 120);
    ASSERT_EQ(world->GetCursorItem(), "none");
    EXPECT_FALSE(item->IsMoving());
    EXPECT_NEAR(drawnWidth(), inSlot, 0.5f);

    EXPECT_EQ(Faults(), std::vector<std::string>{});
    // What a full game describes and the starter leaves out (the intro, the menus, the windows) is named in one
    // line, which a maker's own faults follow instead of hiding among. The hint's path and the close-ups' back
    // button are described (the walk on the real engine plays them).
    std::vector<std::string> guiLines;
    for (const std::string& line : engine->LogLines())
        if (line.find("GUI description") != std::string::npos) guiLines.push_back(line);
    ASSERT_EQ(guiLines.size(), 1u);
    for (const char* left : {"Intro", "StrategyGuide", "MenuCompleteGame", "MenuMain", "ItemWindow", "FinalCurtian"})
        EXPECT_NE(guiLines[0].find(left), std::string::npos) << left << " in: " << guiLines[0];
    for (const char* described : {"GamePlayMenu", "FaderSettings", "HintProc", "MiniViewButton"})
        EXPECT_EQ(guiLines[0].find(described), std::string::npos) << described << " in: " << guiLines[0];
}

} // namespace

// The demo's bag on the recording engine: each item keeps its size in its slot after a trip on the cursor, however
// it comes back (a miss on the room, or a use the scene turns down), and each item's name plate leaves its gold
// ends clear of the letters.
#include "DemoGameFixture.h"
#include "support/ScreenPictures.h"

#include "core/Game.h"
#include "core/GameWorld.h"
#include "gui/BagItem.h"
#include "gui/GamePlayMenu.h"
#include "gui/ItemPanel.h"
#include "media/Font.h"
#include "media/Sprite.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The demo's bag items, each with the parts it is found in: an item found in parts is taken once all are in.
const std::vector<std::vector<std::string>> BAG_ITEMS = {
    {"Gear"}, {"Spring"}, {"OilCan"}, {"KeyBow", "KeyShank", "KeyBit"}};
// The bag's first slot, and a bare stretch of the workshop's wall that takes no item.
const Vector2 FIRST_SLOT(255, 708), BARE_WALL(700, 60);
constexpr float SLOT = 64.0f; // the side of the square a slot fits its item's picture into

class DemoBagTest : public DemoGameTest {
protected:
    void SetUp() override {
        DemoGameTest::SetUp();
        if (HasFatalFailure()) return;
        GoTo("Workshop/Workshop.scene");
        Frames(TRANSITION_FRAMES); // the panel slides in with the scene; the bag's items move only once it is up
        panel = dynamic_cast<gui::GamePlayMenu*>(world->GetGamePlayMenu());
        ASSERT_NE(panel, nullptr);
        bag = panel->GetItemPanel();
        ASSERT_NE(bag, nullptr);
    }
    // Empties the bag and puts in the item's parts; it has grown in once this returns.
    const gui::BagItem* Fill(const std::vector<std::string>& parts) {
        bag->ClearItems();
        for (const std::string& part : parts) panel->AddObjectToBag(part, false);
        Frames(30);
        return bag->GetItemCount() == 1 ? bag->GetItem(0) : nullptr;
    }
    // The size the item's picture is drawn at.
    static Vector2 DrawnSize(const gui::BagItem& item) {
        const Sprite* picture = item.GetPicture();
        if (!picture) return {0, 0};
        return {picture->GetWidth() * item.GetScale().x, picture->GetHeight() * item.GetScale().y};
    }

    gui::GamePlayMenu* panel = nullptr;
    gui::ItemPanel* bag = nullptr;
};

} // namespace

// Each item, taken from its slot and clicked on the bare wall, flies back to its slot; the oil can, used on the
// clockwork before its parts are in, goes straight back. Either way it lies there as large as before it was taken.
TEST_F(DemoBagTest, AnItemComesBackFromTheCursorAsLargeAsItWas) {
    struct Case {
        std::vector<std::string> parts;
        Vector2 clickedAt; // where the item on the cursor is clicked
    };
    std::vector<Case> cases;
    for (const auto& parts : BAG_ITEMS) cases.push_back({parts, BARE_WALL});
    cases.push_back({{"OilCan"}, Vector2(590, 440)}); // the clockwork, which still lacks its parts
    for (const Case& c : cases) {
        SCOPED_TRACE(c.parts.front() + (c.clickedAt == BARE_WALL ? " missed" : " turned down"));
        const gui::BagItem* item = Fill(c.parts);
        ASSERT_NE(item, nullptr);
        ASSERT_NE(item->GetPicture(), nullptr);
        const Vector2 inSlot = DrawnSize(*item);
        EXPECT_NEAR(std::max(inSlot.x, inSlot.y), SLOT, 0.5f) << "the picture fills its slot";
        ClickSteady(FIRST_SLOT, 10);
        ASSERT_EQ(world->GetCursorItem(), item->GetName());
        ClickSteady(c.clickedAt, 120);
        ASSERT_EQ(world->GetCursorItem(), "none");
        ASSERT_EQ(bag->GetItemCount(), 1);
        EXPECT_FALSE(item->IsMoving());
        EXPECT_NEAR(DrawnSize(*item).x, inSlot.x, 0.5f);
        EXPECT_NEAR(DrawnSize(*item).y, inSlot.y, 0.5f);
        EXPECT_EQ(item->GetPosition(), bag->GetSlotPosition(0));
    }
    EXPECT_EQ(Item("Workshop.Main.Clock"), "none") << "the oil can was turned down";
}

// A name plate is exactly as wide as its text, with the plate picture's gold ends inside that width: the letters
// of each item's name stand clear of them.
TEST_F(DemoBagTest, EveryNameFitsBetweenTheGoldEndsOfItsPlate) {
    // The gold end's width: the plate picture's middle row, from its left edge to its dark middle.
    const Picture pad = LoadPicture(DEMO_PACK_TREE "/data/gui/Gameplay/NamesPad.png");
    ASSERT_GT(pad.width, 0);
    int end = 0;
    while (end < pad.width / 2 && Brightness(pad.At(end, pad.height / 2)) > 200) ++end;
    ASSERT_GT(end, 0) << "the plate has gold ends";
    Font* font = g_game->GetSystemFont();
    ASSERT_NE(font, nullptr);
    for (const auto& parts : BAG_ITEMS) {
        SCOPED_TRACE(parts.front());
        const gui::BagItem* item = Fill(parts);
        ASSERT_NE(item, nullptr);
        const std::wstring& text = item->GetNameText();
        const std::size_t first = text.find_first_not_of(L' '), last = text.find_last_not_of(L' ');
        ASSERT_NE(first, std::wstring::npos) << "the item has a name";
        const std::wstring letters = text.substr(first, last - first + 1);
        const float scale = font->GetScale();
        font->SetScale(0.75f); // the bag's name size
        const float lettersWidth = font->GetStringWidth(letters.c_str());
        font->SetScale(scale);
        const float margin = (item->GetNamePlateSize().x - lettersWidth) * 0.5f;
        EXPECT_GE(margin, static_cast<float>(end) + 3.0f)
            << "the plate is " << item->GetNamePlateSize().x << " wide for letters " << lettersWidth << " wide";
    }
}

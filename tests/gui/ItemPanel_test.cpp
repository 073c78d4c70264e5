/*
 * Tests a paged row of item slots built from screen positions, a slot count per page, texture
 * names and a list that makes "Amulet" out of parts p1–p3. Items arrive through `AddObject` or
 * `AddObjects` and take slot indices. Negative or too-high indices are scrolled out of view, and
 * the newest item is always brought in. `Update` must run before `OnClick` so hover is known.
 * Clicking takes an item onto the cursor, a miss sends it flying back, and removals close gaps.
 * `GetItems` gives what a save keeps, which caps how many entries the bag accepts. A Lua table
 * reader builds the panel too, and rejects or limits bad slot counts.
 */
#include "gui/ItemPanel.h"

#include "core/ProfileFile.h"
#include "gui/BagItem.h"
#include "luaVM/LuaReaders.h"
#include "luaVM/LuaVM.h"
#include "media/Font.h"
#include "media/ResourceManager.h"
#include "media/StringTable.h"
#include "support/ActionRecorder.h"
#include "support/EngineFixture.h"
#include "support/StringTableFile.h"
#include "support/TempDir.h"

#include <cmath>

namespace {

// Three slots 100 px apart at x 412, 512, 612; the page buttons lie left and right of the client rectangle.
const Vector2 UP(512, 700), DOWN(512, 900), CLIENT(512, 700), CLIENT_SIZE(300, 80);
// The buttons sit 182 px left and right of the client centre 512, outside its 300 px width (362 to
// 662), so a click on them never lands on a slot.
const Vector2 FIRST_BUTTON(330, 700), SECOND_BUTTON(694, 700);
const Vector2 AWAY(10, 10), SCENE_POINT(500, 200);

// Centre of slot `i`; slot −1 would lie at x 312, off the page.
Vector2 Slot(int i) { return Vector2(412.0f + 100.0f * static_cast<float>(i), 700.0f); }

class ItemPanelTest : public RecordingEngineTest {
protected:
    void SetUp() override {
        RecordingEngineTest::SetUp();
        gui = std::make_unique<ResourceManager>("gui/fixtures/widgets.res");
    }
    void TearDown() override {
        bag.reset();
        gui.reset();
        RecordingEngineTest::TearDown();
    }
    // Builds a fresh panel, replacing any earlier one, with `keys` slots per page. The saved list
    // declares Amulet as made of p1, p2 and p3, which is why adding a part shows the Amulet.
    void Make(int keys = 3) {
        bag = std::make_unique<gui::ItemPanel>(UP, DOWN, CLIENT, CLIENT_SIZE, FIRST_BUTTON, SECOND_BUTTON, keys,
                                               "normal", "hover", "normal", "hover", "knob", "knob",
                                               "gui/fixtures/items.res",
                                               std::vector<SavedItem>{{"Amulet", {"p1", "p2", "p3"}, 0}}, 40.0f);
        bag->Load(gui.get(), nullptr, nullptr);
    }
    // Lets grow-ins and moves run out.
    void Settle(const Vector2& mouse = AWAY) {
        // 200 steps of 0.05 s give ten seconds for grow-ins, fly-backs and slides to finish with
        // the cursor away from the row.
        for (int i = 0; i < 200; ++i) bag->Update(mouse, 0.05f);
    }
    std::vector<int> Slots() const {
        std::vector<int> slots;
        for (int i = 0; i < bag->GetItemCount(); ++i) slots.push_back(bag->GetItem(i)->slot);
        return slots;
    }
    void ExpectAtSlots() const {
        for (int i = 0; i < bag->GetItemCount(); ++i) {
            const gui::BagItem* item = bag->GetItem(i);
            EXPECT_FLOAT_EQ(item->GetPosition().x, 412.0f + 100.0f * static_cast<float>(item->slot))
                << item->GetOwnName();
        }
    }
    // Sets hover with the cursor on the button first; `OnClick` is decided by that hover and must
    // report the click handled.
    void PressButton(const Vector2& button) {
        bag->Update(button, 0.01f);
        EXPECT_TRUE(bag->OnClick(button));
    }

    ActionRecorder recorder;
    std::unique_ptr<ResourceManager> gui;
    std::unique_ptr<gui::ItemPanel> bag;
};

TEST_F(ItemPanelTest, PartsMakeOneEntryWithCounterThatIsTakenOnlyWhenComplete) {
    Make();
    // A true second argument makes each add play TakeIt6.ogg, which the count of two checks; the
    // adds passing false elsewhere play none.
    bag->AddObject("p2", true, 0);
    bag->AddObject("p1", true, 0);
    Settle();
    ASSERT_EQ(bag->GetItemCount(), 1);
    const gui::BagItem* amulet = bag->GetItem(0);
    // The counter shows parts collected over parts needed: 2 of 3.
    EXPECT_EQ(amulet->GetCounterText(), L"2/3");
    EXPECT_EQ(recorder.Count("PlayEffectSound", "TakeIt6.ogg"), 2);
    EXPECT_TRUE(bag->HasItem("Amulet"));
    // `HasItem` knows the item by its own name, not by a part name.
    EXPECT_FALSE(bag->HasItem("p1"));

    EXPECT_TRUE(bag->OnClick(Slot(0))); // handled, but an incomplete item stays in the bag
    EXPECT_FALSE(bag->IsItemTaken());

    const std::vector<SavedItem> saved = bag->GetItems();
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0].name, "Amulet");
    // Parts are saved in the order collected, p2 before p1.
    EXPECT_EQ(saved[0].parts, (std::vector<std::string>{"p2", "p1"}));
    EXPECT_EQ(FormatItemsBlock(saved), "Items =\n{\n\t--key1\n\t{\n\t\tname = 'Amulet',\n\t\tparts = \n\t\t{\n"
                                       "\t\t\t'p2',\n\t\t\t'p1'\n\t\t}\n\t}\n}\n");

    // The third part completes the Amulet, which clears the counter text and lets a click take it.
    bag->AddObject("p3", false, 0);
    EXPECT_EQ(amulet->GetCounterText(), L"");
    EXPECT_TRUE(bag->OnClick(Slot(0)));
    EXPECT_EQ(bag->GetTakenName(), "Amulet");
}

// The save file's items go in at once; the bag ends as adding them one by one leaves it.
TEST_F(ItemPanelTest, AddingManyAtOnceEndsAsAddingThemOneByOne) {
    const struct {
        std::vector<std::string> before; // added one by one first
        std::vector<std::string> names;
    } cases[] = {
        {{}, {"a", "b"}},
        {{}, {"a", "b", "c", "d", "e"}},
        {{}, {"p1", "a", "b", "c", "d", "p2"}}, // a part brings its item back into view
        {{}, {"a", "b", "c", "d", "p3", "e", "p1"}},
        {{"a", "b", "c", "d"}, {"p1", "e", "p2"}},
        {{"p2", "a"}, {"b", "c", "p3", "d", "p1"}},
    };
    // For each case, a reference panel adds every name one by one and records its slots, counters
    // and saved items. A fresh panel then adds `before` singly and the rest through `AddObjects`,
    // and both must match.
    for (const auto& c : cases) {
        std::vector<std::string> all = c.before;
        all.insert(all.end(), c.names.begin(), c.names.end());
        Make();
        for (const std::string& name : all) bag->AddObject(name, false, 0);
        std::vector<int> slots = Slots();
        std::vector<std::wstring> counters;
        for (int i = 0; i < bag->GetItemCount(); ++i) counters.push_back(bag->GetItem(i)->GetCounterText());
        std::vector<SavedItem> items = bag->GetItems();

        Make();
        for (const std::string& name : c.before) bag->AddObject(name, false, 0);
        bag->AddObjects(c.names);
        SCOPED_TRACE(testing::PrintToString(all));
        EXPECT_EQ(Slots(), slots);
        ExpectAtSlots();
        ASSERT_EQ(bag->GetItemCount(), static_cast<int>(counters.size()));
        for (int i = 0; i < bag->GetItemCount(); ++i) EXPECT_EQ(bag->GetItem(i)->GetCounterText(), counters[i]);
        const std::vector<SavedItem> together = bag->GetItems();
        ASSERT_EQ(together.size(), items.size());
        for (std::size_t i = 0; i < items.size(); ++i) {
            EXPECT_EQ(together[i].name, items[i].name);
            EXPECT_EQ(together[i].parts, items[i].parts);
        }
    }
    // None of these adds passed true, so TakeIt6.ogg is never heard.
    EXPECT_EQ(recorder.Count("PlayEffectSound", "TakeIt6.ogg"), 0);
}

TEST_F(ItemPanelTest, FourthItemScrollsTheRowAndPageButtonsBringItemsBack) {
    Make();
    for (const char* name : {"coin", "cup", "lamp", "rope"}) bag->AddObject(name, false, 0);
    // Four items with three slots per page: the newest three are shown, and the first is scrolled
    // to slot −1.
    EXPECT_EQ(Slots(), (std::vector<int>{-1, 0, 1, 2}));
    ExpectAtSlots();

    // The first button shifts the row right by one, bringing the first item to slot 0 and playing
    // ItemPanelClick.ogg.
    PressButton(FIRST_BUTTON);
    EXPECT_EQ(Slots(), (std::vector<int>{0, 1, 2, 3}));
    ExpectAtSlots();
    EXPECT_EQ(recorder.Count("PlayEffectSound", "ItemPanelClick.ogg"), 1);
    PressButton(FIRST_BUTTON); // nothing further to the left
    EXPECT_EQ(Slots(), (std::vector<int>{0, 1, 2, 3}));

    PressButton(SECOND_BUTTON);
    EXPECT_EQ(Slots(), (std::vector<int>{-1, 0, 1, 2}));

    // The wheel turns pages only over the row.
    bag->OnMouseWheel(1, AWAY);
    EXPECT_EQ(Slots(), (std::vector<int>{-1, 0, 1, 2}));
    bag->OnMouseWheel(1, CLIENT);
    EXPECT_EQ(Slots(), (std::vector<int>{0, 1, 2, 3}));
    // A new item is always scrolled into view, as is the slot the next item will take.
    bag->AddObject("key", false, 0);
    // Adding "key" scrolls back so the new item sits at slot 2.
    EXPECT_EQ(Slots(), (std::vector<int>{-2, -1, 0, 1, 2}));
    // Asking for the next item's slot scrolls one more place, so that slot 2 is free and in view;
    // every slot drops by one.
    EXPECT_EQ(bag->GetTargetSlotPosition(true), Slot(2));
    EXPECT_EQ(Slots(), (std::vector<int>{-3, -2, -1, 0, 1}));
}

TEST_F(ItemPanelTest, MissedItemFliesBackToItsSlotAtHalfScale) {
    Make();
    bag->AddObject("coin", false, 0);
    bag->AddObject("cup", false, 0);
    Settle();
    // Clicking slot 1 takes the cup onto the cursor. It plays takeIt.ogg and draws the cup at 0.75
    // scale.
    EXPECT_TRUE(bag->OnClick(Slot(1)));
    EXPECT_TRUE(recorder.Heard("PlayEffectSound", "takeIt.ogg"));
    EXPECT_EQ(bag->GetTakenName(), "cup");
    // Asking with the taken item's own name gives "none".
    EXPECT_EQ(bag->GetTakenName("cup"), "none");
    EXPECT_EQ(bag->GetItem(1)->GetScale(), Vector2(0.75f, 0.75f));
    EXPECT_TRUE(bag->IsKeyOnMouse());

    // A miss puts the cup at the scene point and starts it flying back. It plays MissItem.ogg and
    // clears what is taken.
    bag->OnMissClick("cup", SCENE_POINT, "");
    EXPECT_TRUE(recorder.Heard("PlayEffectSound", "MissItem.ogg"));
    EXPECT_EQ(bag->GetTakenName(), "none");
    EXPECT_FALSE(bag->IsKeyOnMouse());
    const gui::BagItem* cup = bag->GetItem(1);
    EXPECT_TRUE(cup->IsMoving());
    EXPECT_EQ(cup->GetPosition(), SCENE_POINT);

    // Pages do not turn while an item flies.
    bag->Update(FIRST_BUTTON, 0.01f);
    EXPECT_FALSE(bag->OnClick(FIRST_BUTTON));
    bag->OnMouseWheel(-1, CLIENT);
    // Neither the button nor a wheel turn of −1 moved the row while the cup was moving.
    EXPECT_EQ(Slots(), (std::vector<int>{0, 1}));

    // After settling, the cup rests at slot 1 at half scale with no rotation.
    Settle();
    EXPECT_FALSE(cup->IsMoving());
    EXPECT_EQ(cup->GetPosition(), Slot(1));
    EXPECT_EQ(cup->GetScale(), Vector2(0.5f, 0.5f));
    EXPECT_EQ(cup->GetAngle(), 0.0f);
}

TEST_F(ItemPanelTest, TakingAnotherItemPutsThePreviousOneBack) {
    Make();
    bag->AddObject("coin", false, 0);
    bag->AddObject("cup", false, 0);
    Settle();
    bag->OnClick(Slot(0));
    // Taking the cup while the coin is taken returns the coin, clearing its `taken` flag.
    bag->OnClick(Slot(1));
    EXPECT_EQ(bag->GetTakenName(), "cup");
    EXPECT_FALSE(bag->GetItem(0)->taken);

    // Releasing the cup leaves nothing taken and draws it in opaque white.
    bag->ReleaseItem("cup");
    EXPECT_FALSE(bag->IsItemTaken());
    EXPECT_EQ(bag->GetItem(1)->GetColor(), 0xFFFFFFFFu);
}

// The bag takes as many entries as a save file gives back (an item one, an item with parts one per part), so what it
// holds is always saved and read back whole; past that an item or a part is not added, with a log line. A key on
// the cursor is never saved and is always put there.
TEST_F(ItemPanelTest, TheBagHoldsAsManyEntriesAsASaveFileGivesBack) {
    Make();
    bag->AddObject("p1", false, 0);
    // "p1" is one entry, and `item1` up to `item` (MAX − 2) add MAX − 2 more, leaving the bag one
    // short of full.
    for (std::size_t i = 1; i + 1 < MAX_SAVED_BAG_ENTRIES; ++i) bag->AddObject("item" + std::to_string(i), false, 0);
    EXPECT_EQ(bag->CountSavedEntries(), MAX_SAVED_BAG_ENTRIES - 1);
    // An item with parts is saved once per part, so p2 takes the last entry.
    bag->AddObject("p2", false, 0); // the last entry, a part of the amulet
    EXPECT_EQ(bag->CountSavedEntries(), MAX_SAVED_BAG_ENTRIES);
    engine->ClearLog();
    // Both a new item and a further part are refused once full, each with its own log line.
    bag->AddObject("over", false, 0);
    bag->AddObject("p3", false, 0);
    EXPECT_EQ(bag->CountSavedEntries(), MAX_SAVED_BAG_ENTRIES);
    EXPECT_FALSE(bag->HasItem("over"));
    EXPECT_EQ(bag->GetItem(0)->GetCollectedParts(), (std::vector<std::string>{"p1", "p2"}));
    EXPECT_TRUE(Logged("The bag holds 1000 items and parts, as many as a save file keeps; 'over' is not added"));
    EXPECT_TRUE(Logged("The bag holds 1000 items and parts, as many as a save file keeps; 'p3' is not added"));
    // The full bag still accepts a key on the cursor.
    bag->SetKeyOnMouse("key");
    EXPECT_EQ(bag->GetTakenName(), "key");
    std::size_t written = 0;
    // Entries in state 2 are left out of the count. The rest sum to the cap, with an item with
    // parts counted once per part.
    for (const SavedItem& item : bag->GetItems())
        if (item.state != 2) written += item.parts.empty() ? 1 : item.parts.size();
    EXPECT_EQ(written, MAX_SAVED_BAG_ENTRIES);
}

TEST_F(ItemPanelTest, KeyOnMouseHasItsOwnSlotAndLeavesTheBagOnAMiss) {
    Make();
    bag->AddObject("coin", false, 0);
    bag->SetKeyOnMouse("key");
    // The key gets its own slot after the coin at `Slot(1)`, is in the key-on-mouse state and is
    // drawn with the lower alpha byte 0x64.
    EXPECT_EQ(Slots(), (std::vector<int>{0, 1}));
    EXPECT_EQ(bag->GetItem(1)->GetPosition(), Slot(1));
    EXPECT_EQ(bag->GetActiveItemState(), gui::BagItem::STATE_KEY_ON_MOUSE);
    EXPECT_EQ(bag->GetTakenName(), "key");
    EXPECT_EQ(bag->GetItem(1)->GetColor(), 0x64FFFFFFu);
    // Keys on the cursor are not saved.
    EXPECT_EQ(FormatItemsBlock(bag->GetItems()).find("key'"), std::string::npos);

    // A missed key leaves the bag altogether, with no MissItem.ogg.
    bag->OnMissClick("key", SCENE_POINT, "puff");
    EXPECT_FALSE(bag->HasItem("key"));
    EXPECT_FALSE(recorder.Heard("PlayEffectSound", "MissItem.ogg"));

    bag->RemoveItem("coin"); // the only item
    EXPECT_EQ(bag->GetItemCount(), 0);
    // Removing a name that is no longer there leaves the empty bag as it is.
    bag->RemoveItem("coin");
    bag->SetKeyOnMouse("key"); // an empty bag puts the key in the first slot
    EXPECT_EQ(bag->GetItem(0)->GetPosition(), Slot(0));
}

TEST_F(ItemPanelTest, RemovingClosesTheGapAndRefillsThePage) {
    Make();
    for (const char* name : {"coin", "cup", "lamp", "rope", "key"}) bag->AddObject(name, false, 0);
    // Five items, three per page: slots −2 to 2.
    EXPECT_EQ(Slots(), (std::vector<int>{-2, -1, 0, 1, 2}));
    // Removing the item at slot 0 closes the gap, so the items after it move down one slot and the
    // page stays full.
    bag->RemoveItem("lamp");
    EXPECT_EQ(Slots(), (std::vector<int>{-1, 0, 1, 2}));
    ExpectAtSlots();
    EXPECT_FALSE(bag->HasItem("lamp"));
    bag->RemoveItem("key");
    EXPECT_EQ(Slots(), (std::vector<int>{0, 1, 2}));
    ExpectAtSlots();
    // An unknown name changes nothing.
    bag->RemoveItem("nothing");
    EXPECT_EQ(bag->GetItemCount(), 3);
}

TEST_F(ItemPanelTest, ItemsFlyingInAreNeitherDrawnNorTakenUntilTheyArrive) {
    Make();
    bag->AddObject("Amulet", false, 0);
    // A part added with state 1 makes a second entry, at index 1, that is flying in; `HasItem`
    // already counts it.
    bag->AddObject("p1", false, 1);
    Settle();
    const gui::BagItem* amulet = bag->GetItem(1);
    EXPECT_EQ(amulet->state, gui::BagItem::STATE_FLYING_IN);
    EXPECT_TRUE(bag->HasItem("Amulet"));
    engine->ClearDrawn();
    bag->Render();
    // The quad count while the entry flies is the baseline; once it is ordinary, one more quad is
    // drawn.
    const auto quadsWhileFlying = engine->Quads().size();

    bag->SetItemStateByName("p1", 0); // a part name finds its entry
    EXPECT_EQ(amulet->state, gui::BagItem::STATE_ORDINARY);
    engine->ClearDrawn();
    bag->Render();
    EXPECT_EQ(engine->Quads().size(), quadsWhileFlying + 1);
    // An unknown name is ignored.
    bag->SetItemStateByName("nothing", 2);
}

TEST_F(ItemPanelTest, PicturesFitTheSlotAxisByAxisAndGrowIn) {
    Make();
    bag->AddObject("plank", false, 0);
    const gui::BagItem* plank = bag->GetItem(0);
    // Each axis is fitted to the slot on its own, giving (0.5, 1.0). The drawn scale starts at 0
    // and grows toward it.
    EXPECT_EQ(plank->GetBaseScale(), Vector2(0.5f, 1.0f));
    EXPECT_EQ(plank->GetScale(), Vector2(0.0f, 0.0f));
    // The zero step applies the time reached before it: after 0.15 s, x is 0.25, half of 0.5.
    bag->Update(AWAY, 0.15f);
    bag->Update(AWAY, 0.0f);
    EXPECT_FLOAT_EQ(plank->GetScale().x, 0.25f);
    Settle();
    EXPECT_EQ(plank->GetScale(), Vector2(0.5f, 1.0f));
}

TEST_F(ItemPanelTest, SlidesMoveItemsSlotsAndButtonsAndZeroDurationsEndAtOnce) {
    Make();
    bag->AddObject("coin", false, 0);
    // A slide of zero time to state 3 ends on the next update in state 0. It moves the panel,
    // items and next-item slot 200 px down to y 900.
    bag->StartSlide(3, 0.0f);
    bag->Update(AWAY, 0.1f);
    EXPECT_EQ(bag->GetSlideState(), 0);
    EXPECT_EQ(bag->GetPosition(), DOWN);
    EXPECT_EQ(bag->GetItem(0)->GetPosition(), Vector2(412, 900));
    EXPECT_EQ(bag->GetTargetSlotPosition(true), Vector2(512, 900));

    // A one-second slide in state 1: after two half-second steps it is still sliding, with y = 800
    // halfway from 900 to 700. The third step ends it in state 2 with the coin back at `Slot(0)`.
    bag->StartSlide(1, 1.0f);
    bag->Update(AWAY, 0.5f);
    bag->Update(AWAY, 0.5f);
    EXPECT_EQ(bag->GetSlideState(), 1);
    EXPECT_FLOAT_EQ(bag->GetPosition().y, 800.0f);
    bag->Update(AWAY, 0.5f);
    EXPECT_EQ(bag->GetSlideState(), 2);
    EXPECT_EQ(bag->GetItem(0)->GetPosition(), Slot(0));
    // The slide's steps produced no NaN in the panel position.
    EXPECT_FALSE(std::isnan(bag->GetPosition().y));
}

TEST_F(ItemPanelTest, ItemsWithATextGetANamePlateMeasuredAtThreeQuartersScale) {
    TempDir dir;
    // A UTF-16 string table that gives "coin" the text "Old coin" and has no entry for "cup".
    const std::string path = dir.Write("names.txt", Utf16File(L"[HGESTRINGTABLE]\r\ncoin = \"Old coin\"\r\n"));
    StringTable strings(path.c_str());
    Font font(TOOLS_BINARY_DIR "/fontmaker/test/DejaVuSans20.font");
    ASSERT_TRUE(font.IsLoaded());
    ResourceManager items("gui/fixtures/items.res");
    const gui::BagItemSources sources{&items, &items, &strings, &font};

    gui::BagItem coin(Slot(0), "coin", 0, nullptr, 0, 0, sources);
    EXPECT_EQ(coin.GetNameText(), L"Old coin");
    ASSERT_TRUE(coin.HasNamePlate());
    // The name plate's width is the string's width at 0.75 scale. `RenderName` leaves the font
    // scale back at 1.
    font.SetScale(0.75f);
    const float width = font.GetStringWidth(L"Old coin");
    font.SetScale(1.0f);
    engine->ClearDrawn();
    coin.RenderName(40.0f);
    EXPECT_FALSE(engine->Quads().empty());
    EXPECT_EQ(font.GetScale(), 1.0f);
    EXPECT_GT(width, 0.0f);
    EXPECT_FLOAT_EQ(coin.GetNamePlateSize().x, width);

    // With no text for "cup" there is no plate, and `RenderName` draws nothing.
    gui::BagItem cup(Slot(1), "cup", 1, nullptr, 0, 0, sources);
    EXPECT_FALSE(cup.HasNamePlate());
    engine->ClearDrawn();
    cup.RenderName(40.0f);
    EXPECT_TRUE(engine->Quads().empty());
}

class ItemPanelReaderTest : public RecordingEngineTest {
protected:
    // Runs a script defining a complete `ItemPanel` table plus `keys` appended last, pushes that
    // global, builds the panel through `LuaToItemPanel` and pops it.
    std::unique_ptr<gui::ItemPanel> Read(const std::string& keys) {
        LuaVM vm(false);
        const std::string script =
            "ItemPanel = { PositionOnScreen = {512, 700}, ClientPosition = {512, 700},"
            " DownPosition = {512, 900}, ClientSize = {300, 80}, ButtonNextKeyPosition = {330, 700},"
            " ButtonPrevKeyPosition = {694, 700}, TextureBackName = 'b', TextureBackNameDamage = 'bd',"
            " TextureButtonName = 'n', TextureButtonNamePress = 'np', TextureFrameName = 'f',"
            " TexturePanelName = 'p', DeltaName = 40, ManagerItem = 'none',"
            " partsKey = { { name = 'Amulet', parts = {'p1','p2'} } }, " + keys + " }";
        std::string error;
        EXPECT_TRUE(vm.RunString(script, "test", &error)) << error;
        lua_State* state = vm.GetState();
        EXPECT_TRUE(PushLuaField(state, 0, "ItemPanel"));
        auto panel = gui::LuaToItemPanel(state);
        LuaPop(state, 1);
        return panel;
    }
};

TEST_F(ItemPanelReaderTest, BuildsFromACompleteTableAndRefusesAnEmptyPage) {
    auto panel = Read("NumKeysInPage = 3");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->GetKeysInPage(), 3);
    EXPECT_EQ(panel->GetSlotPosition(2), Slot(2));
    panel->AddObject("p2", false, 0);
    EXPECT_TRUE(panel->HasItem("Amulet"));

    // A missing, non-number or zero `NumKeysInPage` gives no panel; zero is logged.
    EXPECT_EQ(Read(""), nullptr);
    EXPECT_EQ(Read("NumKeysInPage = 'three'"), nullptr);
    EXPECT_EQ(Read("NumKeysInPage = 0"), nullptr);
    EXPECT_TRUE(Logged("ItemPanel: NumKeysInPage must be at least 1"));
}

// A page of more slots than the screen has pixels across is cut to that, with a log line, instead of building
// slots until memory runs out; the bag still works.
TEST_F(ItemPanelReaderTest, APageWiderThanTheScreenIsBounded) {
    const struct {
        const char* keys;
        int expected;
        const char* logged;
    } cases[] = {
        {"NumKeysInPage = 2e9", 1024,
         "ItemPanel: NumKeysInPage 2000000000 is more than the screen can show, using 1024"},
        {"NumKeysInPage = 1025", 1024,
         "ItemPanel: NumKeysInPage 1025 is more than the screen can show, using 1024"},
        {"NumKeysInPage = 1024", 1024, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        // The log size before reading lets the 1024 case check that no line was added.
        const std::size_t lines = engine->LogLines().size();
        auto panel = Read(c.keys);
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->GetKeysInPage(), c.expected);
        if (c.logged) {
            EXPECT_TRUE(Logged(c.logged));
        } else {
            EXPECT_EQ(engine->LogLines().size(), lines);
        }
        // Even a page cut to 1024 slots places its first item at slot 0.
        panel->AddObject("cup", false, 0);
        EXPECT_EQ(panel->GetItem(0)->GetPosition(), panel->GetSlotPosition(0));
    }
}

} // namespace

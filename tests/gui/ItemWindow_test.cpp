/*
 * Tests how an item window hands a found item to a three-slot item panel. The fixture runs against
 * a recording engine and a string table written to a temporary directory. SetUp builds the font,
 * the strings, the resource manager and the panel. Make then builds the window and loads it with
 * raw pointers to them, so any test that uses window calls Make first. Run advances the window and
 * the panel together, and ClickButton presses the window's button. The window's state is expected
 * to be 1 while fading in, 2 when shown live, 3 while fading out and 0 once closed, while the
 * item's picture flies to its bag slot on a separate timer.
 */
#include "gui/ItemWindow.h"

#include "gui/BagItem.h"
#include "gui/Button.h"
#include "gui/ItemFlight.h"
#include "gui/ItemPanel.h"
#include "gui/BagPanelStub.h"
#include "luaVM/LuaReaders.h"
#include "luaVM/LuaVM.h"
#include "media/Font.h"
#include "media/ResourceManager.h"
#include "media/Sprite.h"
#include "media/StringTable.h"
#include "support/ActionRecorder.h"
#include "support/EngineFixture.h"
#include "support/StringTableFile.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

constexpr const char* FONT_FILE = TOOLS_BINARY_DIR "/fontmaker/test/DejaVuSans20.font";
// BUTTON is where Make places the window's button, so ClickButton hits it and AWAY is a pointer
// position off every widget.
const Vector2 BUTTON(512, 500), AWAY(10, 10), ITEM_POS(512, 370);
// The bag's three slots lie at x 412, 512, 612 on y 700.
const Vector2 FIRST_SLOT(412, 700), SECOND_SLOT(512, 700);

class ItemWindowTest : public RecordingEngineTest {
protected:
    // The panel is built with three slots and no saved items, so each test starts with an empty
    // bag whose first free slot is FIRST_SLOT.
    void SetUp() override {
        RecordingEngineTest::SetUp();
        font = std::make_unique<Font>(FONT_FILE);
        ASSERT_TRUE(font->IsLoaded());
        const std::string path = dir.Write("strings.txt", Utf16File(L"[HGESTRINGTABLE]\r\n"
                                                                     L"EyeSpyComplete = \"Well done\"\r\n"
                                                                     L"FoundCoin = \"A coin!\"\r\n"));
        strings = std::make_unique<StringTable>(path.c_str());
        gui = std::make_unique<ResourceManager>("gui/fixtures/widgets.res");
        bag = std::make_unique<gui::ItemPanel>(Vector2(512, 700), Vector2(512, 900), Vector2(512, 700),
                                               Vector2(300, 80), Vector2(330, 700), Vector2(694, 700), 3, "normal",
                                               "hover", "normal", "hover", "knob", "knob", "gui/fixtures/items.res",
                                               std::vector<SavedItem>{}, 40.0f);
        bag->Load(gui.get(), nullptr, nullptr);
        panel = std::make_unique<BagPanelStub>(bag.get());
    }
    // The window goes first because it holds raw pointers to the panel, font and strings given in
    // Load, and those must outlive it.
    void TearDown() override {
        window.reset();
        panel.reset();
        bag.reset();
        gui.reset();
        strings.reset();
        font.reset();
        RecordingEngineTest::TearDown();
    }
    // The defaults give a 0.5 s fade and a 1 s flight, so Run(0.6f) ends a fade and the picture
    // needs more than 1 s after the click to land; the text size of 26 gives the caption scale
    // 26/32 checked later.
    void Make(float fadeTime = 0.5f, float textSize = 26.0f, float flyTime = 1.0f) {
        auto button = std::make_unique<gui::Button>("normal", "hover", BUTTON, Vector2(64, 60), true);
        window = std::make_unique<gui::ItemWindow>(std::move(button), Vector2(512, 370), ITEM_POS, Vector2(512, 250),
                                                   Vector2(380, 60), "normal", fadeTime, flyTime, textSize,
                                                   ColorRGB(0.3f, 0.2f, 0.1f, 1.0f));
        window->Load(gui.get(), panel.get(), font.get(), strings.get());
    }
    void Run(float seconds, const Vector2& mouse = AWAY) {
        // The 1e-4 margin keeps rounding in the running float sum from adding a step, so Run(0.6f)
        // makes exactly 12 steps of 0.05 s; the panel is updated too because the items' landing is
        // checked on it.
        for (float t = 0.0f; t < seconds - 1e-4f; t += 0.05f) {
            window->Update(mouse, 0.05f, events);
            bag->Update(mouse, 0.05f);
        }
    }
    // Each press and release comes after a short Update at the button, so the window sees the
    // pointer over the button before it gets the mouse event.
    void ClickButton() {
        window->Update(BUTTON, 0.01f, events);
        window->OnMouseDown(BUTTON);
        window->Update(BUTTON, 0.01f, events);
        window->OnMouseUp(BUTTON);
    }

    ActionRecorder recorder;
    TempDir dir;
    std::unique_ptr<Font> font;
    std::unique_ptr<StringTable> strings;
    std::unique_ptr<ResourceManager> gui;
    std::unique_ptr<gui::ItemPanel> bag;
    std::unique_ptr<BagPanelStub> panel;
    std::unique_ptr<gui::ItemWindow> window;
    std::map<std::string, std::string> events;
};

// The cup fills the first slot, so the coin becomes item 1 and must land at SECOND_SLOT.
TEST_F(ItemWindowTest, TheItemJoinsTheBagFlyingInAndBecomesOrdinaryWhenItsPictureArrives) {
    Make();
    bag->AddObject("cup", false, 0);
    window->SetItem("coin", "unused", "FoundCoin");
    EXPECT_EQ(window->GetCaption(), L"A coin!");
    window->Show(false);
    EXPECT_TRUE(window->IsActive());
    EXPECT_TRUE(recorder.Heard("PlayEffectSound", "takeObject.ogg"));
    ASSERT_EQ(bag->GetItemCount(), 2);
    const gui::BagItem* coin = bag->GetItem(1);
    EXPECT_EQ(coin->state, gui::BagItem::STATE_FLYING_IN);
    EXPECT_FALSE(recorder.Heard("PlayEffectSound", "TakeIt6.ogg"));

    // During the fade in the button does not react, so the state stays 1 until Run(0.6f) passes
    // the 0.5 s fade.
    ClickButton(); // not live yet
    EXPECT_EQ(window->GetState(), 1);
    Run(0.6f);
    EXPECT_EQ(window->GetState(), 2);
    EXPECT_EQ(window->GetSnapshot()->GetColor(), 0xFFFFFFFFu);

    ClickButton();
    EXPECT_EQ(window->GetState(), 3);
    ASSERT_NE(window->GetFlight(), nullptr);
    EXPECT_EQ(window->GetFlight()->GetMode(), gui::ItemFlight::MODE_FLYING);
    // 0.6 s after the click the 0.5 s fade out is over, but the 1 s flight is not, so the coin is
    // still flying in.
    Run(0.6f);
    EXPECT_EQ(window->GetState(), 0) << "the window has faded out while the picture flies on";
    EXPECT_EQ(coin->state, gui::BagItem::STATE_FLYING_IN);
    // 0.6 + 0.8 = 1.4 s after the click the flight has ended: it is released and the snapshot is
    // fully transparent.
    Run(0.8f);
    EXPECT_EQ(window->GetFlight(), nullptr);
    EXPECT_EQ(window->GetSnapshot()->GetColor(), 0x00FFFFFFu);
    EXPECT_EQ(coin->state, gui::BagItem::STATE_ORDINARY);
    EXPECT_EQ(coin->GetPosition(), SECOND_SLOT);
}

// The window's full-screen snapshot target exists only while it fades: none after Load, one from Show until the
// fade in ends (the window is then drawn live), one again for the fade out after the click, none once closed.
TEST_F(ItemWindowTest, TheSnapshotTargetLivesOnlyWhileTheWindowFades) {
    // The target count is read on the engine, which counts targets that are made and not yet
    // freed.
    Make();
    EXPECT_EQ(engine->LiveTargets(), 0u) << "loading makes no target";
    window->SetItem("coin", "unused", "FoundCoin");
    window->Show(false);
    EXPECT_EQ(engine->LiveTargets(), 1u);
    engine->ClearDrawn();
    window->Render();
    ASSERT_FALSE(engine->Quads().empty());
    const HTEXTURE snapshotTexture = engine->Quads()[0].quad.tex;
    EXPECT_NE(snapshotTexture, 0u) << "the fade draws the target's texture";
    EXPECT_FLOAT_EQ(engine->Quads()[0].quad.v[2].tx, 1.0f) << "over the whole target";
    Run(0.6f);
    ASSERT_EQ(window->GetState(), 2);
    EXPECT_EQ(engine->LiveTargets(), 0u) << "shown live";
    ClickButton();
    ASSERT_EQ(window->GetState(), 3);
    EXPECT_EQ(engine->LiveTargets(), 1u) << "the fade out draws a new snapshot";
    Run(0.6f);
    ASSERT_EQ(window->GetState(), 0);
    EXPECT_EQ(engine->LiveTargets(), 0u) << "closed";
    window.reset();
    EXPECT_EQ(engine->LiveTargets(), 0u);
}

// A second item handed over while the window still shows the first (two ShowItemWindow calls in one handler):
// the first window is never clicked, so its item lands in the bag at once; the second arrives by its flight.
// With two items of one name the second entry still lands after the first has.
TEST_F(ItemWindowTest, AnItemReplacedBeforeItsWindowWasClickedLandsAtOnce) {
    for (const char* second : {"cup", "coin"}) {
        SCOPED_TRACE(second);
        // Each pass empties the bag and makes a fresh window, so the second pass starts from the
        // same state as the first.
        bag->ClearItems();
        Make();
        window->SetItem("coin", "", "");
        window->Show(false);
        window->SetItem(second, "", "");
        window->Show(false);
        ASSERT_EQ(bag->GetItemCount(), 2);
        EXPECT_EQ(bag->GetItem(0)->state, gui::BagItem::STATE_ORDINARY) << "the first item is in the bag";
        EXPECT_EQ(bag->GetItem(1)->state, gui::BagItem::STATE_FLYING_IN);
        Run(0.6f);
        ClickButton();
        Run(1.5f);
        EXPECT_EQ(window->GetFlight(), nullptr);
        EXPECT_EQ(bag->GetItem(1)->state, gui::BagItem::STATE_ORDINARY) << "the second item has landed";
        EXPECT_EQ(bag->GetItem(1)->GetPosition(), SECOND_SLOT);
    }
}

// A new item while the last one's picture is still flying (the window has faded out, the flight has not landed):
// the picture flies on to its slot and lands; the new item's window opens meanwhile.
TEST_F(ItemWindowTest, APictureInTheAirFliesOnWhenTheNextItemComes) {
    // With "cup" the new item differs from the one in the air, with "coin" it has the same name,
    // and both must land in order.
    for (const char* second : {"cup", "coin"}) {
        SCOPED_TRACE(second);
        bag->ClearItems();
        Make();
        window->SetItem("coin", "", "");
        window->Show(false);
        Run(0.6f);
        ClickButton();
        Run(0.6f);
        // Both conditions must hold for the case to be tested: the window is closed while the
        // picture is still between the window and its slot.
        ASSERT_EQ(window->GetState(), 0);
        ASSERT_NE(window->GetFlight(), nullptr);
        const Vector2 inFlight = window->GetFlight()->GetPosition();
        EXPECT_NE(inFlight, FIRST_SLOT);

        window->SetItem(second, "", "");
        window->Show(false);
        // The flight still in the air is kept as a departed picture, separate from the new item's
        // flight.
        EXPECT_EQ(window->GetDepartedCount(), 1u);
        engine->ClearDrawn();
        window->Render();
        EXPECT_EQ(engine->Quads().size(), 2u) << "the fading window's snapshot and the earlier picture";
        ASSERT_EQ(bag->GetItemCount(), 2);
        EXPECT_EQ(bag->GetItem(0)->state, gui::BagItem::STATE_FLYING_IN) << "it has not arrived yet";
        // 0.6 + 0.8 s after the first click the first flight has landed and the departed count is
        // back to zero.
        Run(0.8f);
        EXPECT_EQ(window->GetDepartedCount(), 0u);
        EXPECT_EQ(bag->GetItem(0)->state, gui::BagItem::STATE_ORDINARY) << "the first item has landed";
        EXPECT_EQ(bag->GetItem(1)->state, gui::BagItem::STATE_FLYING_IN) << "the second still waits for its click";
        ClickButton();
        Run(1.5f);
        EXPECT_EQ(bag->GetItem(1)->state, gui::BagItem::STATE_ORDINARY);
    }
}

TEST_F(ItemWindowTest, CaptionKeysFallBackToTheDefaultAndAMissingKeyKeepsTheCaption) {
    Make();
    // With no item set the caption comes from the default key, which the fixture's table maps to
    // "Well done".
    EXPECT_EQ(window->GetCaption(), L"Well done");
    window->SetItem("coin", "", "FoundCoin");
    EXPECT_EQ(window->GetCaption(), L"A coin!");
    // An unknown key leaves the last caption in place rather than clearing it.
    window->SetItem("coin", "", "NoSuchKey");
    EXPECT_EQ(window->GetCaption(), L"A coin!");
    window->SetItem("coin", "", "");
    EXPECT_EQ(window->GetCaption(), L"Well done");
    // The caption scale is the text size over 32 here, so 26 gives 0.8125.
    EXPECT_FLOAT_EQ(window->GetCaptionScale(), 26.0f / 32.0f);
}

// A text size far beyond the screen is bounded with a log line; the caption is fitted from there (the fit used
// to shrink 0.01 at a time from the size itself, which never ends once the step no longer changes the float).
TEST_F(ItemWindowTest, AnAbsurdTextSizeIsBoundedAndTheCaptionStillFits) {
    // Both sizes are far too large for the 380 x 60 text field, and each is expected to add
    // exactly one log line at Make.
    for (float size : {1e9f, 1e5f}) {
        SCOPED_TRACE(size);
        const std::size_t lines = engine->LogLines().size();
        Make(0.5f, size);
        ASSERT_EQ(engine->LogLines().size(), lines + 1);
        EXPECT_EQ(engine->LogLines().back().rfind("ItemWindow: text scale ", 0), 0u);
        window->SetItem("coin", "", "FoundCoin");
        const float scale = window->GetCaptionScale();
        font->SetScale(scale);
        // The fit is checked from both sides: the chosen scale wraps to at most 60 pixels high,
        // and 0.01 more goes over, so it is the largest fitting scale at that step.
        EXPECT_LE(font->GetWrappedHeight(L"A coin!", 380.0f), 60.0f);
        font->SetScale(scale + 0.01f);
        EXPECT_GT(font->GetWrappedHeight(L"A coin!", 380.0f), 60.0f) << "the largest scale that fits";
        // The font is shared with the window, so its scale is reset before the next pass.
        font->SetScale(1.0f);
    }
}

// A fade time of zero must end each fade on the first Update, and an item with no picture must
// still reach its slot.
TEST_F(ItemWindowTest, ZeroFadeTimeAndAMissingPictureStillGetTheItemHome) {
    Make(0.0f);
    window->SetItem("noSuchItem", "", "");
    window->Show(false);
    // A single Update of 0.05 s ends the fade in, so the state is 2 at once.
    window->Update(AWAY, 0.05f, events);
    EXPECT_EQ(window->GetState(), 2);
    ClickButton();
    EXPECT_EQ(window->GetState(), 3);
    window->Update(AWAY, 0.05f, events);
    EXPECT_EQ(window->GetState(), 0);
    EXPECT_EQ(window->GetSnapshot()->GetColor(), 0x00FFFFFFu);
    // The item is the only one, so it lands in FIRST_SLOT once the 1 s flight has run out.
    Run(1.5f);
    EXPECT_EQ(bag->GetItem(0)->state, gui::BagItem::STATE_ORDINARY);
    EXPECT_EQ(bag->GetItem(0)->GetPosition(), FIRST_SLOT);
}

// An endless fade or flight would keep the window, which takes every click while active, open for good: both are
// bounded to a minute, with a log line each.
TEST_F(ItemWindowTest, AnEndlessFadeOrFlightIsBoundedAndTheItemStillGetsHome) {
    // An infinite fade time and a flight time of 1e30 are both outside the accepted range of 0 to
    // 60 s and are replaced by 60.
    const float endless = std::numeric_limits<float>::infinity();
    const std::size_t lines = engine->LogLines().size();
    Make(endless, 26.0f, 1e30f);
    ASSERT_EQ(engine->LogLines().size(), lines + 2);
    EXPECT_EQ(engine->LogLines()[lines], "ItemWindow: allTime inf is out of range (0 to 60 seconds), using 60");
    EXPECT_EQ(engine->LogLines()[lines + 1], "ItemWindow: flyTime 1e+30 is out of range (0 to 60 seconds), using 60");
    window->SetItem("coin", "", "FoundCoin");
    window->Show(false);
    // 60.1 s is just past the bounded fade, so the window is live and the button can be clicked.
    Run(60.1f);
    ASSERT_EQ(window->GetState(), 2) << "the fade has ended";
    ClickButton();
    Run(60.5f);
    EXPECT_EQ(window->GetState(), 0);
    EXPECT_EQ(bag->GetItem(0)->state, gui::BagItem::STATE_ORDINARY) << "the flight has landed";
}

// Without SetItem, Show leaves the window inactive and adds nothing to the bag.
TEST_F(ItemWindowTest, ShowingWithoutAnItemDoesNothing) {
    Make();
    window->Show(false);
    EXPECT_FALSE(window->IsActive());
    EXPECT_EQ(bag->GetItemCount(), 0);
}

// The Lua table uses the same field names and values as Make, so the reader must build an
// equivalent window.
TEST_F(ItemWindowTest, ReadsTheSameDescriptionAsTheRewardWindow) {
    LuaVM vm(false);
    std::string error;
    ASSERT_TRUE(vm.RunString("ItemWindow = { button = { inActiveName = 'normal', activeName = 'hover',"
                             " pos = {512, 500}, size = {64, 60}, pulsed = true }, backPos = {512, 370},"
                             " itemPos = {512, 370}, textPos = {512, 250}, textField = {380, 60},"
                             " backName = 'normal', allTime = 0.5, flyTime = 1.0, textSize = 26,"
                             " textColor = {0.3, 0.2, 0.1, 1} }",
                             "test", &error))
        << error;
    lua_State* state = vm.GetState();
    // PushLuaField leaves the table on the stack for LuaToItemWindow, and LuaPop removes it
    // afterwards so the stack is as before.
    ASSERT_TRUE(PushLuaField(state, 0, "ItemWindow"));
    auto made = gui::LuaToItemWindow(state);
    LuaPop(state, 1);
    // The reader returns a base pointer, so the cast confirms that the object it made is an
    // ItemWindow.
    ASSERT_NE(dynamic_cast<gui::ItemWindow*>(made.get()), nullptr);
    made->Load(gui.get(), panel.get(), font.get(), strings.get());
    made->SetItem("coin", "", "");
    made->Show(false);
    EXPECT_TRUE(made->IsActive());
    // Show must have added the item to the panel given in Load, which proves the read window is
    // wired to it.
    EXPECT_TRUE(bag->HasItem("coin"));
}

} // namespace

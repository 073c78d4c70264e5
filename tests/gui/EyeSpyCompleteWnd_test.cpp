/*
 * Tests the reward window shown when an EyeSpy round is complete, against a recording engine:
 * fading in from a composed snapshot, going live, flying the item to the bag, handing the reward
 * to the game, fitting the title, and building the window from a Lua table. The fixture owns a
 * font, a string table written to a temporary file and a resource manager. Make builds and loads a
 * window over them, SetReward names the item, ShowLive runs the fade until the window is live, and
 * ClickButton presses and releases on the button. HandedOut reads the actions the listener
 * recorded, leaving out sounds. The tests keep the order Make, SetReward, Show and updates, then
 * clicks.
 */
#include "gui/EyeSpyCompleteWnd.h"

#include "gui/BagPanelStub.h"
#include "gui/Button.h"
#include "gui/ItemFlight.h"
#include "gui/ItemPanel.h"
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

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <vector>

namespace {

// The font comes from the build tree, so these tests need the font maker's test output to have
// been built.
constexpr const char* FONT_FILE = TOOLS_BINARY_DIR "/fontmaker/test/DejaVuSans20.font";
// BUTTON is both where the button is placed and where the clicks land; AWAY is a point off the
// button, used whenever an update must not hover it.
const Vector2 BUTTON(512, 500);
const Vector2 AWAY(10, 10);
const Vector2 ITEM_POS(512, 370);

class EyeSpyCompleteWndTest : public RecordingEngineTest {
protected:
    void SetUp() override {
        RecordingEngineTest::SetUp();
        font = std::make_unique<Font>(FONT_FILE);
        ASSERT_TRUE(font->IsLoaded());
        // The table is written as UTF-16 with its header line; its single key gives the title
        // "Well done" that the title test reads back.
        const std::string path = dir.Write("strings.txt", Utf16File(L"[HGESTRINGTABLE]\r\n"
                                                                     L"EyeSpyComplete = \"Well done\"\r\n"));
        strings = std::make_unique<StringTable>(path.c_str());
        resources = std::make_unique<ResourceManager>("gui/fixtures/widgets.res");
    }
    void TearDown() override {
        // The window is reset first because it was loaded with raw pointers to the resources,
        // string table and font reset after it; the engine base goes last.
        window.reset();
        resources.reset();
        strings.reset();
        font.reset();
        RecordingEngineTest::TearDown();
    }
    // What the window asked of the game apart from its sounds, in order.
    std::vector<HeardAction> HandedOut() const {
        std::vector<HeardAction> out;
        // Sounds are dropped so the order checks only see what the window asked of the game.
        std::copy_if(listener.heard.begin(), listener.heard.end(), std::back_inserter(out),
                     [](const HeardAction& h) { return h.action != "PlayEffectSound"; });
        return out;
    }

    // The demo's layout: the "normal" picture (40 x 20) as background and button, fade 0.5 s, flight 1.0 s.
    void Make(float fadeTime = 0.5f, const Vector2& textField = Vector2(380, 60), float textSize = 26.0f) {
        auto button = std::make_unique<gui::Button>("normal", "hover", BUTTON, Vector2(64, 60), true);
        window = std::make_unique<gui::EyeSpyCompleteWnd>(std::move(button), Vector2(512, 370), ITEM_POS,
                                                          Vector2(512, 250), textField, "normal", fadeTime, 1.0f,
                                                          textSize, ColorRGB(0.3f, 0.2f, 0.1f, 1.0f));
        // The resource manager fills both first places, so it also serves as the source of item
        // pictures.
        window->Load(resources.get(), resources.get(), font.get(), strings.get());
    }
    void SetReward(const std::string& item = "knob") {
        // Two object names pair with two states by position; on completion they are handed out as
        // "Workshop.Main.Shelf=done,Workshop.Main.Box=open".
        window->SetItem(item, "Workshop/Workshop.scene", {"Workshop.Main.Shelf", "Workshop.Main.Box"},
                        {"done", "open"});
    }
    // Shows the window and runs it until it is live.
    void ShowLive() {
        window->Show();
        // With the 0.5 s fade this takes about five updates of 0.1 s; the cap of 20 stops a window
        // that never leaves state 1 from looping, and the assert then fails the test.
        for (int i = 0; i < 20 && window->GetState() == 1; ++i) window->Update(AWAY, 0.1f);
        ASSERT_EQ(window->GetState(), 2);
    }
    void ClickButton() {
        // Each press and release follows an update with the cursor on the button, so the button
        // has seen the hover before it gets the mouse event.
        window->Update(BUTTON, 0.01f);
        window->OnMouseDown(BUTTON);
        window->Update(BUTTON, 0.01f);
        window->OnMouseUp(BUTTON);
    }
    // The top byte of the 32-bit colour is alpha, 0 to 255.
    unsigned SnapshotAlpha() const { return window->GetSnapshot()->GetColor() >> 24; }

    // Members are destroyed in reverse order, so the temporary directory outlives the string table
    // read from it.
    TempDir dir;
    std::unique_ptr<Font> font;
    std::unique_ptr<StringTable> strings;
    std::unique_ptr<ResourceManager> resources;
    std::unique_ptr<gui::EyeSpyCompleteWnd> window;
    ActionRecorder listener;
};

TEST_F(EyeSpyCompleteWndTest, TheSnapshotFadesInAndTheWindowTurnsLiveAfterTheFadeTime) {
    Make(0.5f);
    SetReward();
    EXPECT_FALSE(window->IsActive());
    window->Show();
    EXPECT_EQ(window->GetState(), 1);
    // Show starts the snapshot fully transparent.
    EXPECT_EQ(SnapshotAlpha(), 0u);
    float elapsed = 0.0f;
    for (int i = 0; i < 5; ++i) {
        window->Update(AWAY, 0.05f);
        elapsed += 0.05f;
    }
    // Five updates of 0.05 s are 0.25 s, half the 0.5 s fade, so alpha is about 255 x 0.5 = 127.5,
    // within 1 of 127.
    EXPECT_NEAR(SnapshotAlpha(), 127u, 1u);
    // A press before the window is live does nothing.
    window->OnMouseDown(BUTTON);
    window->OnMouseUp(BUTTON);
    EXPECT_EQ(window->GetState(), 1);
    int frames = 0;
    while (window->GetState() == 1) {
        window->Update(AWAY, 0.05f);
        // Twenty frames of 0.05 s is twice the fade time; reaching it means the window never went
        // live.
        ASSERT_LT(++frames, 20);
    }
    EXPECT_EQ(SnapshotAlpha(), 255u);
    // Counts the time actually run, so this proves the window did not turn live before the fade
    // time.
    EXPECT_GE(elapsed + 0.05f * static_cast<float>(frames), 0.5f);
    EXPECT_TRUE(window->IsActive());
    EXPECT_TRUE(HandedOut().empty());
}

TEST_F(EyeSpyCompleteWndTest, ShowComposesTheWindowIntoATargetAndFadingDrawsOnlyTheSnapshot) {
    Make();
    SetReward();
    engine->ClearDrawn();
    window->Show();
    // Show composes at once and leaves the engine as it found it: no render target selected and no
    // scene left open.
    EXPECT_FALSE(engine->System_GetStateBool(HGE_RENDERTARGET));
    EXPECT_EQ(engine->SceneDepth(), 0);
    const auto composed = engine->Quads();
    ASSERT_GE(composed.size(), 4u); // background, button, title letters, item
    // Every composed quad went into the snapshot target, none onto the screen.
    for (const auto& q : composed) EXPECT_NE(q.target, 0u);
    // The title is drawn at its own scale, but the shared font is handed back at 1.
    EXPECT_FLOAT_EQ(font->GetScale(), 1.0f);

    engine->ClearDrawn();
    window->Render();
    // While fading, the whole window is a single quad spanning the 1024 x 768 screen.
    ASSERT_EQ(engine->Quads().size(), 1u);
    const Quad& snap = engine->Quads()[0].quad;
    EXPECT_FLOAT_EQ(snap.v[0].x, 0.0f);
    EXPECT_FLOAT_EQ(snap.v[2].x, 1024.0f);
    EXPECT_FLOAT_EQ(snap.v[2].y, 768.0f);

    ShowLive();
    engine->ClearDrawn();
    window->Render();
    // Once live, the parts are drawn one by one, as many quads as went into the snapshot.
    EXPECT_EQ(engine->Quads().size(), composed.size()) << "the live window draws what the snapshot holds";
}

// The full-screen snapshot target exists only while the window fades in: none after Load, none once it is live.
TEST_F(EyeSpyCompleteWndTest, TheSnapshotTargetLivesOnlyWhileTheWindowFadesIn) {
    Make();
    EXPECT_EQ(engine->LiveTargets(), 0u) << "loading makes no target";
    SetReward();
    window->Show();
    EXPECT_EQ(engine->LiveTargets(), 1u);
    engine->ClearDrawn();
    window->Render();
    ASSERT_EQ(engine->Quads().size(), 1u);
    EXPECT_NE(engine->Quads()[0].quad.tex, 0u) << "the fade draws the target's texture";
    EXPECT_FLOAT_EQ(engine->Quads()[0].quad.v[2].tx, 1.0f) << "over the whole target";
    ShowLive();
    EXPECT_EQ(engine->LiveTargets(), 0u) << "drawn live";
    // Showing again composes a fresh snapshot, and destroying the window frees it.
    window->Show(); // shown again: a new snapshot
    EXPECT_EQ(engine->LiveTargets(), 1u);
    window.reset();
    EXPECT_EQ(engine->LiveTargets(), 0u);
}

TEST_F(EyeSpyCompleteWndTest, AClickSendsTheItemToTheBagThenChangesSceneAndSetsTheObjects) {
    Make();
    SetReward("knob");
    ShowLive();
    ClickButton();
    // State 3 is the item in flight, with the window holding the flight.
    ASSERT_EQ(window->GetState(), 3);
    ASSERT_NE(window->GetFlight(), nullptr);
    EXPECT_EQ(window->GetFlight()->GetMode(), gui::ItemFlight::MODE_FLYING);
    EXPECT_TRUE(HandedOut().empty()) << "nothing is handed out before the item arrives";
    // Forty updates of 0.05 s give 2 s, room for the 1.0 s flight.
    for (int i = 0; i < 40 && window->GetState() == 3; ++i) window->Update(AWAY, 0.05f);
    EXPECT_EQ(window->GetState(), 0);
    EXPECT_EQ(window->GetFlight(), nullptr);
    // The reward arrives as three actions in this order: the item into the bag, the scene change,
    // then the object states joined as name=state pairs separated by commas.
    EXPECT_EQ(HandedOut(), (std::vector<HeardAction>{
                               {"AddObjectToBag", "knob", 0},
                               {"ChangeScene", "Workshop/Workshop.scene", 1},
                               {"SetObjectStates", "Workshop.Main.Shelf=done,Workshop.Main.Box=open", 0},
                           }));
    engine->ClearDrawn();
    window->Render();
    // After the reward is handed out, the window draws nothing.
    EXPECT_TRUE(engine->Quads().empty());
}

// The script names a new reward while the last one is in front of the player. A reward already shown still
// reaches the bag with its scene change and object states: at once when its window was never clicked, on arrival
// when its picture is in the air (the picture flies on). One never shown is simply replaced.
TEST_F(EyeSpyCompleteWndTest, ANewRewardNeverLosesOneAlreadyShown) {
    // The stage the first reward has reached when the second SetItem arrives.
    enum Stage { SET, FADING_IN, LIVE, FLYING };
    const std::vector<HeardAction> first = {{"AddObjectToBag", "knob", 0},
                                            {"ChangeScene", "First/First.scene", 1},
                                            {"SetObjectStates", "First.Main.Box=open", 0}};
    const std::vector<HeardAction> second = {{"AddObjectToBag", "knob", 0},
                                             {"ChangeScene", "Second/Second.scene", 1},
                                             {"SetObjectStates", "Second.Main.Box=done", 0}};
    const std::vector<HeardAction> none;
    for (Stage stage : {SET, FADING_IN, LIVE, FLYING}) {
        SCOPED_TRACE(stage);
        Make();
        // The fixture lives through every stage, so the recorded actions are cleared; Make
        // replaces the window.
        listener.heard.clear();
        window->SetItem("knob", "First/First.scene", {"First.Main.Box"}, {"open"});
        if (stage == FADING_IN) window->Show();
        if (stage >= LIVE) ShowLive();
        if (stage == FLYING) {
            ClickButton();
            // Six updates of 0.05 s are 0.3 s into the 1.0 s flight, so the picture is still in
            // the air.
            for (int i = 0; i < 6; ++i) window->Update(AWAY, 0.05f);
            ASSERT_EQ(window->GetState(), 3);
        }

        window->SetItem("knob", "Second/Second.scene", {"Second.Main.Box"}, {"done"});
        EXPECT_EQ(window->GetState(), 0);
        // Only a reward shown but not clicked is handed out at once; one never shown is dropped,
        // and one flying waits for its picture to land.
        EXPECT_EQ(HandedOut(), stage == FADING_IN || stage == LIVE ? first : none) << "at once";
        // A picture already in the air is kept as departed so it can finish its flight.
        EXPECT_EQ(window->GetDepartedCount(), stage == FLYING ? 1u : 0u);
        engine->ClearDrawn();
        window->Render();
        EXPECT_EQ(engine->Quads().size(), stage == FLYING ? 1u : 0u) << "only the first picture, flying on";

        // Two seconds of updates let a departed picture land and hand out its reward.
        for (int i = 0; i < 40; ++i) window->Update(AWAY, 0.05f);
        EXPECT_EQ(window->GetDepartedCount(), 0u);
        EXPECT_EQ(HandedOut(), stage == SET ? none : first) << "the first reward, once";

        ShowLive();
        ClickButton();
        for (int i = 0; i < 40 && window->GetState() != 0; ++i) window->Update(AWAY, 0.05f);
        // Whatever the first reward did, the second one follows it once its own window is clicked.
        std::vector<HeardAction> both = stage == SET ? none : first;
        both.insert(both.end(), second.begin(), second.end());
        EXPECT_EQ(HandedOut(), both) << "then the second";
    }
}

TEST_F(EyeSpyCompleteWndTest, AWindowWithoutARewardOrPictureEndsAtOnceWhenClicked) {
    Make();
    ShowLive();
    ClickButton();
    EXPECT_EQ(window->GetState(), 0) << "no item was set";
    // With no item the click ends the window at once and still hands out object states, here an
    // empty list.
    EXPECT_EQ(HandedOut(), (std::vector<HeardAction>{{"SetObjectStates", "", 0}}));
    listener.heard.clear();

    // An item with no picture gets no flight, yet its reward is still handed out in full on the
    // click.
    SetReward("noSuchItem");
    EXPECT_EQ(window->GetFlight(), nullptr);
    ShowLive();
    ClickButton();
    EXPECT_EQ(window->GetState(), 0);
    const std::vector<HeardAction> handedOut = HandedOut();
    ASSERT_EQ(handedOut.size(), 3u);
    EXPECT_EQ(handedOut[0], (HeardAction{"AddObjectToBag", "noSuchItem", 0}));
}

TEST_F(EyeSpyCompleteWndTest, TheRewardTakesItsPictureFromTheBagAndFliesToTheNextFreeSlot) {
    // Three slots at x 412, 512, 612 on y 700; the bag's pictures are sprites named by the items.
    gui::ItemPanel bag(Vector2(512, 700), Vector2(512, 900), Vector2(512, 700), Vector2(300, 80), Vector2(330, 700),
                       Vector2(694, 700), 3, "normal", "hover", "normal", "hover", "normal", "normal",
                       "gui/fixtures/items.res", {}, 40.0f);
    bag.AddObject("cup", false, 0);
    BagPanelStub panel(&bag);
    Make();
    // Loading again with the bag panel makes the bag the source of the item's picture.
    window->Load(resources.get(), &panel, font.get(), strings.get());
    SetReward("coin");
    ASSERT_NE(window->GetFlight(), nullptr);
    EXPECT_EQ(window->GetFlight()->GetPicture()->GetWidth(), 10.0f) << "the bag's sprite of the coin";
    ShowLive();
    ClickButton();
    // The loop stops as soon as the flight leaves flying mode, so the position is read where the
    // flight ended.
    for (int i = 0; i < 40 && window->GetState() == 3 && window->GetFlight() &&
                    window->GetFlight()->GetMode() == gui::ItemFlight::MODE_FLYING;
         ++i)
        window->Update(AWAY, 0.05f);
    ASSERT_NE(window->GetFlight(), nullptr);
    EXPECT_EQ(window->GetFlight()->GetPosition(), Vector2(512, 700));
}

TEST_F(EyeSpyCompleteWndTest, AReleaseAwayFromTheButtonKeepsTheWindowUp) {
    Make();
    SetReward();
    ShowLive();
    window->Update(BUTTON, 0.01f);
    window->OnMouseDown(BUTTON);
    // The cursor leaves the button before the release, which must not count as a click.
    window->Update(AWAY, 0.01f);
    window->OnMouseUp(AWAY);
    EXPECT_EQ(window->GetState(), 2);
}

TEST_F(EyeSpyCompleteWndTest, TheTitleShrinksUntilItFitsItsBoxAndTheFontKeepsItsScale) {
    Make(0.5f, Vector2(380, 60), 26.0f);
    EXPECT_EQ(window->GetTitle(), L"Well done");
    EXPECT_FLOAT_EQ(window->GetTitleScale(), 26.0f / 32.0f) << "a title that fits keeps its size";

    // A 40 x 30 box with a large text forces shrinking; the title scale is then the largest step
    // that still fits, since 0.01 more overflows the box.
    Make(0.5f, Vector2(40, 30), 64.0f);
    const float scale = window->GetTitleScale();
    EXPECT_LT(scale, 1.0f);
    font->SetScale(scale);
    EXPECT_LE(font->GetWrappedHeight(L"Well done", 40.0f), 30.0f);
    font->SetScale(scale + 0.01f);
    EXPECT_GT(font->GetWrappedHeight(L"Well done", 40.0f), 30.0f);
    font->SetScale(1.0f);

    // A box nothing fits in stops at the smallest scale instead of shrinking for ever.
    Make(0.5f, Vector2(40, 0), 26.0f);
    EXPECT_GT(window->GetTitleScale(), 0.0f);
    EXPECT_FLOAT_EQ(font->GetScale(), 1.0f);

    // A text size far beyond the screen is bounded, with a log line, and fitted from there.
    const std::size_t lines = engine->LogLines().size();
    // A huge text size writes exactly one log line with this prefix, and the title is then fitted
    // down to the 380 x 60 box.
    Make(0.5f, Vector2(380, 60), 1e9f);
    ASSERT_EQ(engine->LogLines().size(), lines + 1);
    EXPECT_EQ(engine->LogLines().back().rfind("EyeSpyCompleteWnd: text scale ", 0), 0u);
    const float bounded = window->GetTitleScale();
    font->SetScale(bounded);
    EXPECT_LE(font->GetWrappedHeight(L"Well done", 380.0f), 60.0f);
    font->SetScale(bounded + 0.01f);
    EXPECT_GT(font->GetWrappedHeight(L"Well done", 380.0f), 60.0f);
    font->SetScale(1.0f);
}

TEST_F(EyeSpyCompleteWndTest, WithoutAnItemManagerThePictureIsReadFromItsFileAndFreedWithTheFlight) {
    // The window is built here instead of by Make so it can be loaded with no item panel.
    auto button = std::make_unique<gui::Button>("normal", "hover", BUTTON, Vector2(64, 60), true);
    window = std::make_unique<gui::EyeSpyCompleteWnd>(std::move(button), Vector2(512, 370), ITEM_POS,
                                                      Vector2(512, 250), Vector2(380, 60), "normal", 0.5f, 1.0f,
                                                      26.0f, ColorRGB(0, 0, 0, 1));
    // The cast picks the Load overload that takes a game panel, passing none.
    window->Load(resources.get(), static_cast<gui::IGamePlayPanel*>(nullptr), font.get(), strings.get());
    // The picture file is named after the item, with no extension, under data/ItemInBag in the
    // program folder.
    std::filesystem::create_directories(dir.Path() / "data/ItemInBag");
    std::filesystem::copy_file(std::string(TEST_SOURCE_DIR) + "/gui/fixtures/knob.png",
                               dir.Path() / "data/ItemInBag/Gear");
    // The folder is given with a trailing slash.
    engine->SetProgramFolder(dir.Str() + "/");
    SetReward("Gear");
    ASSERT_NE(window->GetFlight(), nullptr);
    Sprite* picture = window->GetFlight()->GetPicture();
    EXPECT_FLOAT_EQ(picture->GetWidth(), 10.0f);
    EXPECT_FLOAT_EQ(picture->GetHeight(), 16.0f);
    const HTEXTURE texture = picture->GetTexture();
    ASSERT_NE(texture, 0u);
    EXPECT_EQ(engine->Texture_GetWidth(texture, true), 10);
    SetReward("Gear"); // replaces the flight and its picture
    EXPECT_EQ(engine->Texture_GetWidth(texture, true), 0) << "the old picture's texture is freed";
    SetReward("Gear.png");
    EXPECT_EQ(window->GetFlight()->GetPicture()->GetWidth(), 0.0f) << "no extension is added or dropped";
}

class EyeSpyReaderTest : public EyeSpyCompleteWndTest {
protected:
    // Runs the table as a Lua global, pushes it, lets the reader build a window from it and pops
    // it; the stack top must match afterwards, showing the reader left nothing behind.
    std::unique_ptr<gui::IEyeSpyCompleteWnd> Read(const std::string& table) {
        LuaVM vm(false);
        std::string error;
        EXPECT_TRUE(vm.RunString("EyeSpyCompleteWnd = " + table, "test", &error)) << error;
        lua_State* L = vm.GetState();
        const int top = LuaGetTop(L);
        EXPECT_TRUE(PushLuaField(L, 0, "EyeSpyCompleteWnd"));
        auto made = gui::LuaToEyeSpyCompleteWnd(L);
        LuaPop(L, 1);
        EXPECT_EQ(LuaGetTop(L), top);
        return made;
    }
};

// Each key appears once with a trailing comma, so the test below can cut one out and leave valid
// Lua.
const std::string DEMO_TABLE = R"({
    button = { inActiveName = "normal", activeName = "hover", pos = {512, 500}, size = {64, 60}, pulsed = true },
    backPos = {512, 370}, itemPos = {512, 370}, textPos = {512, 250}, textField = {380, 60},
    backName = "normal", allTime = 0.5, flyTime = 0.8, textSize = 26, textColor = {0.30, 0.18, 0.08, 1.0},
})";

TEST_F(EyeSpyReaderTest, ReadsTheDescriptionIntoAWorkingWindow) {
    auto made = Read(DEMO_TABLE);
    ASSERT_NE(made, nullptr);
    made->Load(resources.get(), nullptr, font.get(), strings.get());
    made->SetItem("knob", "Workshop/Workshop.scene", {}, {});
    made->Show();
    EXPECT_EQ(made->GetState(), 1);
    auto* window = dynamic_cast<gui::EyeSpyCompleteWnd*>(made.get());
    ASSERT_NE(window, nullptr);
    // A textSize of 26 read from Lua gives the same title scale as the window built in C++.
    EXPECT_FLOAT_EQ(window->GetTitleScale(), 26.0f / 32.0f);
}

TEST_F(EyeSpyReaderTest, AMissingOrMistypedKeyGivesNoWindow) {
    const char* broken[] = {"backPos = {512, 370},", "backName = \"normal\",", "textColor = {0.30, 0.18, 0.08, 1.0},"};
    for (const char* key : broken) {
        std::string table = DEMO_TABLE;
        // Cutting the key with its comma leaves the rest of the table intact.
        table.erase(table.find(key), std::string(key).size());
        EXPECT_EQ(Read(table), nullptr) << "without " << key;
    }
    std::string table = DEMO_TABLE;
    // 13 is the length of "allTime = 0.5", so only its value changes to a string.
    table.replace(table.find("allTime = 0.5"), 13, "allTime = \"x\"");
    EXPECT_EQ(Read(table), nullptr);
    // A number in place of a table also gives no window.
    EXPECT_EQ(Read("42"), nullptr);
}

} // namespace

/*
 * Tests the layer holder, which owns a main layer and sub-layers of regions and routes mouse
 * presses, releases and frame updates from the scene to them. Scripts in a test Lua state log
 * which region handlers run and in what order, and a recording services object captures the sounds
 * the holder plays. The tests follow how tables returned by handlers are raised to the named
 * regions and then merged into the items map. They also cover opening and closing a sub-layer with
 * its dim and fade, and link pictures that fail to load. The two window links are checked too: the
 * item window's entries and the EyeSpy window's hold on input.
 */
#include "scene/LayerHolder.h"

#include "SceneTestSupport.h"
#include "media/ResourceRequester.h"
#include "minigames/MiniGame.h"
#include "scene/Layer.h"
#include "scene/LayerFade.h"
#include "scene/SceneServices.h"
#include "support/EngineFixture.h"
#include "support/TempDir.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

namespace {

// Sounds the holder plays, recorded.
class RecordingServices : public scene::SceneServices {
public:
    // Only the sound names are kept, so the tests can check which sounds were played and in what
    // order; the looping flag is ignored.
    void PlayEffectSound(const std::string& name, bool) override { played.push_back(name); }
    void StopEffectSound(const std::string& name) override { stopped.push_back(name); }
    std::vector<std::string> played, stopped;
};

using Regions = std::vector<std::unique_ptr<math::Region>>;

// Every layer here gets the same fixed arguments; Layer_test expects 3 in this position to draw no
// button.
std::unique_ptr<Layer> MakeLayer(const std::string& name, Regions regions) {
    return std::make_unique<Layer>(name, "none", 3, 0, std::move(regions));
}

class LayerHolderTest : public RecordingEngineTest {
protected:
    void SetUp() override {
        RecordingEngineTest::SetUp();
        // The services are installed before any holder is built and removed in TearDown, so no
        // later test reaches this fixture's member once it is gone.
        scene::SetSceneServices(&services);
    }
    void TearDown() override {
        scene::SetSceneServices(nullptr);
        RecordingEngineTest::TearDown();
    }

    // Main layer: "H.main.low" (0,0)-(100,100) under "H.main.high" (50,50)-(150,150).
    // Sub-layer 1: "H.close.lens" (400,400)-(500,500).
    std::unique_ptr<LayerHolder> MakeHolder(int sceneType = 0) {
        Regions main;
        main.push_back(MakeRegion("H.main.low", 0, 0, 100, 100));
        main.push_back(MakeRegion("H.main.high", 50, 50, 150, 150));
        Regions sub;
        sub.push_back(MakeRegion("H.close.lens", 400, 400, 500, 500));
        std::vector<std::unique_ptr<Layer>> layers;
        layers.push_back(MakeLayer("main", std::move(main)));
        layers.push_back(MakeLayer("close", std::move(sub)));
        // The region names begin with "H." to match the scene name passed here, and sceneType
        // selects the sub-layer behaviour that the dim tests vary.
        return std::make_unique<LayerHolder>("s.lua", "H", "none", sceneType, std::move(layers));
    }

    RecordingServices services;
    TestRegionHost host;
    scene::StringMap itemsMap;
};

} // namespace

TEST_F(LayerHolderTest, OnlyTheTopRegionGetsThePressButBothGetUpdate) {
    SceneLua lua(R"(
        function LeftMouseDown(items, cursor, region) note('down', region.name) end
        function Update(items, region) note('update', region.name) end
        function UpdateCursor(region) note('cursor', region.name) end)");
    auto holder = MakeHolder();
    // (75, 75) lies inside both main regions, and only the later one in the list, the higher, gets
    // the press.
    holder->OnMouseDown({75, 75}, itemsMap, lua.L, &host, "none");
    EXPECT_EQ(lua.TakeLog(), std::vector<std::string>{"down H.main.high"});
    holder->Update(0.016f, {75, 75}, itemsMap, lua.L, &host);
    // Update reaches every region in list order, but UpdateCursor reaches only the top one under
    // the mouse.
    EXPECT_EQ(lua.TakeLog(),
              (std::vector<std::string>{"update H.main.low", "update H.main.high", "cursor H.main.high"}));
    holder->OnMouseDown({25, 25}, itemsMap, lua.L, &host, "none");
    EXPECT_EQ(lua.TakeLog(), std::vector<std::string>{"down H.main.low"});
    // Top() at 0 shows that the handler calls leave the Lua stack as they found it.
    EXPECT_EQ(lua.Top(), 0);
}

TEST_F(LayerHolderTest, FramePassSendsAllEntriesThenMerges) {
    // The low region's "Update" returns two entries; the high region hears of its entry before anything is
    // merged, and the entry naming no region is merged all the same.
    SceneLua lua(R"(
        function Update(items, region)
            if region.name == 'H.main.low' then return { ['H.main.high'] = 'lit', ghost = 'boo' } end
        end
        function UpdateEvent(items, region) note('event', region.name, tostring(items['H.main.high'])) end)");
    auto holder = MakeHolder();
    holder->Update(0.016f, {25, 25}, itemsMap, lua.L, &host);
    // The high region sees nil for its own entry because merging into the items map happens only
    // after all entries have been sent.
    EXPECT_EQ(lua.TakeLog(), std::vector<std::string>{"event H.main.high nil"});
    EXPECT_EQ(holder->FindRegion("H.main.high")->GetEventName(), "lit");
    // "ghost" names no region and raises no event, yet it is merged all the same.
    EXPECT_EQ(itemsMap, (scene::StringMap{{"H.main.high", "lit"}, {"ghost", "boo"}}));
}

TEST_F(LayerHolderTest, PressEntriesAreRaisedAndMergedOneByOneInKeyOrder) {
    SceneLua lua(R"(
        function LeftMouseDown(items, cursor, region)
            return { ['H.main.low'] = 'b', ['H.main.high'] = 'a', zzz = 'c' }
        end
        function UpdateEvent(items, region)
            note(region.name, tostring(items['H.main.high']), tostring(items['H.main.low']))
        end)");
    auto holder = MakeHolder();
    holder->OnMouseDown({25, 25}, itemsMap, lua.L, &host, "none");
    // "H.main.high" sorts first: it is raised before any merge; "H.main.low" then sees it merged.
    EXPECT_EQ(lua.TakeLog(), (std::vector<std::string>{"H.main.high nil nil", "H.main.low a nil"}));
    EXPECT_EQ(itemsMap, (scene::StringMap{{"H.main.high", "a"}, {"H.main.low", "b"}, {"zzz", "c"}}));

    itemsMap.clear();
    SceneLua upLua(R"(
        function LeftMouseUp(items, dropped, region) return { ['H.main.high'] = 'dropped' } end
        function UpdateEvent(items, region) note(region.name, items['H.main.high']) end)");
    holder->FindRegion("H.main.low")->SetDragging(true); // its point (1, 1) lies in no other region
    holder->OnMouseUp({25, 25}, itemsMap, upLua.L, &host);
    EXPECT_TRUE(upLua.TakeLog().empty()) << "a drop over no region raises nothing";
}

TEST_F(LayerHolderTest, InitSendsStartResultsWithoutMerging) {
    SceneLua lua(R"(
        function UpdateEvent(items, region)
            note(region.name)
            if region.name == 'H.main.low' then return { ['H.close.lens'] = 'shown' } end
        end)");
    auto holder = MakeHolder();
    itemsMap["H.main.high"] = "isinvisible";
    // Init runs each layer's start walk; the preset "isinvisible" entry changes the high region's
    // event name, but the map itself is left as it is.
    holder->Init(itemsMap, lua.L, &host);
    // The main layer's table reaches the lens before the sub-layer's own start walk.
    EXPECT_EQ(lua.TakeLog(),
              (std::vector<std::string>{"H.main.low", "H.main.high", "H.close.lens", "H.close.lens"}));
    EXPECT_EQ(holder->FindRegion("H.main.high")->GetEventName(), "visible");
    EXPECT_EQ(holder->FindRegion("H.close.lens")->GetEventName(), "shown");
    // The low region's returned table is sent on to the lens, whose UpdateEvent runs twice: once
    // for that table and once for its own start walk.
    EXPECT_EQ(itemsMap, (scene::StringMap{{"H.main.high", "isinvisible"}})) << "start results are never merged";
}

TEST_F(LayerHolderTest, MoverEndIsSentByTheHolderOnceOrTwiceWithIgnoreEventFalse) {
    SceneLua lua("function UpdateEvent(items, region) note(region.name) end");
    for (bool ignore : {true, false}) {
        Regions main;
        // The trailing arguments make a region that carries an object, so it can be moved with
        // GoToPosition.
        main.push_back(MakeRegion("H.main.box", 0, 0, 10, 10, 1, true));
        std::vector<std::unique_ptr<Layer>> layers;
        layers.push_back(MakeLayer("main", std::move(main)));
        LayerHolder holder("s", "H", "none", 0, std::move(layers));
        math::Region* box = holder.FindRegion("H.main.box");
        box->GoToPosition({100, 100});
        box->SetMoverTime(0.1f);
        box->SetEvent("done");
        box->IgnoreEvent(ignore);
        itemsMap.clear();
        // Five 0.05 s steps span 0.25 s, well past the 0.1 s mover time, so the mover has ended by
        // the last step.
        for (int i = 0; i < 5; ++i) holder.Update(0.05f, {500, 500}, itemsMap, lua.L, &host);
        // With ignore set, the holder sends the mover's end event once; with it clear, the event
        // is sent twice. The item is merged as "done" in both cases.
        EXPECT_EQ(lua.TakeLog().size(), ignore ? 1u : 2u);
        EXPECT_EQ(itemsMap["H.main.box"], "done");
    }
}

TEST_F(LayerHolderTest, SubLayerDimAndFadeEndTogetherAndAClickOutsideCloses) {
    SceneLua lua("function UpdateEvent(items, region) note('dim end', region.name) end");
    auto holder = MakeHolder(1);
    // Opening sub-layer 1 plays the "mvOn.ogg" sound at once and starts the dim (state 1) together
    // with the layer fade.
    holder->EnableLayer(1, "none", false);
    EXPECT_EQ(services.played, std::vector<std::string>{"mvOn.ogg"});
    EXPECT_EQ(holder->GetActiveLayer(), 1);
    EXPECT_EQ(holder->GetDimState(), 1);
    // 0.05 s frames: 0, 0.05, ..., 0.2 still dim in; the sixth update ends both.
    for (int i = 0; i < 5; ++i) {
        holder->Update(0.05f, {0, 0}, itemsMap, lua.L, &host);
        EXPECT_EQ(holder->GetDimState(), 1) << i;
        EXPECT_NE(holder->GetLayerFade(), nullptr) << i;
    }
    // Worked value: after five steps the dim stands at 0.2 s; at 4 per second toward the 0.4
    // maximum that gives 0.2 × 4 × 0.4 = 0.32.
    EXPECT_NEAR(holder->GetDimAlpha(), 0.2f * 4.0f * 0.4f, 1e-5f);
    EXPECT_TRUE(lua.TakeLog().empty());
    holder->Update(0.05f, {0, 0}, itemsMap, lua.L, &host);
    EXPECT_EQ(holder->GetDimState(), 0);
    EXPECT_FLOAT_EQ(holder->GetDimAlpha(), 0.4f);
    EXPECT_EQ(holder->GetLayerFade(), nullptr) << "the layer fade ends on the same frame";
    // The dim's end raises an UpdateEvent on the sub-layer's region only.
    EXPECT_EQ(lua.TakeLog(), std::vector<std::string>{"dim end H.close.lens"});

    // A press with an item on the cursor outside every region keeps the sub-layer open.
    holder->OnMouseDown({10, 700}, itemsMap, lua.L, &host, "key");
    // An item on the cursor blocks the close, so the dim state stays 0 (open).
    EXPECT_EQ(holder->GetDimState(), 0);
    // Without an item it closes it; the active layer stays until the dim has faded out.
    holder->OnMouseDown({10, 700}, itemsMap, lua.L, &host, "none");
    // Closing sets dim state 2 and plays "mvOff.ogg" at once, but the active layer switches back
    // only when the dim has faded out on the sixth step.
    EXPECT_EQ(holder->GetDimState(), 2);
    EXPECT_EQ(services.played.back(), "mvOff.ogg");
    for (int i = 0; i < 5; ++i) {
        holder->Update(0.05f, {0, 0}, itemsMap, lua.L, &host);
        EXPECT_EQ(holder->GetActiveLayer(), 1) << i;
    }
    holder->Update(0.05f, {0, 0}, itemsMap, lua.L, &host);
    EXPECT_EQ(holder->GetActiveLayer(), 0);
    EXPECT_EQ(holder->GetLayerFade(), nullptr);
    EXPECT_EQ(holder->GetDimAlpha(), 0.0f);
}

TEST_F(LayerHolderTest, PressDuringTheDimIsIgnoredOnlyInSceneType0) {
    SceneLua lua("function LeftMouseDown(items, cursor, region) note('down', region.name) end");
    for (int type : {0, 2}) {
        auto holder = MakeHolder(type);
        holder->EnableLayer(1, "none", false);
        holder->OnMouseDown({450, 450}, itemsMap, lua.L, &host, "none");
        // While the dim is still fading in, scene type 0 drops the press on the lens at (450,
        // 450), and type 2 passes it through.
        EXPECT_EQ(lua.TakeLog().size(), type == 0 ? 0u : 1u) << type;
    }
}

TEST_F(LayerHolderTest, ReturnToMainLayerAndEyeSpyLayerAndBadIndices) {
    auto holder = MakeHolder(1);
    holder->EnableLayer(-1, "none", false);
    holder->EnableLayer(5, "none", false);
    // Both -1 and 5 are outside the two-layer list, so neither opens a layer, plays a sound or
    // starts a fade.
    EXPECT_EQ(holder->GetActiveLayer(), 0) << "indices outside the layer list are refused";
    EXPECT_TRUE(services.played.empty());
    EXPECT_EQ(holder->GetLayerFade(), nullptr);
    // Layer 0 is in the list: enabling it opens it like any other, with its sound, fade and dim.
    auto main = MakeHolder(1);
    main->EnableLayer(0, "none", false);
    EXPECT_EQ(services.played, std::vector<std::string>{"mvOn.ogg"});
    EXPECT_NE(main->GetLayerFade(), nullptr);
    EXPECT_EQ(main->GetDimState(), 1);
    services.played.clear();
    holder->EnableLayer(1, "door.ogg", true);
    // A null Lua state is passed because no region handlers are needed in this test.
    for (int i = 0; i < 6; ++i) holder->Update(0.05f, {0, 0}, itemsMap, nullptr, &host);
    holder->OnMouseDown({10, 700}, itemsMap, nullptr, &host, "none");
    EXPECT_EQ(holder->GetDimState(), 0) << "an EyeSpy sub-layer stays open on a click outside";
    // ReturnToMainLayer plays the sound given when the layer was enabled; after six 0.05 s steps
    // the active layer is 0 again, whatever the 99 s argument says.
    holder->ReturnToMainLayer(1, 99.0f);
    EXPECT_EQ(services.played.back(), "door.ogg");
    EXPECT_EQ(holder->GetActiveLayer(), 1);
    for (int i = 0; i < 6; ++i) holder->Update(0.05f, {0, 0}, itemsMap, nullptr, &host);
    EXPECT_EQ(holder->GetActiveLayer(), 0) << "the time argument is not used: 0.25 s";
}

TEST_F(LayerHolderTest, HolderWithoutLayersIgnoresInputAndDrawsNothing) {
    LayerHolder holder;
    // A default-built holder has "none" as its script name and no layers, so every input call
    // below has nothing to reach.
    EXPECT_EQ(holder.GetScriptName(), "none");
    holder.OnMouseDown({1, 1}, itemsMap, nullptr, &host, "none");
    holder.OnMouseUp({1, 1}, itemsMap, nullptr, &host);
    holder.Update(0.1f, {1, 1}, itemsMap, nullptr, &host);
    engine->ClearDrawn();
    holder.Render();
    EXPECT_TRUE(engine->Quads().empty());
    EXPECT_EQ(holder.FindRegion("x"), nullptr);
    EXPECT_EQ(holder.GetLayer(0), nullptr);
}

TEST_F(LayerHolderTest, LinkWithAMissingTextureIsSkipped) {
    auto holder = MakeHolder();
    holder->LinkObjects(0, "H.main.low", "H.main.high", "scene/fixtures/absent.png", {1, 1, 1, 1}, 4.0f);
    // A texture that fails to load adds no link. It logs the resource line and then a line naming
    // the link's two regions.
    EXPECT_TRUE(holder->GetLayer(0)->Links().empty());
    EXPECT_TRUE(Logged("Can't find resource: scene/fixtures/absent.png"));
    // The line after it names the link and, with a requester scope open, the script that asked.
    EXPECT_EQ(LoggedAfter("Can't find resource: scene/fixtures/absent.png"),
              "Picture file 'scene/fixtures/absent.png' of the link between H.main.low and H.main.high does not load");
    engine->ClearLog();
    {
        const ResourceRequester asker("data/scenes/H/H.lua");
        holder->LinkObjects(0, "H.main.low", "H.main.high", "scene/fixtures/absent.png", {1, 1, 1, 1}, 4.0f);
    }
    EXPECT_EQ(LoggedAfter("Can't find resource: scene/fixtures/absent.png"),
              "Picture file 'scene/fixtures/absent.png' of the link between H.main.low and H.main.high does not load"
              " (asked for by data/scenes/H/H.lua)");
    // Layer index 7 is outside the holder's two layers.
    holder->LinkObjects(7, "a", "b", "scene/fixtures/absent.png", {1, 1, 1, 1}, 4.0f); // ignored
}

// A link picture that is there but refused: the failed load's line, then why, then the link's line, each time.
TEST_F(LayerHolderTest, LinkWithARefusedTextureSaysWhyEachTime) {
    auto holder = MakeHolder();
    TempDir tmp;
    tmp.Write("rope.png", HostilePng());
    // Pointing the program folder at the temp directory makes the bare name "rope.png" resolve to
    // the refused file.
    engine->SetProgramFolder(tmp.Str() + "/");
    // Two requests check that the three log lines come out again each time.
    for (int request = 1; request <= 2; ++request) {
        SCOPED_TRACE(request);
        engine->ClearLog();
        holder->LinkObjects(0, "H.main.low", "H.main.high", "rope.png", {1, 1, 1, 1}, 4.0f);
        EXPECT_TRUE(holder->GetLayer(0)->Links().empty());
        EXPECT_EQ(engine->LogLines(),
                  (std::vector<std::string>{
                      "Can't find resource: rope.png", std::string("Picture rope.png is refused: ") + HOSTILE_PNG_REASON,
                      "Picture file 'rope.png' of the link between H.main.low and H.main.high does not load"}));
    }
}

TEST_F(LayerHolderTest, HintReadsOnlyABooleanTrue) {
    SceneLua yes("function Hint() return true end");
    SceneLua one("function Hint() return 1 end");
    SceneLua none("x = 1");
    EXPECT_TRUE(LayerHolder::CallHint(yes.L));
    // A number, even 1, does not count as a yes; only a boolean true does.
    EXPECT_FALSE(LayerHolder::CallHint(one.L));
    // A script with no Hint function gives false and leaves the Lua stack empty.
    EXPECT_FALSE(LayerHolder::CallHint(none.L));
    EXPECT_EQ(none.Top(), 0);
}

namespace {
class TestItemWindow : public scene::ItemWindowLink {
public:
    // Each Update replaces the holder's table wholesale with the preset entries.
    void Update(const Vector2&, float, scene::StringMap& table) override { table = entries; }
    scene::StringMap entries;
};

class TestEyeSpyWindow : public scene::EyeSpyWindowLink {
public:
    int GetState() const override { return state; }
    void OnMouseDown(const Vector2&) override { ++downs; }
    void OnMouseUp(const Vector2&) override {
        ++ups;
        // Release is where the state changes, so a test can leave the window open or closed after
        // a release.
        state = stateAfterUp;
    }
    void Update(const Vector2&, float) override { ++updates; }
    int state = 0, stateAfterUp = 0, downs = 0, ups = 0, updates = 0;
};
} // namespace

TEST_F(LayerHolderTest, ItemWindowEntriesReachRegionsAndTheirRepliesAreSentButNotMerged) {
    SceneLua lua(R"(
        function UpdateEvent(items, region)
            note(region.name, tostring(items['H.main.low']))
            if region.name == 'H.main.low' then return { ['H.main.high'] = 'reply' } end
        end)");
    auto holder = MakeHolder();
    TestItemWindow window;
    window.entries = {{"H.main.low", "got"}, {"bag", "full"}};
    holder->SetItemWindow(&window);
    holder->Update(0.016f, {900, 700}, itemsMap, lua.L, &host);
    // The low region sees nil for its own entry when raised, so entries are sent before any merge;
    // the high region then hears of the low region's reply.
    EXPECT_EQ(lua.TakeLog(), (std::vector<std::string>{"H.main.low nil", "H.main.high nil"}));
    EXPECT_EQ(holder->FindRegion("H.main.high")->GetEventName(), "reply");
    // The window's entries are merged, including "bag" that names no region, while the reply
    // "reply" is only sent, never merged.
    EXPECT_EQ(itemsMap, (scene::StringMap{{"H.main.low", "got"}, {"bag", "full"}}));
}

// The two window links are plain setters and getters: unset in a new holder (the default one too), the window
// given after it is set, unset again with null.
TEST_F(LayerHolderTest, WindowLinksAreSetAndReadBack) {
    LayerHolder defaultHolder;
    auto holder = MakeHolder();
    for (LayerHolder* h : {&defaultHolder, holder.get()}) {
        EXPECT_EQ(h->GetItemWindow(), nullptr);
        EXPECT_EQ(h->GetEyeSpyWindow(), nullptr);
        EXPECT_FALSE(h->HasEyeSpyWindow());
        TestItemWindow items;
        TestEyeSpyWindow eyeSpy;
        h->SetItemWindow(&items);
        h->SetEyeSpyWindow(&eyeSpy);
        EXPECT_EQ(h->GetItemWindow(), &items);
        EXPECT_EQ(h->GetEyeSpyWindow(), &eyeSpy);
        EXPECT_TRUE(h->HasEyeSpyWindow());
        h->SetItemWindow(nullptr);
        h->SetEyeSpyWindow(nullptr);
        EXPECT_EQ(h->GetItemWindow(), nullptr);
        EXPECT_EQ(h->GetEyeSpyWindow(), nullptr);
        EXPECT_FALSE(h->HasEyeSpyWindow());
    }
}

TEST_F(LayerHolderTest, OpenEyeSpyWindowTakesPressesAndReleasesFirst) {
    SceneLua lua(R"(
        function LeftMouseDown(items, cursor, region) note('down') end
        function LeftMouseUp(items, dropped, region) note('up') end)");
    auto holder = MakeHolder();
    TestEyeSpyWindow window;
    holder->SetEyeSpyWindow(&window);
    window.state = 1;
    // With the window's state at 1, the press and the release go to the window instead of the
    // regions.
    holder->OnMouseDown({25, 25}, itemsMap, lua.L, &host, "none");
    EXPECT_EQ(window.downs, 1);
    window.stateAfterUp = 1;
    holder->OnMouseUp({25, 25}, itemsMap, lua.L, &host);
    EXPECT_EQ(window.ups, 1);
    EXPECT_TRUE(lua.TakeLog().empty());
    window.state = 0;
    window.stateAfterUp = 0;
    holder->OnMouseDown({25, 25}, itemsMap, lua.L, &host, "none");
    // At state 0 the window's press counter stays at 1 and the region under (25, 25) gets the
    // press.
    EXPECT_EQ(window.downs, 1) << "a closed window does not take presses";
    EXPECT_EQ(lua.TakeLog(), std::vector<std::string>{"down"});
    holder->Update(0.1f, {0, 0}, itemsMap, lua.L, &host);
    // Update reaches the window even while its state is 0.
    EXPECT_EQ(window.updates, 1);
}

/*
 * Tests a single layer of regions together with what can be attached to it: a mini-game it owns, a
 * button it is given, and textured links between its objects. Stub game and button classes count
 * the calls that reach them, and scripts in a test Lua state log the region handlers that run. The
 * tests cover how presses and releases are shared among the game, the button and the regions. They
 * also check the one-time report of a solved game, where a dragged object is dropped, the drawing
 * order, link geometry, and building a mini-game through the factory.
 */
#include "scene/Layer.h"

#include "SceneTestSupport.h"
#include "minigames/MiniGame.h"
#include "minigames/MiniGameFactory.h"
#include "media/ResourceManager.h"
#include "media/Sprite.h"
#include "scene/LayerButton.h"
#include "scene/LayerLink.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using Regions = std::vector<std::unique_ptr<math::Region>>;

// A mini-game that is solved when told, recording what reaches it.
class ScriptedGame : public minigames::MiniGame {
public:
    std::string SaveSettings() override { return {}; }
    int GetType() override { return 0; }
    // Tests switch the game to solved by writing this public field directly.
    int GetState() override { return state; }
    void Skip() override {}
    void Update(float, const Vector2&) override { ++updates; }
    void Render() override { ++renders; }
    void OnLButtonDown(const Vector2&) override { ++downs; }
    void OnLButtonUp(const Vector2&) override { ++ups; }
    int state = 0, updates = 0, renders = 0, downs = 0, ups = 0;
};

class TestButton : public scene::LayerButton {
public:
    void Update(const Vector2&, float) override {}
    // A press counts only in the square below (20, 20), so the tests can put a press on the button
    // or off it.
    void OnMouseDown(const Vector2& mouse) override { pressed = mouse.x < 20 && mouse.y < 20; }
    void Render() override { ++renders; }
    void SetPosition(const Vector2& centre) override { position = centre; }
    // Reading the press clears it, so each press is taken once.
    bool TakePressed() override {
        const bool was = pressed;
        pressed = false;
        return was;
    }
    bool pressed = false;
    int renders = 0;
    Vector2 position;
};

class LayerTest : public RecordingEngineTest {
protected:
    TestRegionHost host;
    scene::StringMap itemsMap, result;
};

} // namespace

TEST_F(LayerTest, MiniGameTakesPressesUntilSolvedAndIsReportedOnce) {
    SceneLua lua(R"(
        calls = 0
        function MiniGameComplete() calls = calls + 1; note('complete'); return { solved = 'yes' } end
        function LeftMouseDown(items, cursor, region) note('down', region.name) end)");
    Regions regions;
    regions.push_back(MakeRegion("H.L.under", 0, 0, 100, 100));
    Layer layer("L", "none", 3, 0, std::move(regions));
    auto owned = std::make_unique<ScriptedGame>();
    ScriptedGame* game = owned.get();
    layer.SetMiniGame(std::move(owned));

    // OnMouseDown returns true while the unsolved game takes the press, and the region under it
    // hears nothing.
    EXPECT_TRUE(layer.OnMouseDown({50, 50}, itemsMap, lua.L, &host, result, "none"));
    EXPECT_EQ(game->downs, 1);
    layer.OnMouseUp({50, 50}, itemsMap, lua.L, &host, result);
    EXPECT_EQ(game->ups, 1);
    EXPECT_TRUE(lua.TakeLog().empty()) << "regions get no press while the game plays";

    layer.Update(0.1f, {0, 0}, itemsMap, result, lua.L, &host, 0);
    EXPECT_TRUE(lua.TakeLog().empty());
    game->state = minigames::MINIGAME_SOLVED;
    // Five updates on a solved game call MiniGameComplete only once, and its returned table lands
    // in `result`.
    for (int i = 0; i < 5; ++i) layer.Update(0.1f, {0, 0}, itemsMap, result, lua.L, &host, 0);
    EXPECT_EQ(lua.TakeLog(), std::vector<std::string>{"complete"});
    EXPECT_EQ(result, (scene::StringMap{{"solved", "yes"}}));
    EXPECT_TRUE(layer.CompletionReported());

    EXPECT_TRUE(layer.OnMouseDown({50, 50}, itemsMap, lua.L, &host, result, "none"));
    // Once solved, the game no longer gets presses and they go to the regions, but releases still
    // reach it.
    EXPECT_EQ(game->downs, 1);
    EXPECT_EQ(lua.TakeLog(), std::vector<std::string>{"down H.L.under"});
    layer.OnMouseUp({50, 50}, itemsMap, lua.L, &host, result);
    EXPECT_EQ(game->ups, 2) << "releases reach a solved game too";
}

TEST_F(LayerTest, FailingCompletionHandlerIsStillReportedOnce) {
    SceneLua lua("function MiniGameComplete() note('complete'); error('bad') end");
    Regions regions;
    regions.push_back(MakeRegion("H.L.r", 0, 0, 10, 10));
    Layer layer("L", "none", 3, 0, std::move(regions));
    auto game = std::make_unique<ScriptedGame>();
    game->state = minigames::MINIGAME_SOLVED;
    layer.SetMiniGame(std::move(game));
    layer.Update(0.1f, {}, itemsMap, result, lua.L, &host, 0);
    layer.Update(0.1f, {}, itemsMap, result, lua.L, &host, 0);
    // A handler that raises an error still counts as reported, so the second update does not call
    // it again, and the stack is left empty.
    EXPECT_EQ(lua.TakeLog().size(), 1u);
    EXPECT_EQ(lua.Top(), 0);
}

TEST_F(LayerTest, ButtonPressCountsAsNotTakenAndAnItemOnTheCursorSkipsIt) {
    SceneLua lua("function LeftMouseDown(items, cursor, region) note('down', region.name) end");
    Regions regions;
    regions.push_back(MakeRegion("H.L.r", 0, 0, 100, 100));
    // The 1 in this position, unlike 3 elsewhere, gives the layer a button.
    Layer layer("L", "none", 1, 0, std::move(regions));
    TestButton button;
    layer.SetButton(&button);
    layer.SetButtonPosition({900, 700});
    layer.PlaceButton();
    // PlaceButton moves the button to the position stored by SetButtonPosition.
    EXPECT_EQ(button.position, Vector2(900, 700));
    // (5, 5) is on the stub button, so the press is taken by it: OnMouseDown returns false and no
    // region handler runs.
    EXPECT_FALSE(layer.OnMouseDown({5, 5}, itemsMap, lua.L, &host, result, "none"));
    EXPECT_TRUE(lua.TakeLog().empty());
    // With "key" on the cursor the button is passed over and the region gets the press.
    EXPECT_TRUE(layer.OnMouseDown({5, 5}, itemsMap, lua.L, &host, result, "key"));
    EXPECT_EQ(lua.TakeLog(), std::vector<std::string>{"down H.L.r"});
}

TEST_F(LayerTest, DropGoesToTheUpperOfTwoOverlappingRegionsAndNotToItself) {
    SceneLua lua("function LeftMouseUp(items, dropped, region) note(region.name, dropped) end");
    Regions regions;
    regions.push_back(MakeRegion("H.L.lower", 0, 0, 200, 200));
    regions.push_back(MakeRegion("H.L.upper", 50, 50, 150, 150));
    regions.push_back(MakeRegion("H.L.item", 90, 90, 110, 110, 1, true)); // object at (100, 100), on top
    regions.push_back(MakeRegion("H.L.hidden", 0, 0, 300, 300));
    // The hidden region covers everything but is left out when finding the drop target.
    regions.back()->SetVisible(false);
    Layer layer("L", "none", 3, 0, std::move(regions));
    math::Region* item = layer.FindRegion("H.L.item");
    item->SetDragging(true);
    layer.OnMouseUp({0, 0}, itemsMap, lua.L, &host, result);
    // The dragged item's object at (100, 100) lies in both the lower and upper regions; the later
    // one, upper, gets the drop, never the item itself, whatever the mouse point.
    EXPECT_EQ(lua.TakeLog(), std::vector<std::string>{"H.L.upper H.L.item"});
    EXPECT_FALSE(item->IsDragging());

    item->SetDragging(true);
    item->Translate({500, 500});
    layer.OnMouseUp({0, 0}, itemsMap, lua.L, &host, result);
    // Translate moves the item to (600, 600), outside every region, so no drop event is raised,
    // though dragging still ends.
    EXPECT_TRUE(lua.TakeLog().empty()) << "over empty space nothing is raised";
    layer.OnMouseUp({0, 0}, itemsMap, lua.L, &host, result);
    EXPECT_TRUE(lua.TakeLog().empty()) << "no dragged region, no event";
}

TEST_F(LayerTest, DraggedRegionFollowsTheMouse) {
    Regions regions;
    regions.push_back(MakeRegion("H.L.item", 0, 0, 10, 10, 1, true));
    Layer layer("L", "none", 3, 0, std::move(regions));
    math::Region* item = layer.FindRegion("H.L.item");
    layer.Update(0.1f, {100, 100}, itemsMap, result, nullptr, &host, 0);
    item->SetDragging(true);
    layer.Update(0.1f, {130, 90}, itemsMap, result, nullptr, &host, 0);
    // Worked move: the mouse goes from (100, 100) to (130, 90), a change of (30, -10); the object
    // at (5, 5) moves to (35, -5), and its base position follows.
    EXPECT_EQ(item->GetPosition(), Vector2(35, -5));
    EXPECT_EQ(item->GetBasePosition(), Vector2(35, -5));
}

TEST_F(LayerTest, LayerWithoutRegionsDrawsNothingNotEvenButtonOrGame) {
    Layer empty("E", "none", 1, 0, {});
    TestButton button;
    empty.SetButton(&button);
    auto game = std::make_unique<ScriptedGame>();
    ScriptedGame* raw = game.get();
    empty.SetMiniGame(std::move(game));
    // With no regions nothing is drawn, neither the button nor the mini-game.
    empty.Render();
    EXPECT_EQ(button.renders, 0);
    EXPECT_EQ(raw->renders, 0);

    Regions regions;
    regions.push_back(MakeRegion("H.L.r", 0, 0, 10, 10));
    Layer layer("L", "none", 3, 0, std::move(regions));
    layer.SetButton(&button);
    auto game2 = std::make_unique<ScriptedGame>();
    raw = game2.get();
    layer.SetMiniGame(std::move(game2));
    layer.Render();
    EXPECT_EQ(raw->renders, 1);
    EXPECT_EQ(button.renders, 0) << "button type 3: no button";
}

TEST_F(LayerTest, UpdateCursorStopsAtTheTopMostTakingRegion) {
    SceneLua lua("function UpdateCursor(region) note(region.name) end");
    Regions regions;
    regions.push_back(MakeRegion("H.L.a", 0, 0, 100, 100));
    regions.push_back(MakeRegion("H.L.b", 0, 0, 100, 100));
    // The trailing 0 makes a region that does not take the cursor, so the walk passes it and stops
    // at b, the top taking region; a under b is never reached.
    regions.push_back(MakeRegion("H.L.picture", 0, 0, 100, 100, 0));
    Layer layer("L", "none", 3, 0, std::move(regions));
    layer.UpdateCursorWalk({50, 50}, lua.L, &host);
    EXPECT_EQ(lua.TakeLog(), std::vector<std::string>{"H.L.b"});
}

TEST_F(LayerTest, LinkIsAStripFromObjectToObjectWithARepeatingTexture) {
    Regions regions;
    regions.push_back(MakeRegion("H.L.a", 0, 0, 20, 20, 1, true));       // object at (10, 10)
    regions.push_back(MakeRegion("H.L.b", 100, 0, 120, 20, 1, true));    // object at (110, 10)
    Layer layer("L", "none", 3, 0, std::move(regions));
    const HTEXTURE texture = engine->Texture_Load("scene/fixtures/pic.png");
    ASSERT_NE(texture, 0u);
    // The second link names a region that does not exist; it is still stored, so Links() holds
    // two, but it draws nothing.
    layer.LinkObjects("H.L.a", "H.L.b", std::make_unique<Sprite>(texture, 0, 0, 16, 8), texture, {1, 1, 1, 1}, 4.0f);
    layer.LinkObjects("H.L.a", "H.L.missing", std::make_unique<Sprite>(0, 0, 0, 16, 8), 0, {1, 1, 1, 1}, 4.0f);
    engine->ClearDrawn();
    layer.Render();
    ASSERT_EQ(engine->Quads().size(), 1u) << "objects without pictures draw nothing; the broken link is skipped";
    const Quad& q = engine->Quads()[0].quad;
    EXPECT_EQ(q.tex, texture);
    // A 100 pixel strip, 4 pixels thick, turned by half a turn (A - B points left).
    const float xs[2] = {q.v[0].x, q.v[2].x}, ys[2] = {q.v[0].y, q.v[2].y};
    EXPECT_NEAR(std::fabs(xs[1] - xs[0]), 100.0f, 1e-3f);
    EXPECT_NEAR(std::fabs(ys[1] - ys[0]), 4.0f, 1e-3f);
    EXPECT_NEAR((xs[0] + xs[1]) / 2, 60.0f, 1e-3f);
    EXPECT_NEAR((ys[0] + ys[1]) / 2, 10.0f, 1e-3f);
    // The strip runs 100 pixels over a 16-pixel-wide sprite, so the texture coordinates span 100 /
    // 16 = 6.25 and the picture repeats.
    EXPECT_NEAR(std::fabs(q.v[2].tx - q.v[0].tx), 100.0f / 16.0f, 1e-4f) << "the texture repeats along the strip";
    EXPECT_EQ(layer.Links().size(), 2u);
    const HTEXTURE own = engine->Texture_Load("scene/fixtures/pic.png");
    {
        Layer gone("G", "none", 3, 0, {});
        // The layer destroyed at the end of this block takes the link and its texture with it.
        gone.LinkObjects("a", "b", std::make_unique<Sprite>(own, 0, 0, 16, 8), own, {1, 1, 1, 1}, 1.0f);
    }
    EXPECT_EQ(engine->GetTextureData(own), nullptr) << "the link's texture goes with the link";
}

TEST_F(LayerTest, DrawingOrderPutsTopRegionsOverTheMiniGame) {
    ResourceManager resources("scene/fixtures/objects.res");
    auto pictured = [&](const std::string& name, float x) {
        auto object = std::make_unique<math::Object>(Vector2(x, 10), Vector2(x, 10), Vector2(1, 1),
                                                     ColorRGB(1, 1, 1, 1), 0.0f, "p/box");
        object->LoadGraphics(&resources);
        auto region = std::make_unique<math::Region>(std::vector<float>{x - 5, 0, x + 5, 0, x + 5, 20, x - 5, 20},
                                                     name, 1, name == "shown" ? 7 : 0, std::move(object));
        region->SetFullName("H.L." + name);
        return region;
    };
    Regions regions;
    regions.push_back(pictured("first", 100));
    regions.push_back(pictured("top", 200));
    regions.push_back(pictured("shown", 300));
    // "top" is drawn after the mini-game, and "first" gets a highlight.
    regions[1]->SetTop(true);
    regions[0]->SetHighlight(true);
    Layer layer("L", "none", 3, 0, std::move(regions));

    // The mini-game draws one marker quad at x = 1000.
    class MarkerGame : public ScriptedGame {
    public:
        void Render() override {
            Sprite marker(0, 0, 0, 2, 2);
            marker.Render(1000, 0);
        }
    };
    layer.SetMiniGame(std::make_unique<MarkerGame>());
    engine->ClearDrawn();
    layer.Render();
    std::vector<float> order;
    for (const auto& drawn : engine->Quads()) order.push_back(drawn.quad.v[0].x);
    // Each value is a quad's left edge: the regions' objects at 100, 200 and 300 draw from 92, 192
    // and 292, and the game's marker at 1000.
    EXPECT_EQ(order, (std::vector<float>{92, 292, 1000, 192})) << "first, the rest not on top, game, top";
    EXPECT_FALSE(engine->Lines().empty()) << "the outline shows until the start event";

    engine->ClearDrawn();
    // Only the region whose show type is 7 is drawn.
    layer.RenderShowType(7);
    ASSERT_EQ(engine->Quads().size(), 1u);
    EXPECT_EQ(engine->Quads()[0].quad.v[0].x, 292.0f);
}

TEST_F(LayerTest, BuildMiniGameGoesThroughTheFactoryUnlessThePathIsNone) {
    int built = 0;
    // RegisterMiniGameKind returns the factory it replaces, and it is restored at the end so other
    // tests see kind 7 as before.
    auto saved = minigames::RegisterMiniGameKind(7, [&built](LuaVM&, Font*, StringTable*) {
        ++built;
        return std::make_unique<ScriptedGame>();
    });
    Layer none("N", "none", 3, 0, {});
    none.BuildMiniGame(nullptr, nullptr, false);
    EXPECT_EQ(none.GetMiniGame(), nullptr);
    Layer missing("M", "minigames/fixtures/absent.lua", 3, 0, {});
    // A script path that does not exist builds no game, and the factory is not called.
    missing.BuildMiniGame(nullptr, nullptr, false);
    EXPECT_EQ(missing.GetMiniGame(), nullptr);
    Layer pipes("P", "minigames/fixtures/test_kind.lua", 3, 0, {});
    pipes.BuildMiniGame(nullptr, nullptr, false);
    EXPECT_NE(pipes.GetMiniGame(), nullptr);
    // Only the fixture script reaches the kind-7 factory, so it runs exactly once.
    EXPECT_EQ(built, 1);
    minigames::RegisterMiniGameKind(7, std::move(saved));
}

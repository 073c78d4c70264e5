/*
 * Tests for scene regions. They cover polygon hit testing and which region types take events or
 * clicks. Through a recording engine, a Lua state and a test script host, they also cover how
 * presses, cursor updates and start events reach the script. Other tests follow movers (moves,
 * colour fades, wobbles, door animations) as Update advances them to an end that may raise an
 * event, and check how captions, name plates and video are drawn. Most event tests build a region
 * with MakeRegion, pass itemsMap in and read back what handlers wrote into result.
 */
#include "scene/Region.h"

#include "SceneTestSupport.h"
#include "common/MathUtil.h"
#include "media/Font.h"
#include "media/ResourceManager.h"
#include "media/Sprite.h"
#include "media/VideoPlayer.h"
#include "scene/SceneServices.h"
#include "scene/Tween.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>

#include <algorithm>

TEST(RegionHitTest, SquareEdgesAndCrossingRule) {
    math::Region square({0, 0, 10, 0, 10, 10, 0, 10}, "sq", 1, 0, nullptr);
    const struct {
        Vector2 p;
        bool hit;
        const char* why;
    } cases[] = {
        {{5, 5}, true, "centre"},
        {{0.5f, 5}, true, "just inside the left edge"},
        {{10, 5}, false, "right edge of the bounding box is outside"},
        {{5, 10}, false, "bottom edge of the bounding box is outside"},
        {{0, 5}, false, "both vertical edges count: even"},
        {{5, 0}, false, "p.y must exceed the lower end of an edge"},
        {{-1, 5}, false, "outside"},
        {{9.99f, 9.99f}, true, "inside the far corner"},
    };
    // Each case streams its own reason on failure, so a changed boundary rule names the exact edge
    // or corner it broke.
    for (const auto& c : cases) EXPECT_EQ(square.HitTest(c.p), c.hit) << c.why;
}

TEST(RegionHitTest, TriangleAndTooFewPoints) {
    math::Region triangle({0, 0, 20, 0, 0, 20}, "tri", 1, 0, nullptr);
    EXPECT_TRUE(triangle.HitTest({2, 2}));
    EXPECT_FALSE(triangle.HitTest({15, 15})) << "inside the box, outside the triangle";
    // Five floats give two whole points, and the fifth value has no partner. A two-point polygon
    // encloses nothing, so even a point on one of its vertices misses.
    math::Region two({0, 0, 10, 10, 5}, "two", 1, 0, nullptr);
    EXPECT_EQ(two.GetPolygon().size(), 2u) << "a trailing odd value is ignored";
    EXPECT_FALSE(two.HitTest({5, 5}));
    EXPECT_FALSE(two.HitTest({0, 0}));
}

TEST(RegionHitTest, ClickableTypes) {
    // The list mixes types that take no events (0, 5, 6, 9), type 10, which takes events but not
    // clicks, and ordinary types such as 1. So r.TakesClicks() is false for 0 and 10 and true for
    // 1.
    for (int type : {0, 5, 6, 9, 10, 1, 4, 7, 8, 3}) {
        math::Region r({0, 0, 10, 0, 10, 10, 0, 10}, "r", type, 0, nullptr);
        const bool events = type != 0 && type != 5 && type != 6 && type != 9;
        EXPECT_EQ(r.TakesEvents(), events) << type;
        EXPECT_EQ(r.TakesClicks(), events && type != 10) << type;
        // Hiding a region switches off its events whatever its type.
        r.SetVisible(false);
        EXPECT_FALSE(r.TakesEvents());
    }
}

// Shares a script host and two maps across the event tests. itemsMap is the item state handed to
// handlers, and result collects the name-to-value pairs a handler or a finished mover reports.
class RegionEventTest : public RecordingEngineTest {
protected:
    // Pushes a table whose name field is the full name of the region the handler runs for, so
    // scripts can read region.name.
    TestRegionHost host;
    scene::StringMap itemsMap;
    scene::StringMap result;
};

// The script receives the items as a table, the cursor as a string and the region as a table. The
// table it returns is converted to strings, so the number 5 arrives in result as "5".
TEST_F(RegionEventTest, PressRaisesLeftMouseDownWithItemsCursorItemAndRegion) {
    SceneLua lua(R"(
        function LeftMouseDown(items, cursor, region)
            note('down', items.key, cursor, region.name)
            return { ['H.L.other'] = 'opened', n = 5 }
        end)");
    auto region = MakeRegion("H.L.door", 0, 0, 10, 10);
    itemsMap["key"] = "value";
    EXPECT_TRUE(region->OnLeftMouseDown({5, 5}, itemsMap, result, lua.L, &host, "none"));
    EXPECT_EQ(lua.TakeLog(), std::vector<std::string>{"down value none H.L.door"});
    EXPECT_EQ(result, (scene::StringMap{{"H.L.other", "opened"}, {"n", "5"}}));
    // (50, 5) lies outside the 0..10 square, so the press is not taken and no script runs.
    EXPECT_FALSE(region->OnLeftMouseDown({50, 5}, itemsMap, result, lua.L, &host, "none"));
    // A balanced stack after both the handled and the missed press shows the handler pops
    // everything it pushed.
    EXPECT_EQ(lua.Top(), 0) << "the stack is left as found";
}

TEST_F(RegionEventTest, ScriptErrorsAreCaughtAndTheStackStaysBalanced) {
    SceneLua lua("function LeftMouseDown() error('boom') end");
    auto region = MakeRegion("H.L.r", 0, 0, 10, 10);
    // A press inside the region still counts as taken even though its script raised an error. The
    // message is kept for LastEventError, and result gets nothing from the failed call.
    EXPECT_TRUE(region->OnLeftMouseDown({5, 5}, itemsMap, result, lua.L, &host, "none"));
    EXPECT_NE(scene::LastEventError().find("boom"), std::string::npos);
    EXPECT_TRUE(result.empty());
    // The script defines no Update function, so this checks that a missing handler is skipped
    // without leaving anything on the stack.
    region->OnUpdate({5, 5}, itemsMap, result, lua.L, &host); // no "Update" function at all
    EXPECT_EQ(lua.Top(), 0);
}

TEST_F(RegionEventTest, MoverSwallowsPressesUntilItEndsUnlessClicksAreNotIgnored) {
    SceneLua lua("function LeftMouseDown() note('down') end");
    auto region = MakeRegion("H.L.r", 0, 0, 10, 10, 1, true);
    // SetEvent gives the region a mover that ignores clicks. A press inside is still reported as
    // taken, but the script is not called while the mover runs.
    region->SetEvent("moved");
    EXPECT_TRUE(region->OnLeftMouseDown({5, 5}, itemsMap, result, lua.L, &host, "none"));
    EXPECT_TRUE(lua.TakeLog().empty()) << "a mover made by SetEvent ignores clicks";
    region->IgnoreClick(false);
    // Once clicks are not ignored, the same press reaches the script, and the mover is deleted at
    // the press.
    EXPECT_TRUE(region->OnLeftMouseDown({5, 5}, itemsMap, result, lua.L, &host, "none"));
    EXPECT_EQ(lua.TakeLog(), std::vector<std::string>{"down"});
    EXPECT_EQ(region->GetMover(), nullptr) << "the press deletes a mover that does not ignore clicks";
}

TEST_F(RegionEventTest, AMoverOnARegionWithoutAnObjectDoesNotSwallowPresses) {
    SceneLua lua("function LeftMouseDown() note('down') end");
    auto region = MakeRegion("H.L.r", 0, 0, 10, 10); // no object: its mover can never run to its end
    region->SetEvent("moved");
    // Three updates with the cursor outside do not end a mover that has no object to move. The
    // press below is then expected to reach the script and delete it.
    for (int i = 0; i < 3; ++i) region->OnUpdate({50, 50}, itemsMap, result, lua.L, &host);
    EXPECT_TRUE(region->OnLeftMouseDown({5, 5}, itemsMap, result, lua.L, &host, "none"));
    EXPECT_EQ(lua.TakeLog(), std::vector<std::string>{"down"});
    EXPECT_EQ(region->GetMover(), nullptr);
}

TEST_F(RegionEventTest, StartEventRestoresTheStoredEventName) {
    SceneLua lua("function UpdateEvent(items, region) note('event', region.name) end");
    auto region = MakeRegion("H.L.r", 0, 0, 10, 10);
    // The item keyed by the region's full name carries "isinvisible". After OnStart the region's
    // event name becomes "visible", it has no outline, and UpdateEvent runs once for it.
    itemsMap["H.L.r"] = "isinvisible";
    region->OnStart(itemsMap, result, lua.L, &host);
    EXPECT_EQ(region->GetEventName(), "visible");
    EXPECT_FALSE(region->HasOutline());
    EXPECT_EQ(lua.TakeLog(), std::vector<std::string>{"event H.L.r"});
    auto other = MakeRegion("H.L.o", 0, 0, 10, 10);
    // With no item under its full name, the other region keeps the event name set beforehand.
    other->SetEventName("keep");
    other->OnStart(itemsMap, result, lua.L, &host);
    EXPECT_EQ(other->GetEventName(), "keep");
}

TEST_F(RegionEventTest, MoverReachesItsMidpointAndEndsOnceWithItsEvent) {
    SceneLua lua("function UpdateEvent(items, region) note('event', region.name) end");
    auto region = MakeRegion("H.L.r", 0, 0, 10, 10, 1, true); // object at (5, 5)
    // The move is from (5, 5) to (105, 5) over 1 s, stepped in four updates of 0.5 s with the
    // cursor far outside the region.
    region->GoToPosition({105, 5});
    region->SetMoverTime(1.0f);
    region->SetEvent("arrived");
    const Vector2 mouse(500, 500);
    region->Update(0.5f, mouse, itemsMap, result, lua.L, &host, 0);
    region->Update(0.5f, mouse, itemsMap, result, lua.L, &host, 0);
    // After the second update the object is halfway, 5 + 100 / 2 = 55. The polygon's first x has
    // shifted by the same 50, from 0 to 50.
    EXPECT_FLOAT_EQ(region->GetPosition().x, 55.0f);
    EXPECT_FLOAT_EQ(region->GetPolygon()[0].x, 50.0f) << "the polygon moves with the object";
    region->Update(0.5f, mouse, itemsMap, result, lua.L, &host, 0);
    // The third update leaves the mover still running, so nothing has been raised yet.
    EXPECT_TRUE(lua.TakeLog().empty());
    region->Update(0.5f, mouse, itemsMap, result, lua.L, &host, 0);
    EXPECT_EQ(region->GetPosition().x, 105.0f);
    EXPECT_EQ(region->GetMover(), nullptr);
    // The finished mover reports its event under the region's full name in result, whether or not
    // the script is called.
    EXPECT_EQ(result, (scene::StringMap{{"H.L.r", "arrived"}}));
    EXPECT_TRUE(lua.TakeLog().empty()) << "a mover ignores its event by default";

    result.clear();
    region->GoToPosition({5, 5});
    region->SetEvent("back");
    // With the event no longer ignored, the return move's end calls UpdateEvent and the region
    // takes "back" as its event name.
    region->IgnoreEvent(false);
    // Three updates with no elapsed time are enough here for the return mover to end and raise its
    // event exactly once.
    for (int i = 0; i < 3; ++i) region->Update(0.0f, mouse, itemsMap, result, lua.L, &host, 0);
    EXPECT_EQ(lua.TakeLog(), std::vector<std::string>{"event H.L.r"});
    EXPECT_EQ(region->GetEventName(), "back");
}

TEST_F(RegionEventTest, MoverEndingWithNoneRaisesNothing) {
    SceneLua lua("function UpdateEvent() note('event') end");
    auto region = MakeRegion("H.L.r", 0, 0, 10, 10, 1, true);
    region->SetEventName("old");
    // No SetEvent call is made, so the mover's event is "none". Its end overwrites "old" but adds
    // nothing to result and calls no script.
    region->GoToPosition({50, 50});
    region->IgnoreEvent(false);
    region->Update(0.1f, {}, itemsMap, result, lua.L, &host, 0);
    EXPECT_EQ(region->GetEventName(), "none") << "the region takes the mover's event, even none";
    EXPECT_TRUE(result.empty());
    EXPECT_TRUE(lua.TakeLog().empty());
}

TEST_F(RegionEventTest, ChangeColorToTransparentHidesTheRegionAtTheEnd) {
    auto region = MakeRegion("H.L.r", 0, 0, 10, 10, 1, true);
    region->ChangeColor({1, 1, 1, 0});
    region->SetMoverTime(0.2f);
    // Four 0.1 s updates cover the 0.2 s fade to alpha 0 with room to spare, and the region counts
    // as hidden at the end.
    for (int i = 0; i < 4; ++i) region->Update(0.1f, {}, itemsMap, result, nullptr, &host, 0);
    EXPECT_FALSE(region->IsVisible());
}

// Visibility is the object's alpha: hidden at 0, shown at the region's own alpha, red, green and blue kept.
TEST_F(RegionEventTest, SetVisibleGivesTheObjectTheRegionsOwnAlphaOrZero) {
    auto region = MakeRegion("H.L.r", 0, 0, 10, 10, 1, true);
    region->SetColor({0.2f, 0.4f, 0.6f, 0.8f});
    // The stored alpha 0.3 is what showing the region restores, not the 0.8 passed in SetColor.
    region->SetTrueAlpha(0.3f);
    region->SetVisible(false);
    EXPECT_FALSE(region->IsVisible());
    EXPECT_FLOAT_EQ(region->GetColor().a, 0.0f);
    EXPECT_FLOAT_EQ(region->GetObject()->Transform().color.a, 0.0f);
    region->SetVisible(true);
    EXPECT_TRUE(region->IsVisible());
    // Both the region's own colour and the object's transform colour must agree: red, green and
    // blue are unchanged and alpha is the stored 0.3.
    for (const ColorRGB& c : {region->GetColor(), region->GetObject()->Transform().color}) {
        EXPECT_FLOAT_EQ(c.r, 0.2f);
        EXPECT_FLOAT_EQ(c.g, 0.4f);
        EXPECT_FLOAT_EQ(c.b, 0.6f);
        EXPECT_FLOAT_EQ(c.a, 0.3f);
    }

    // Faded out, then shown again: back at the region's alpha (initially the object's own).
    auto faded = MakeRegion("H.L.f", 0, 0, 10, 10, 1, true);
    faded->ChangeColor({1, 1, 1, 0});
    faded->SetMoverTime(0.2f);
    for (int i = 0; i < 4; ++i) faded->Update(0.1f, {}, itemsMap, result, nullptr, &host, 0);
    ASSERT_FALSE(faded->IsVisible());
    // Without SetTrueAlpha the region would be shown at its starting alpha. Setting 1.0 here makes
    // the expected alpha explicit after a fade to zero.
    faded->SetTrueAlpha(1.0f);
    faded->SetVisible(true);
    EXPECT_FLOAT_EQ(faded->GetObject()->Transform().color.a, 1.0f);

    // The comic's fade-in: shown at a faint alpha, then a colour change brings it up from there.
    auto panel = MakeRegion("H.L.p", 0, 0, 10, 10, 1, true);
    // The faint alpha is set while the region is hidden, so it takes effect only when the region
    // is shown again.
    panel->SetVisible(false);
    panel->SetTrueAlpha(0.02f);
    panel->SetVisible(true);
    EXPECT_FLOAT_EQ(panel->GetObject()->Transform().color.a, 0.02f);
    panel->ChangeColor({1, 1, 1, 1});
    panel->SetMoverTime(1.0f);
    // Two 0.3 s updates of a 1 s fade towards alpha 1 must leave the alpha strictly between its
    // 0.02 start and the target. This shows the fade starts from the shown alpha, not from zero.
    for (int i = 0; i < 2; ++i) panel->Update(0.3f, {}, itemsMap, result, nullptr, &host, 0);
    EXPECT_GT(panel->GetObject()->Transform().color.a, 0.02f);
    EXPECT_LT(panel->GetObject()->Transform().color.a, 1.0f);
}

TEST_F(RegionEventTest, TouchRegionWobblesWhileTheCursorIsInsideAndReturnsToRest) {
    auto region = MakeRegion("H.L.r", 0, 0, 10, 10, math::Region::TYPE_TOUCH, true);
    // One update with the cursor at (5, 5), inside the touch region, is enough to start a wobble
    // mover.
    region->Update(0.016f, {5, 5}, itemsMap, result, nullptr, &host, 0);
    ASSERT_NE(region->GetMover(), nullptr);
    EXPECT_EQ(region->GetMover()->GetMode(), Tween::WOBBLE);
    bool turned = false;
    // The cursor is then outside, and at most 200 frames of 16 ms, about 3.2 s, are allowed for
    // the wobble to die out. Meanwhile the test records whether the angle ever left zero.
    for (int i = 0; i < 200 && region->GetMover(); ++i) {
        region->Update(0.016f, {50, 50}, itemsMap, result, nullptr, &host, 0);
        turned = turned || region->GetAngle() != 0.0f;
    }
    EXPECT_TRUE(turned);
    EXPECT_EQ(region->GetMover(), nullptr);
    EXPECT_NEAR(region->GetAngle(), 0.0f, 0.5f) << "degrees: the last swing has all but died out";
    EXPECT_TRUE(result.empty()) << "a touch wobble raises no event";
}

TEST_F(RegionEventTest, SetAngleTurnsPolygonAndObjectAboutTheCentre) {
    auto region = MakeRegion("H.L.r", 10, 0, 20, 10, 1, true); // object at (15, 5)
    // Turning 90 degrees about the origin takes the object's centre (15, 5) to (-5, 15), since (x,
    // y) becomes (-y, x). The object's own angle becomes the same 90 degrees in radians.
    region->SetAngle(DegToRad(90.0f), {0, 0});
    EXPECT_NEAR(region->GetPosition().x, -5.0f, 1e-4f);
    EXPECT_NEAR(region->GetPosition().y, 15.0f, 1e-4f);
    EXPECT_NEAR(region->GetObject()->Transform().angle, DegToRad(90.0f), 1e-6f);
    // The polygon turns with the object, so the new centre is inside it.
    EXPECT_TRUE(region->HitTest({-5, 15}));
    // The angle is absolute, not added: setting 0 puts the object back at x = 15.
    region->SetAngle(0.0f, {0, 0});
    EXPECT_NEAR(region->GetPosition().x, 15.0f, 1e-4f);
}

TEST_F(RegionEventTest, GetTimeWithZeroSpeedIsFinite) {
    auto region = MakeRegion("H.L.r", 0, 0, 10, 10, 1, true);
    // The object at (5, 5) is 20 away from (5, 25), and 20 / 10 gives 2 s. A speed of zero gives 0
    // instead of a division by zero.
    EXPECT_FLOAT_EQ(region->GetTime({5, 25}, 10.0f), 2.0f);
    EXPECT_EQ(region->GetTime({5, 25}, 0.0f), 0.0f);
}

namespace {
// Scene services for the door test: records the names of effect sounds played, ignores stop
// requests, and reports the item window as busy on demand.
class RecordingSounds : public scene::SceneServices {
public:
    void PlayEffectSound(const std::string& name, bool) override { played.push_back(name); }
    void StopEffectSound(const std::string&) override {}
    bool IsItemWindowBusy() override { return busy; }
    std::vector<std::string> played;
    bool busy = false;
};
} // namespace

TEST_F(RegionEventTest, DoorOpensOnHoverAndClosesWhenTheCursorLeaves) {
    RecordingSounds sounds;
    // The services are global, so the test removes them again at the end and later tests do not
    // reach the stack object.
    scene::SetSceneServices(&sounds);
    ResourceManager resources("scene/fixtures/objects.res");
    auto object = std::make_unique<math::Object>(Vector2(5, 5), Vector2(5, 5), Vector2(1, 1), ColorRGB(1, 1, 1, 1),
                                                 0.0f, "anims/walk");
    object->LoadGraphics(&resources);
    math::Region door({0, 0, 10, 0, 10, 10, 0, 10}, "door", math::Region::TYPE_DOOR, 0, std::move(object));
    door.SetObjectType(math::Region::TYPE_DOOR);
    door.SetEventName("open");
    door.SetDoorSound("in.ogg", "out.ogg");
    auto frame = [&] { return door.GetObject()->GetFrame(); };

    // The last argument is the layer. With the cursor inside on layer 1 the door does nothing, and
    // it also stays shut on layer 0 while the item window is busy.
    door.Update(0.1f, {5, 5}, itemsMap, result, nullptr, &host, 1);
    EXPECT_TRUE(sounds.played.empty()) << "doors open only on the main layer";
    sounds.busy = true;
    door.Update(0.1f, {5, 5}, itemsMap, result, nullptr, &host, 0);
    EXPECT_TRUE(sounds.played.empty()) << "nor while the item window is busy";
    sounds.busy = false;
    door.Update(0.1f, {5, 5}, itemsMap, result, nullptr, &host, 0);
    EXPECT_EQ(sounds.played, std::vector<std::string>{"in.ogg"});
    // A press while the door animation runs is taken but raises no event and calls no script,
    // since no Lua state is given.
    EXPECT_TRUE(door.OnLeftMouseDown({5, 5}, itemsMap, result, nullptr, &host, "none"))
        << "a press while the door moves is taken without an event";
    // Ten more 0.1 s updates with the cursor inside let the opening animation finish on frame 3
    // and stop.
    for (int i = 0; i < 10; ++i) door.Update(0.1f, {5, 5}, itemsMap, result, nullptr, &host, 0);
    EXPECT_EQ(frame(), 3);
    EXPECT_FALSE(door.GetObject()->IsAnimationPlaying());
    // With the cursor away, the door plays its closing sound and goes back to frame 0.
    for (int i = 0; i < 10; ++i) door.Update(0.1f, {50, 50}, itemsMap, result, nullptr, &host, 0);
    EXPECT_EQ(sounds.played, (std::vector<std::string>{"in.ogg", "out.ogg"}));
    EXPECT_EQ(frame(), 0);
    door.SetDoorLocked(true);
    // Once locked, the cursor inside no longer opens the door or plays a sound.
    door.Update(0.1f, {5, 5}, itemsMap, result, nullptr, &host, 0);
    EXPECT_EQ(sounds.played.size(), 2u) << "a locked door stays shut";
    scene::SetSceneServices(nullptr);
}

TEST_F(RegionEventTest, PermanentRotationSwingsAboutTheStartAngle) {
    auto region = MakeRegion("H.L.r", 0, 0, 10, 10, 1, true);
    region->SetPermanentRotate({90.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f});
    const float half = 3.14159265f / 2.0f;
    // A single update of a quarter turn's worth of time, pi / 2 seconds, is expected to leave the
    // angle at 90 while the position stays at the object's (5, 5).
    region->Update(half, {50, 50}, itemsMap, result, nullptr, &host, 0);
    EXPECT_NEAR(region->GetAngle(), 90.0f, 1e-3f);
    EXPECT_NEAR(region->GetPosition().x, 5.0f, 1e-4f) << "turns about its base position, which is the object's";
}

TEST_F(RegionEventTest, CaptionDrawsCentredAtTheBasePositionAndRestoresTheFont) {
    Font font(TOOLS_BINARY_DIR "/fontmaker/test/DejaVuSans20.font");
    ASSERT_TRUE(font.IsLoaded());
    font.SetScale(0.75f);
    font.SetColor(0xFF123456);
    auto region = MakeRegion("H.L.r", 100, 100, 300, 200, 1, true); // base position (200, 150)
    // At size 48 the caption is drawn at font scale 48 / 32 = 1.5, which is why the width below is
    // measured with the font at 1.5.
    region->SetText(&font, L"Hello", 48.0f);
    region->SetVisible(false); // the caption is drawn even when the region is hidden
    region->SetColor({1, 0, 0, 1});
    engine->ClearDrawn();
    region->Render({1, 1, 1, 1}, 0.0f);
    ASSERT_FALSE(engine->Quads().empty());
    float left = 1e9f, right = -1e9f;
    for (const auto& drawn : engine->Quads()) {
        left = std::min(left, drawn.quad.v[0].x);
        right = std::max(right, drawn.quad.v[2].x);
        // The quad colour is ARGB, so 0xFFFF0000 is the region's opaque red overriding the font's
        // own colour.
        EXPECT_EQ(drawn.quad.v[0].col, 0xFFFF0000u) << "drawn in the region's colour";
    }
    // The glyphs' combined span is centred on the region's base x of 200, within a few pixels.
    EXPECT_NEAR((left + right) / 2.0f, 200.0f, 4.0f);
    font.SetScale(1.5f);
    const float expectedWidth = font.GetStringWidth(L"Hello");
    EXPECT_NEAR(right - left, expectedWidth, 6.0f) << "scale size / 32";
    // Drawing the caption must leave the shared font's scale and colour as the caller set them.
    font.SetScale(0.75f);
    EXPECT_EQ(font.GetScale(), 0.75f);
    EXPECT_EQ(font.GetColor(), 0xFF123456u);
}

TEST_F(RegionEventTest, BalloonPlateIsSizedToTheTextAndDrawnAtTheCursorWhileHovering) {
    Font font(TOOLS_BINARY_DIR "/fontmaker/test/DejaVuSans20.font");
    ASSERT_TRUE(font.IsLoaded());
    Sprite pad(0, 0, 0, 20, 20);
    SceneLua lua("function UpdateCursor(region) end");
    auto region = MakeRegion("H.L.r", 0, 0, 100, 100, 1, true);
    region->SetBalloon(&font, L"Lamp", 48.0f, &pad);
    ASSERT_TRUE(region->HasNamePlate());
    // The plate is expected to be exactly as wide as the label measured at font scale 1.6.
    font.SetScale(1.6f);
    const float width = font.GetStringWidth(L"Lamp");
    font.SetScale(1.0f);
    engine->ClearDrawn();
    region->RenderHoverCaption({50, 300});
    EXPECT_TRUE(engine->Quads().empty()) << "nothing while not hovering";
    // A cursor at (50, 50), inside the 100 by 100 region, turns hover on and lets the hover
    // caption draw.
    EXPECT_TRUE(region->OnUpdateCursor({50, 50}, lua.L, &host));
    EXPECT_TRUE(region->IsHover());
    region->Render({1, 1, 1, 1}, 0.0f);
    EXPECT_TRUE(engine->Quads().empty()) << "with a plate the caption is not drawn at the region";
    region->RenderHoverCaption({50, 300});
    // More than nine quads are drawn: the plate's nine pieces come first, followed by the glyphs.
    // Quads 0 and 3 are taken as the plate's outer corners.
    ASSERT_GT(engine->Quads().size(), 9u);
    const Quad& topLeft = engine->Quads()[0].quad;
    const Quad& bottomRight = engine->Quads()[3].quad;
    EXPECT_NEAR(bottomRight.v[2].x - topLeft.v[0].x, width, 1e-3f);
    // The plate is centred on the cursor's x of 50, not on the region.
    EXPECT_NEAR((bottomRight.v[2].x + topLeft.v[0].x) / 2, 50.0f, 1e-3f);
    // The caption's glyphs (drawn after the nine plate pieces) sit in the middle of the plate, not below it.
    const auto& drawn = engine->Quads();
    float plateTop = 1e9f, plateBottom = -1e9f, textTop = 1e9f, textBottom = -1e9f;
    for (std::size_t i = 0; i < drawn.size(); ++i) {
        for (const auto& vertex : drawn[i].quad.v) {
            float& top = i < 9 ? plateTop : textTop;
            float& bottom = i < 9 ? plateBottom : textBottom;
            top = std::min(top, vertex.y);
            bottom = std::max(bottom, vertex.y);
        }
    }
    EXPECT_NEAR((textTop + textBottom) / 2, (plateTop + plateBottom) / 2, 2.0f);
    EXPECT_GE(textTop, plateTop);
    EXPECT_LE(textBottom, plateBottom);
    EXPECT_EQ(font.GetScale(), 1.0f);
    // Moving the cursor out reports no hover and clears it.
    EXPECT_FALSE(region->OnUpdateCursor({500, 500}, lua.L, &host));
    EXPECT_FALSE(region->IsHover());
}

TEST_F(RegionEventTest, VideoAdvancesOnlyOncePlayedAndDrawsFullScreenAtTheBasePosition) {
    auto region = MakeRegion("H.L.r", 0, 0, 100, 100, 1, true); // base position (50, 50)
    region->SetVideo(TOOLS_BINARY_DIR "/../fixtures/media/four_colours.ogv");
    ASSERT_NE(region->GetVideo(), nullptr);
    // Updating before PlayVideo must not advance the video's clock.
    region->Update(0.5f, {}, itemsMap, result, nullptr, &host, 0);
    EXPECT_EQ(region->GetVideo()->GetPlayTime(), 0.0f) << "not played yet";
    region->PlayVideo();
    region->Update(0.5f, {}, itemsMap, result, nullptr, &host, 0);
    EXPECT_GT(region->GetVideo()->GetPlayTime(), 0.0f);
    engine->ClearDrawn();
    region->Render({1, 1, 1, 1}, 0.0f);
    ASSERT_EQ(engine->Quads().size(), 1u);
    const Quad& q = engine->Quads()[0].quad;
    // The single video quad is 1024 wide and centred on the region's base x of 50, so its position
    // comes from the region while its size does not.
    EXPECT_FLOAT_EQ(q.v[2].x - q.v[0].x, 1024.0f);
    EXPECT_FLOAT_EQ((q.v[2].x + q.v[0].x) / 2, 50.0f);
    region->SetVisible(false);
    engine->ClearDrawn();
    region->Render({1, 1, 1, 1}, 0.0f);
    EXPECT_TRUE(engine->Quads().empty());
}

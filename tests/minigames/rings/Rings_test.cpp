/*
 * Tests for the rings mini-game, run on the recording engine. Each game is built from a Lua
 * settings text that the fixture writes to a temp dir and hands to the mini-game factory. Tests
 * then set ring angles and drive the game with presses, cursor updates and releases. They check
 * ring angles, link flags, solved and skipped states, recorded sounds and cursors, drawn quads and
 * the written settings. The fixture registers the rings maker in SetUp and puts the earlier maker
 * back in TearDown, so the registration stays inside one test.
 */
#include "minigames/rings/Rings.h"

#include "actions/Actions.h"
#include "minigames/MiniGameFactory.h"
#include "support/ActionRecorder.h"
#include "support/EngineFixture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using minigames::ModeRings;

// Three rings about (512, 384): a disc of radius 8 (0), an annulus 10..16 (1) and an annulus 18..32 (2).
const char* const SETTINGS = R"(
MiniGameType = 'Rings'
ResourcePath = 'minigames/fixtures/rings.res'
Angle = 10
Speed = 1
CenterOfRings = {512, 384}
Rings = {'inner', 'outer', 'big'}
)";

// A point on each ring's visible pixels (and on no ring listed before it).
const Vector2 GRAB[] = {{512, 384}, {525, 384}, {537, 384}};

// Besides the engine fixture, it owns a temp dir for the settings files, an ActionRecorder that
// collects sound and cursor calls, and the maker that the rings registration replaced.
class RingsTest : public RecordingEngineTest {
protected:
    void SetUp() override {
        RecordingEngineTest::SetUp();
        // RegisterMiniGameKind's return value is kept so that TearDown can register it again for
        // the rings type.
        m_saved = minigames::RegisterMiniGameKind(ModeRings::TYPE, minigames::MakeRingsGame);
    }
    void TearDown() override {
        // The earlier maker goes back before the base fixture tears down, so later tests see the
        // factory as it was.
        minigames::RegisterMiniGameKind(ModeRings::TYPE, std::move(m_saved));
        RecordingEngineTest::TearDown();
    }
    std::unique_ptr<ModeRings> Build(const std::string& text) {
        // A null result (for example, settings the factory rejects) makes Build return null;
        // callers assert on that before touching the game.
        auto game = minigames::CreateMiniGame(dir.Write("rings.lua", text), nullptr, nullptr, true);
        if (!game) return nullptr;
        // The static_cast on the next line relies on the factory having built a rings game. This
        // type check is what shows a different game was made.
        EXPECT_EQ(game->GetType(), 6);
        return std::unique_ptr<ModeRings>(static_cast<ModeRings*>(game.release()));
    }
    // A game whose rings stand at the given angles.
    std::unique_ptr<ModeRings> BuildAt(const std::vector<float>& angles, const std::string& text = SETTINGS) {
        // Angles are set after construction, so they replace the seeded random start angles. Rings
        // beyond the vector's length keep their random angle.
        auto game = Build(text);
        if (game)
            for (int i = 0; i < static_cast<int>(angles.size()); ++i) game->SetRingAngle(i, angles[i]);
        return game;
    }
    // Grabs the ring, drags the cursor `dy` pixels down (with speed 1 the ring turns by dy degrees), releases.
    static void Drag(ModeRings& game, int ring, float dy) {
        // Only the cursor's vertical distance from the press point turns the ring. The x
        // coordinate is kept so the target stays on the grabbed ring.
        const Vector2 to(GRAB[ring].x, GRAB[ring].y + dy);
        game.OnLButtonDown(GRAB[ring]);
        // Exactly one update lies between press and release, so the turn is applied once before
        // the release runs its link and solve checks.
        game.Update(0.1f, to);
        game.OnLButtonUp(to);
    }
    static std::vector<float> Angles(const ModeRings& game) {
        std::vector<float> out;
        for (const auto& ring : game.GetRings()) out.push_back(ring.angle);
        return out;
    }
    // Two characters per ring, 'd' for linkedDown and 'u' for linkedUp. For example, "-ud---"
    // means ring 0 is linked up to ring 1 and ring 1 is linked down to ring 0.
    static std::string Links(const ModeRings& game) {
        std::string out;
        for (const auto& ring : game.GetRings()) {
            out += ring.linkedDown ? 'd' : '-';
            out += ring.linkedUp ? 'u' : '-';
        }
        return out;
    }

    TempDir dir;
    ActionRecorder listener;
    minigames::MiniGameMaker m_saved;
};

} // namespace

// Reseeding with the same value before each build must give equal start angles, each in [0, 360),
// and a fresh game is still playing.
TEST_F(RingsTest, RingsStartAtSeededRandomAngles) {
    engine->Random_Seed(7);
    auto a = Build(SETTINGS);
    engine->Random_Seed(7);
    auto b = Build(SETTINGS);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(Angles(*a), Angles(*b));
    for (float angle : Angles(*a)) {
        EXPECT_GE(angle, 0.0f);
        EXPECT_LT(angle, 360.0f);
    }
    EXPECT_EQ(a->GetState(), minigames::MINIGAME_PLAYING);
}

// The appended line reassigns the Lua global Rings to two entries, so 'big' cannot be hit. Both
// rings start at 100; after the 10-pixel drag only the grabbed ring reads 110.
TEST_F(RingsTest, PressGrabsTheFirstRingOpaqueUnderTheCursor) {
    const struct {
        Vector2 point;
        int ring; // -1: none
    } cases[] = {
        {{512, 384}, 0},     // the disc, taken from the right half of its texture
        {{525, 384}, 1},     // the annulus; the disc is smaller
        {{521, 384}, -1},    // between the disc and the annulus: transparent
        {{498, 369}, 1},     // a corner pixel of alpha 0x1A
        {{497, 369}, -1},    // a corner pixel of alpha 0x19
        {{496.5f, 384}, -1}, // left of the annulus's first column (u < 1)
        {{528, 384}, 1},     // u equal to the width is still inside
        {{528.5f, 384}, -1},
    };
    for (const auto& c : cases) {
        auto game = BuildAt({100, 100}, std::string(SETTINGS) + "Rings = {'inner', 'outer'}\n");
        ASSERT_NE(game, nullptr);
        game->OnLButtonDown(c.point);
        // Dragging starts exactly when the press lands on a ring's opaque pixel.
        EXPECT_EQ(game->IsDragging(), c.ring >= 0) << c.point.x << "," << c.point.y;
        game->Update(0.1f, {c.point.x, c.point.y + 10});
        for (int i = 0; i < 2; ++i)
            EXPECT_EQ(game->GetRings()[i].angle, i == c.ring ? 110.0f : 100.0f) << c.point.x << "," << c.point.y;
    }
}

// Speed 2 doubles the turn per pixel: angle = 100 + 2 × (y − 384), wrapped into [0, 360). For
// example, y 374 gives 80, y 444 gives 220, and y 334 gives exactly 0.
TEST_F(RingsTest, DraggingTurnsBySpeedAndWrapsInto0To360) {
    const struct {
        float y;
        float angle;
    } cases[] = {{374, 80}, {444, 220}, {200, 92}, {584, 140}, {334, 0}};
    for (const auto& c : cases) {
        auto game = BuildAt({100}, std::string(SETTINGS) + "Speed = 2\n");
        ASSERT_NE(game, nullptr);
        game->OnLButtonDown(GRAB[0]);
        // Worked wraps: y 200 is 184 pixels up, so 100 − 368 = −268, plus 360 gives 92. y 584
        // gives 100 + 400 = 500, minus 360 gives 140.
        game->Update(0.1f, {0, c.y});
        EXPECT_FLOAT_EQ(game->GetRings()[0].angle, c.angle) << c.y;
    }
}

// With Angle = 10, a released ring links to a neighbour whose angle lies strictly less than 10
// degrees away around the circle, and the neighbour takes the released ring's angle. For example,
// ring 1 dragged from 100 by −45 to 55 sits 5 from 50, so both become 55. Across 0, 2 and 359 are
// 3 apart. Ring 0 alone also snaps to 0 when strictly within 5 degrees of it.
TEST_F(RingsTest, ReleaseNearANeighbourLinksForGood) {
    const struct {
        const char* what;
        std::vector<float> start;
        int ring;
        float dy;
        std::string links;
        std::vector<float> angles;
    } cases[] = {
        {"near the inner ring", {50, 100, 200}, 1, -45, "-ud---", {55, 55, 200}},
        {"exactly at the tolerance", {50, 100, 200}, 1, -40, "------", {50, 60, 200}},
        {"folded across 0", {359, 100, 200}, 1, -98, "-ud---", {2, 2, 200}},
        {"near the outer ring", {50, 100, 200}, 1, 97, "---ud-", {50, 197, 197}},
        {"both neighbours at once", {50, 100, 58}, 1, -46, "-udud-", {54, 54, 54}},
        {"ring 0 near 0 snaps", {40, 100, 200}, 0, -36, "------", {0, 100, 200}},
        {"ring 0 exactly at half the tolerance stays", {40, 100, 200}, 0, -35, "------", {5, 100, 200}},
        {"ring 0 snaps and takes its new neighbour to 0", {40, 7, 200}, 0, -37, "-ud---", {0, 0, 200}},
    };
    for (const auto& c : cases) {
        auto game = BuildAt(c.start);
        ASSERT_NE(game, nullptr);
        // Drag releases the ring, so the link and snap rules run on that release. IsDragging must
        // be false afterwards.
        Drag(*game, c.ring, c.dy);
        EXPECT_EQ(Links(*game), c.links) << c.what;
        EXPECT_EQ(Angles(*game), c.angles) << c.what;
        EXPECT_FALSE(game->IsDragging());
    }
}

// Start {50, 100, 300}. Ring 0 to 97 sits 3 from 100, so it links and ring 1 takes 97. Ring 1 +100
// then carries both to 197. Ring 2 from 300 by −98 lands on 202, 5 away, so it joins and the group
// is set to 202. The next −100 turns all three to 102.
TEST_F(RingsTest, LinkedGroupsTurnTogetherAndSolveAtZero) {
    auto game = BuildAt({50, 100, 300});
    ASSERT_NE(game, nullptr);
    Drag(*game, 0, 47);  // inner to 97: links with the annulus
    EXPECT_EQ(Links(*game), "-ud---");
    Drag(*game, 1, 100); // the group of two turns to 197
    EXPECT_EQ(Angles(*game), (std::vector<float>{197, 197, 300}));
    Drag(*game, 2, -98); // big to 202: joins the group
    EXPECT_EQ(Links(*game), "-udud-");
    Drag(*game, 2, -100); // every ring follows to 102
    EXPECT_EQ(Angles(*game), (std::vector<float>{102, 102, 102}));
    EXPECT_EQ(game->GetState(), minigames::MINIGAME_PLAYING);

    // Ring 1 goes from 102 by +256 to 358, which is 2 degrees from 0, inside half of the tolerance
    // of 10. Every ring is in ring 0's group, so all become 0.
    Drag(*game, 1, 256); // to 358: within half the tolerance of 0, so the group containing ring 0 snaps
    EXPECT_EQ(Angles(*game), (std::vector<float>{0, 0, 0}));
    EXPECT_EQ(game->GetState(), minigames::MINIGAME_PLAYING) << "the solve shows on the next update";
    game->Update(0.1f, {0, 0});
    EXPECT_EQ(game->GetState(), minigames::MINIGAME_SOLVED);
    // After the solve, a full press, drag and release on the big ring must change neither the
    // state nor any angle.
    game->OnLButtonDown(GRAB[2]);
    game->Update(0.1f, {0, 900});
    game->OnLButtonUp({0, 900});
    game->Update(0.1f, {0, 900});
    EXPECT_EQ(game->GetState(), minigames::MINIGAME_SOLVED);
    EXPECT_EQ(Angles(*game), (std::vector<float>{0, 0, 0})) << "nothing turns once solved";
}

// Four rings with a tolerance of 10: a ring counts as home when within 5 degrees of 0, inclusive.
// So 5 and 355 pass while 5.01 fails. The ring named 'gone' has no resource, yet its angle is
// still checked (90 fails, 356 passes).
TEST_F(RingsTest, SolvedTestRunsOnEveryReleaseAndCountsRingsWithoutPicture) {
    const struct {
        std::vector<float> angles;
        bool solved;
    } cases[] = {
        {{0, 5, 355, 0}, true}, // half the tolerance counts
        {{0, 5.01f, 0, 0}, false},
        {{1, 2, 3, 90}, false}, // the fourth ring has no picture, yet it counts
        {{1, 2, 3, 356}, true},
    };
    for (const auto& c : cases) {
        auto game = BuildAt(c.angles, std::string(SETTINGS) + "Rings = {'inner', 'outer', 'big', 'gone'}\n");
        ASSERT_NE(game, nullptr);
        // A release with no ring grabbed still runs the solve check. The state only changes on the
        // following update.
        game->OnLButtonUp({0, 0}); // no ring grabbed
        game->Update(0.1f, {0, 0});
        EXPECT_EQ(game->GetState() == minigames::MINIGAME_SOLVED, c.solved) << ::testing::PrintToString(c.angles);
    }
    // A missing resource is logged, and the ring stays in the list without a picture.
    EXPECT_TRUE(Logged("Can't find resource: gone"));

    // All rings are at 0, so the release leads to a solve. The Skip call before the next update
    // still leaves the game skipped.
    auto skipped = BuildAt({0, 0, 0});
    ASSERT_NE(skipped, nullptr);
    skipped->OnLButtonUp({0, 0});
    skipped->Skip();
    skipped->Update(0.1f, {0, 0});
    EXPECT_EQ(skipped->GetState(), minigames::MINIGAME_SKIPPED);
}

// Ring 2 is named '' and has no picture, so a press at its spot falls through to ring 3. Ring 3
// goes from 120 by +80 to 200, which equals ring 2's angle, so they link. Ring 1 from 100 by +102
// reaches 202, 2 from ring 2, so ring 1 links. The group of rings 1 to 3 ends at 202, and ring 0
// at 10 is left alone.
TEST_F(RingsTest, RingWithoutPictureIsNotGrabbedButTurnsWithItsGroup) {
    auto game = BuildAt({10, 100, 200, 120}, std::string(SETTINGS) + "Rings = {'inner', 'outer', '', 'big'}\n");
    ASSERT_NE(game, nullptr);
    game->OnLButtonDown(GRAB[2]); // where ring 3 ('big') is: ring 2 has no picture, ring 3 is grabbed
    game->Update(0.1f, {GRAB[2].x, GRAB[2].y + 80}); // big to 200: beside ring 2
    game->OnLButtonUp(GRAB[2]);
    EXPECT_EQ(Links(*game), "-----ud-");
    Drag(*game, 1, 102); // the annulus to 202 links with the picture-less ring
    EXPECT_EQ(Links(*game), "---udud-");
    EXPECT_EQ(Angles(*game), (std::vector<float>{10, 202, 202, 202}));
}

// Expected sequence: hovering a ring sets the hand cursor, while the gap between rings sets
// nothing. A press on empty space is silent. A press on a ring plays the down and turn sounds, and
// dragging shows the item hand. Each release stops the turn sound and plays the up sound, grabbed
// ring or not.
TEST_F(RingsTest, SoundsAndCursorOfPressTurnAndRelease) {
    auto game = Build(SETTINGS);
    ASSERT_NE(game, nullptr);
    game->Update(0.1f, {521, 384}); // between two rings: no hand
    game->Update(0.1f, GRAB[1]);
    game->OnLButtonDown({0, 0}); // nothing there
    game->OnLButtonDown(GRAB[1]);
    game->Update(0.1f, {0, 0});
    game->OnLButtonUp(GRAB[1]);
    game->OnLButtonUp({0, 0}); // a release without a ring still sounds
    const std::vector<std::string> expected = {
        "SetCursor:hand:0",
        "PlayEffectSound:MGRing/mouseDown.ogg:0", "PlayEffectSound:MGRing/mouseTurn.ogg:1",
        "SetCursor:handForItem:0",
        "StopEffectSound:MGRing/mouseTurn.ogg:0", "PlayEffectSound:MGRing/mouseUp.ogg:0",
        "StopEffectSound:MGRing/mouseTurn.ogg:0", "PlayEffectSound:MGRing/mouseUp.ogg:0",
    };
    EXPECT_EQ(listener.Lines(), expected);
}

// The disc (radius 8) is drawn as a 16-pixel quad centred on (512, 384), so its first corner is
// (504, 376). The annulus at 90 degrees has its first corner (496, 368) carried to (528, 368).
// Each quad's vertex average must stay at the centre whatever the angle. That includes 'big',
// whose angle is left random.
TEST_F(RingsTest, DrawsEachRingTurnedAboutTheCentre) {
    auto game = BuildAt({0, 90, 180}, std::string(SETTINGS) + "Rings = {'inner', 'outer', 'gone', 'big'}\n");
    ASSERT_NE(game, nullptr);
    engine->ClearDrawn();
    game->Render();
    const auto& quads = engine->Quads();
    ASSERT_EQ(quads.size(), 3u) << "the ring without a picture is not drawn";
    EXPECT_FLOAT_EQ(quads[0].quad.v[0].x, 504);
    EXPECT_FLOAT_EQ(quads[0].quad.v[0].y, 376);
    // Turned a quarter clockwise: the top-left corner goes to the top right.
    EXPECT_NEAR(quads[1].quad.v[0].x, 528, 1e-3);
    EXPECT_NEAR(quads[1].quad.v[0].y, 368, 1e-3);
    EXPECT_NE(quads[0].quad.tex, quads[1].quad.tex);
    for (const auto& drawn : quads) {
        float cx = 0, cy = 0;
        for (const Vertex& v : drawn.quad.v) {
            cx += v.x / 4;
            cy += v.y / 4;
        }
        EXPECT_NEAR(cx, 512, 1e-3);
        EXPECT_NEAR(cy, 384, 1e-3);
    }
}

// The appended lines reassign the Lua globals, so Angle −190, Speed 0.5 and the three-name list
// win over SETTINGS. An Angle of −190 is written and used as 10. The apostrophe in "it's" is
// written escaped and must read back unchanged, so a second build writes identical text.
TEST_F(RingsTest, SettingsWriteBackAndReadBackEqual) {
    auto game = Build(std::string(SETTINGS) + "Angle = -190\nSpeed = 0.5\nRings = {'inner', \"it's\", 'big'}\n");
    ASSERT_NE(game, nullptr);
    EXPECT_FLOAT_EQ(game->GetTolerance(), 10.0f);
    const std::string expected = "MiniGameType = 'Rings'\n\n"
                                 "ResourcePath = 'minigames/fixtures/rings.res'\n\n"
                                 "Angle = 10\n\n"
                                 "Speed = 0.5\n\n"
                                 "CenterOfRings = {512, 384}\n\n"
                                 "Rings =\n{\n\t'inner',\n\t'it\\'s',\n\t'big'\n}\n";
    EXPECT_EQ(game->SaveSettings(), expected);
    auto again = Build(expected);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->SaveSettings(), expected);
    EXPECT_EQ(again->GetRings()[1].name, "it's");
}

// Keys of the wrong Lua type keep their defaults: Angle 5, Speed 1, centre {0, 0}, empty resource
// path. The number 5 in the list becomes the name '5', and a table becomes ''. No ring has a
// sprite, so a press grabs nothing.
TEST_F(RingsTest, MissingOrMistypedKeysKeepTheirDefaults) {
    auto game = Build("MiniGameType = 'Rings'\nAngle = 'wide'\nSpeed = {}\nCenterOfRings = 'x'\n"
                      "Rings = {'inner', 5, {}}\n");
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->SaveSettings(), "MiniGameType = 'Rings'\n\nResourcePath = ''\n\nAngle = 5\n\nSpeed = 1\n\n"
                                    "CenterOfRings = {0, 0}\n\nRings =\n{\n\t'inner',\n\t'5',\n\t''\n}\n");
    for (const auto& ring : game->GetRings()) EXPECT_EQ(ring.sprite, nullptr) << "no resource manager";
    game->OnLButtonDown({0, 0});
    EXPECT_FALSE(game->IsDragging());

    // Rings given as a string rather than a list gives no rings at all. An Angle of 365 gives a
    // tolerance of 5. With no rings, the release check finds nothing away from 0 and the game
    // solves.
    auto empty = Build("MiniGameType = 'Rings'\nRings = 'inner'\nAngle = 365\n");
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(empty->GetRings().empty());
    EXPECT_FLOAT_EQ(empty->GetTolerance(), 5.0f);
    empty->OnLButtonUp({0, 0});
    empty->Update(0.1f, {0, 0});
    EXPECT_EQ(empty->GetState(), minigames::MINIGAME_SOLVED) << "no ring stands away from 0";
}

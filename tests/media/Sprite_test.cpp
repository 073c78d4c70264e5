/*
 * Checks how Sprite builds its quad and hands it to the recording engine. Texture coordinates come
 * from a pixel rectangle and the texture size, and corner positions come from the hot spot,
 * rotation and scale. The tests also cover flip state and per-vertex colour and z. Render calls
 * are inspected through engine->Quads(), and corners are listed top-left, top-right, bottom-right,
 * bottom-left. A last test covers Rect's half-open point test.
 */
#include "support/EngineFixture.h"

#include "media/Sprite.h"

#include <cmath>

namespace {

using SpriteTest = RecordingEngineTest;

void ExpectCorners(const Quad& q, std::initializer_list<std::pair<float, float>> corners) {
    int i = 0;
    for (const auto& [x, y] : corners) {
        EXPECT_NEAR(q.v[i].x, x, 1e-4f) << "corner " << i;
        EXPECT_NEAR(q.v[i].y, y, 1e-4f) << "corner " << i;
        ++i;
    }
}

void ExpectTexCoords(const Quad& q, std::initializer_list<std::pair<float, float>> coords) {
    int i = 0;
    for (const auto& [u, v] : coords) {
        EXPECT_FLOAT_EQ(q.v[i].tx, u) << "vertex " << i;
        EXPECT_FLOAT_EQ(q.v[i].ty, v) << "vertex " << i;
        ++i;
    }
}

// A 200 x 100 texture with the rectangle at (20, 10) sized 40 x 50 gives u from 20 / 200 = 0.1 to
// 60 / 200 = 0.3 and v from 10 / 100 = 0.1 to 60 / 100 = 0.6. A new sprite starts opaque white
// with z 0.5 and the default blend, as sampled on one vertex each.
TEST_F(SpriteTest, TextureCoordinatesComeFromTheRectangleAndTheTextureSize) {
    const HTEXTURE tex = engine->Texture_Create(200, 100);
    Sprite s(tex, 20, 10, 40, 50);
    ExpectTexCoords(s.quad, {{0.1f, 0.1f}, {0.3f, 0.1f}, {0.3f, 0.6f}, {0.1f, 0.6f}});
    EXPECT_EQ(s.GetColor(3), 0xFFFFFFFFu);
    EXPECT_FLOAT_EQ(s.GetZ(2), 0.5f);
    EXPECT_EQ(s.GetBlendMode(), BLEND_DEFAULT);

    // Without a texture the size is 1 x 1: coordinates equal the rectangle's pixels.
    Sprite plain(0, 2, 3, 4, 5);
    ExpectTexCoords(plain.quad, {{2, 3}, {6, 3}, {6, 8}, {2, 8}});
    engine->Texture_Free(tex);
}

// Hot spot (10, 5) drawn at (100, 50) puts the top-left corner at (90, 45), and the 30 x 20 size
// gives the rest; each Render submits exactly one quad.
TEST_F(SpriteTest, RenderPlacesTheHotSpotAtThePoint) {
    Sprite s(0, 0, 0, 30, 20);
    s.SetHotSpot(10, 5);
    s.Render(100, 50);
    ASSERT_EQ(engine->Quads().size(), 1u);
    ExpectCorners(engine->Quads()[0].quad, {{90, 45}, {120, 45}, {120, 65}, {90, 65}});
}

TEST_F(SpriteTest, RenderExTurnsAndScalesAboutTheHotSpot) {
    Sprite s(0, 0, 0, 30, 20);
    s.SetHotSpot(10, 5);
    // rot 0 and scale 1 is Render.
    s.RenderEx(100, 50, 0.0f, 1.0f);
    ExpectCorners(engine->Quads().back().quad, {{90, 45}, {120, 45}, {120, 65}, {90, 65}});
    // vscale 0 takes hscale.
    s.RenderEx(100, 50, 0.0f, 2.0f, 0.0f);
    // Both scales are 2: left -10 * 2 = -20, top -5 * 2 = -10, right 20 * 2 = 40, bottom 15 * 2 =
    // 30, each added to (100, 50).
    ExpectCorners(engine->Quads().back().quad, {{80, 40}, {140, 40}, {140, 80}, {80, 80}});
    // A quarter turn with scale (2, 3): offset (ox, oy) becomes (-oy, ox).
    s.RenderEx(100, 50, static_cast<float>(M_PI / 2), 2.0f, 3.0f);
    // offsets: left -20, top -15, right 40, bottom 45
    ExpectCorners(engine->Quads().back().quad, {{115, 30}, {115, 90}, {55, 90}, {55, 30}});
}

// The first point places the sprite's centre, so hot spot (7, 7) has no effect and the 40 x 20
// sprite spans 80..120 by 90..110.
TEST_F(SpriteTest, RenderRotatedAboutIgnoresTheHotSpotAndTurnsAboutThePivot) {
    Sprite s(0, 0, 0, 40, 20);
    s.SetHotSpot(7, 7);
    s.RenderRotatedAbout({100, 100}, {100, 100}, 0.0f, 1.0f, 1.0f);
    ExpectCorners(engine->Quads().back().quad, {{80, 90}, {120, 90}, {120, 110}, {80, 110}});
    // Half a turn about a pivot 50 to the left moves the centre 100 to the left.
    s.RenderRotatedAbout({100, 100}, {50, 100}, static_cast<float>(M_PI), 0.5f, 1.0f);
    // The 0.5 horizontal scale halves the width to 20, so the corners sit 10 either side of the
    // new centre x = 0, with left and right swapped by the half turn; the 50 distance to the pivot
    // itself is not scaled.
    ExpectCorners(engine->Quads().back().quad, {{10, 110}, {-10, 110}, {-10, 90}, {10, 90}});
    s.RenderStretch(1, 2, 3, 4);
    ExpectCorners(engine->Quads().back().quad, {{1, 2}, {3, 2}, {3, 4}, {1, 4}});
}

TEST_F(SpriteTest, FlipsSwapTextureCoordinatesOnceAndTheHotSpotOnlyWhenAsked) {
    Sprite s(0, 0, 0, 10, 10);
    s.SetHotSpot(2, 3);
    s.SetFlip(true, false);
    // A flip is a state, not a toggle: asking for the same state twice mirrors the coordinates
    // only once.
    s.SetFlip(true, false);
    ExpectTexCoords(s.quad, {{10, 0}, {0, 0}, {0, 10}, {10, 10}});
    EXPECT_FLOAT_EQ(s.hotX, 2);
    s.SetFlip(true, true);
    ExpectTexCoords(s.quad, {{10, 10}, {0, 10}, {0, 0}, {10, 0}});
    s.SetFlip(false, false);
    ExpectTexCoords(s.quad, {{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    EXPECT_FLOAT_EQ(s.hotX, 2);
    EXPECT_FLOAT_EQ(s.hotY, 3);

    // With the third argument the hot spot mirrors within the 10 x 10 size: 10 - 2 = 8 and 10 - 3
    // = 7.
    s.SetFlip(true, true, true);
    EXPECT_FLOAT_EQ(s.hotX, 8);
    EXPECT_FLOAT_EQ(s.hotY, 7);
    // Only the axis whose flip state changes moves the hot spot: x goes back to 10 - 8 = 2, while
    // y was already flipped and stays 7.
    s.SetFlip(false, true, true);
    EXPECT_FLOAT_EQ(s.hotX, 2);
    EXPECT_FLOAT_EQ(s.hotY, 7);
}

TEST_F(SpriteTest, SetTextureRectKeepsTheFlipsAndSetTextureKeepsPixels) {
    const HTEXTURE small = engine->Texture_Create(100, 100);
    const HTEXTURE same = engine->Texture_Create(100, 100);
    const HTEXTURE big = engine->Texture_Create(200, 400);
    Sprite s(small, 0, 0, 10, 10);
    s.SetFlip(true, false);
    // The new rectangle, 50..70 by 20..30 on a 100 x 100 texture, is laid out with the x flip
    // still applied, so the left vertices take u 0.7; the sprite width follows it to 20.
    s.SetTextureRect(50, 20, 20, 10);
    ExpectTexCoords(s.quad, {{0.7f, 0.2f}, {0.5f, 0.2f}, {0.5f, 0.3f}, {0.7f, 0.3f}});
    EXPECT_TRUE(s.GetFlipX());
    EXPECT_FLOAT_EQ(s.width, 20);
    s.SetTextureRect(0, 0, 50, 50, false);
    EXPECT_FLOAT_EQ(s.width, 20);

    Sprite t(small, 20, 40, 20, 20);
    t.SetTexture(same);
    EXPECT_EQ(t.GetTexture(), same);
    ExpectTexCoords(t.quad, {{0.2f, 0.4f}, {0.4f, 0.4f}, {0.4f, 0.6f}, {0.2f, 0.6f}});
    // The pixel rectangle (20, 40, 20, 20) is kept and divided by the new 200 x 400 size: u
    // 0.1..0.2, v 40 / 400 = 0.1 to 60 / 400 = 0.15.
    t.SetTexture(big);
    ExpectTexCoords(t.quad, {{0.1f, 0.1f}, {0.2f, 0.1f}, {0.2f, 0.15f}, {0.1f, 0.15f}});
    for (HTEXTURE tex : {small, same, big}) engine->Texture_Free(tex);
}

TEST_F(SpriteTest, CopiesAreIndependentAndColourAndZSetOneOrAllVertices) {
    Sprite s(0, 0, 0, 10, 10);
    s.SetColor(0x80FF0000, 2);
    EXPECT_EQ(s.GetColor(2), 0x80FF0000u);
    EXPECT_EQ(s.GetColor(1), 0xFFFFFFFFu);
    Sprite copy(s);
    copy.SetColor(0x12345678);
    copy.SetZ(0.25f);
    EXPECT_EQ(s.GetColor(0), 0xFFFFFFFFu);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(copy.GetColor(i), 0x12345678u);
        EXPECT_FLOAT_EQ(copy.GetZ(i), 0.25f);
    }
    s.SetZ(0.1f, 0);
    EXPECT_FLOAT_EQ(s.GetZ(0), 0.1f);
    EXPECT_FLOAT_EQ(s.GetZ(1), 0.5f);
}

TEST(RectTest, PointTestIsHalfOpen) {
    Rect r;
    // Centre (50, 50) with size 20 x 10 gives x from 40 to 60 and y from 45 to 55. The left and
    // top edges count as inside, the right and bottom edges do not.
    r.SetCentreSize({50, 50}, 20, 10);
    EXPECT_FALSE(r.clean);
    struct Case {
        Vector2 p;
        bool inside;
    } cases[] = {{{40, 45}, true}, {{59.9f, 54.9f}, true}, {{60, 50}, false}, {{50, 55}, false},
                 {{39.9f, 50}, false}, {{50, 44.9f}, false}};
    for (const Case& c : cases) EXPECT_EQ(r.TestPoint(c.p), c.inside) << c.p.x << "," << c.p.y;
}

} // namespace

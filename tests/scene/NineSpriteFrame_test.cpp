#include "scene/NineSpriteFrame.h"

#include "media/Sprite.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>

using NineSpriteFrameTest = RecordingEngineTest;

namespace {
struct Box {
    float x1, y1, x2, y2;
};
Box BoxOf(const Quad& q) {
    return {q.v[0].x, q.v[0].y, q.v[2].x, q.v[2].y};
}
} // namespace

TEST_F(NineSpriteFrameTest, CornersAtTheFrameCornersAndStripsBetween) {
    Sprite source(0, 10, 20, 40, 30); // qw = 20, qh = 15
    NineSpriteFrame frame(source, {200, 100});
    frame.SetPosition({500, 300});
    EXPECT_EQ(frame.GetTopLeft(), Vector2(400, 250));
    EXPECT_EQ(frame.GetBottomRight(), Vector2(600, 350));
    engine->ClearDrawn();
    frame.Render();
    ASSERT_EQ(engine->Quads().size(), 9u);
    const Box expected[9] = {
        {400, 250, 420, 265}, // top-left corner, hot spot (0, 0)
        {400, 335, 420, 350}, // bottom-left corner, hot spot (0, qh)
        {580, 250, 600, 265}, // top-right corner, hot spot (qw, 0)
        {580, 335, 600, 350}, // bottom-right corner, hot spot (qw, qh)
        {400, 265, 420, 335}, // left edge
        {580, 265, 600, 335}, // right edge
        {420, 250, 580, 265}, // top edge
        {420, 335, 580, 350}, // bottom edge
        {420, 265, 580, 335}, // centre
    };
    for (int i = 0; i < 9; ++i) {
        const Box b = BoxOf(engine->Quads()[i].quad);
        EXPECT_FLOAT_EQ(b.x1, expected[i].x1) << i;
        EXPECT_FLOAT_EQ(b.y1, expected[i].y1) << i;
        EXPECT_FLOAT_EQ(b.x2, expected[i].x2) << i;
        EXPECT_FLOAT_EQ(b.y2, expected[i].y2) << i;
    }
    // Texture 0 has a 1 x 1 size: texture coordinates are texel values. The top edge strip is 6 texels wide
    // about the middle line, the centre 4 x 4 texels about the middle.
    const Quad& top = engine->Quads()[6].quad;
    EXPECT_FLOAT_EQ(top.v[0].tx, 10 + 20 - 3);
    EXPECT_FLOAT_EQ(top.v[2].tx, 10 + 20 + 3);
    const Quad& centre = engine->Quads()[8].quad;
    EXPECT_FLOAT_EQ(centre.v[0].tx, 28);
    EXPECT_FLOAT_EQ(centre.v[0].ty, 33);
    EXPECT_FLOAT_EQ(centre.v[2].ty, 37);
}

TEST_F(NineSpriteFrameTest, OddSizedSourceHasExactHalves) {
    Sprite source(0, 0, 0, 7, 5);
    NineSpriteFrame frame(source, {3, 3}); // smaller than the source: the corners overlap
    frame.SetPosition({0, 0});
    engine->ClearDrawn();
    frame.Render();
    const Box tl = BoxOf(engine->Quads()[0].quad);
    EXPECT_FLOAT_EQ(tl.x2 - tl.x1, 3.5f);
    EXPECT_FLOAT_EQ(tl.y2 - tl.y1, 2.5f);
}

/*
 * Checks that Letterbox fits a 1024x768 screen into a window at the largest scale that keeps its
 * aspect, and centres it with bars on the spare sides. It also checks that points map between
 * window and screen coordinates in both directions, and that an empty window maps points
 * unchanged.
 */
#include "platform/engine/Letterbox.h"

#include <gtest/gtest.h>

namespace {

struct BoxCase {
    int windowWidth, windowHeight;
    LetterboxRect viewport;
};

TEST(Letterbox, FitsTheScreenWithItsAspectAndCentresIt) {
    // For 1920x1080 the scale is min(1920/1024, 1080/768) = 1.40625. That gives a 1440x1080
    // viewport with (1920 - 1440) / 2 = 240 pixels on each side.
    const BoxCase cases[] = {
        {1024, 768, {0, 0, 1024, 768}},   // same size
        {2048, 1536, {0, 0, 2048, 1536}}, // twice the size
        {1920, 1080, {240, 0, 1440, 1080}}, // wide: bars left and right
        {800, 1000, {0, 200, 800, 600}},  // tall: bars above and below
        {512, 384, {0, 0, 512, 384}},     // smaller than the screen
    };
    for (const BoxCase& c : cases) {
        const LetterboxRect v = Letterbox(1024, 768, c.windowWidth, c.windowHeight).Viewport();
        EXPECT_EQ(v.x, c.viewport.x) << c.windowWidth << "x" << c.windowHeight;
        EXPECT_EQ(v.y, c.viewport.y) << c.windowWidth << "x" << c.windowHeight;
        EXPECT_EQ(v.width, c.viewport.width) << c.windowWidth << "x" << c.windowHeight;
        EXPECT_EQ(v.height, c.viewport.height) << c.windowWidth << "x" << c.windowHeight;
    }
}

TEST(Letterbox, MapsWindowPointsToScreenPointsAndBack) {
    const Letterbox box(1024, 768, 1920, 1080); // scale 1.40625, 240-pixel bars at the sides
    float x = 0, y = 0;
    box.ToScreen(240, 0, &x, &y);
    EXPECT_FLOAT_EQ(x, 0);
    EXPECT_FLOAT_EQ(y, 0);
    // The window's centre, (960 - 240) / 1.40625 = 512 and 540 / 1.40625 = 384, is the screen's
    // centre.
    box.ToScreen(960, 540, &x, &y);
    EXPECT_FLOAT_EQ(x, 512);
    EXPECT_FLOAT_EQ(y, 384);
    box.ToScreen(100, 1080, &x, &y); // over the left bar: outside the screen
    EXPECT_LT(x, 0);
    EXPECT_FLOAT_EQ(y, 768);
    float wx = 0, wy = 0;
    // The screen's bottom-right corner maps back to 240 + 1024 * 1.40625 = 1680 and 768 * 1.40625
    // = 1080.
    box.ToWindow(1024, 768, &wx, &wy);
    EXPECT_FLOAT_EQ(wx, 1680);
    EXPECT_FLOAT_EQ(wy, 1080);
}

TEST(Letterbox, AnEmptyWindowMapsWithoutDividingByZero) {
    const Letterbox box(1024, 768, 0, 0);
    float x = -1, y = -1;
    // With no window area, the point comes back unchanged instead of being scaled.
    box.ToScreen(10, 20, &x, &y);
    EXPECT_FLOAT_EQ(x, 10);
    EXPECT_FLOAT_EQ(y, 20);
    EXPECT_EQ(box.Viewport().width, 0);
}

} // namespace

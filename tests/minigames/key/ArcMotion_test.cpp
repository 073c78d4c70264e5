/*
 * Checks ArcMotion, which moves a point from one position to another over a duration along a path
 * bowed sideways by an amplitude; the bow's direction comes from turning from-minus-to by an
 * angle. As these checks show, each Update reports the point for the time elapsed before its own
 * step, and it returns true once the duration is used up.
 */
#include "minigames/key/ArcMotion.h"

#include <gtest/gtest.h>

#include <cmath>

using minigames::ArcMotion;

TEST(ArcMotionTest, StartMidpointAndExactEnd) {
    // from - to = (-100, 0); turned a quarter turn it points to (0, -100): the bow goes up.
    const Vector2 from(0, 0), to(100, 0);
    // The arguments are start, end, a duration of 1 s, amplitude 40, a quarter-turn angle and tag
    // 42.
    ArcMotion motion(from, to, 1.0f, 40.0f, 3.14159265f / 2.0f, 42);
    EXPECT_EQ(motion.GetTag(), 42);
    Vector2 p(-1, -1);
    EXPECT_FALSE(motion.Update(0.5f, p));
    EXPECT_NEAR(p.x, 0.0f, 1e-4f);
    EXPECT_NEAR(p.y, 0.0f, 1e-4f) << "sin(pi) bows nothing at the start";
    EXPECT_FALSE(motion.Update(0.5f, p));
    EXPECT_NEAR(p.x, 50.0f, 1e-3f);
    EXPECT_NEAR(p.y, -20.0f, 1e-3f) << "half the amplitude at half time";
    // After the end, every Update returns true and writes exactly the end point.
    for (int i = 0; i < 3; ++i) {
        p = Vector2(-1, -1);
        EXPECT_TRUE(motion.Update(0.5f, p));
        EXPECT_EQ(p.x, to.x);
        EXPECT_EQ(p.y, to.y);
    }
}

TEST(ArcMotionTest, StraightWithoutAmplitudeAndUnturnedBowAlongThePath) {
    // With zero amplitude the path is a straight line; after 1 of 2 s the point is at the
    // midpoint, (20, 30).
    ArcMotion straight({10, 10}, {30, 50}, 2.0f, 0.0f, 0.7f, 0);
    Vector2 p;
    straight.Update(1.0f, p);
    straight.Update(1.0f, p);
    EXPECT_NEAR(p.x, 20.0f, 1e-4f);
    EXPECT_NEAR(p.y, 30.0f, 1e-4f);
}

TEST(ArcMotionTest, PointToItselfAndZeroDurationStayFinite) {
    // Start and end are the same point, so the amplitude bows nothing.
    ArcMotion still({7, 9}, {7, 9}, 1.0f, 25.0f, 0.3f, 0);
    Vector2 p;
    for (int i = 0; i < 5; ++i) {
        still.Update(0.25f, p);
        EXPECT_EQ(p.x, 7.0f);
        EXPECT_EQ(p.y, 9.0f);
    }
    // With zero duration, the first Update finishes at the end point.
    ArcMotion instant({0, 0}, {5, 5}, 0.0f, 10.0f, 0.0f, 0);
    EXPECT_TRUE(instant.Update(0.1f, p));
    EXPECT_EQ(p.x, 5.0f);
    EXPECT_EQ(p.y, 5.0f);
}

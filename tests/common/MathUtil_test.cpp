/*
 * Pins the shared math helpers to exact values: the single-precision angle factors, InvSqrt,
 * WholeBound's cut to an int, and the segment-near-circle tests, which run as a table. Each table
 * case is checked with its segment reversed and against CircleIntersectsSegment too.
 */
#include "common/MathUtil.h"

#include <gtest/gtest.h>

#include <limits>

TEST(MathUtilTest, AngleConversionsUseTheSinglePrecisionFactors) {
    // EXPECT_EQ compares floats exactly, so any change to a factor fails here.
    EXPECT_EQ(DegToRad(1.0f), 0.0174532923847f);
    EXPECT_EQ(RadToDeg(1.0f), 57.2957763671875f);
    EXPECT_EQ(DegToRad(180.0f), 180.0f * 0.0174532923847f);
    // Within a float step of pi/180 and 180/pi, but kept exactly as the data was authored against.
    EXPECT_NEAR(DEG_TO_RAD, 3.14159265358979323846 / 180.0, 1e-9);
    EXPECT_NEAR(RAD_TO_DEG, 180.0 / 3.14159265358979323846, 1e-5);
    // The round trip only has to land within four float steps of 90.
    EXPECT_FLOAT_EQ(RadToDeg(DegToRad(90.0f)), 90.0f);
}

TEST(MathUtilTest, InvSqrt) {
    EXPECT_FLOAT_EQ(InvSqrt(4.0f), 0.5f);
    EXPECT_FLOAT_EQ(InvSqrt(0.25f), 2.0f);
}

TEST(MathUtilTest, WholeBoundCutsAnyScriptNumberToADefinedInt) {
    constexpr float INF = std::numeric_limits<float>::infinity();
    const struct {
        float value;
        int expected;
    } cases[] = {{2.9f, 2}, {-2.9f, -2}, {0.0f, 0}, {1.0e12f, 1000000000}, {-1.0e12f, -1000000000},
                 {INF, 0}, {-INF, 0}, {std::numeric_limits<float>::quiet_NaN(), 0}};
    for (const auto& c : cases) EXPECT_EQ(WholeBound(c.value), c.expected) << c.value;
}

TEST(MathUtilTest, SegmentNearPointTable) {
    struct Case {
        Vector2 centre;
        float radius;
        Vector2 a, b;
        bool expected;
        const char* what;
    };
    const Case cases[] = {
        {{5, 1}, 2, {0, 0}, {10, 0}, true, "crosses the middle"},
        {{5, 2}, 2, {0, 0}, {10, 0}, false, "touches at exactly the radius: not strictly closer"},
        {{5, 3}, 2, {0, 0}, {10, 0}, false, "passes beside"},
        {{-1, 0}, 2, {0, 0}, {10, 0}, true, "nearest point is a, inside"},
        {{-3, 0}, 2, {0, 0}, {10, 0}, false, "nearest point is a, outside"},
        {{11, 1}, 2, {0, 0}, {10, 0}, true, "nearest point is b, inside"},
        {{12, 1}, 2, {0, 0}, {10, 0}, false, "beyond b on the line's extension"},
        {{1, 1}, 2, {3, 3}, {3, 3}, false, "a == b, outside"},
        {{3, 4}, 2, {3, 3}, {3, 3}, true, "a == b, inside"},
        {{0, 0}, 0, {0, 0}, {1, 1}, false, "zero radius never hits"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SegmentNearPoint(c.centre, c.radius, c.a, c.b), c.expected) << c.what;
        // The answer must not depend on the order of the segment's ends.
        EXPECT_EQ(SegmentNearPoint(c.centre, c.radius, c.b, c.a), c.expected) << c.what << " (reversed)";
        // The second function must agree on every case.
        EXPECT_EQ(CircleIntersectsSegment(c.centre, c.radius, c.a, c.b), c.expected) << c.what;
    }
}

/*
 * Tests of Tween, whose Update advances elapsed time by dt, writes interpolated values through the
 * five pointers it is handed, and answers true once the tween has finished. Setters choose what it
 * drives before the first step: a path (optionally bowed by a fly height), scales, colours,
 * angles, a wobble, a shake or a pulse. Each step writes the state at the time elapsed before that
 * step's dt is added, so the first step always shows the start values. Ends that do not differ
 * leave their outputs untouched.
 */
#include "scene/Tween.h"

#include "common/MathUtil.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {
// The values an owner hands a tween each frame.
struct Driven {
    // Sentinel values that no tween here sets, so a test can tell which outputs a step left
    // unwritten.
    Vector2 position{-1, -1};
    ColorRGB color{0.2f, 0.2f, 0.2f, 0.2f};
    Vector2 scale{-1, -1};
    float alpha = -1.0f;
    float angle = -1.0f;

    bool Step(Tween& t, float dt) { return t.Update(dt, &position, &color, &scale, &alpha, &angle); }
};
} // namespace

TEST(TweenTest, DefaultTweenFinishesAtOnceAndDrivesNothingThatDoesNotDiffer) {
    Tween t;
    Driven d;
    // With no duration the first step already finishes; from and to are equal, so position, scale
    // and angle keep their sentinels.
    EXPECT_TRUE(d.Step(t, 0.016f));
    EXPECT_EQ(d.position, Vector2(-1, -1));
    EXPECT_EQ(d.scale, Vector2(-1, -1));
    EXPECT_EQ(d.angle, -1.0f);
    EXPECT_EQ(t.GetEventName(), "none");
    EXPECT_TRUE(t.IgnoresClicks());
    EXPECT_TRUE(t.IgnoresEvent());
}

TEST(TweenTest, ZeroDurationSnapsToEndValues) {
    Tween t;
    t.SetPath({0, 0}, {10, 20});
    t.SetScales({1, 1}, {2, 3});
    t.SetColors({1, 1, 1, 1}, {0.5f, 0.5f, 0.5f, 0.25f});
    t.SetApplyAlpha(true);
    t.SetAngles(0.0f, 90.0f);
    Driven d;
    EXPECT_TRUE(d.Step(t, 0.1f));
    EXPECT_EQ(d.position, Vector2(10, 20));
    EXPECT_EQ(d.scale, Vector2(2, 3));
    EXPECT_EQ(d.color, ColorRGB(0.5f, 0.5f, 0.5f, 0.25f));
    EXPECT_EQ(d.alpha, 0.25f);
    // Angles are given in degrees to SetAngles and written in radians.
    EXPECT_EQ(d.angle, DegToRad(90.0f));
}

TEST(TweenTest, PathInterpolatesAndFinishesAfterTheDuration) {
    Tween t;
    t.SetPath({0, 0}, {100, 0});
    t.SetScales({1, 1}, {3, 3});
    t.SetColors({0, 0, 0, 1}, {1, 1, 1, 1});
    t.SetAngles(0.0f, 180.0f);
    t.SetDuration(1.0f);
    Driven d;
    EXPECT_FALSE(d.Step(t, 0.5f));
    EXPECT_EQ(d.position, Vector2(0, 0));
    EXPECT_FALSE(d.Step(t, 0.5f));
    EXPECT_FLOAT_EQ(d.position.x, 50.0f);
    EXPECT_FLOAT_EQ(d.position.y, 0.0f) << "no fly height: a straight line";
    EXPECT_FLOAT_EQ(d.scale.x, 2.0f);
    EXPECT_FLOAT_EQ(d.color.r, 0.5f);
    // The second step writes elapsed 0.5 of 1 s: half of 180 degrees, in radians.
    EXPECT_FLOAT_EQ(d.angle, DegToRad(180.0f) * 0.5f);
    EXPECT_EQ(d.alpha, -1.0f) << "alpha is driven only with applyAlpha";
    EXPECT_TRUE(d.Step(t, 0.5f));
    EXPECT_EQ(d.position, Vector2(100, 0));
}

TEST(TweenTest, FlyHeightBowsTheMidpointSquareToTheLine) {
    const float h = 40.0f;
    Tween t;
    t.SetPath({0, 0}, {100, 0});
    t.SetFly(DegToRad(90.0f), h, 0.0f);
    t.SetDuration(2.0f);
    Driven d;
    // Two steps of 1 s write elapsed 1 of 2, the midpoint, where the bow is largest.
    d.Step(t, 1.0f);
    d.Step(t, 1.0f);
    // (from - to) = (-100, 0) turned a quarter turn is (0, -100): the bow goes up by h / 2.
    EXPECT_NEAR(d.position.x, 50.0f, 1e-3f);
    EXPECT_NEAR(d.position.y, -h / 2.0f, 1e-3f);
}

TEST(TweenTest, PathWithEqualEndsNeverWritesThePosition) {
    Tween t;
    t.SetPath({5, 5}, {5, 5});
    t.SetFly(1.0f, 30.0f, 0.1f);
    t.SetDuration(0.5f);
    Driven d;
    while (!d.Step(t, 0.1f)) EXPECT_EQ(d.position, Vector2(-1, -1));
    EXPECT_EQ(d.position, Vector2(-1, -1));
}

TEST(TweenTest, ColourIsClampedAndApplyAlphaTakesTheTargetAlpha) {
    Tween t;
    t.SetColors({0.5f, 0.5f, 0.5f, 1.0f}, {2.0f, -1.0f, 0.5f, 0.3f});
    t.SetApplyAlpha(true);
    t.SetDuration(1.0f);
    Driven d;
    // Written at 0.75 s: r = 0.5 + 1.5 * 0.75 = 1.625 clamps to 1, and g = 0.5 - 1.5 * 0.75 =
    // -0.625 clamps to 0; alpha is the target's 0.3 even mid-way.
    d.Step(t, 0.75f);
    d.Step(t, 0.75f);
    EXPECT_FLOAT_EQ(d.color.r, 1.0f);
    EXPECT_FLOAT_EQ(d.color.g, 0.0f);
    EXPECT_FLOAT_EQ(d.alpha, 0.3f);
}

TEST(TweenTest, TimedByDistance) {
    // Flag 1 times the tween by distance: (0,0) to (30,40) is 50, and 50 * 0.01 = 0.5 s. With flag
    // 0 the last argument, 3 s, is the duration.
    Tween t({0, 0}, {30, 40}, {1, 1}, {1, 1}, 0.0f, 90.0f, {0, 0}, 0.01f, 1, 99.0f);
    EXPECT_FLOAT_EQ(t.GetDuration(), 0.5f);
    Tween fixed({0, 0}, {30, 40}, {1, 1}, {1, 1}, 0.0f, 90.0f, {0, 0}, 0.01f, 0, 3.0f);
    EXPECT_FLOAT_EQ(fixed.GetDuration(), 3.0f);
}

TEST(TweenTest, SetAnglesKeepsFromAsGivenAndConvertsTo) {
    Tween t;
    t.SetAngles(1.0f, 90.0f);
    t.SetDuration(1.0f);
    Driven d;
    // The first step writes elapsed 0, so `from` (1.0) comes out unconverted.
    d.Step(t, 0.5f);
    EXPECT_FLOAT_EQ(d.angle, 1.0f);
}

TEST(TweenTest, EventName) {
    Tween t;
    t.SetEventName("open");
    EXPECT_EQ(t.GetEventName(), "open");
    t.SetEventName("");
    EXPECT_EQ(t.GetEventName(), "none");
}

TEST(TweenTest, WobbleReturnsToBaseAndFinishesAfterItsDuration) {
    Tween t;
    // At 0.5 s the swing is 0.2 scaled by 0.5 under sin(1.5 * 0.5 * pi); at the end the scale is 0
    // and the base comes back.
    t.SetWobble(0.5f, 0.2f, 1.0f, 1.5f);
    Driven d;
    EXPECT_FALSE(d.Step(t, 0.5f));
    EXPECT_FLOAT_EQ(d.angle, 0.5f);
    EXPECT_FALSE(d.Step(t, 0.5f));
    EXPECT_NEAR(d.angle, 0.5f + 0.2f * 0.5f * std::sin(1.5f * 0.5f * 3.14159265f), 1e-5f);
    EXPECT_FALSE(d.Step(t, 0.5f)) << "elapsed == duration is still running";
    EXPECT_NEAR(d.angle, 0.5f, 1e-6f) << "at the end the value is the base";
    EXPECT_TRUE(d.Step(t, 0.5f));
}

TEST(TweenTest, ShakeDrivesBothAxes) {
    Tween t;
    t.SetShake({100, 200}, {10, 20}, 1.0f, 1.0f);
    Driven d;
    // At 0.5 s both axes sit half their amplitudes from the base: 5 and 10.
    d.Step(t, 0.5f);
    EXPECT_EQ(d.position, Vector2(100, 200));
    d.Step(t, 0.5f);
    EXPECT_NEAR(d.position.x, 105.0f, 1e-4f);
    EXPECT_NEAR(d.position.y, 210.0f, 1e-4f);
}

TEST(TweenTest, ZeroDurationSinesStayFinite) {
    Tween wobble;
    // A zero duration must not divide into a NaN: the first step writes the base and the second
    // finishes.
    wobble.SetWobble(0.25f, 1.0f, 0.0f, 2.0f);
    Tween shake;
    shake.SetShake({1, 2}, {3, 4}, 2.0f, 0.0f);
    Driven d;
    EXPECT_FALSE(d.Step(wobble, 0.1f));
    EXPECT_EQ(d.angle, 0.25f);
    EXPECT_TRUE(d.Step(wobble, 0.1f));
    EXPECT_FALSE(d.Step(shake, 0.1f));
    EXPECT_EQ(d.position, Vector2(1, 2));
    EXPECT_TRUE(d.Step(shake, 0.1f));
}

TEST(TweenTest, PulseEndsAtAlphaZeroAndBaseScale) {
    Tween t;
    t.Pulse({2, 2}, 0.5f, 1.0f);
    t.SetDuration(1.0f);
    Driven d;
    d.color = ColorRGB(1, 1, 1, 1);
    EXPECT_FALSE(d.Step(t, 0.5f));
    EXPECT_FALSE(d.Step(t, 0.5f));
    // Scale at 0.5 s is the base 2 plus 1.0 times sin(0.5 * pi / 2).
    EXPECT_NEAR(d.scale.x, 2.0f + 1.0f * std::sin(0.5f * 3.14159265f / 2.0f), 1e-5f);
    EXPECT_EQ(d.color.a, 1.0f) << "a plain pulse does not fade while it runs";
    EXPECT_TRUE(d.Step(t, 0.5f));
    EXPECT_EQ(d.color.a, 0.0f);
    EXPECT_EQ(d.scale, Vector2(2, 2));
}

TEST(TweenTest, PulseAndHideFadesOverAsLongAsThePulseTook) {
    Tween t;
    t.PulseAndHide({1, 1, 1, 0.8f}, {1, 1}, 0.1f, 1.0f, 0.5f);
    t.SetDuration(2.0f);
    Driven d;
    d.color = ColorRGB(1, 1, 1, 1);
    // Alpha holds for the steps at 0 and 0.25 s, then from 0.5 s falls from the target 0.8 to 0
    // over the next 0.5 s: 0.8, 0.4, 0.0, 0.0. The 2 s duration keeps all six steps running.
    const float expected[] = {1.0f, 1.0f, 0.8f, 0.4f, 0.0f, 0.0f};
    for (float a : expected) {
        EXPECT_FALSE(d.Step(t, 0.25f));
        EXPECT_NEAR(d.color.a, a, 1e-6f);
    }
}

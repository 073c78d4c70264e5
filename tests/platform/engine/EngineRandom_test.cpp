/*
 * Checks that the free RandomInt and RandomFloat helpers draw from the engine's seeded generator.
 * Reseeding with the same value replays the same integers, each integer stays within its bounds
 * with both ends reached, and each float stays within its range.
 */
#include "platform/engine/EngineRandom.h"

#include "support/EngineFixture.h"

#include <gtest/gtest.h>

#include <vector>

using MathRandomTest = RecordingEngineTest;

TEST_F(MathRandomTest, RandomDrawsComeFromTheEngineAndStayInRange) {
    engine->Random_Seed(7);
    std::vector<int> first;
    for (int i = 0; i < 50; ++i) first.push_back(RandomInt(3, -2));
    // Reseeding with 7 must replay the first run exactly.
    engine->Random_Seed(7);
    for (int i = 0; i < 50; ++i) {
        const int v = RandomInt(3, -2);
        EXPECT_EQ(v, first[i]);
        EXPECT_GE(v, -2);
        EXPECT_LE(v, 3);
    }
    bool sawEnds[2] = {false, false};
    for (int v : first) {
        if (v == -2) sawEnds[0] = true;
        if (v == 3) sawEnds[1] = true;
    }
    EXPECT_TRUE(sawEnds[0] && sawEnds[1]) << "both ends are included";
    for (int i = 0; i < 50; ++i) {
        const float f = RandomFloat(0.5f, 1.5f);
        EXPECT_GE(f, 0.5f);
        EXPECT_LE(f, 1.5f);
    }
    EXPECT_EQ(RandomFloat(2.0f, 2.0f), 2.0f);
}

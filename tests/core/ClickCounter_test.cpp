// The click counter of hidden-object scenes: bursts, decay, reset and the lock.
#include "core/ClickCounter.h"

#include <gtest/gtest.h>

TEST(ClickCounterTest, MoreThanMaxClicksWithinThePeriodIsABurstAndTheCountDecaysPerQuietPeriod) {
    ClickCounter counter(1.0f, 5, 3.0f);
    // Five clicks 0.9 s apart never complete a quiet period, so the count climbs to 5 without a
    // burst.
    for (int i = 1; i <= 5; ++i) {
        EXPECT_FALSE(counter.Click()) << i;
        counter.Update(0.9f);
    }
    // The sixth and seventh clicks take the count above 5, which counts as a burst.
    EXPECT_TRUE(counter.Click());
    EXPECT_TRUE(counter.Click());
    EXPECT_EQ(counter.GetCount(), 7);
    // Quiet: one click forgotten per period.
    counter.Update(1.0f);
    EXPECT_EQ(counter.GetCount(), 6);
    counter.Update(1.0f);
    counter.Update(1.0f);
    EXPECT_EQ(counter.GetCount(), 4);
    // The count goes from 4 to 5, which is not yet a burst. The next click makes 6, which is.
    EXPECT_FALSE(counter.Click());
    EXPECT_TRUE(counter.Click());
    // Eight quiet periods bring 6 down to 0, and the count goes no lower.
    for (int i = 0; i < 8; ++i) counter.Update(1.0f);
    EXPECT_EQ(counter.GetCount(), 0);
    EXPECT_FALSE(counter.Click());
    EXPECT_EQ(counter.GetCount(), 1);
}

TEST(ClickCounterTest, ResetClearsTheCountAndStartsTheLockOnlyWhenAsked) {
    ClickCounter counter(1.0f, 5, 3.0f);
    for (int i = 0; i < 7; ++i) counter.Click();
    counter.Reset();
    EXPECT_EQ(counter.GetCount(), 0);
    EXPECT_FALSE(counter.IsLocked());
    // A plain Reset does not lock, even after time passes.
    counter.Update(1.0f);
    EXPECT_FALSE(counter.IsLocked());

    counter.Reset(true);
    EXPECT_FALSE(counter.IsLocked()) << "the lock holds once its clock has run";
    // The lock only shows once an update has run after Reset(true).
    counter.Update(0.5f);
    EXPECT_TRUE(counter.IsLocked());
    counter.Update(4.0f);
    EXPECT_TRUE(counter.IsLocked());
    counter.Update(0.6f);
    EXPECT_FALSE(counter.IsLocked());
    counter.Update(1.0f);
    EXPECT_FALSE(counter.IsLocked());
    counter.Reset(true);
    counter.Update(0.5f);
    // A plain Reset also ends a running lock.
    counter.Reset();
    EXPECT_FALSE(counter.IsLocked());
}

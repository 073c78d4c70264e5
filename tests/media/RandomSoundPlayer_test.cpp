/*
 * Tests of RandomSoundPlayer driven by fixed frame steps. With fewer than two names it is
 * disabled. With two it alternates, with a pause between the given bounds before each play. With
 * more names it never plays the same one twice in a row. The fixture's PlayFunc records each name
 * with the elapsed time at which it was asked for.
 */
#include "media/RandomSoundPlayer.h"

#include "support/EngineFixture.h"

#include <map>

namespace {

class RandomSoundPlayerTest : public RecordingEngineTest {
protected:
    RandomSoundPlayer::PlayFunc Recorder() {
        // Stamps each play with elapsed, which Run advances only after Update, so a play's time is
        // the start of its frame.
        return [this](const std::string& name) { played.push_back({name, elapsed}); };
    }
    // Runs the player for `seconds` of frames of `dt`.
    void Run(RandomSoundPlayer& player, float seconds, float dt) {
        // Frames of dt until seconds is reached, e.g. 30 s at 0.5 gives 60 calls of Update.
        for (float t = 0; t < seconds; t += dt) {
            player.Update(dt);
            elapsed += dt;
        }
    }
    struct Play {
        std::string name;
        float at;
    };
    std::vector<Play> played;
    float elapsed = 0;
};

TEST_F(RandomSoundPlayerTest, FewerThanTwoNamesNeverPlay) {
    for (const auto& names : {std::vector<std::string>{}, std::vector<std::string>{"birds.ogg"}}) {
        RandomSoundPlayer player(names, 0, 0, Recorder());
        EXPECT_FALSE(player.IsEnabled());
        Run(player, 30.0f, 0.5f);
        EXPECT_TRUE(played.empty());
    }
}

TEST_F(RandomSoundPlayerTest, TwoNamesAlternateAfterPausesWithinBounds) {
    RandomSoundPlayer player({"wind.ogg", "owl.ogg"}, 2, 4, Recorder());
    ASSERT_TRUE(player.IsEnabled());
    EXPECT_GE(player.GetPause(), 2.0f);
    EXPECT_LE(player.GetPause(), 4.0f);
    Run(player, 120.0f, 0.25f);
    ASSERT_GE(played.size(), 20u);
    for (std::size_t i = 1; i < played.size(); ++i) {
        EXPECT_NE(played[i].name, played[i - 1].name);
        // A pause of p whole seconds lasts until elapsed exceeds p, plus the frame that plays.
        const float gap = played[i].at - played[i - 1].at;
        EXPECT_GE(gap, 2.0f + 0.25f - 1e-3f);
        // The upper bound allows two 0.25 s frames beyond the 4 s pause.
        EXPECT_LE(gap, 4.0f + 0.5f + 1e-3f);
    }
}

TEST_F(RandomSoundPlayerTest, ManyNamesNeverRepeatBackToBack) {
    // Pause bounds of 0 and 1 second keep plays frequent enough for at least 60 in 200 s.
    RandomSoundPlayer player({"a.ogg", "b.ogg", "c.ogg", "d.ogg"}, 0, 1, Recorder());
    Run(player, 200.0f, 0.5f);
    ASSERT_GE(played.size(), 60u);
    std::map<std::string, int> counts;
    for (std::size_t i = 0; i < played.size(); ++i) {
        ++counts[played[i].name];
        if (i > 0) {
            EXPECT_NE(played[i].name, played[i - 1].name);
        }
    }
    EXPECT_EQ(counts.size(), 4u) << "every name comes up";
}

} // namespace

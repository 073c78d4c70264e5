/*
 * Tests the sound manager against the test engine from MediaTestEngine. Each test installs
 * generated tone files under the music and effects paths, drives a SoundManager through PlayMusic,
 * PlaySound, Update and the pause and stop calls, and then checks either what the engine recorded
 * (started channels, volumes set per channel, playing state) or the samples pulled from the mixer.
 * SetUp installs the files before it creates the manager, and TearDown destroys the manager before
 * the base teardown runs. The fade tests count on each Update moving the music volume by 10.
 */
#include "media/SoundManager.h"

#include "media/MediaTestEngine.h"
#include "platform/engine/AudioMixer.h"

#include <cmath>
#include <memory>

namespace {

// A and C are the same tone under different names, so tracks are told apart by file name, not by
// sound.
const std::string MUSIC_A = "data/sounds/music/a.ogg";
const std::string MUSIC_B = "data/sounds/music/b.ogg";
const std::string MUSIC_C = "data/sounds/music/c.ogg";
const std::string TONE = "data/sounds/effects/tone.ogg";
// Lies in a subfolder, so the name-based lookup in GetSoundLength is tested with a relative path
// that has a folder in it.
const std::string CHIRP = "data/sounds/effects/ui/chirp.ogg";

class SoundManagerTest : public MediaEngineTest {
protected:
    void SetUp() override {
        MediaEngineTest::SetUp();
        Install("tone_440.ogg", MUSIC_A);
        Install("tone_stereo_22k.ogg", MUSIC_B);
        Install("tone_440.ogg", MUSIC_C);
        Install("tone_440.ogg", TONE);
        Install("tone_stereo_22k.ogg", CHIRP);
        // Made only after the files are in place; the cases test replaces it to start each case
        // with no music.
        sounds = std::make_unique<SoundManager>();
    }
    void TearDown() override {
        // The manager is destroyed first, while the engine the base class tears down still exists.
        sounds.reset();
        MediaEngineTest::TearDown();
    }
    // The fade tests expect one volume step of 10 per call, so Updates(10) takes a fade-out from
    // 100 down to 10.
    void Updates(int count, float dt = 0.1f) {
        for (int i = 0; i < count; ++i) sounds->Update(dt);
    }
    // Volumes within one step of the expected ones (the fade truncates a float).
    static void ExpectVolumes(const std::vector<int>& got, const std::vector<int>& want) {
        // Asserting the sizes first stops the test before the loop could index past the shorter
        // vector.
        ASSERT_EQ(got.size(), want.size());
        for (std::size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], 1) << "step " << i;
    }

    std::unique_ptr<SoundManager> sounds;
};

TEST_F(SoundManagerTest, FirstTrackStartsAtFullVolumeWithoutFade) {
    sounds->PlayMusic(MUSIC_A);
    ASSERT_EQ(engine->started.size(), 1u);
    EXPECT_EQ(engine->started[0].volume, 100);
    EXPECT_TRUE(engine->started[0].loop);
    EXPECT_EQ(engine->FileOfChannel(sounds->GetMusicChannel()), MUSIC_A);
    EXPECT_TRUE(engine->Channel_IsPlaying(sounds->GetMusicChannel()));
    Updates(5);
    // No volume is set at all, because a first track has nothing to fade from.
    EXPECT_TRUE(engine->volumes.empty());
    EXPECT_EQ(sounds->GetFadeMode(), SoundManager::STEADY);
    EXPECT_EQ(sounds->GetMusicName(), MUSIC_A);
}

TEST_F(SoundManagerTest, ChangeOfTrackFadesOutThenInOneStepPerUpdate) {
    sounds->PlayMusic(MUSIC_A);
    const HCHANNEL first = sounds->GetMusicChannel();
    // The request is only recorded here; the old track keeps playing as the current one.
    sounds->PlayMusic(MUSIC_B);
    EXPECT_EQ(sounds->GetMusicName(), MUSIC_A) << "the switch runs from the next update";

    Updates(10);
    // After ten updates the old track is at 10 and still playing; nothing new has been started
    // yet.
    ExpectVolumes(engine->VolumesOf(first), {100, 90, 80, 70, 60, 50, 40, 30, 20, 10});
    EXPECT_EQ(engine->started.size(), 1u);
    EXPECT_TRUE(engine->Channel_IsPlaying(first));

    // The update after the fade-out starts the next track silent and drops the old one.
    Updates(1);
    ASSERT_EQ(engine->started.size(), 2u);
    EXPECT_EQ(engine->started[1].volume, 0);
    const HCHANNEL second = sounds->GetMusicChannel();
    EXPECT_EQ(engine->FileOfChannel(second), MUSIC_B);
    EXPECT_EQ(sounds->GetMusicName(), MUSIC_B);
    EXPECT_FALSE(engine->Channel_IsPlaying(first));
    EXPECT_EQ(sounds->GetFadeMode(), SoundManager::FADE_IN);

    // Eleven updates climb from the starting 0 to 100 in steps of 10, after which the fade mode
    // settles.
    Updates(11);
    ExpectVolumes(engine->VolumesOf(second), {0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100});
    EXPECT_EQ(sounds->GetFadeMode(), SoundManager::STEADY);
    // The old channel is gone from the mixer, leaving only the new track's.
    EXPECT_EQ(engine->Mixer().ChannelCount(), 1);
}

// Requests made while a switch runs; whatever the order, the track asked for last is the one that plays.
TEST_F(SoundManagerTest, TheTrackAskedForLastEndsUpPlaying) {
    // One request for a track, followed by the number of updates to run before the next step.
    struct Step {
        const std::string* track;
        int updatesAfter;
    };
    struct Case {
        const char* what;
        std::vector<Step> steps;
        const std::string* expected;
    };
    // Four updates leave the fade-out at 70. Fourteen cover the ten-step fade-out and the swap
    // update, and reach into the fade-in.
    const std::vector<Case> cases = {
        {"back to the current track during the fade-out", {{&MUSIC_A, 0}, {&MUSIC_B, 4}, {&MUSIC_A, 0}}, &MUSIC_A},
        {"the pending track asked again", {{&MUSIC_A, 0}, {&MUSIC_B, 4}, {&MUSIC_B, 0}}, &MUSIC_B},
        {"a third track during the fade-out", {{&MUSIC_A, 0}, {&MUSIC_B, 4}, {&MUSIC_C, 0}}, &MUSIC_C},
        {"back to the old track during the fade-in", {{&MUSIC_A, 0}, {&MUSIC_B, 14}, {&MUSIC_A, 0}}, &MUSIC_A},
        {"there and back before any update", {{&MUSIC_A, 0}, {&MUSIC_B, 0}, {&MUSIC_A, 0}}, &MUSIC_A},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        sounds = std::make_unique<SoundManager>();
        for (const auto& step : c.steps) {
            sounds->PlayMusic(*step.track);
            Updates(step.updatesAfter);
        }
        // Forty updates are more than a full fade-out plus fade-in (about 21), so every case ends
        // steady.
        Updates(40);
        EXPECT_EQ(sounds->GetMusicName(), *c.expected);
        EXPECT_EQ(sounds->GetFadeMode(), SoundManager::STEADY);
        EXPECT_EQ(engine->FileOfChannel(sounds->GetMusicChannel()), *c.expected);
        EXPECT_TRUE(engine->Channel_IsPlaying(sounds->GetMusicChannel()));
        EXPECT_EQ(engine->VolumesOf(sounds->GetMusicChannel()).back(), 100);
        EXPECT_EQ(engine->Mixer().ChannelCount(), 1);
    }
}

TEST_F(SoundManagerTest, CancelledSwitchRisesAgainFromTheVolumeReached) {
    sounds->PlayMusic(MUSIC_A);
    sounds->PlayMusic(MUSIC_B);
    Updates(4); // 100, 90, 80, 70
    // Kept so the test can show that cancelling the switch loads no other track.
    const std::size_t loads = engine->started.size();
    sounds->PlayMusic(MUSIC_B); // already where the music is going: the fade goes on
    Updates(1);
    EXPECT_NEAR(engine->VolumesOf(sounds->GetMusicChannel()).back(), 60, 1);
    sounds->PlayMusic(MUSIC_A); // cancels the switch
    EXPECT_TRUE(sounds->GetNextMusicName().empty());
    Updates(7);
    // Twelve updates leave eleven volumes. The update after the cancel still records 50, and from
    // there the volume climbs back by 10 per update instead of jumping to 100.
    ExpectVolumes(engine->VolumesOf(sounds->GetMusicChannel()), {100, 90, 80, 70, 60, 50, 60, 70, 80, 90, 100});
    EXPECT_EQ(engine->started.size(), loads) << "no other track was loaded";
    EXPECT_EQ(sounds->GetFadeMode(), SoundManager::STEADY);
}

TEST_F(SoundManagerTest, StoppedMusicStaysSilentWhenAskedForAgain) {
    sounds->PlayMusic(MUSIC_A);
    sounds->StopMusic();
    EXPECT_FALSE(engine->Channel_IsPlaying(sounds->GetMusicChannel()));
    EXPECT_EQ(sounds->GetMusicName(), MUSIC_A);
    sounds->PlayMusic(MUSIC_A);
    Updates(3);
    // Asking again for the stopped track starts nothing, and no channel is left in the mixer.
    EXPECT_EQ(engine->started.size(), 1u);
    EXPECT_EQ(engine->Mixer().ChannelCount(), 0);
}

TEST_F(SoundManagerTest, SameEffectTwiceKeepsOneRecordAndRestartsIt) {
    sounds->PlaySound(TONE, false);
    const HCHANNEL first = sounds->Cache().at(0)->channel;
    const HSTREAM stream = sounds->Cache().at(0)->stream;
    // Half a second is played so that the restart shows as the position going back to 0.
    Pull(0.5);
    sounds->PlaySound(TONE, false);
    ASSERT_EQ(sounds->Cache().size(), 1u);
    EXPECT_EQ(sounds->Cache()[0]->stream, stream);
    const HCHANNEL second = sounds->Cache()[0]->channel;
    EXPECT_NE(second, first);
    EXPECT_FALSE(engine->Channel_IsPlaying(first)) << "a stream plays on one channel";
    EXPECT_NEAR(engine->Channel_GetPos(second), 0.0f, 1e-6);

    // An empty name adds no record, so the cache ends up holding only the two real files.
    sounds->PlaySound("", false);
    sounds->PlaySound(CHIRP, false);
    ASSERT_EQ(sounds->Cache().size(), 2u);
    EXPECT_EQ(sounds->Cache()[0]->fileName, TONE);
    EXPECT_EQ(sounds->Cache()[1]->fileName, CHIRP);
}

TEST_F(SoundManagerTest, GeneratedTonesReportTheirTrueLength) {
    sounds->PlaySound(TONE, false);
    sounds->PlaySound(CHIRP, false);
    // Lengths are looked up by name relative to the effects folder. The generated tones last 1.5 s
    // and 0.75 s, checked to within 2 ms.
    EXPECT_NEAR(sounds->GetSoundLength("tone.ogg"), 1.5f, 0.002f);
    EXPECT_NEAR(sounds->GetSoundLength("ui/chirp.ogg"), 0.75f, 0.002f);
    EXPECT_FLOAT_EQ(sounds->GetSoundLength(TONE), -1.0f) << "the effects folder is added to the name";
    EXPECT_FLOAT_EQ(sounds->GetSoundLength("missing.ogg"), -1.0f);
}

TEST_F(SoundManagerTest, FinishedEffectLeavesTheCacheAndHasNoLength) {
    sounds->PlaySound(TONE, false);
    sounds->PlaySound(CHIRP, true);
    // At 1.0 s the 1.5 s tone is still playing, so it stays. A further 0.6 s takes it past its
    // end, and the next Update drops it.
    Pull(1.0);
    sounds->Update(0.1f);
    EXPECT_EQ(sounds->Cache().size(), 2u);
    Pull(0.6);
    sounds->Update(0.1f);
    ASSERT_EQ(sounds->Cache().size(), 1u) << "the ended tone is dropped, the looped chirp stays";
    EXPECT_EQ(sounds->Cache()[0]->fileName, CHIRP);
    EXPECT_FLOAT_EQ(sounds->GetSoundLength("tone.ogg"), -1.0f);

    // Played again after it ended: loaded anew.
    sounds->PlaySound(TONE, false);
    EXPECT_EQ(sounds->Cache().size(), 2u);
    EXPECT_NEAR(sounds->GetSoundLength("tone.ogg"), 1.5f, 0.002f);

    sounds->StopSound(CHIRP);
    EXPECT_EQ(sounds->Cache().size(), 2u) << "the record stays until the next update";
    sounds->Update(0.1f);
    ASSERT_EQ(sounds->Cache().size(), 1u);
    EXPECT_EQ(sounds->Cache()[0]->fileName, TONE);
}

TEST_F(SoundManagerTest, PausedSoundsStayCachedAndResumeWhereTheyWere) {
    sounds->PlayMusic(MUSIC_A);
    sounds->PlaySound(TONE, false);
    // The 0.25 s played here is the position checked after resuming. The 2 s pulled while paused
    // would have finished the 1.5 s tone if it had kept playing.
    Pull(0.25);
    sounds->PauseAll();
    Pull(2.0);
    sounds->Update(0.1f);
    ASSERT_EQ(sounds->Cache().size(), 1u);
    const std::vector<float> silent = Pull(0.1);
    for (float s : silent) ASSERT_EQ(s, 0.0f);
    sounds->ResumeAll();
    EXPECT_NEAR(engine->Channel_GetPos(sounds->Cache()[0]->channel), 0.25f, 0.01f);
    EXPECT_TRUE(engine->Channel_IsPlaying(sounds->GetMusicChannel()));
}

TEST_F(SoundManagerTest, MissingFilesAreKeptLikeAnyOtherAndDroppedWhenSilent) {
    sounds->PlaySound("data/sounds/effects/nothing.ogg", false);
    ASSERT_EQ(sounds->Cache().size(), 1u);
    // A file that fails to load still gets a record, with stream 0, and the next Update removes it
    // because it is not playing.
    EXPECT_EQ(sounds->Cache()[0]->stream, 0u);
    sounds->Update(0.1f);
    EXPECT_TRUE(sounds->Cache().empty());
    sounds->PlayMusic("data/sounds/music/nothing.ogg");
    EXPECT_EQ(sounds->GetMusicName(), "data/sounds/music/nothing.ogg");
    // A missing track still becomes the current music name, and a later request switches away from
    // it normally within 25 updates.
    sounds->PlayMusic(MUSIC_A);
    Updates(25);
    EXPECT_EQ(engine->FileOfChannel(sounds->GetMusicChannel()), MUSIC_A);
}

TEST_F(SoundManagerTest, StopAllSilencesMusicAndEffects) {
    sounds->PlayMusic(MUSIC_A);
    sounds->PlaySound(TONE, true);
    sounds->PlaySound(CHIRP, false);
    sounds->StopAll();
    // StopAll empties the mixer at once, but, as with StopSound, the cache records are only
    // dropped by the next Update.
    EXPECT_EQ(engine->Mixer().ChannelCount(), 0);
    sounds->Update(0.1f);
    EXPECT_TRUE(sounds->Cache().empty());
}

// The output of music and an effect together is the sum of each alone (at the group volumes in force).
TEST_F(SoundManagerTest, MusicAndEffectMixToTheSumOfBoth) {
    engine->System_SetStateInt(HGE_MUSVOLUME, 80);
    engine->System_SetStateInt(HGE_FXVOLUME, 50);
    // Each run builds a fresh manager and destroys it after pulling, so no channel carries over
    // into the next run. The group volumes set above apply to all three runs.
    auto run = [&](bool music, bool effect) {
        sounds = std::make_unique<SoundManager>();
        if (music) sounds->PlayMusic(MUSIC_A);
        if (effect) sounds->PlaySound(CHIRP, false);
        std::vector<float> out = Pull(0.5);
        sounds.reset();
        return out;
    };
    const std::vector<float> musicAlone = run(true, false);
    const std::vector<float> effectAlone = run(false, true);
    const std::vector<float> both = run(true, true);
    double musicEnergy = 0, effectEnergy = 0, worst = 0;
    for (std::size_t i = 0; i < both.size(); ++i) {
        musicEnergy += musicAlone[i] * musicAlone[i];
        effectEnergy += effectAlone[i] * effectAlone[i];
        worst = std::max(worst, static_cast<double>(std::fabs(both[i] - (musicAlone[i] + effectAlone[i]))));
    }
    EXPECT_GT(musicEnergy, 1.0) << "the music is audible";
    EXPECT_GT(effectEnergy, 1.0) << "the effect is audible";
    // The energy checks rule out silent parts, and the joint output must match the sum of the
    // separate runs to within 1e-5 per sample.
    EXPECT_LT(worst, 1e-5);
}

} // namespace

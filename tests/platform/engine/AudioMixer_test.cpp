/*
 * Drives the AudioMixer through the engine's sound and channel calls and pulls its output directly
 * with Mix or MixS16, so each test decides how many frames pass between calls. Sounds are WAV or
 * Ogg sine tones from TestSounds. Checks compare the RMS of pulled frames with the level the
 * volume, pan, group state, pitch or amplification should give. Other tests check lengths,
 * looping, pausing, freeing, refusal of bad data and 16-bit clipping. One helper damages an Ogg
 * file at the page level so a looped effect finds its real end earlier than its pages claim.
 */
#include "platform/engine/AudioMixer.h"

#include "TestSounds.h"
#include "support/EngineFixture.h"

using namespace testsounds;

namespace {

constexpr int RATE = AudioMixer::RATE;
constexpr double TOLERANCE = 0.01; // of an RMS level, for PCM sources
// Looser than the PCM tolerance because the Ogg tones come back through a lossy decoder.
constexpr double OGG_TOLERANCE = 0.03;

// The Ogg file with every audio packet after the first audio page marked as no audio: the pages (and the length
// that the last one tells) stay, but only the first audio page decodes.
std::vector<std::uint8_t> MostlyUndecodableOgg(const std::vector<std::uint8_t>& ogg) {
    // libogg's sync layer splits the whole buffer into pages. Each page's header and body are
    // copied, edited, re-checksummed and appended in order.
    ogg_sync_state sync;
    ogg_sync_init(&sync);
    char* buffer = ogg_sync_buffer(&sync, static_cast<long>(ogg.size()));
    std::copy(ogg.begin(), ogg.end(), buffer);
    ogg_sync_wrote(&sync, static_cast<long>(ogg.size()));
    std::vector<std::uint8_t> result;
    ogg_page page;
    int pageNumber = 0;
    while (ogg_sync_pageout(&sync, &page) == 1) {
        // Pages 0 and 1 hold the headers, page 2 the first audio; the packets of later pages lose their audio mark.
        std::vector<unsigned char> header(page.header, page.header + page.header_len);
        std::vector<unsigned char> body(page.body, page.body + page.body_len);
        if (pageNumber++ > 2) {
            std::size_t at = 0;
            // Byte 26 of an Ogg page header is its segment count, and the lacing values, one per
            // segment, follow from byte 27. `at` walks the body by them.
            const int segments = header[26];
            bool packetStart = !(header[5] & 1); // a continued packet keeps the mark of its first part
            for (int i = 0; i < segments; ++i) {
                // Setting the low bit of a packet's first byte gives it the no-audio mark. The
                // bound on `at` stops a lacing table that overruns the body from writing past it.
                if (packetStart && at < body.size()) body[at] |= 1;
                at += header[27 + i];
                // A lacing value of 255 means the packet goes on in the next segment. Any smaller
                // value ends it, so the next segment starts a new packet.
                packetStart = header[27 + i] < 255;
            }
        }
        // The copy points at the edited bytes, so ogg_page_checksum_set computes the CRC over them
        // and writes it into `header` before the header is appended.
        ogg_page changed = page;
        changed.header = header.data();
        changed.body = body.data();
        ogg_page_checksum_set(&changed);
        result.insert(result.end(), header.begin(), header.end());
        result.insert(result.end(), body.begin(), body.end());
    }
    ogg_sync_clear(&sync);
    return result;
}

class MixerTest : public RecordingEngineTest {
protected:
    // Output frames pulled from the mixer as the audio device would.
    std::vector<float> Pull(int frames) {
        // Prefilled with -9, far outside any mixed sample, so a frame that Mix left unwritten
        // would show up in the level and equality checks.
        std::vector<float> out(static_cast<std::size_t>(frames) * 2, -9.0f);
        engine->Mixer().Mix(out.data(), frames);
        return out;
    }
    // Channel 0 is the left side of the interleaved output.
    double PullRms(int frames, int channel = 0) { return Rms(Pull(frames), channel); }

    HEFFECT LoadEffect(const std::vector<std::uint8_t>& bytes) {
        return engine->Effect_Load(reinterpret_cast<const char*>(bytes.data()),
                                   static_cast<std::uint32_t>(bytes.size()));
    }
    HSTREAM LoadStream(const std::vector<std::uint8_t>& bytes) {
        return engine->Stream_Load(reinterpret_cast<const char*>(bytes.data()),
                                   static_cast<std::uint32_t>(bytes.size()));
    }
};

} // namespace

TEST_F(MixerTest, AnEffectPlaysAtTheLoudnessOfItsVolumePanAndGroup) {
    const HEFFECT tone = LoadEffect(SineWav(0.5, 441.0, 1.0));
    ASSERT_NE(tone, 0u);
    // Each case gives the expected left and right gain. Pan 50 keeps the right side at 1.0 and
    // halves the left. Effects follow the music state (25 gives 0.25) and ignore the effects
    // state. Volume and state multiply: 80 × 50% gives 0.4.
    const struct {
        int volume, pan, musicState, effectsState;
        double left, right;
    } cases[] = {
        {100, 0, 100, 100, 1.0, 1.0},    {50, 0, 100, 100, 0.5, 0.5},     {100, -100, 100, 100, 1.0, 0.0},
        {100, 100, 100, 100, 0.0, 1.0},  {100, 50, 100, 100, 0.5, 1.0},   {100, 0, 25, 100, 0.25, 0.25},
        {100, 0, 100, 0, 1.0, 1.0},      {80, 0, 50, 100, 0.4, 0.4},
    };
    for (const auto& c : cases) {
        // Both states are set every round because they persist from the previous case.
        engine->System_SetStateInt(HGE_MUSVOLUME, c.musicState);
        engine->System_SetStateInt(HGE_FXVOLUME, c.effectsState);
        const HCHANNEL channel = engine->Effect_PlayEx(tone, c.volume, c.pan);
        ASSERT_NE(channel, 0u);
        const auto out = Pull(RATE / 10);
        EXPECT_NEAR(Rms(out, 0), c.left * SineRms(0.5), TOLERANCE) << c.volume << " " << c.pan << " " << c.musicState;
        EXPECT_NEAR(Rms(out, 1), c.right * SineRms(0.5), TOLERANCE) << c.volume << " " << c.pan << " " << c.musicState;
        // Stopped so the next case measures only its own channel.
        engine->Channel_Stop(channel);
    }
}

TEST_F(MixerTest, VolumeZeroAndPauseAllSilenceAChannelAndResumeAllGoesOn) {
    const HEFFECT tone = LoadEffect(SineWav(0.5, 441.0, 1.0));
    // The arguments are volume 100, pan 0, pitch 1 and no loop.
    const HCHANNEL channel = engine->Effect_PlayEx(tone, 100, 0, 1.0f, false);
    // 4410 frames; the position check at the end shows this is a tenth of a second of sound.
    EXPECT_NEAR(PullRms(4410), SineRms(0.5), TOLERANCE);
    engine->Channel_SetVolume(channel, 0);
    EXPECT_EQ(PullRms(4410), 0.0);
    engine->Channel_SetVolume(channel, 100);
    // Read after the volume-zero pull, so it includes the time the channel played silently.
    const float before = engine->Channel_GetPos(channel);
    engine->Channel_PauseAll();
    EXPECT_EQ(PullRms(4410), 0.0);
    EXPECT_TRUE(engine->Channel_IsPlaying(channel)) << "a paused channel still has sound to play";
    EXPECT_FLOAT_EQ(engine->Channel_GetPos(channel), before) << "a paused channel does not advance";
    // Shows that the global pause also holds channels started after it.
    const HCHANNEL startedWhilePaused = engine->Effect_PlayEx(tone);
    EXPECT_EQ(PullRms(4410), 0.0) << "a channel started while all are paused waits too";
    engine->Channel_Stop(startedWhilePaused);
    engine->Channel_ResumeAll();
    EXPECT_NEAR(PullRms(4410), SineRms(0.5), TOLERANCE);
    // Only the last 4410-frame pull advanced the channel: 0.1 s past `before`.
    EXPECT_NEAR(engine->Channel_GetPos(channel), before + 0.1f, 0.001f);
}

TEST_F(MixerTest, ResumeAllKeepsAChannelThatWasPausedOnItsOwn) {
    const HEFFECT tone = LoadEffect(SineWav(0.5, 441.0, 1.0));
    const HCHANNEL held = engine->Effect_PlayEx(tone);
    engine->Channel_Pause(held);
    // The own pause and the global pause are kept apart, so ResumeAll lifts only the latter.
    engine->Channel_PauseAll();
    engine->Channel_ResumeAll();
    EXPECT_EQ(PullRms(4410), 0.0);
    engine->Channel_Resume(held);
    EXPECT_NEAR(PullRms(4410), SineRms(0.5), TOLERANCE);
}

TEST_F(MixerTest, TwoStreamsMixAsTheSumOfEach) {
    const HSTREAM low = LoadStream(SineOgg(0.3, 300.0, 1.0));
    const HSTREAM high = LoadStream(SineOgg(0.2, 1000.0, 1.0));
    ASSERT_NE(low, 0u);
    ASSERT_NE(high, 0u);
    // The arguments are the stream, no loop and volume 100.
    engine->Stream_Play(low, false, 100);
    const auto lowAlone = Pull(RATE / 2);
    engine->Channel_StopAll();
    engine->Stream_Play(high, false, 100);
    const auto highAlone = Pull(RATE / 2);
    engine->Channel_StopAll();
    // Both tones are centred, so either side holds the full level.
    EXPECT_NEAR(Rms(lowAlone, 0), SineRms(0.3), OGG_TOLERANCE);
    EXPECT_NEAR(Rms(highAlone, 1), SineRms(0.2), OGG_TOLERANCE);

    const HCHANNEL a = engine->Stream_Play(low, false, 100);
    const HCHANNEL b = engine->Stream_Play(high, false, 100);
    EXPECT_NE(a, b);
    const auto both = Pull(RATE / 2);
    double worst = 0.0;
    for (std::size_t i = 0; i < both.size(); ++i)
        worst = std::max(worst, double(std::fabs(both[i] - (lowAlone[i] + highAlone[i]))));
    EXPECT_LT(worst, 1e-5);
}

TEST_F(MixerTest, ChannelsOfOneEffectShareItsDecodedSoundAtTheirOwnPlaces) {
    const auto bytes = SineOgg(0.4, 523.0, 3.0);
    // A separate load of the same bytes gives the reference render without sharing anything with
    // `effect`.
    const HEFFECT reference = LoadEffect(bytes);
    engine->Effect_PlayEx(reference);
    const auto alone = Pull(RATE);
    engine->Channel_StopAll();

    const HEFFECT effect = LoadEffect(bytes);
    engine->Effect_PlayEx(effect);
    const int lead = RATE / 4;
    const auto first = Pull(lead);
    // The first quarter second must match the reference exactly.
    for (int i = 0; i < lead * 2; ++i) ASSERT_EQ(first[i], alone[i]) << i;
    // This second channel starts `lead` frames in. Each sample of `both` is therefore the
    // reference `lead` frames (2 × lead values) further on, plus the reference from its start.
    engine->Effect_PlayEx(effect);
    const auto both = Pull(RATE / 2);
    double worst = 0.0;
    for (std::size_t i = 0; i < both.size(); ++i)
        worst = std::max(worst, double(std::fabs(both[i] - (alone[i + 2 * lead] + alone[i]))));
    EXPECT_LT(worst, 1e-5);
}

TEST_F(MixerTest, TheEffectsVolumeStateScalesStreamsOnly) {
    const HSTREAM stream = LoadStream(SineWav(0.5, 441.0, 1.0));
    const HEFFECT effect = LoadEffect(SineWav(0.5, 441.0, 1.0));
    // 40 scales streams to 0.4 while the effect below plays at full level.
    engine->System_SetStateInt(HGE_FXVOLUME, 40);
    engine->System_SetStateInt(HGE_MUSVOLUME, 100);
    engine->Stream_Play(stream, false, 100);
    EXPECT_NEAR(PullRms(4410), 0.4 * SineRms(0.5), TOLERANCE);
    engine->Channel_StopAll();
    engine->Effect_PlayEx(effect);
    EXPECT_NEAR(PullRms(4410), SineRms(0.5), TOLERANCE);
    // 250 is out of range and is stored as 100.
    engine->System_SetStateInt(HGE_FXVOLUME, 250);
    EXPECT_EQ(engine->System_GetStateInt(HGE_FXVOLUME), 100) << "volumes are kept within 0..100";
}

TEST_F(MixerTest, ChannelLengthIsTheLengthOfTheFileInSeconds) {
    const struct {
        const char* what;
        std::vector<std::uint8_t> bytes;
        bool stream;
        float seconds;
    } cases[] = {
        {"wav 44100", SineWav(0.5, 441.0, 1.5), false, 1.5f},
        {"wav 22050 stereo", SineWav(0.5, 441.0, 0.25, 22050, 2), false, 0.25f},
        {"ogg effect", SineOgg(0.5, 441.0, 0.75), false, 0.75f},
        {"ogg stream", SineOgg(0.5, 441.0, 2.0), true, 2.0f},
        {"ogg stream 22050", SineOgg(0.5, 441.0, 0.5, 22050), true, 0.5f},
    };
    for (const auto& c : cases) {
        const std::uint32_t sound = c.stream ? LoadStream(c.bytes) : LoadEffect(c.bytes);
        ASSERT_NE(sound, 0u) << c.what;
        const HCHANNEL channel = c.stream ? engine->Stream_Play(sound, false, 100) : engine->Effect_PlayEx(sound);
        EXPECT_NEAR(engine->Channel_GetLength(channel), c.seconds, 0.001f) << c.what;
    }
    // A channel handle that was never issued reports -1.
    EXPECT_EQ(engine->Channel_GetLength(9999), -1.0f);
}

TEST_F(MixerTest, AFinishedSoundStopsAndALoopedOneKeepsPlaying) {
    // Covers a WAV effect, an Ogg effect and an Ogg stream.
    for (const auto& [stream, ogg] : {std::pair{false, false}, {false, true}, {true, true}}) {
        SCOPED_TRACE(std::string(ogg ? "ogg " : "wav ") + (stream ? "stream" : "effect"));
        const auto bytes = ogg ? SineOgg(0.5, 441.0, 0.1) : SineWav(0.5, 441.0, 0.1);
        const std::uint32_t sound = stream ? LoadStream(bytes) : LoadEffect(bytes);
        const HCHANNEL once =
            stream ? engine->Stream_Play(sound, false, 100) : engine->Effect_PlayEx(sound, 100, 0, 1.0f, false);
        // Pulls 0.2 s of output for a 0.1 s sound.
        const auto out = Pull(RATE / 5);
        EXPECT_FALSE(engine->Channel_IsPlaying(once));
        // The 100-frame margin keeps the measured span clear of the end.
        EXPECT_GT(Rms(out, 0, 0, RATE / 10 - 100), 0.3);
        // From two frames past 0.1 s on, the output must be exactly zero.
        EXPECT_EQ(Rms(out, 0, RATE / 10 + 2), 0.0) << "silence after the end";

        const HCHANNEL looped =
            stream ? engine->Stream_Play(sound, true, 100) : engine->Effect_PlayEx(sound, 100, 0, 1.0f, true);
        // RATE/7 does not divide into the 0.1 s sound, so the loop's seams fall at a different
        // place in each pull.
        for (int round = 0; round < 10; ++round) {
            EXPECT_NEAR(PullRms(RATE / 7), SineRms(0.5), ogg ? OGG_TOLERANCE : TOLERANCE) << "round " << round;
            EXPECT_TRUE(engine->Channel_IsPlaying(looped));
        }
        engine->Channel_Stop(looped);
        EXPECT_FALSE(engine->Channel_IsPlaying(looped));
        EXPECT_EQ(PullRms(100), 0.0);
    }
}

TEST_F(MixerTest, PitchAndTheFileRateSetHowLongASoundLasts) {
    const struct {
        int fileRate;
        float pitch;
        double audibleSeconds;
    } cases[] = {{44100, 1.0f, 0.2}, {44100, 2.0f, 0.1}, {44100, 0.5f, 0.4}, {22050, 1.0f, 0.2}, {11025, 2.0f, 0.1}};
    for (const auto& c : cases) {
        const HEFFECT tone = LoadEffect(SineWav(0.5, 200.0, 0.2, c.fileRate));
        const HCHANNEL channel = engine->Effect_PlayEx(tone, 100, 0, c.pitch, false);
        const auto out = Pull(RATE);
        std::size_t last = 0;
        for (std::size_t i = 0; i < out.size() / 2; ++i)
            if (std::fabs(out[i * 2]) > 1e-4f) last = i;
        EXPECT_NEAR(double(last) / RATE, c.audibleSeconds, 0.01) << c.fileRate << " x" << c.pitch;
        EXPECT_FALSE(engine->Channel_IsPlaying(channel));
    }
}

TEST_F(MixerTest, MusicAmplificationFiftyIsUnchanged) {
    const auto bytes = SineWav(0.25, 441.0, 1.0);
    const HMUSIC music = engine->Music_Load(reinterpret_cast<const char*>(bytes.data()), std::uint32_t(bytes.size()));
    // Amplification divided by 50 gives the gain: 100 doubles, 25 halves, 0 silences. The 0.25
    // tone stays below clipping even when doubled.
    for (const auto& [ampl, scale] : {std::pair{50, 1.0}, {100, 2.0}, {25, 0.5}, {0, 0.0}}) {
        engine->Music_SetAmplification(music, ampl);
        const HCHANNEL channel = engine->Music_Play(music, true, 100);
        EXPECT_NEAR(PullRms(4410), scale * SineRms(0.25), TOLERANCE) << ampl;
        // Music is played again each round, yet one channel remains.
        EXPECT_EQ(engine->Mixer().ChannelCount(), 1) << "playing music again replaces its channel";
        (void)channel;
    }
}

TEST_F(MixerTest, BadSoundsAreRefusedAndDamagedStreamsEnd) {
    const std::string junk = "RIFF\x10\0\0\0WAVEjunkjunkjunk";
    // Each refusal returns a zero handle, and zero handles then play nothing.
    EXPECT_EQ(engine->Effect_Load(junk.data(), std::uint32_t(junk.size())), 0u);
    EXPECT_EQ(engine->Effect_Load("plain text, no sound", 20), 0u);
    EXPECT_EQ(engine->Stream_Load("OggS but not really", 19), 0u);
    EXPECT_EQ(engine->Effect_Load("data/sounds/missing.ogg"), 0u);
    EXPECT_EQ(engine->Effect_PlayEx(0), 0u);
    EXPECT_EQ(engine->Stream_Play(0, true, 100), 0u);
    EXPECT_FALSE(engine->Channel_IsPlaying(0));

    const auto silent = SineWav(0.5, 441.0, 0.0);
    const HEFFECT empty = LoadEffect(silent);
    // Zero seconds of samples still give a valid file.
    ASSERT_NE(empty, 0u) << "a WAV without samples is still a sound";
    const HCHANNEL emptyLoop = engine->Effect_PlayEx(empty, 100, 0, 1.0f, true);
    EXPECT_EQ(PullRms(1000), 0.0);
    EXPECT_FALSE(engine->Channel_IsPlaying(emptyLoop)) << "a looped sound with nothing to play ends";

    // An Ogg file cut short (no final page to tell its length): the stream plays what is there and ends.
    auto ogg = SineOgg(0.5, 441.0, 8.0);
    // Halving drops the final page, whose position the decoder would otherwise use for the length.
    ogg.resize(ogg.size() / 2);
    const HSTREAM cut = LoadStream(ogg);
    ASSERT_NE(cut, 0u);
    const HCHANNEL channel = engine->Stream_Play(cut, false, 100);
    EXPECT_GT(PullRms(RATE / 10), 0.3);
    const float length = engine->Channel_GetLength(channel);
    // The length is estimated from what remains, so it lies between the audible start and the full
    // 8 s.
    EXPECT_GT(length, 0.1f);
    EXPECT_LT(length, 8.0f);
    // 1000 frames past the reported length are pulled to let the channel run out.
    Pull(static_cast<int>(length * RATE) + 1000);
    EXPECT_FALSE(engine->Channel_IsPlaying(channel));
}

// A looped sound whose file holds fewer samples than its pages promise goes round again at its real end, also when
// the device asks for a long stretch at once (which finds the real end and the loop's end in one go).
TEST_F(MixerTest, ALoopedSoundShorterThanItsFileSaidRestartsAtItsRealEnd) {
    // The file's last page still claims 8 s, but only its first audio page decodes.
    const HEFFECT damaged = LoadEffect(MostlyUndecodableOgg(SineOgg(0.5, 441.0, 8.0)));
    ASSERT_NE(damaged, 0u);
    const HCHANNEL loop = engine->Effect_PlayEx(damaged, 100, 0, 1.0f, true);
    // Before playback finds the real end, the length is the 8 s the pages claim.
    ASSERT_NEAR(engine->Channel_GetLength(loop), 8.0f, 0.01f);
    for (int second = 0; second < 10; ++second) {
        SCOPED_TRACE(second);
        // Each one-second pull crosses the real end at least once, so a gap left waiting for the
        // missing samples would lower the level.
        EXPECT_GT(PullRms(RATE), 0.3) << "no silence where the promised samples were missing";
    }
    // After the real end has been reached, the length reports it instead of the pages' claim.
    const float realLength = engine->Channel_GetLength(loop);
    EXPECT_GT(realLength, 0.5f);
    EXPECT_LT(realLength, 7.5f) << "the fixture must really be shorter than its pages say";
    EXPECT_TRUE(engine->Channel_IsPlaying(loop));
}

TEST_F(MixerTest, FreeingASoundStopsItsChannels) {
    const HSTREAM stream = LoadStream(SineOgg(0.5, 441.0, 1.0));
    const HCHANNEL channel = engine->Stream_Play(stream, true, 100);
    Pull(1000);
    engine->Stream_Free(stream);
    EXPECT_FALSE(engine->Channel_IsPlaying(channel));
    EXPECT_EQ(PullRms(1000), 0.0);
    // The freed handle no longer starts a channel.
    EXPECT_EQ(engine->Stream_Play(stream, true, 100), 0u);
}

TEST_F(MixerTest, PlayingAStreamAgainRestartsItOnANewChannel) {
    const HSTREAM stream = LoadStream(SineWav(0.5, 441.0, 1.0));
    const HCHANNEL first = engine->Stream_Play(stream, false, 100);
    Pull(RATE / 2);
    const HCHANNEL second = engine->Stream_Play(stream, false, 100);
    EXPECT_FALSE(engine->Channel_IsPlaying(first));
    EXPECT_TRUE(engine->Channel_IsPlaying(second));
    // The new channel starts from the beginning, not from the old channel's place.
    EXPECT_FLOAT_EQ(engine->Channel_GetPos(second), 0.0f);
    EXPECT_EQ(engine->Mixer().ChannelCount(), 1);
}

TEST_F(MixerTest, SixteenBitOutputClipsInsteadOfWrapping) {
    const HEFFECT loud = LoadEffect(SineWav(0.9, 441.0, 0.5));
    // Three 0.9 tones sum to 2.7 times full scale at their peaks.
    for (int i = 0; i < 3; ++i) engine->Effect_PlayEx(loud);
    std::vector<std::int16_t> out(2 * 4410);
    engine->Mixer().MixS16(out.data(), 4410);
    const auto [lo, hi] = std::minmax_element(out.begin(), out.end());
    EXPECT_EQ(*hi, 32767);
    // The low limit is -32767, not -32768, so both ends are symmetric.
    EXPECT_EQ(*lo, -32767);
    // The sum of three in-phase tones only grows towards the peak: no sign flips from overflow.
    EXPECT_GT(out[2 * 20], 0);
}

/*
 * Plays tones through an AudioDevice that pulls from an AudioMixer, and checks what reaches SDL.
 * With SDL's disk driver, the raw file it writes is read back and its level measured. With a
 * driver that does not exist, the device falls back to a silent mode that still advances channels
 * in real time. Each test sets SDL's driver variables through ScopedEnv before opening the device.
 * Each also checks that closing leaves the SDL audio subsystem uninitialised, which is why the
 * fixture skips when audio is already running.
 */
#include "platform/engine/AudioDevice.h"

#include "platform/engine/AudioMixer.h"

#include "TestSounds.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <thread>

using namespace testsounds;

namespace {

// Reads the whole file as interleaved 16-bit samples in the machine's byte order and scales each
// to about -1..1. An odd trailing byte is dropped, so 10 bytes give 5 values. memcpy avoids any
// alignment demand on the byte buffer.
std::vector<float> ReadS16Stereo(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::vector<float> out(bytes.size() / 2);
    for (std::size_t i = 0; i < out.size(); ++i) {
        std::int16_t s;
        std::memcpy(&s, bytes.data() + i * 2, 2);
        out[i] = static_cast<float>(s) / 32767.0f;
    }
    return out;
}

// Waits up to `limit` for the channel to end; true when it did.
bool WaitForEnd(AudioMixer& mixer, std::uint32_t channel, std::chrono::milliseconds limit) {
    const auto until = std::chrono::steady_clock::now() + limit;
    while (mixer.IsPlaying(channel) && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // Reads the state again instead of trusting the loop exit, so a timeout with the channel still
    // playing returns false.
    return !mixer.IsPlaying(channel);
}

class AudioDeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Another user of SDL audio in the process would make the checks that closing gives the
        // subsystem back fail.
        if (SDL_WasInit(SDL_INIT_AUDIO)) GTEST_SKIP() << "SDL audio is already running in this process";
    }
    TempDir tmp;
};

} // namespace

TEST_F(AudioDeviceTest, ThePlayedMixReachesTheDiskDriverAtTheExpectedLoudness) {
    const std::string file = tmp.Str() + "/out.raw";
    ScopedEnv driver("SDL_AUDIODRIVER", "disk");
    ScopedEnv target("SDL_DISKAUDIOFILE", file.c_str());
    AudioMixer mixer;
    const std::uint32_t tone = mixer.Load(SineWav(0.5, 441.0, 0.25), true);
    const std::uint32_t quiet = mixer.Load(SineWav(0.5, 441.0, 0.25), true);
    ASSERT_NE(tone, 0u);
    {
        AudioDevice device(mixer);
        // Started before the device opens, so the tone is waiting when the device first pulls; the
        // zero-skip below trims whatever SDL wrote before that.
        const std::uint32_t channel = mixer.Play(tone, AudioMixer::GROUP_EFFECT, 100, 0, 1.0f, false, false);
        ASSERT_TRUE(device.Open()) << SDL_GetError();
        EXPECT_FALSE(device.IsSilentFallback());
        EXPECT_TRUE(WaitForEnd(mixer, channel, std::chrono::seconds(10)));
        // A channel at volume 0 must still run out, and the level check at the end shows it wrote
        // no sound.
        const std::uint32_t silenced = mixer.Play(quiet, AudioMixer::GROUP_EFFECT, 0, 0, 1.0f, false, false);
        EXPECT_TRUE(WaitForEnd(mixer, silenced, std::chrono::seconds(10)));
    }
    EXPECT_FALSE(SDL_WasInit(SDL_INIT_AUDIO)) << "closing gives the audio subsystem back";

    const auto samples = ReadS16Stereo(file);
    // A tenth of a second in frames. The file holds two values per frame, so the assertion needs
    // at least half a second written.
    const std::size_t tenth = AudioMixer::RATE / 10;
    ASSERT_GE(samples.size() / 2, 5 * tenth);
    // SDL writes buffers of silence until the device is started (more of them on a loaded machine); the tone
    // starts with the first sound.
    std::size_t start = 0;
    while (start < samples.size() / 2 && samples[start * 2] == 0.0f && samples[start * 2 + 1] == 0.0f) ++start;
    ASSERT_LT(start, 3 * tenth) << "the tone starts within a few buffers";
    // Both sides are measured over 0.2 s from the first sound, inside the 0.25 s tone.
    EXPECT_NEAR(Rms(samples, 0, start, start + 2 * tenth), SineRms(0.5), 0.01);
    EXPECT_NEAR(Rms(samples, 1, start, start + 2 * tenth), SineRms(0.5), 0.01);
    // From 0.3 s after the start, past the tone's end, the left side must be near silent.
    EXPECT_LT(Rms(samples, 0, start + 3 * tenth), 0.001) << "the tone ended and the silenced one made no sound";
}

// Counts the changes of an SDL hint after the first call (SDL calls a new callback once with the current value).
static void CountHintChange(void* userdata, const char*, const char*, const char*) { ++*static_cast<int*>(userdata); }

TEST_F(AudioDeviceTest, WithoutAUsableDriverTheDummyFallbackStillEndsChannelsOnTime) {
    ScopedEnv driver("SDL_AUDIODRIVER", "no-such-driver");
    AudioMixer mixer;
    const std::uint32_t tone = mixer.Load(SineWav(0.5, 441.0, 0.2), true);
    AudioDevice device(mixer);
    int hintCalls = 0;
    // SDL calls a new callback once with the current value, so a count still at 1 after Open means
    // Open changed no hint.
    SDL_AddHintCallback(SDL_HINT_AUDIODRIVER, &CountHintChange, &hintCalls);
    ASSERT_TRUE(device.Open()) << SDL_GetError();
    SDL_DelHintCallback(SDL_HINT_AUDIODRIVER, &CountHintChange, &hintCalls);
    EXPECT_EQ(hintCalls, 1) << "the fallback changes no hint (a process-wide setting)";
    EXPECT_TRUE(device.IsSilentFallback());
    const auto start = std::chrono::steady_clock::now();
    const std::uint32_t channel = mixer.Play(tone, AudioMixer::GROUP_STREAM, 100, 0, 1.0f, false, false);
    EXPECT_TRUE(WaitForEnd(mixer, channel, std::chrono::seconds(10)));
    const auto took = std::chrono::steady_clock::now() - start;
    // The tone lasts 0.2 s; 150 ms leaves room for timer slack while still ruling out an instant
    // finish.
    EXPECT_GE(took, std::chrono::milliseconds(150)) << "played in real time, not at once";
    device.Close();
    EXPECT_FALSE(device.IsOpen());
    EXPECT_FALSE(SDL_WasInit(SDL_INIT_AUDIO));
}

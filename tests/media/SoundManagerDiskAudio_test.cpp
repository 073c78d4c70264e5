// The sound manager's output through the real audio device on SDL's disk driver, which writes the samples it
// is given to a file: music and an effect together come out as the sum of both.
#include "media/SoundManager.h"

#include "media/MediaTestEngine.h"
#include "platform/engine/AudioDevice.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <thread>

namespace {

class SoundManagerDiskAudioTest : public MediaEngineTest {
protected:
    void SetUp() override {
        MediaEngineTest::SetUp();
        Install("tone_440.ogg", "data/sounds/music/theme.ogg");
        Install("tone_stereo_22k.ogg", "data/sounds/effects/bell.ogg");
    }
    void TearDown() override {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        MediaEngineTest::TearDown();
    }
    // Starts what is asked for and pulls `seconds` from the mixer directly.
    std::vector<float> Offline(bool music, bool effect, double seconds) {
        SoundManager sounds;
        if (music) sounds.PlayMusic("data/sounds/music/theme.ogg");
        if (effect) sounds.PlaySound("data/sounds/effects/bell.ogg", false);
        return Pull(seconds);
    }
};

TEST_F(SoundManagerDiskAudioTest, MusicAndEffectTogetherAreTheSumOfBoth) {
    engine->System_SetStateInt(HGE_MUSVOLUME, 60);
    engine->System_SetStateInt(HGE_FXVOLUME, 70);
    const double seconds = 0.6;
    const std::vector<float> music = Offline(true, false, seconds);
    const std::vector<float> effect = Offline(false, true, seconds);

    const std::string raw = folder.Str() + "/out.raw";
    ::setenv("SDL_AUDIODRIVER", "disk", 1);
    ::setenv("SDL_DISKAUDIOFILE", raw.c_str(), 1);
    {
        SoundManager sounds;
        sounds.PlayMusic("data/sounds/music/theme.ogg");
        sounds.PlaySound("data/sounds/effects/bell.ogg", false);
        AudioDevice device(engine->Mixer());
        if (!device.Open()) GTEST_SKIP() << "SDL's disk audio driver is not available: " << SDL_GetError();
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        device.Close();
    }

    std::ifstream in(raw, std::ios::binary);
    std::vector<std::int16_t> written;
    std::int16_t sample;
    while (in.read(reinterpret_cast<char*>(&sample), sizeof sample)) written.push_back(sample);
    ASSERT_GE(written.size(), 4096u) << "the device wrote too little";
    // SDL writes whole buffers of silence (1024 frames each) until the device is started, more of them on a
    // loaded machine: line the output up with the offline mix after such a lead.
    int worst = INT_MAX;
    double energy = 0;
    std::size_t count = 0;
    for (std::size_t lead = 0; lead + 4096 <= written.size(); lead += 2048) {
        if (std::any_of(written.begin(), written.begin() + static_cast<std::ptrdiff_t>(lead), [](std::int16_t v) {
                return v != 0;
            }))
            break;
        const std::size_t n = std::min(written.size() - lead, music.size());
        int leadWorst = 0;
        double leadEnergy = 0;
        for (std::size_t i = 0; i < n; ++i) {
            const float sum = std::clamp(music[i] + effect[i], -1.0f, 1.0f);
            const int expected = static_cast<int>(std::lrint(sum * 32767.0f));
            leadWorst = std::max(leadWorst, std::abs(expected - written[lead + i]));
            leadEnergy += static_cast<double>(written[lead + i]) * written[lead + i];
        }
        if (leadWorst < worst) {
            worst = leadWorst;
            energy = leadEnergy;
            count = n;
        }
    }
    ASSERT_GT(count, 0u);
    EXPECT_LE(worst, 1);
    EXPECT_GT(energy / static_cast<double>(count), 1e5) << "the output is audible";
}

} // namespace

// The sound manager's output through the real audio device on SDL's disk driver, which writes the samples it
// is given to a file: music and an effect together come out as the sum of both.
#include "media/SoundManager.h"

#include "media/MediaTestEngine.h"
#include "platform/engine/AudioDevice.h"
#include "platform/engine/AudioMixer.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <thread>

namespace {

// SDL writes whole buffers of silence (1024 frames, 2048 samples each) until the device is started, more of them
// on a loaded machine.
constexpr std::size_t SILENT_BUFFER = 2048;
// The sound the test compares: 0.4 s of stereo samples.
constexpr std::size_t COMPARED = AudioMixer::RATE * 2 * 2 / 5;

// The 16-bit samples the disk driver has written to `path` so far.
std::vector<std::int16_t> ReadSamples(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<std::int16_t> written;
    std::int16_t sample;
    while (in.read(reinterpret_cast<char*>(&sample), sizeof sample)) written.push_back(sample);
    return written;
}

// True once `written` holds `wanted` samples after the whole buffers of silence that lead it.
bool HoldsSound(const std::vector<std::int16_t>& written, std::size_t wanted) {
    const auto first = std::find_if(written.begin(), written.end(), [](std::int16_t v) { return v != 0; });
    if (first == written.end()) return false;
    const std::size_t lead = static_cast<std::size_t>(first - written.begin()) / SILENT_BUFFER * SILENT_BUFFER;
    return written.size() >= lead + wanted;
}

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
        // The driver writes in real time: wait, with a generous bound for a loaded machine, until the file holds
        // 0.4 s of sound after its leading silence.
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!HoldsSound(ReadSamples(raw), COMPARED) && std::chrono::steady_clock::now() < limit)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        device.Close();
    }

    const std::vector<std::int16_t> written = ReadSamples(raw);
    ASSERT_TRUE(HoldsSound(written, COMPARED))
        << "the device wrote " << written.size() << " samples in 20 s";
    // Line the output up with the offline mix after a lead of silent buffers.
    int worst = INT_MAX;
    double energy = 0;
    std::size_t count = 0;
    for (std::size_t lead = 0; lead + 2 * SILENT_BUFFER <= written.size(); lead += SILENT_BUFFER) {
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

// The real engine's sound under a display: the device opens with the window, and on a machine whose sound driver
// does not work the game plays silently on SDL's dummy driver, in real time, without changing any SDL hint.
#include "platform/engine/SdlEngine.h"

#include "TestSounds.h"
#include "support/ScopedEnv.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>

namespace {

// Counts the calls of an SDL hint's callback (one when it is added, then one per change).
void CountHintCall(void* userdata, const char*, const char*, const char*) { ++*static_cast<int*>(userdata); }

} // namespace

TEST(SdlEngineSound, WithoutAWorkingDriverTheGamePlaysSilentlyAndSoundsStillEnd) {
    ScopedEnv driver("SDL_AUDIODRIVER", "no-such-driver");
    hgeSetFactory(&CreateSdlEngine);
    auto* engine = static_cast<SdlEngine*>(hgeCreate(ENGINE_VERSION));
    ASSERT_NE(engine, nullptr);
    engine->System_SetStateBool(HGE_WINDOWED, true);
    engine->System_SetStateBool(HGE_USESOUND, true);
    engine->System_SetStateString(HGE_TITLE, "sound fallback");
    int hintCalls = 0;
    SDL_AddHintCallback(SDL_HINT_AUDIODRIVER, &CountHintCall, &hintCalls);
    const bool started = engine->System_Initiate();
    SDL_DelHintCallback(SDL_HINT_AUDIODRIVER, &CountHintCall, &hintCalls);
    EXPECT_TRUE(started);
    EXPECT_EQ(hintCalls, 1) << "no SDL hint changes while the window and the sound start";
    const auto& log = engine->LogLines();
    EXPECT_NE(std::find(log.begin(), log.end(), "No sound device: playing silently"), log.end());

    // The silent device still pulls the mix in real time: a short effect ends after about its length.
    const auto wav = testsounds::SineWav(0.5, 441.0, 0.2);
    const HEFFECT effect = engine->Effect_Load(reinterpret_cast<const char*>(wav.data()),
                                               static_cast<std::uint32_t>(wav.size()));
    ASSERT_NE(effect, 0u);
    const auto start = std::chrono::steady_clock::now();
    const HCHANNEL channel = engine->Effect_PlayEx(effect);
    const auto limit = start + std::chrono::seconds(10);
    while (engine->Channel_IsPlaying(channel) && std::chrono::steady_clock::now() < limit)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_FALSE(engine->Channel_IsPlaying(channel));
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(150));
    engine->Effect_Free(effect);

    engine->System_Shutdown();
    EXPECT_FALSE(SDL_WasInit(SDL_INIT_AUDIO));
    engine->Release();
}

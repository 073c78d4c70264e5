// The real engine's sound on a machine whose ALSA has no output, with the sound library's messages dropped as the
// program's main drops them: standard error shows the game's own line about the silent play and none of the
// library's.
#include "platform/engine/SdlEngine.h"
#include "platform/os/SoundLibraryMessages.h"

#include "support/ScopedEnv.h"
#include "support/StderrCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

TEST(SdlEngineQuietSound, WithoutASoundCardOnlyTheGamesOwnLineShows) {
    ScopedEnv driver("SDL_AUDIODRIVER", "alsa");
    if (!os::QuietSoundLibraryMessages()) GTEST_SKIP() << "the sound library libasound.so.2 is not on this machine";
    hgeSetFactory(&CreateSdlEngine);
    auto* engine = static_cast<SdlEngine*>(hgeCreate(ENGINE_VERSION));
    ASSERT_NE(engine, nullptr);
    engine->System_SetStateBool(HGE_WINDOWED, true);
    engine->System_SetStateBool(HGE_USESOUND, true);
    engine->System_SetStateString(HGE_TITLE, "quiet sound");

    StderrCapture capture;
    ASSERT_TRUE(capture.Capturing());
    const bool started = engine->System_Initiate();
    const std::string text = capture.Text();
    const auto& log = engine->LogLines();
    const bool silent = std::find(log.begin(), log.end(), "No sound device: playing silently") != log.end();
    engine->System_Shutdown();
    engine->Release();

    ASSERT_TRUE(started);
    if (!silent) GTEST_SKIP() << "this machine's ALSA has a working output";
    EXPECT_NE(text.find("No sound device: playing silently"), std::string::npos) << text;
    EXPECT_EQ(text.find("ALSA lib"), std::string::npos) << text;
}

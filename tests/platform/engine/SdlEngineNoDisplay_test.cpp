// The real engine started where no display can be reached: it shows nothing, so it starts only when a driver that
// shows nothing was asked for, and otherwise says why it does not.
#include "platform/engine/SdlEngine.h"

#include "support/ScopedEnv.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>

TEST(SdlEngineNoDisplay, StartsUnseenOnlyWhenAskedAndOtherwiseSaysWhy) {
    TempDir runtime; // no Wayland socket in it
    const ScopedEnv noX("DISPLAY", nullptr), noWayland("WAYLAND_DISPLAY", nullptr),
        runtimeDir("XDG_RUNTIME_DIR", runtime.Str().c_str());
    const struct {
        const char* driver;
        bool starts;
    } cases[] = {{nullptr, false}, {"", false}, {"offscreen", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.driver ? c.driver : "(unset)");
        const ScopedEnv driver("SDL_VIDEODRIVER", c.driver);
        hgeSetFactory(&CreateSdlEngine);
        auto* engine = static_cast<SdlEngine*>(hgeCreate(ENGINE_VERSION));
        ASSERT_NE(engine, nullptr);
        engine->System_SetStateBool(HGE_WINDOWED, true);
        engine->System_SetStateBool(HGE_USESOUND, false);
        EXPECT_EQ(engine->System_Initiate(), c.starts);
        const auto& lines = engine->LogLines();
        const bool said = std::any_of(lines.begin(), lines.end(), [](const std::string& line) {
            return line.find("No display to show the window on (DISPLAY is not set)") != std::string::npos &&
                   line.find("SDL_VIDEODRIVER=offscreen") != std::string::npos;
        });
        EXPECT_EQ(said, !c.starts);
        engine->System_Shutdown();
        engine->Release();
    }
}

// A display that is named but cannot be reached is tried a few times (a server may refuse a connection for a
// moment), then refused with a line that names it rather than one saying that no display is set.
TEST(SdlEngineNoDisplay, ANamedDisplayThatCannotBeReachedIsNamedAndTriedOnlyBriefly) {
    TempDir runtime;
    const ScopedEnv noX("DISPLAY", ":987"), noWayland("WAYLAND_DISPLAY", nullptr),
        runtimeDir("XDG_RUNTIME_DIR", runtime.Str().c_str()), driver("SDL_VIDEODRIVER", nullptr);
    hgeSetFactory(&CreateSdlEngine);
    auto* engine = static_cast<SdlEngine*>(hgeCreate(ENGINE_VERSION));
    ASSERT_NE(engine, nullptr);
    engine->System_SetStateBool(HGE_WINDOWED, true);
    engine->System_SetStateBool(HGE_USESOUND, false);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(engine->System_Initiate());
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
    const auto& lines = engine->LogLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("Can't reach the display to show the window on (DISPLAY=:987"), std::string::npos)
        << lines[0];
    EXPECT_NE(lines[0].find("SDL_VIDEODRIVER=offscreen"), std::string::npos) << lines[0];
    engine->System_Shutdown();
    engine->Release();
}

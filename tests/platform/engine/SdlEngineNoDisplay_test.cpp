// The real engine started where no display can be reached: it shows nothing, so it starts only when a driver that
// shows nothing was asked for, and otherwise says why it does not.
#include "platform/engine/SdlEngine.h"

#include "support/ScopedEnv.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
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

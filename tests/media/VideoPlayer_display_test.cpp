// A video played by the real engine: each shown frame is uploaded from the locked texture and drawn scaled
// into a render target in its colour.
#include "media/VideoPlayer.h"
#include "support/DisplayEngineTest.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr int W = 80, H = 48;

class VideoPlayerDisplayTest : public DisplayEngineTest {
protected:
    void SetUp() override { StartEngine("video test"); }
};

TEST_F(VideoPlayerDisplayTest, FramesAppearInTheirColoursAtTheWantedSize) {
    {
        const std::string clip =
            std::filesystem::weakly_canonical(std::filesystem::path(TOOLS_BINARY_DIR) / ".." / "fixtures" / "media" /
                                              "four_colours.ogv")
                .string();
        VideoPlayer player;
        ASSERT_TRUE(player.Open(clip, Vector2(W, H))); // a 40 x 24 picture shown twice as large
        const HTARGET target = engine->Target_Create(W, H, false);
        ASSERT_NE(target, 0u);

        // Play clock and the colour due then (the clip shows red, green, blue, white for 0.1 s each).
        const struct {
            float dt;
            std::uint32_t rgb;
        } steps[] = {{0.05f, 0xFF0000}, {0.1f, 0x00FF00}, {0.1f, 0x0000FF}, {0.1f, 0xFFFFFF}};
        for (const auto& step : steps) {
            SCOPED_TRACE(step.rgb);
            ASSERT_TRUE(player.Update(step.dt));
            ASSERT_TRUE(engine->Gfx_BeginScene(target));
            engine->Gfx_Clear(0xFF000000);
            player.Render(Vector2(W / 2.0f, H / 2.0f));
            engine->Gfx_EndScene();

            int pitch = 0;
            const std::vector<std::uint32_t> pixels = ReadBack(target, &pitch);
            ASSERT_FALSE(pixels.empty());
            // The picture covers the whole target: probe the corners and the centre.
            for (const auto& [x, y] : {std::pair{1, 1}, std::pair{W - 2, 1}, std::pair{W / 2, H / 2},
                                       std::pair{1, H - 2}, std::pair{W - 2, H - 2}}) {
                const std::uint32_t p = pixels[y * pitch + x];
                for (int shift : {0, 8, 16})
                    EXPECT_NEAR(static_cast<int>((p >> shift) & 0xFF), static_cast<int>((step.rgb >> shift) & 0xFF), 4)
                        << "at " << x << "," << y;
            }
        }
        engine->Target_Free(target);
    }
}

} // namespace

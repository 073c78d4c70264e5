// The EyeSpy-complete window composed by the real engine: the faded-in snapshot holds the background, the
// button and the item picture where the layout puts them.
#include "gui/Button.h"
#include "gui/EyeSpyCompleteWnd.h"

#include "media/ResourceManager.h"
#include "support/DisplayEngineTest.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Read-back pixels are compared as whole 32-bit words, so each colour carries full alpha in its
// top byte.
constexpr std::uint32_t RED = 0xFFFF0000;  // normal.png, 40 x 20
constexpr std::uint32_t BLUE = 0xFF0000FF; // knob.png, 10 x 16
constexpr std::uint32_t BLACK = 0xFF000000;

class EyeSpyCompleteWndDisplayTest : public DisplayEngineTest {
protected:
    // A real engine is started, so Render draws into real render targets whose pixels can be read
    // back.
    void SetUp() override { StartEngine("eyespy window test"); }
};

TEST_F(EyeSpyCompleteWndDisplayTest, TheSnapshotShowsTheWindowAsComposed) {
    ResourceManager resources("gui/fixtures/widgets.res");
    auto button = std::make_unique<gui::Button>("normal", "hover", Vector2(300, 500), Vector2(40, 20), false);
    // Background and item share (512, 370); the checked pixels rely on 512 lying inside the
    // 10-wide item and 525 lying beyond it but still inside the 40-wide background.
    gui::EyeSpyCompleteWnd window(std::move(button), Vector2(512, 370), Vector2(512, 370), Vector2(512, 250),
                                  Vector2(380, 60), "normal", 0.5f, 1.0f, 26.0f, ColorRGB(1, 1, 1, 1));
    window.Load(&resources, &resources, nullptr, nullptr);
    window.SetItem("knob", "Next", {}, {});
    window.Show();
    const Vector2 away(0, 0);
    // The cursor at (0, 0) stays off the button, so the button keeps its red normal picture rather
    // than hover.
    window.Update(away, 0.5f); // fully faded in, still showing the snapshot
    ASSERT_EQ(window.GetState(), 1);

    // An off-screen 1024 x 768 target is drawn into so its pixels can be read; 0 means it could
    // not be made.
    const HTARGET target = engine->Target_Create(1024, 768, false);
    ASSERT_NE(target, 0u);
    ASSERT_TRUE(engine->Gfx_BeginScene(target));
    engine->Gfx_Clear(BLACK);
    window.Render();
    engine->Gfx_EndScene();
    int width = 0;
    const std::vector<std::uint32_t> pixels = ReadBack(target, &width);
    engine->Target_Free(target);
    ASSERT_EQ(width, 1024);
    // Pixels are stored row by row, so (512, 370) is entry 370 x 1024 + 512 = 379392.
    const auto at = [&](int x, int y) {
        return pixels.at(static_cast<std::size_t>(y) * 1024u + static_cast<std::size_t>(x));
    };
    EXPECT_EQ(at(512, 370), BLUE) << "the item over the background";
    EXPECT_EQ(at(525, 370), RED) << "the background around the item";
    EXPECT_EQ(at(300, 500), RED) << "the button";
    // (100, 100) lies outside every picture, so it keeps the clear colour.
    EXPECT_EQ(at(100, 100), BLACK) << "nothing else";
}

} // namespace

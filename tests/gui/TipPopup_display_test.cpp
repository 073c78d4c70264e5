// The help pop-up composed and drawn by the real engine: its picture goes through the render target and comes
// out centred on the pop-up's place, also after the target was composed again.
#include "gui/TipPopup.h"

#include "media/ResourceManager.h"
#include "support/DisplayEngineTest.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr std::uint32_t RED = 0xFFFF0000; // normal.png, 40 x 20, the pop-up picture of the fixture
constexpr std::uint32_t BLACK = 0xFF000000;

class TipPopupDisplayTest : public DisplayEngineTest {
protected:
    void SetUp() override { StartEngine("tip test"); }

    std::vector<std::uint32_t> DrawToTarget(TipPopup& tip) {
        const HTARGET target = engine->Target_Create(1024, 128, false);
        EXPECT_NE(target, 0u);
        EXPECT_TRUE(engine->Gfx_BeginScene(target));
        engine->Gfx_Clear(BLACK);
        tip.Render();
        engine->Gfx_EndScene();
        std::vector<std::uint32_t> pixels = ReadBack(target, &width);
        engine->Target_Free(target);
        return pixels;
    }
    std::uint32_t At(const std::vector<std::uint32_t>& pixels, int x, int y) const {
        return pixels.at(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x));
    }
    int width = 0;
};

TEST_F(TipPopupDisplayTest, ComposedPictureIsDrawnCentredOnThePopupsPlace) {
    ResourceManager resources("gui/fixtures/tips.res");
    TipPopup tip(L"AB", &resources, nullptr);
    for (int i = 0; i < 3; ++i) tip.Update(0.125f);
    ASSERT_EQ(tip.GetState(), TipPopup::SHOWN);

    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        const auto pixels = DrawToTarget(tip);
        ASSERT_FALSE(pixels.empty());
        // The 40 x 20 picture centred on (555, 60).
        EXPECT_EQ(At(pixels, 555, 60), RED);
        EXPECT_EQ(At(pixels, 537, 52), RED);
        EXPECT_EQ(At(pixels, 572, 68), RED);
        EXPECT_EQ(At(pixels, 532, 60), BLACK);
        EXPECT_EQ(At(pixels, 578, 60), BLACK);
        EXPECT_EQ(At(pixels, 555, 47), BLACK);
        tip.RedrawText();
    }
}

} // namespace

// Widgets drawn by the real engine: a slider's fill and knob, a pressed pulsing button and a ticked check box,
// read back from a render target and probed.
#include "gui/Button.h"
#include "gui/CheckBox.h"
#include "gui/Slider.h"

#include "media/ResourceManager.h"
#include "support/DisplayEngineTest.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr std::uint32_t RED = 0xFFFF0000;   // normal.png, 40 x 20
constexpr std::uint32_t GREEN = 0xFF00FF00; // hover.png, 44 x 24
constexpr std::uint32_t BLUE = 0xFF0000FF;  // knob.png, 10 x 16
constexpr std::uint32_t BLACK = 0xFF000000;

class WidgetsDisplayTest : public DisplayEngineTest {
protected:
    void SetUp() override { StartEngine("widget test"); }

    template <typename Draw>
    std::vector<std::uint32_t> DrawToTarget(Draw&& draw) {
        const HTARGET target = engine->Target_Create(512, 256, false);
        EXPECT_NE(target, 0u);
        EXPECT_TRUE(engine->Gfx_BeginScene(target));
        engine->Gfx_Clear(BLACK);
        draw();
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

TEST_F(WidgetsDisplayTest, SliderButtonAndCheckBoxDrawWhereTheirStateSays) {
    ResourceManager resources("gui/fixtures/widgets.res");
    // Track (100, 95) - (300, 105) at value 25: red fill to x 150, blue knob centred on (150, 105).
    gui::Slider slider("normal", "knob", Vector2(200, 100), Vector2(200, 10));
    slider.Load(&resources, nullptr, nullptr);
    slider.SetValue(25);
    // A pressed pulsing button at (100, 200): its green hover picture at 0.9 scale, 39.6 x 21.6.
    gui::Button button("normal", "hover", Vector2(100, 200), Vector2(40, 20), true);
    button.Load(&resources, nullptr, nullptr);
    const Vector2 over(100, 200);
    button.Update(&over, 0.1f);
    button.OnMouseDown(&over);
    // A ticked box at (400, 200): red box, blue tick over its middle.
    gui::CheckBox box("normal", "knob", Vector2(400, 200));
    box.Load(&resources, nullptr, nullptr);
    box.SetChecked(true);

    const auto pixels = DrawToTarget([&] {
        slider.Render();
        button.Render();
        box.Render();
    });
    ASSERT_FALSE(pixels.empty());

    EXPECT_EQ(At(pixels, 110, 98), RED) << "fill";
    EXPECT_EQ(At(pixels, 170, 98), BLACK) << "no fill past the knob";
    EXPECT_EQ(At(pixels, 150, 110), BLUE) << "knob on the track's bottom";
    EXPECT_EQ(At(pixels, 150, 90), BLACK);

    EXPECT_EQ(At(pixels, 100, 200), GREEN);
    EXPECT_EQ(At(pixels, 81, 200), GREEN);
    EXPECT_EQ(At(pixels, 79, 200), BLACK) << "the 44-wide hover picture is shrunk by the press";

    EXPECT_EQ(At(pixels, 400, 200), BLUE);
    EXPECT_EQ(At(pixels, 385, 200), RED);
}

} // namespace

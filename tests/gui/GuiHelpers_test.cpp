// The small shared helpers of the GUI code: colour unpacking, centred rectangles, normalising and the widget
// base's defaults.
#include "common/ValueTypes.h"
#include "gui/Picture.h"
#include "support/EngineFixture.h"

namespace {

// The packed value is read as ARGB bytes: 0x80 gives alpha 128/255, 0xFF red 1, 0x40 green 64/255,
// 0x00 blue 0; each loop value must come back bit for bit.
TEST(GuiHelpersTest, SetHWColorUnpacksEachByteAndRoundTrips) {
    ColorRGB color;
    color.SetHWColor(0x80FF4000);
    EXPECT_FLOAT_EQ(color.a, 128.0f / 255.0f);
    EXPECT_FLOAT_EQ(color.r, 1.0f);
    EXPECT_FLOAT_EQ(color.g, 64.0f / 255.0f);
    EXPECT_FLOAT_EQ(color.b, 0.0f);
    for (std::uint32_t argb : {0x00000000u, 0xFFFFFFFFu, 0x12345678u, 0x00FFFFFFu}) {
        color.SetHWColor(argb);
        EXPECT_EQ(color.GetHWColor(), argb) << std::hex << argb;
    }
}

TEST(GuiHelpersTest, CentredRectangleAndNormalisedVectors) {
    // The rectangle is centred on (10, 20) with width 4 and height 6, so x spans 10 ± 2 = 8..12
    // and y spans 20 ± 3 = 17..23.
    const Rect rect(Vector2(10, 20), 4, 6);
    EXPECT_FALSE(rect.clean);
    EXPECT_FLOAT_EQ(rect.x1, 8);
    EXPECT_FLOAT_EQ(rect.y1, 17);
    EXPECT_FLOAT_EQ(rect.x2, 12);
    EXPECT_FLOAT_EQ(rect.y2, 23);

    // A 3-4-5 vector normalises to exactly (0.6, 0.8).
    Vector2 v(3, 4);
    v.Normalize();
    EXPECT_FLOAT_EQ(v.x, 0.6f);
    EXPECT_FLOAT_EQ(v.y, 0.8f);
    Vector2 zero;
    zero.Normalize();
    EXPECT_EQ(zero, Vector2(0, 0)) << "the zero vector stays zero rather than becoming NaN";
}

class WidgetBaseTest : public RecordingEngineTest {};

// A fresh widget has id -1, state 0, no hover or press, no owned sprites and is visible; `Hide`
// clears only `visible`, and the centre stays where it was constructed.
TEST_F(WidgetBaseTest, StartsWithItsDocumentedDefaults) {
    gui::Picture picture("p", Vector2(7, 8));
    EXPECT_EQ(picture.GetId(), -1);
    EXPECT_EQ(picture.GetState(), 0);
    EXPECT_FALSE(picture.hover);
    EXPECT_FALSE(picture.pressed);
    EXPECT_FALSE(picture.ownsSprites);
    EXPECT_TRUE(picture.visible);
    EXPECT_TRUE(picture.enterSound.empty());
    picture.SetId(4);
    picture.Hide();
    Vector2 centre;
    picture.GetPosition(&centre);
    EXPECT_EQ(centre, Vector2(7, 8));
    EXPECT_EQ(picture.GetId(), 4);
    EXPECT_FALSE(picture.visible);
}

} // namespace

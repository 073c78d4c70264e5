#include "media/TextFit.h"

#include "media/Font.h"
#include "support/EngineFixture.h"

#include <cmath>
#include <limits>
#include <string>

namespace {

// Made by the font maker at build time from DejaVu Sans at 20 pixels.
constexpr const char* FONT = TOOLS_BINARY_DIR "/fontmaker/test/DejaVuSans20.font";
constexpr const wchar_t* TEXT = L"The lighthouse keeper left a lamp burning in the window of the old tower";
constexpr float NaN = std::numeric_limits<float>::quiet_NaN();
constexpr float INF = std::numeric_limits<float>::infinity();

class TextFitTest : public RecordingEngineTest {
protected:
    void SetUp() override {
        RecordingEngineTest::SetUp();
        font = std::make_unique<Font>(FONT);
        ASSERT_TRUE(font->IsLoaded());
    }
    void TearDown() override {
        font.reset();
        RecordingEngineTest::TearDown();
    }
    bool Fits(float scale, float width, float height) {
        font->SetScale(scale);
        const bool fits = font->GetWrappedHeight(TEXT, width) <= height;
        font->SetScale(1.0f);
        return fits;
    }
    // The fit as the step-by-step shrinking does it: one step at a time from the start.
    float Stepwise(float start, float width, float height) {
        float scale = start;
        while (scale - TEXT_SCALE_STEP >= MIN_TEXT_SCALE && !Fits(scale, width, height)) scale -= TEXT_SCALE_STEP;
        return scale;
    }
    std::unique_ptr<Font> font;
};

// Ordinary sizes give what shrinking one step at a time gives, and the font keeps its scale.
TEST_F(TextFitTest, OrdinarySizesFitAsShrinkingStepByStepDoes) {
    const struct {
        float start, width, height;
    } cases[] = {
        {26.0f / 32.0f, 380, 60}, {1.0f, 900, 110}, {30.0f / 32.0f, 200, 60}, {1.0f, 120, 40},
        {2.5f, 400, 30},          {0.5f, 1000, 200}, {1.0f, 50, 5},         {0.015f, 10, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << " in " << c.width << " x " << c.height);
        font->SetScale(0.75f);
        const float fitted = FitTextScale(font.get(), TEXT, c.width, c.height, c.start);
        EXPECT_FLOAT_EQ(font->GetScale(), 0.75f);
        EXPECT_NEAR(fitted, Stepwise(c.start, c.width, c.height), 1e-4f);
    }
    EXPECT_TRUE(engine->LogLines().empty());
}

// Sizes that are not numbers or are beyond any screen are bounded, with a log line, and the fit ends quickly at
// the largest scale that fits (or at the smallest step when nothing does).
TEST_F(TextFitTest, AbsurdStartsAreBoundedAndTheFitEnds) {
    const struct {
        float start, bounded;
        bool logged;
    } cases[] = {
        {1e9f, MAX_TEXT_SCALE, true}, {1e5f, MAX_TEXT_SCALE, true}, {INF, MAX_TEXT_SCALE, true},
        {NaN, 1.0f, true},            {-INF, MIN_TEXT_SCALE, true}, {-5.0f, MIN_TEXT_SCALE, true},
        {0.0f, MIN_TEXT_SCALE, true}, {64.0f, 64.0f, false},        {0.8125f, 0.8125f, false},
    };
    const float width = 400, height = 60;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "start " << c.start);
        const std::size_t lines = engine->LogLines().size();
        EXPECT_FLOAT_EQ(BoundTextScale(c.start, "ItemWindow"), c.bounded);
        ASSERT_EQ(engine->LogLines().size(), lines + (c.logged ? 1 : 0));
        if (c.logged) {
            EXPECT_EQ(engine->LogLines().back().rfind("ItemWindow: text scale ", 0), 0u);
        }

        const float fitted = FitTextScale(font.get(), TEXT, width, height, c.start);
        EXPECT_LE(fitted, c.bounded);
        EXPECT_GE(fitted, MIN_TEXT_SCALE);
        EXPECT_TRUE(Fits(fitted, width, height) || fitted < MIN_TEXT_SCALE + 1e-5f);
        if (fitted + TEXT_SCALE_STEP <= c.bounded) {
            EXPECT_FALSE(Fits(fitted + TEXT_SCALE_STEP, width, height)) << "one step larger does not fit";
        }
    }
    EXPECT_FLOAT_EQ(FitTextScale(nullptr, TEXT, width, height, 1e9f), MAX_TEXT_SCALE);
    EXPECT_NEAR(FitTextScale(font.get(), TEXT, width, 0.0f, 1.0f), MIN_TEXT_SCALE, 1e-5f) << "nothing fits";
}

} // namespace

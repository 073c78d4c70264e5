// The in-game panel drawn by the real engine: both looks and the cross-fade between them, and a hint spark on
// its bent flight, read back from a render target and probed.
#include "gui/GamePlayMenu.h"

#include "gui/Button.h"
#include "gui/DiaryButton.h"
#include "gui/HintButton.h"
#include "gui/HintProc.h"
#include "gui/HintSpark.h"
#include "gui/MenuDekor.h"
#include "media/ResourceManager.h"
#include "support/DisplayEngineTest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

constexpr std::uint32_t BLACK = 0xFF000000;
const Vector2 DEKOR(100, 700), POT(500, 720), SPARK_TARGET(800, 300);

int Red(std::uint32_t pixel) { return static_cast<int>((pixel >> 16) & 0xFF); }
int Green(std::uint32_t pixel) { return static_cast<int>((pixel >> 8) & 0xFF); }
int Blue(std::uint32_t pixel) { return static_cast<int>(pixel & 0xFF); }

gui::HintButtonDesc HintDesc() {
    gui::HintButtonDesc d;
    // Labels, pots (red age 0, green age 1), lid, line, spark (blue), arc.
    d.textures = {"label0", "label0p", "label1", "label1p", "pot0", "pot1", "lid", "line", "bigSpark", "arc"};
    d.potPos = d.lockPos = POT;
    d.topPos = Vector2(500, 690);
    d.linePos = Vector2(500, 745);
    d.textPos = Vector2(500, 758);
    d.glowPos = Vector2(500, 640);
    d.topAllTime = 0.0f;
    d.topWaitTime = 2.0f;
    d.size = Vector2(60, 40);
    d.lis = {0, 0, 0, 0, 0, 0};
    d.casualTime = d.expertTime = d.casualTimeIS = d.expertTimeIS = 10.0f;
    return d;
}

class GamePlayMenuDisplayTest : public DisplayEngineTest {
protected:
    void SetUp() override {
        StartEngine("panel test");
        resources = std::make_unique<ResourceManager>("gui/fixtures/panel.res");
        auto hint = std::make_unique<gui::HintButton>(HintDesc());
        hintButton = hint.get();
        panel = std::make_unique<gui::GamePlayMenu>(
            std::make_unique<gui::MenuDekor>("dekor", "dekorBroken", DEKOR),
            std::make_unique<gui::MenuDekor>("dekor", "dekorBroken", Vector2(900, 700)),
            std::make_unique<gui::Button>("normal", "hover", Vector2(300, 720), Vector2(40, 20), false),
            std::make_unique<gui::Button>("normal", "hover", Vector2(700, 720), Vector2(40, 20), false),
            std::make_unique<gui::DiaryButton>("book", Vector2(400, 720), Vector2(40, 40), Vector2(400, 720), "light",
                                               3, Vector2(400, 720)),
            std::make_unique<gui::Button>("normal", "hover", Vector2(600, 720), Vector2(40, 20), false),
            std::move(hint), "", "");
        panel->Load(resources.get(), nullptr, nullptr, nullptr, nullptr);
    }
    void TearDown() override {
        panel.reset();
        resources.reset();
        DisplayEngineTest::TearDown();
    }
    // The panel of an ordinary scene drawn on black into a screen-sized target.
    std::vector<std::uint32_t> DrawPanel() {
        const HTARGET target = engine->Target_Create(1024, 768, false);
        EXPECT_NE(target, 0u);
        EXPECT_TRUE(engine->Gfx_BeginScene(target));
        engine->Gfx_Clear(BLACK);
        panel->Render(0);
        engine->Gfx_EndScene();
        std::vector<std::uint32_t> pixels = ReadBack(target, &width);
        engine->Target_Free(target);
        return pixels;
    }
    std::uint32_t At(const std::vector<std::uint32_t>& pixels, const Vector2& p) const {
        const auto x = static_cast<std::size_t>(p.x), y = static_cast<std::size_t>(p.y);
        return pixels.at(y * static_cast<std::size_t>(width) + x);
    }

    std::unique_ptr<ResourceManager> resources;
    std::unique_ptr<gui::GamePlayMenu> panel;
    gui::HintButton* hintButton = nullptr;
    int width = 0;
};

} // namespace

// Age 0 shows the normal decoration and pot (red pictures), age 1 the broken ones (green); halfway through the
// look change the old look's snapshot lies half faded over the new one.
TEST_F(GamePlayMenuDisplayTest, BothLooksAndTheCrossFadeBetweenThem) {
    const Vector2 pot = POT + Vector2(10, 0);
    auto pixels = DrawPanel();
    ASSERT_FALSE(pixels.empty());
    EXPECT_EQ(At(pixels, DEKOR), 0xFFFF0000u);
    EXPECT_EQ(At(pixels, pot), 0xFFFF0000u);

    panel->SetAge(1);
    pixels = DrawPanel();
    EXPECT_EQ(At(pixels, DEKOR), 0xFF00FF00u);
    EXPECT_EQ(At(pixels, pot), 0xFF00FF00u);

    panel->SetAge(0);
    panel->ChangeAge(1, 1.0f, 0);
    panel->Update(Vector2(0, 0), 0.5f, 0);
    panel->Update(Vector2(0, 0), 0.0f, 0);
    pixels = DrawPanel();
    for (const Vector2& p : {DEKOR, pot}) {
        EXPECT_NEAR(Red(At(pixels, p)), 128, 8) << p.x;
        EXPECT_NEAR(Green(At(pixels, p)), 128, 8) << p.x;
    }
}

// The launched spark leaves the pot, rises and flies on a bent path towards the hint target; it is drawn where
// it stands.
TEST_F(GamePlayMenuDisplayTest, HintSparkFliesABentPathToTheTarget) {
    gui::HintProc proc("", "", 1.0f / 300.0f, 0.5f);
    panel->SetHintProc(&proc);
    proc.SetHintPoints({SPARK_TARGET});
    panel->ResetHint(Vector2(), Vector2(), true);
    panel->Update(Vector2(0, 0), 0.0f, 0);
    panel->Update(Vector2(0, 0), 0.0f, 0);
    const gui::HintSpark* spark = hintButton->GetSpark(6);
    ASSERT_NE(spark, nullptr) << "the opened lid launches a spark";
    // Rise 0.2 s, then half the flight (from (500, 580) to the target: 500 px at 1/300 s per px).
    for (int i = 0; i < 4; ++i) panel->Update(Vector2(0, 0), 0.1f, 0);
    const float flight = (SPARK_TARGET - Vector2(500, 580)).Length() / 300.0f;
    for (float t = 0.0f; t < flight * 0.5f - 1e-4f; t += 0.05f) panel->Update(Vector2(0, 0), 0.05f, 0);
    ASSERT_EQ(spark->GetState(), gui::HintSpark::FLIGHT);
    const Vector2 at = spark->GetPosition();
    const Vector2 straight = (Vector2(500, 580) + SPARK_TARGET) * 0.5f;
    EXPECT_GT((at - straight).Length(), 30.0f) << "the path bends away from the straight line";
    EXPECT_LT((at - straight).Length(), 70.0f);

    const auto pixels = DrawPanel();
    // In flight the spark's blue pulses with the engine clock between 0.22 and 0.98 of full.
    EXPECT_GT(Blue(At(pixels, at)), 40) << "the spark is drawn where it flies";
    EXPECT_EQ(At(pixels, straight), BLACK);
}

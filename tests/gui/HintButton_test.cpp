#include "gui/HintButton.h"

#include "gui/HintChargeArc.h"
#include "gui/HintProc.h"
#include "gui/HintSpark.h"
#include "gui/HintTimer.h"
#include "luaVM/LuaVM.h"
#include "media/Sprite.h"
#include "tests/gui/WidgetTestSupport.h"

#include <algorithm>
#include <numbers>
#include <lua.hpp>

namespace {

const Vector2 INSIDE(200, 300); // the pot; the hit rectangle is (170, 270) - (230, 330)
const Vector2 OUTSIDE(600, 600);
constexpr float CASUAL = 10.0f, EXPERT = 20.0f, CASUAL_IS = 5.0f, EXPERT_IS = 8.0f;

gui::HintButtonDesc Desc(float topAllTime = 0.4f, float topWaitTime = 0.2f) {
    gui::HintButtonDesc d;
    d.textures = {"label0", "label0p", "label1", "label1p", "pot0", "pot1", "lid", "line", "spark", "arc"};
    d.lockPos = Vector2(200, 300);
    d.linePos = Vector2(200, 320);
    d.topPos = Vector2(200, 280);
    d.textPos = Vector2(200, 340);
    d.glowPos = Vector2(200, 260);
    d.potPos = Vector2(200, 300);
    d.topAllTime = topAllTime;
    d.topWaitTime = topWaitTime;
    d.size = Vector2(60, 60);
    d.lis = {3, 4, 0.5f, 0.7f, 0, 0.25f};
    d.casualTime = CASUAL;
    d.expertTime = EXPERT;
    d.casualTimeIS = CASUAL_IS;
    d.expertTimeIS = EXPERT_IS;
    return d;
}

class HintButtonTest : public WidgetTest {
protected:
    std::unique_ptr<gui::HintButton> Make(const gui::HintButtonDesc& desc = Desc()) {
        if (!panelResources) panelResources = std::make_unique<ResourceManager>("gui/fixtures/panel.res");
        auto button = std::make_unique<gui::HintButton>(desc);
        button->Load(panelResources.get(), nullptr, nullptr);
        return button;
    }
    void TearDown() override {
        panelResources.reset();
        WidgetTest::TearDown();
    }
    // A press and a release over the button with a frame before each; true when it reported a click.
    static bool Click(gui::HintButton& button) {
        button.Update(&INSIDE, 0.0f);
        button.OnMouseDown(&INSIDE);
        button.Update(&INSIDE, 0.0f);
        return button.OnMouseUp(&INSIDE);
    }
    int Heard(const std::string& sound) const { return listener.Count("PlayEffectSound", sound); }

    std::unique_ptr<ResourceManager> panelResources;
};

} // namespace

// The recharge time follows the game type (1 casual, 2 expert, others leave the times) and the scene kind (1 the
// EyeSpy time, others the ordinary one). Before its end a click does nothing; at the end "tipOn.ogg" plays once
// and a click is reported with the hint sound on its release.
TEST_F(HintButtonTest, RechargeTimeByGameTypeAndSceneKind) {
    const struct {
        int gameType, kind;
        float seconds;
    } cases[] = {
        {1, 0, CASUAL}, {1, 1, CASUAL_IS}, {1, 2, CASUAL}, {2, 0, EXPERT},
        {2, 1, EXPERT_IS}, {2, 4, EXPERT}, {7, 0, CASUAL}, {0, 1, CASUAL_IS},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("game type " + std::to_string(c.gameType) + ", kind " + std::to_string(c.kind));
        auto button = Make();
        button->SetGameType(c.gameType);
        button->SetSceneKind(c.kind, true);
        listener.heard.clear();
        button->Update(&OUTSIDE, c.seconds - 0.05f);
        EXPECT_FALSE(button->IsReady());
        EXPECT_FALSE(Click(*button));
        EXPECT_FALSE(button->WasClicked());
        EXPECT_TRUE(Sounds().empty());
        button->Update(&OUTSIDE, 0.1f);
        button->Update(&OUTSIDE, 0.1f);
        EXPECT_TRUE(button->IsReady());
        EXPECT_EQ(Sounds(), std::vector<std::string>{"tipOn.ogg"});
        EXPECT_TRUE(Click(*button));
        EXPECT_EQ(Heard("HintSkipClick.ogg"), 1);
    }
}

TEST_F(HintButtonTest, WithoutAGameTypeTheHintIsReadyAndSkipWaitLeavesOneSecond) {
    auto button = Make();
    EXPECT_TRUE(button->IsReady());
    EXPECT_TRUE(Click(*button));
    button->SetGameType(2);
    button->SkipWait();
    button->Update(&OUTSIDE, 0.9f);
    EXPECT_FALSE(button->IsReady());
    button->Update(&OUTSIDE, 0.2f);
    button->Update(&OUTSIDE, 0.0f);
    EXPECT_TRUE(button->IsReady());
}

// The lid rises over half of topAllTime; its clock runs on into the opening, which thus starts at 65 degrees and
// takes the other half; it waits, closes over the whole time, and the sinking, whose clock is already past its
// half time, drops it back at once. The recharge stands still meanwhile and restarts when the lid is back.
TEST_F(HintButtonTest, LidRunsItsFiveStatesWithTheRechargeFrozen) {
    auto button = Make(Desc(0.5f, 0.25f));
    button->SetGameType(1);
    button->Update(&OUTSIDE, 3.0f);
    const float elapsed = button->GetTimer()->GetArc()->GetElapsed();
    const Sprite* lid = panelResources->GetSprite("lid");
    ASSERT_NE(lid, nullptr);
    const float down = 280.0f, up = down - lid->GetHeight() * 0.5f;
    button->StartLid();
    const struct {
        float dt;
        int state;
        float degrees, y;
    } steps[] = {
        {0.125f, 1, 0, down}, {0.125f, 1, 0, (down + up) / 2}, {0.0f, 2, 0, up}, // rise over 0.25 s
        {0.125f, 2, 65, up},  {0.125f, 2, 97.5f, up},          {0.0f, 3, 130, up}, // open from 65 degrees
        {0.25f, 3, 130, up},  {0.0f, 4, 130, up},                                  // wait 0.25 s
        {0.25f, 4, 130, up},  {0.25f, 4, 65, up},              {0.0f, 5, 0, up},   // close over 0.5 s
        {0.0f, 0, 0, down},                                                        // sink at once
    };
    int step = 0;
    for (const auto& s : steps) {
        SCOPED_TRACE(testing::Message() << "step " << step++);
        EXPECT_FLOAT_EQ(button->GetTimer()->GetArc()->GetElapsed(), elapsed);
        button->Update(&INSIDE, s.dt);
        EXPECT_EQ(button->GetLidState(), s.state);
        EXPECT_NEAR(button->GetLidAngle() * 180.0f / std::numbers::pi_v<float>, s.degrees, 1e-3f);
        EXPECT_FLOAT_EQ(button->GetTopPos().y, s.y);
        EXPECT_FALSE(button->hover) << "the button is not served while the lid moves";
    }
    EXPECT_FLOAT_EQ(button->GetTimer()->GetArc()->GetElapsed(), 0.0f) << "the recharge restarts";
    EXPECT_FALSE(button->IsReady());
}

TEST_F(HintButtonTest, ZeroLidTimesCloseOnTheFrameAfterOpeningWithoutNaN) {
    auto button = Make(Desc(0.0f, 0.0f));
    button->StartLid();
    std::vector<int> states;
    for (int i = 0; i < 6; ++i) {
        button->Update(&OUTSIDE, 0.1f);
        states.push_back(button->GetLidState());
        EXPECT_FALSE(std::isnan(button->GetTopPos().y) || std::isnan(button->GetLidAngle()));
    }
    EXPECT_EQ(states, (std::vector<int>{2, 3, 4, 5, 0, 0}));
}

// An opening lid launches a spark to the path's first point; there the first burst plays and, with one point,
// no effect travels and the path effect goes idle after its wait.
TEST_F(HintButtonTest, OpenLidSendsASparkToTheFirstPointOfThePath) {
    // 100 pixels at 0.001 s per pixel, and a flight of no time that arrives at once.
    for (float speedCoof : {0.001f, 0.0f}) {
        SCOPED_TRACE(speedCoof);
        listener.heard.clear();
        gui::HintProc proc("", "", speedCoof, 0.3f);
        auto button = Make(Desc(0.0f, 1.0f));
        button->SetHintProc(&proc);
        proc.SetHintPoints({Vector2(300, 260)});
        button->StartLid();
        button->Update(&OUTSIDE, 0.0f);
        button->Update(&OUTSIDE, 0.0f);
        ASSERT_EQ(button->GetSparkCount(), 7u);
        EXPECT_EQ(Heard("hintStart1.ogg"), 1);
        for (int i = 0; i < 20 && proc.GetState() == gui::HintProc::IDLE; ++i) button->Update(&OUTSIDE, 0.1f);
        EXPECT_EQ(proc.GetState(), gui::HintProc::WAITING);
        EXPECT_EQ(Heard("hintBlow1.ogg"), 1);
        const gui::HintSpark* spark = button->GetSpark(6);
        ASSERT_NE(spark, nullptr);
        EXPECT_EQ(spark->GetPosition(), Vector2(300, 260));
        for (int i = 0; i < 5; ++i) button->Update(&OUTSIDE, 0.1f);
        EXPECT_EQ(button->GetSparkCount(), 6u) << "the burst without an effect ends at once";
        EXPECT_EQ(proc.GetState(), gui::HintProc::IDLE);
        EXPECT_EQ(Heard("hintStart2.ogg"), 0);
        button->SetHintProc(nullptr);
    }
}

TEST_F(HintButtonTest, WithoutAPathNoSparkLeavesButTheLidStillRuns) {
    gui::HintProc proc("", "", 1.0f, 0.0f);
    auto button = Make(Desc(0.0f, 0.0f));
    button->SetHintProc(&proc);
    button->StartLid();
    for (int i = 0; i < 6; ++i) button->Update(&OUTSIDE, 0.1f);
    EXPECT_EQ(button->GetSparkCount(), 6u);
    EXPECT_EQ(button->GetLidState(), 0);
    EXPECT_EQ(Heard("hintStart1.ogg"), 0);
}

// The travel between the path's ends: it takes |to - from| x speedCoof seconds; with 0 it arrives on its first
// step. A path replaced meanwhile does not change the run.
TEST_F(HintButtonTest, PathEffectTravelsFromTheFirstToTheLastPoint) {
    const struct {
        float speedCoof;
        int stepsToArrive;
    } cases[] = {{0.0f, 1}, {1.0f / 128.0f, 9}}; // 128 pixels: 0 s, or 1 s in steps of 1/8 s
    for (const auto& c : cases) {
        gui::HintProc proc("", "", c.speedCoof, 0.0f);
        proc.SetHintPoints({Vector2(0, 0), Vector2(64, 64), Vector2(128, 0)});
        proc.Start();
        proc.ClearPath();
        proc.Update(0.125f);
        ASSERT_EQ(proc.GetState(), gui::HintProc::TRAVELLING);
        EXPECT_FLOAT_EQ(proc.GetPosition().x, 0.0f);
        int steps = 0;
        while (proc.GetState() == gui::HintProc::TRAVELLING && steps < 100) {
            proc.Update(0.125f);
            ++steps;
            EXPECT_FLOAT_EQ(proc.GetPosition().y, 0.0f) << "the middle point is not visited";
        }
        EXPECT_EQ(steps, c.stepsToArrive) << c.speedCoof;
        EXPECT_FLOAT_EQ(proc.GetPosition().x, 128.0f);
    }
    EXPECT_EQ(Heard("hintStart2.ogg"), 2);
    EXPECT_EQ(Heard("hintBlow2.ogg"), 2);
}

TEST_F(HintButtonTest, ReadersTakeEveryKeyInOrder) {
    LuaVM vm(false);
    lua_State* L = vm.GetState();
    const auto run = [&] {
        std::string error;
        ASSERT_TRUE(vm.RunString(R"(
            hint = { textures = {"a", 5, "c", "d", "e", "f", "g", "h", "i", "j"}, lockPos = {1, 2},
                     linePos = {3, 4}, topPos = {5, 6}, textPos = {7, 8}, glowPos = {9, 10}, potPos = {100, 200},
                     topAllTime = 1, topWaitTime = 2, lis = {1, 2, 3, 4, 5, 6}, size = {40, 20},
                     casualTimeComplete = 3, expertTimeComplete = 4, casualTimeISComplete = 5,
                     expertTimeISComplete = 6 }
            proc = { pointEffectName = "p", goEffectName = "g", timeWait = 1.5, speedCoof = 0.25 })",
                                 "panel", &error))
            << error;
    };
    run();
    lua_getglobal(L, "hint");
    std::unique_ptr<gui::HintButton> button;
    ASSERT_TRUE(gui::LuaToHintButton(L, button));
    lua_pop(L, 1);
    Rect rect;
    button->GetRect(&rect);
    EXPECT_FLOAT_EQ(rect.x1, 80.0f);
    EXPECT_FLOAT_EQ(rect.y2, 210.0f);
    for (const char* key : {"textures", "potPos", "lis", "size", "expertTimeISComplete"}) {
        run();
        lua_getglobal(L, "hint");
        lua_pushstring(L, "bad");
        lua_setfield(L, -2, key);
        std::unique_ptr<gui::HintButton> broken;
        EXPECT_FALSE(gui::LuaToHintButton(L, broken)) << key;
        EXPECT_EQ(broken, nullptr);
        lua_pop(L, 1);
    }
    lua_getglobal(L, "proc");
    auto proc = gui::LuaToHintProc(L);
    ASSERT_NE(proc, nullptr);
    EXPECT_FLOAT_EQ(static_cast<gui::HintProc*>(proc.get())->GetSpeedCoof(), 0.25f);
    lua_pushstring(L, "x");
    lua_setfield(L, -2, "timeWait");
    EXPECT_EQ(gui::LuaToHintProc(L), nullptr);
    lua_pop(L, 1);
}

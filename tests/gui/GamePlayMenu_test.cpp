#include "gui/GamePlayMenu.h"

#include "gui/Button.h"
#include "gui/DiaryButton.h"
#include "gui/HintButton.h"
#include "gui/MenuDekor.h"
#include "menu/IMenu.h"
#include "menu/MenuManager.h"
#include "tests/gui/WidgetTestSupport.h"

#include <cmath>

namespace {

// The strip: left decoration at x 100, sg 300, diary 400, hint 500, map 600, exit 700, right decoration 900;
// all on y 720.
const Vector2 SG(300, 720), DIARY(400, 720), HINT(500, 720), MAP(600, 720), EXIT(700, 720), AWAY(512, 200);

gui::HintButtonDesc HintDesc() {
    gui::HintButtonDesc d;
    d.textures = {"label0", "label0p", "label1", "label1p", "pot0", "pot1", "lid", "line", "spark", "arc"};
    d.lockPos = d.linePos = d.topPos = d.textPos = d.glowPos = d.potPos = HINT;
    d.topAllTime = 0.2f;
    d.topWaitTime = 0.1f;
    d.size = Vector2(60, 40);
    d.lis = {1, 1, 1, 1, 0, 0};
    d.casualTime = 10.0f;
    d.expertTime = 20.0f;
    d.casualTimeIS = 5.0f;
    d.expertTimeIS = 8.0f;
    return d;
}

class GamePlayMenuTest : public WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        resources = std::make_unique<ResourceManager>("gui/fixtures/panel.res");
        menus = std::make_unique<MenuManager>();
        for (int id = 0; id < MENU_COUNT; ++id) menus->Add(std::make_unique<menu::IMenu>());
        panel = std::make_unique<gui::GamePlayMenu>(
            std::make_unique<gui::MenuDekor>("dekor", "dekorBroken", Vector2(100, 720)),
            std::make_unique<gui::MenuDekor>("dekor", "dekorBroken", Vector2(900, 720)),
            std::make_unique<gui::Button>("normal", "hover", SG, Vector2(40, 20), false),
            std::make_unique<gui::Button>("normal", "hover", EXIT, Vector2(40, 20), false),
            std::make_unique<gui::DiaryButton>("book", DIARY, Vector2(40, 40), DIARY, "light", 3, DIARY),
            std::make_unique<gui::Button>("normal", "hover", MAP, Vector2(40, 20), false),
            std::make_unique<gui::HintButton>(HintDesc()), "", "");
        panel->Load(resources.get(), nullptr, nullptr, nullptr, menus.get());
    }
    void TearDown() override {
        panel.reset();
        menus.reset();
        resources.reset();
        WidgetTest::TearDown();
    }
    // A frame at `point`, then a press there; what the panel answered.
    bool Press(const Vector2& point, int kind = 0) {
        panel->Update(point, 0.0f, kind);
        std::string taken = "none";
        return panel->OnMouseDown(kind, taken, 0);
    }
    // A whole click at `point`.
    bool Click(const Vector2& point, int kind = 0) {
        const bool took = Press(point, kind);
        panel->Update(point, 0.0f, kind);
        panel->OnMouseUp();
        return took;
    }
    std::size_t QuadsOf(int kind) {
        return Drawn([&] { panel->Render(kind); }).size();
    }

    std::unique_ptr<ResourceManager> resources;
    std::unique_ptr<MenuManager> menus;
    std::unique_ptr<gui::GamePlayMenu> panel;
};

} // namespace

// The widget ids differ from their list order; drawing, presses and actions go by id.
TEST_F(GamePlayMenuTest, WidgetsCarryTheirIds) {
    const struct {
        int id;
        Vector2 centre;
    } cases[] = {{0, {100, 720}}, {1, {900, 720}}, {2, SG}, {3, EXIT}, {4, DIARY}, {5, MAP}, {6, HINT}};
    for (const auto& c : cases) {
        gui::IGuiItem* widget = panel->GetWidget(c.id);
        ASSERT_NE(widget, nullptr) << c.id;
        EXPECT_EQ(widget->GetPosition(), c.centre) << c.id;
    }
    EXPECT_EQ(panel->GetMapButton()->enterSound, "kursorOnMap.ogg");
    EXPECT_EQ(panel->GetMapButton()->leaveSound, "kursorOffMap.ogg");
}

// Kinds 0, 1 and 2 serve the widgets; other kinds neither update nor draw them nor take presses.
TEST_F(GamePlayMenuTest, FollowsTheSceneTypeOnEveryCall) {
    for (int kind : {3, 4, -1, 2, 1, 0}) {
        SCOPED_TRACE("kind " + std::to_string(kind));
        const bool served = kind >= 0 && kind <= 2;
        panel->Update(AWAY, 0.0f, kind);
        panel->Update(SG, 0.0f, kind);
        EXPECT_EQ(panel->GetWidget(gui::GamePlayMenu::ID_SG)->hover, served);
        EXPECT_EQ(QuadsOf(kind) > 0, served);
        EXPECT_EQ(Click(SG, kind), served);
        EXPECT_EQ(menus->IsOpen(MenuId::STRATEGY_GUIDE), served);
    }
}

TEST_F(GamePlayMenuTest, ButtonsOpenTheirMenusAndTheDiaryClickEndsItsLight) {
    panel->StartDiaryLight();
    const struct {
        Vector2 point;
        MenuId menu;
    } cases[] = {{SG, MenuId::STRATEGY_GUIDE}, {EXIT, MenuId::IN_GAME_OPTIONS}, {DIARY, MenuId::DIARY}};
    for (const auto& c : cases) {
        // The diary book opens first; it takes clicks once it rests.
        for (int i = 0; i < 6; ++i) panel->Update(c.point, 0.1f, 0);
        EXPECT_TRUE(Click(c.point));
        EXPECT_TRUE(menus->IsOpen(c.menu)) << MenuIndex(c.menu);
    }
    EXPECT_FALSE(panel->GetDiaryButton()->HasLight());
    EXPECT_FALSE(panel->GetWidget(gui::GamePlayMenu::ID_SG)->hover) << "the click that opens a menu clears hover";
}

// The panel takes a press on a widget's rectangle even when the widget ignores it (the hint while it
// recharges); a decoration, with its empty rectangle, never takes one.
TEST_F(GamePlayMenuTest, PressesAreTakenByRectangle) {
    panel->SetHintGameType(1);
    panel->SetHintSceneKind(0, true);
    EXPECT_TRUE(Click(HINT));
    EXPECT_FALSE(panel->GetHintButton()->WasClicked());
    EXPECT_TRUE(Sounds().empty()) << "a press while recharging plays nothing";
    EXPECT_FALSE(Press(Vector2(100, 720))) << "the left decoration";
    EXPECT_FALSE(Press(AWAY));
}

// The map button is drawn, updated and pressed only while the map is enabled; a click opens the map with its
// sound.
TEST_F(GamePlayMenuTest, MapButtonServesOnlyWhileTheMapIsEnabled) {
    const std::size_t withoutMap = QuadsOf(0);
    EXPECT_FALSE(Click(MAP));
    EXPECT_FALSE(panel->GetMapButton()->hover);
    EXPECT_TRUE(Sounds().empty());
    panel->SetMapEnabled(true);
    EXPECT_EQ(QuadsOf(0), withoutMap + 1);
    for (int i = 0; i < 20; ++i) panel->Update(MAP, 0.1f, 0); // the button appears first
    EXPECT_TRUE(Click(MAP));
    EXPECT_TRUE(listener.Heard("PlayEffectSound", "openMap.ogg"));
}

// The map-hint flight bends on its way to the map button; the map opens when it arrives (at once for a flight
// of no time).
TEST_F(GamePlayMenuTest, MapHintFlightEndsAtTheMapButtonAndEnablesTheMap) {
    panel->SetMapEnabled(true);
    panel->StartMapHint(Vector2(100, 100), 1.0f);
    EXPECT_FALSE(panel->IsMapEnabled());
    panel->Update(AWAY, 0.5f, 0);
    panel->Update(AWAY, 0.0f, 0);
    const Vector2 halfway = panel->GetMapHintPosition();
    const Vector2 straight = (Vector2(100, 100) + MAP) * 0.5f;
    EXPECT_GT((halfway - straight).Length(), 40.0f) << "the path bends";
    EXPECT_LT((halfway - straight).Length(), 60.0f);
    panel->Update(AWAY, 0.5f, 0);
    panel->Update(AWAY, 0.0f, 0);
    EXPECT_TRUE(panel->IsMapEnabled());
    EXPECT_EQ(panel->GetMapHintPosition(), MAP);
    for (float seconds : {0.0f, -1.0f}) {
        panel->StartMapHint(Vector2(100, 100), seconds);
        panel->Update(AWAY, 0.1f, 0);
        EXPECT_TRUE(panel->IsMapEnabled()) << seconds;
        EXPECT_FALSE(std::isnan(panel->GetMapHintPosition().x));
    }
}

// The look change snapshots the old look before the age changes, fades it out, and ignores a second change
// while it runs.
TEST_F(GamePlayMenuTest, LookChangeSnapshotsTheOldLookAndIgnoresASecondChange) {
    const auto decorationWidths = [&](bool onTarget) {
        std::vector<float> widths;
        for (const auto& q : engine->Quads())
            if ((q.target != 0) == onTarget && q.quad.v[0].y >= 700 && q.quad.v[0].x < 200) widths.push_back(Width(q.quad));
        return widths;
    };
    engine->ClearDrawn();
    panel->ChangeAge(1, 0.5f, 0);
    EXPECT_EQ(decorationWidths(true), std::vector<float>{40.0f}) << "the snapshot shows the normal look";
    EXPECT_EQ(panel->GetAge(), 1);
    panel->ChangeAge(0, 0.5f, 0);
    EXPECT_EQ(panel->GetAge(), 1) << "a change while one runs changes nothing";
    engine->ClearDrawn();
    panel->Render(0);
    EXPECT_EQ(decorationWidths(false), std::vector<float>{44.0f}) << "the broken look under the fading snapshot";
    EXPECT_TRUE(panel->IsAgeFadeRunning());
    panel->Update(AWAY, 0.25f, 0);
    panel->Update(AWAY, 0.25f, 0);
    panel->Update(AWAY, 0.0f, 0);
    EXPECT_FALSE(panel->IsAgeFadeRunning());
    panel->ChangeAge(0, 0.0f, 0);
    EXPECT_EQ(panel->GetAge(), 0);
    panel->Update(AWAY, 0.0f, 0);
    EXPECT_FALSE(panel->IsAgeFadeRunning()) << "a fade of no time ends on its first update";
}

// The panel slide draws the panel in three layers: the left pieces (the map button only while enabled), the
// sub-panel of the kind, the right pieces with the hint button's top.
TEST_F(GamePlayMenuTest, LayersForThePanelSlide) {
    const auto quads = [&](int layer) { return Drawn([&] { panel->RenderLayer(layer, 0); }).size(); };
    EXPECT_EQ(quads(0), 3u); // the left decoration, sg and the diary book
    EXPECT_GE(quads(2), 3u);
    EXPECT_EQ(quads(1), 0u);
    EXPECT_EQ(quads(3), 0u);
    panel->SetMapEnabled(true);
    EXPECT_EQ(quads(0), 4u);
}

TEST_F(GamePlayMenuTest, WrongItemFeedbackEmptiesTheCursor) {
    std::string taken = "key";
    panel->OnWrongItem(taken, Vector2(10, 10), "puff");
    EXPECT_EQ(taken, "none");
}

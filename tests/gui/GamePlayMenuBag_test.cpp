// The in-game panel with a real bag and EyeSpy list: presses that take items, the wrong-item feedback, keys on the
// cursor and the list's completion.
#include "gui/GamePlayMenu.h"

#include "core/ScriptServices.h"
#include "gui/BagItem.h"
#include "gui/Button.h"
#include "gui/DiaryButton.h"
#include "gui/EyeSpyPanel.h"
#include "gui/HintButton.h"
#include "gui/ItemPanel.h"
#include "gui/MenuDekor.h"
#include "menu/IMenu.h"
#include "menu/MenuManager.h"
#include "tests/gui/WidgetTestSupport.h"

#include <algorithm>
#include <regex>

namespace {

// The widgets sit on y 720; the bag's three slots at x 412, 512, 612 on y 600 above them.
const Vector2 FIRST_SLOT(412, 600), SECOND_SLOT(512, 600), SCENE(500, 200);

gui::HintButtonDesc HintDesc() {
    gui::HintButtonDesc d;
    d.textures = {"label0", "label0p", "label1", "label1p", "pot0", "pot1", "lid", "line", "spark", "arc"};
    d.lockPos = d.linePos = d.topPos = d.textPos = d.glowPos = d.potPos = Vector2(500, 720);
    d.size = Vector2(60, 40);
    d.lis = {1, 1, 1, 1, 0, 0};
    return d;
}

class TipRecorder : public ScriptServices {
public:
    void ShowTip(const std::string& key) override { tips.push_back(key); }
    std::vector<std::string> tips;
};

// Each test builds a full in-game panel with a real bag and EyeSpy list, routes tips to
// `services`, and owns the resources, menus and panel it tears down again.
class GamePlayMenuBagTest : public WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        // The recorder is installed before the panel is built, so any tip shown during setup or a
        // test lands in `services.tips`; TearDown removes it only after the panel is gone.
        SetScriptServices(&services);
        resources = std::make_unique<ResourceManager>("gui/fixtures/panel.res");
        menus = std::make_unique<MenuManager>();
        // One menu per id, so any menu the panel opens by id exists.
        for (int id = 0; id < MENU_COUNT; ++id) menus->Add(std::make_unique<menu::IMenu>());
        panel = std::make_unique<gui::GamePlayMenu>(
            std::make_unique<gui::MenuDekor>("dekor", "dekorBroken", Vector2(100, 720)),
            std::make_unique<gui::MenuDekor>("dekor", "dekorBroken", Vector2(900, 720)),
            std::make_unique<gui::Button>("normal", "hover", Vector2(300, 720), Vector2(40, 20), false),
            std::make_unique<gui::Button>("normal", "hover", Vector2(700, 720), Vector2(40, 20), false),
            std::make_unique<gui::DiaryButton>("book", Vector2(400, 720), Vector2(40, 40), Vector2(400, 720),
                                               "light", 3, Vector2(400, 720)),
            std::make_unique<gui::Button>("normal", "hover", Vector2(600, 720), Vector2(40, 20), false),
            std::make_unique<gui::HintButton>(HintDesc()), "", "");
        // The bag has three slots and an empty list of saved items, so it starts empty and the
        // first added item takes slot 0.
        auto bag = std::make_unique<gui::ItemPanel>(
            Vector2(512, 600), Vector2(512, 900), Vector2(512, 600), Vector2(300, 80), Vector2(330, 600),
            Vector2(694, 600), 3, "normal", "hover", "normal", "hover", "normal", "normal", "gui/fixtures/items.res",
            std::vector<SavedItem>{}, 40.0f);
        auto list = std::make_unique<gui::EyeSpyPanel>(Vector2(512, 600), Vector2(512, 900), Vector2(600, 80),
                                                       Vector2(512, 600), ColorRGB(1, 1, 1, 1), ColorRGB(0, 0, 1, 1),
                                                       ColorRGB(0.5f, 0.5f, 0.5f, 1), 32.0f, 3, 2, "normal", "hover",
                                                       0.2f, ColorRGB(0, 0, 0, 1));
        // Ownership of both sub-panels moves into the panel, which leaves `bag` and `list` empty;
        // the bag is reached afterwards only through `GetItemPanel`.
        panel->SetSubPanels(std::move(bag), std::move(list));
        panel->Load(resources.get(), nullptr, nullptr, nullptr, menus.get());
        panel->SetBagState(1, 0.0f);
        // This is a non-owning pointer into the panel, valid until `panel.reset()` in TearDown.
        bag_ = panel->GetItemPanel();
    }
    void TearDown() override {
        // The panel goes first because it was loaded with `menus.get()` and may still reach the
        // script services; both must outlive it.
        panel.reset();
        menus.reset();
        SetScriptServices(nullptr);
        WidgetTest::TearDown();
    }
    // Runs fixed 0.05 s frames; the 1e-4 slack keeps float drift from adding a frame, so Run(0.5f)
    // gives exactly 10 updates and Run(2.0f) gives 40.
    void Run(float seconds, int kind = 0, const Vector2& mouse = SCENE) {
        for (float t = 0.0f; t < seconds - 1e-4f; t += 0.05f) panel->Update(mouse, 0.05f, kind);
    }
    // A zero-time frame first puts the cursor over `point`, then the press; `taken` goes in as the
    // cursor's item and comes out as what the press left there.
    bool Press(const Vector2& point, std::string& taken) {
        panel->Update(point, 0.0f, 0);
        return panel->OnMouseDown(0, taken, 0);
    }
    // Counts the effect sounds with this name that the listener recorded since setup.
    int Heard(const std::string& sound) const {
        return listener.Count("PlayEffectSound", sound);
    }

    TipRecorder services;
    std::unique_ptr<MenuManager> menus;
    std::unique_ptr<gui::GamePlayMenu> panel;
    gui::ItemPanel* bag_ = nullptr;
};

} // namespace

TEST_F(GamePlayMenuBagTest, AMissPlaysItsSoundShowsOneWrongItemTipAndFliesTheItemBack) {
    panel->AddObjectToBag("coin", false);
    Run(0.5f);
    std::string taken = "none";
    EXPECT_TRUE(Press(FIRST_SLOT, taken));
    EXPECT_EQ(taken, "coin");
    EXPECT_TRUE(panel->HasTakenItem());

    // The wrong-item call empties the cursor and shows one tip; the pattern admits any of five
    // keys, Wrong.0Key to Wrong.4Key, because the shown key may vary.
    panel->OnWrongItem(taken, SCENE, "puff");
    EXPECT_EQ(taken, "none");
    EXPECT_EQ(Heard("MissItem.ogg"), 1);
    ASSERT_EQ(services.tips.size(), 1u);
    EXPECT_TRUE(std::regex_match(services.tips[0], std::regex("GameplayTip\\.Wrong\\.[0-4]Key"))) << services.tips[0];
    const gui::BagItem* coin = bag_->GetItem(0);
    EXPECT_TRUE(coin->IsMoving());
    // Forty frames let the coin finish its flight back and land exactly on its slot centre.
    Run(2.0f);
    EXPECT_EQ(coin->GetPosition(), FIRST_SLOT);
    EXPECT_FALSE(panel->HasTakenItem());
}

TEST_F(GamePlayMenuBagTest, TakingASecondItemPutsTheFirstBackAndAKeyOnTheCursorKeepsTheBagShut) {
    panel->AddObjectToBag("coin", false);
    panel->AddObjectToBag("cup", false);
    Run(0.5f);
    std::string taken = "none";
    Press(FIRST_SLOT, taken);
    Press(SECOND_SLOT, taken);
    EXPECT_EQ(taken, "cup");
    EXPECT_FALSE(bag_->GetItem(0)->taken);
    EXPECT_EQ(bag_->GetTakenName(), "cup");

    // The cup is released before the key goes on the cursor, so the following press meets only the
    // key.
    panel->ReleaseItem("cup");
    panel->SetKeyOnMouse("key");
    taken = "key";
    Press(FIRST_SLOT, taken);
    EXPECT_EQ(taken, "key") << "a key on the cursor is not exchanged for a bag item";
    EXPECT_FALSE(bag_->GetItem(0)->taken);
}

TEST_F(GamePlayMenuBagTest, TheListCompletesOncePerScene) {
    gui::IEyeSpyList* list = panel->GetEyeSpyList();
    ASSERT_NE(list, nullptr);
    list->AddString(L"Cup", "cup", 0, 0);
    list->CompleteString(L"Cup", gui::ISpyRemoveDesc(), SCENE);
    // Kind 1 is passed on every frame; the completion sound must play once and not again on
    // further frames until `ClearEyeSpy` starts a new scene.
    Run(1.0f, 1);
    EXPECT_EQ(Heard("EyeSpyComplete.ogg"), 1);
    Run(1.0f, 1);
    EXPECT_EQ(Heard("EyeSpyComplete.ogg"), 1);
    panel->ClearEyeSpy();
    Run(1.0f, 1);
    EXPECT_EQ(Heard("EyeSpyComplete.ogg"), 2) << "a cleared list completes again on the next scene";
}

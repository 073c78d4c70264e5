/*
 * Tests MenuManager with one counting menu registered for every MenuId in index order. The menus
 * record renders, presses, keys and diary pages. The tests cover open and close sounds, the
 * overlay's fade states and alpha, input going only to the topmost menu, and presses during an
 * animation having no effect. They also cover a zero-length fade, menus that were never added, and
 * diary pages reaching the diary menu. The last test covers MenuAnimation's fade, scale and
 * centred drawing.
 */
#include "menu/IMenu.h"
#include "menu/MenuManager.h"
#include "menu/MenuAnimation.h"
#include "support/EngineFixture.h"

namespace {

// A menu that counts what reaches it.
class CountingMenu : public menu::IMenu {
public:
    void Render() override {
        ++renders;
        IMenu::Render();
    }
    void OnMouseDown() override {
        // Presses count only when the menu itself is not animating, so a press made during the
        // opening leaves the count at zero.
        if (!IsAnimating()) ++presses;
    }
    void OnChar(int key) override { keys.push_back(key); }
    // A page already held is refused, so unlocking 4 twice returns true and then false.
    bool UnlockPage(int page) override {
        for (int p : pages)
            if (p == page) return false;
        pages.push_back(page);
        return true;
    }
    void ClearPages() override { pages.clear(); }

    int renders = 0;
    int presses = 0;
    std::vector<int> keys;
    std::vector<int> pages;
};

class MenuManagerTest : public RecordingEngineTest {
protected:
    void SetUp() override {
        RecordingEngineTest::SetUp();
        owned = std::make_unique<MenuManager>();
        manager = owned.get();
        manager->SetSoundPlayer([this](const std::string& name) { sounds.push_back(name); });
        // menus[i] holds the menu whose id is i; Menu relies on this through MenuIndex.
        for (int index = 0; index < MENU_COUNT; ++index) {
            auto menu = std::make_unique<CountingMenu>();
            menu->SetId(static_cast<MenuId>(index));
            menus.push_back(menu.get());
            manager->Add(std::move(menu));
        }
    }
    void Run(float seconds, float dt = 0.05f) {
        // The 1e-5 margin stops float rounding from adding an extra step: Run(0.3f) with dt 0.05
        // makes six updates.
        for (float t = 0; t < seconds - 1e-5f; t += dt) manager->Update(Vector2(0, 0), dt);
    }

    CountingMenu* Menu(MenuId id) const { return menus[static_cast<std::size_t>(MenuIndex(id))]; }

    void TearDown() override {
        // The manager is destroyed before the recording engine is torn down.
        owned.reset();
        RecordingEngineTest::TearDown();
    }

    // Made once the recording engine is installed.
    std::unique_ptr<MenuManager> owned;
    MenuManager* manager = nullptr;
    std::vector<CountingMenu*> menus;
    std::vector<std::string> sounds;
};

} // namespace

TEST_F(MenuManagerTest, OpeningDimsTheScreenAndPlaysTheOpenSoundOnce) {
    manager->Open(MenuId::GLOBAL_OPTIONS, 0.2f);
    manager->Open(MenuId::GLOBAL_OPTIONS, 0.2f);
    // A second Open of a menu that is already open plays no sound and adds no second entry.
    EXPECT_EQ(sounds, (std::vector<std::string>{"mvOn.ogg"}));
    EXPECT_EQ(manager->GetOpenIds(), (std::vector<MenuId>{MenuId::GLOBAL_OPTIONS}));
    EXPECT_EQ(manager->GetFadeState(), MenuManager::FADE_IN);
    Run(0.1f);
    // The loose tolerance only requires the overlay to be partway, at most about 0.26, well short
    // of the 0.5 it reaches when dimmed.
    EXPECT_NEAR(manager->GetOverlayAlpha(), 0.25f * (0.05f / 0.1f), 0.13f);
    Run(0.2f);
    EXPECT_EQ(manager->GetFadeState(), MenuManager::DIMMED);
    EXPECT_FLOAT_EQ(manager->GetOverlayAlpha(), 0.5f);
}

TEST_F(MenuManagerTest, OnlyTheTopmostMenuTakesInputAndASecondMenuKeepsTheOverlay) {
    manager->Open(MenuId::GLOBAL_OPTIONS, 0.2f);
    Run(0.3f);
    manager->Open(MenuId::MESSAGE_BOX, 0.2f);
    Run(0.3f);
    EXPECT_EQ(manager->GetFadeState(), MenuManager::DIMMED);
    // Both the press and the key reach only MESSAGE_BOX, the menu opened last.
    manager->OnMouseDown();
    manager->OnChar(65);
    EXPECT_EQ(Menu(MenuId::MESSAGE_BOX)->presses, 1);
    EXPECT_EQ(Menu(MenuId::GLOBAL_OPTIONS)->presses, 0);
    EXPECT_EQ(Menu(MenuId::MESSAGE_BOX)->keys, (std::vector<int>{65}));

    // Closing the upper menu neither fades the overlay nor plays the close sound.
    sounds.clear();
    manager->Close(MenuId::MESSAGE_BOX, 0.2f);
    EXPECT_TRUE(sounds.empty());
    Run(0.3f);
    EXPECT_EQ(manager->GetOpenIds(), (std::vector<MenuId>{MenuId::GLOBAL_OPTIONS}));
    EXPECT_EQ(manager->GetFadeState(), MenuManager::DIMMED);

    manager->Close(MenuId::GLOBAL_OPTIONS, 0.2f);
    EXPECT_EQ(sounds, (std::vector<std::string>{"mvOff.ogg"}));
    EXPECT_EQ(manager->GetFadeState(), MenuManager::FADE_OUT);
    EXPECT_TRUE(manager->IsOpen(MenuId::GLOBAL_OPTIONS)); // until its closing animation has ended
    Run(0.3f);
    EXPECT_FALSE(manager->IsAnyOpen());
    EXPECT_EQ(manager->GetFadeState(), MenuManager::FADE_NONE);
}

TEST_F(MenuManagerTest, PressesDuringAnAnimationHaveNoEffectAndRenderWithNothingOpenDrawsNothing) {
    engine->ClearDrawn();
    // With no menu open, Render draws nothing at all.
    manager->Render();
    EXPECT_TRUE(engine->Quads().empty());
    manager->Open(MenuId::STRATEGY_GUIDE, 0.2f);
    manager->OnMouseDown();
    EXPECT_EQ(Menu(MenuId::STRATEGY_GUIDE)->presses, 0);
    // The menu was drawn once into the animation's snapshot, with the render-target state on.
    EXPECT_EQ(Menu(MenuId::STRATEGY_GUIDE)->renders, 1);
    EXPECT_FALSE(engine->System_GetStateBool(HGE_RENDERTARGET));
}

TEST_F(MenuManagerTest, CloseDuringTheOpeningIsIgnoredByTheMenuButFadesTheOverlay) {
    manager->Open(MenuId::CREDITS, 0.2f);
    manager->Update(Vector2(0, 0), 0.05f);
    // The close comes after one 0.05 s update of a 0.2 s opening. It plays the close sound and
    // fades the overlay, but the menu ignores it and stays open.
    manager->Close(MenuId::CREDITS, 0.2f);
    EXPECT_EQ(sounds.back(), "mvOff.ogg");
    Run(0.5f);
    EXPECT_TRUE(manager->IsOpen(MenuId::CREDITS));
    EXPECT_EQ(manager->GetFadeState(), MenuManager::FADE_NONE);
}

TEST_F(MenuManagerTest, ZeroFadeJumpsAtTheNextUpdateAndAbsentMenusAreSkipped) {
    // With a zero fade time, the overlay is fully dimmed after a single update.
    manager->Open(MenuId::PROFILES, 0.0f);
    manager->Update(Vector2(0, 0), 0.016f);
    EXPECT_EQ(manager->GetFadeState(), MenuManager::DIMMED);

    MenuManager partial;
    partial.SetSoundPlayer([](const std::string&) {});
    // A manager with only a null menu opens nothing, refuses diary pages, and tolerates clearing
    // them.
    partial.Add(nullptr);
    partial.Open(MenuId::STRATEGY_GUIDE, 0.2f);
    partial.Open(MenuId::COMPLETE, 0.2f);
    EXPECT_FALSE(partial.IsAnyOpen());
    EXPECT_FALSE(partial.UnlockDiaryPage(1));
    partial.ClearDiaryPages();
}

TEST_F(MenuManagerTest, DiaryPagesGoToTheDiaryMenu) {
    EXPECT_TRUE(manager->UnlockDiaryPage(4));
    EXPECT_FALSE(manager->UnlockDiaryPage(4));
    EXPECT_EQ(Menu(MenuId::DIARY)->pages, (std::vector<int>{4}));
    manager->ClearDiaryPages();
    EXPECT_TRUE(Menu(MenuId::DIARY)->pages.empty());
}

TEST_F(MenuManagerTest, MenuAnimationOpensAndClosesWithFadeAndScale) {
    CountingMenu menu;
    // Two 0.1 s steps of a 0.2 s opening still return false, with alpha 0.5 and scale 0.9; only
    // the following zero step returns true.
    MenuAnimation opening(&menu, 0.2f, MenuAnimation::OPENING);
    EXPECT_FALSE(opening.Update(0.1f));
    EXPECT_FALSE(opening.Update(0.1f));
    EXPECT_NEAR(opening.GetColor().a, 0.5f, 1e-5f);
    EXPECT_NEAR(opening.GetScale(), 0.9f, 1e-5f);
    EXPECT_TRUE(opening.Update(0.0f));

    // A zero-length closing ends on its first update at full alpha and scale 1.
    MenuAnimation closing(&menu, 0.0f, MenuAnimation::CLOSING);
    EXPECT_TRUE(closing.Update(0.1f));
    EXPECT_FLOAT_EQ(closing.GetColor().a, 1.0f);
    EXPECT_FLOAT_EQ(closing.GetScale(), 1.0f);

    engine->ClearDrawn();
    opening.Render();
    ASSERT_EQ(engine->Quads().size(), 1u);
    // Drawn centred on the screen at the scale it ended with.
    const Quad& q = engine->Quads()[0].quad;
    // The snapshot is centred at x = 512, and its width is 1024 × 0.9 = 921.6, the scale the
    // opening ended with.
    EXPECT_NEAR((q.v[0].x + q.v[2].x) * 0.5f, 512.0f, 0.5f);
    EXPECT_NEAR(q.v[2].x - q.v[0].x, 1024.0f * 0.9f, 0.5f);
}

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
        if (!IsAnimating()) ++presses;
    }
    void OnChar(int key) override { keys.push_back(key); }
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
        for (int id = 0; id < 13; ++id) {
            auto menu = std::make_unique<CountingMenu>();
            menu->SetId(id);
            menus.push_back(menu.get());
            manager->Add(std::move(menu));
        }
    }
    void Run(float seconds, float dt = 0.05f) {
        for (float t = 0; t < seconds - 1e-5f; t += dt) manager->Update(Vector2(0, 0), dt);
    }

    void TearDown() override {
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
    manager->Open(2, 0.2f);
    manager->Open(2, 0.2f);
    EXPECT_EQ(sounds, (std::vector<std::string>{"mvOn.ogg"}));
    EXPECT_EQ(manager->GetOpenIds(), (std::vector<int>{2}));
    EXPECT_EQ(manager->GetFadeState(), MenuManager::FADE_IN);
    Run(0.1f);
    EXPECT_NEAR(manager->GetOverlayAlpha(), 0.25f * (0.05f / 0.1f), 0.13f);
    Run(0.2f);
    EXPECT_EQ(manager->GetFadeState(), MenuManager::DIMMED);
    EXPECT_FLOAT_EQ(manager->GetOverlayAlpha(), 0.5f);
}

TEST_F(MenuManagerTest, OnlyTheTopmostMenuTakesInputAndASecondMenuKeepsTheOverlay) {
    manager->Open(2, 0.2f);
    Run(0.3f);
    manager->Open(5, 0.2f);
    Run(0.3f);
    EXPECT_EQ(manager->GetFadeState(), MenuManager::DIMMED);
    manager->OnMouseDown();
    manager->OnChar(65);
    EXPECT_EQ(menus[5]->presses, 1);
    EXPECT_EQ(menus[2]->presses, 0);
    EXPECT_EQ(menus[5]->keys, (std::vector<int>{65}));

    // Closing the upper menu neither fades the overlay nor plays the close sound.
    sounds.clear();
    manager->Close(5, 0.2f);
    EXPECT_TRUE(sounds.empty());
    Run(0.3f);
    EXPECT_EQ(manager->GetOpenIds(), (std::vector<int>{2}));
    EXPECT_EQ(manager->GetFadeState(), MenuManager::DIMMED);

    manager->Close(2, 0.2f);
    EXPECT_EQ(sounds, (std::vector<std::string>{"mvOff.ogg"}));
    EXPECT_EQ(manager->GetFadeState(), MenuManager::FADE_OUT);
    EXPECT_TRUE(manager->IsOpen(2)); // until its closing animation has ended
    Run(0.3f);
    EXPECT_FALSE(manager->IsAnyOpen());
    EXPECT_EQ(manager->GetFadeState(), MenuManager::FADE_NONE);
}

TEST_F(MenuManagerTest, PressesDuringAnAnimationHaveNoEffectAndRenderWithNothingOpenDrawsNothing) {
    engine->ClearDrawn();
    manager->Render();
    EXPECT_TRUE(engine->Quads().empty());
    manager->Open(0, 0.2f);
    manager->OnMouseDown();
    EXPECT_EQ(menus[0]->presses, 0);
    // The menu was drawn once into the animation's snapshot, with the render-target state on.
    EXPECT_EQ(menus[0]->renders, 1);
    EXPECT_FALSE(engine->System_GetStateBool(HGE_RENDERTARGET));
}

TEST_F(MenuManagerTest, CloseDuringTheOpeningIsIgnoredByTheMenuButFadesTheOverlay) {
    manager->Open(1, 0.2f);
    manager->Update(Vector2(0, 0), 0.05f);
    manager->Close(1, 0.2f);
    EXPECT_EQ(sounds.back(), "mvOff.ogg");
    Run(0.5f);
    EXPECT_TRUE(manager->IsOpen(1));
    EXPECT_EQ(manager->GetFadeState(), MenuManager::FADE_NONE);
}

TEST_F(MenuManagerTest, ZeroFadeJumpsAtTheNextUpdateAndAbsentMenusAreSkipped) {
    manager->Open(3, 0.0f);
    manager->Update(Vector2(0, 0), 0.016f);
    EXPECT_EQ(manager->GetFadeState(), MenuManager::DIMMED);

    MenuManager partial;
    partial.SetSoundPlayer([](const std::string&) {});
    partial.Add(nullptr);
    partial.Open(0, 0.2f);
    partial.Open(12, 0.2f);
    EXPECT_FALSE(partial.IsAnyOpen());
    EXPECT_FALSE(partial.UnlockDiaryPage(1));
    partial.ClearDiaryPages();
}

TEST_F(MenuManagerTest, DiaryPagesGoToTheMenuWithId9) {
    EXPECT_TRUE(manager->UnlockDiaryPage(4));
    EXPECT_FALSE(manager->UnlockDiaryPage(4));
    EXPECT_EQ(menus[9]->pages, (std::vector<int>{4}));
    manager->ClearDiaryPages();
    EXPECT_TRUE(menus[9]->pages.empty());
}

TEST_F(MenuManagerTest, MenuAnimationOpensAndClosesWithFadeAndScale) {
    CountingMenu menu;
    MenuAnimation opening(&menu, 0.2f, MenuAnimation::OPENING);
    EXPECT_FALSE(opening.Update(0.1f));
    EXPECT_FALSE(opening.Update(0.1f));
    EXPECT_NEAR(opening.GetColor().a, 0.5f, 1e-5f);
    EXPECT_NEAR(opening.GetScale(), 0.9f, 1e-5f);
    EXPECT_TRUE(opening.Update(0.0f));

    MenuAnimation closing(&menu, 0.0f, MenuAnimation::CLOSING);
    EXPECT_TRUE(closing.Update(0.1f));
    EXPECT_FLOAT_EQ(closing.GetColor().a, 1.0f);
    EXPECT_FLOAT_EQ(closing.GetScale(), 1.0f);

    engine->ClearDrawn();
    opening.Render();
    ASSERT_EQ(engine->Quads().size(), 1u);
    // Drawn centred on the screen at the scale it ended with.
    const Quad& q = engine->Quads()[0].quad;
    EXPECT_NEAR((q.v[0].x + q.v[2].x) * 0.5f, 512.0f, 0.5f);
    EXPECT_NEAR(q.v[2].x - q.v[0].x, 1024.0f * 0.9f, 0.5f);
}

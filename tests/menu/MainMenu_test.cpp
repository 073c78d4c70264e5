#include "menu/MainMenu.h"

#include "gui/Button.h"
#include "gui/Text.h"
#include "tests/menu/PlayerMenuTestSupport.h"

namespace {

constexpr float DT = 0.25f;

// Button i of the row sits at (100, 100 + 50 i); `extra` buttons more than the six with actions.
class MainMenuTest : public PlayerMenuTest {
protected:
    void Build(int buttons, bool overlapCreditsAndProfiles = false) {
        std::vector<std::unique_ptr<gui::Button>> list;
        for (int i = 0; i < buttons; ++i) list.push_back(MakeButton(At(i, overlapCreditsAndProfiles)));
        panel = std::make_unique<MainMenu>(std::move(list), std::make_unique<gui::Text>(
                                                                "Hello", ColorRGB(1, 1, 1, 1), Vector2{100, 40},
                                                                32.0f, 1));
        panel->SetPlayAction([this] { ++plays; });
        Fill({});
        panel->Init(Resources(), font.get(), strings.get(), manager.get());
    }
    static Vector2 At(int i, bool overlap = false) {
        if (overlap && i == 4) i = 3;
        return Vector2(100.0f, 100.0f + 50.0f * static_cast<float>(i));
    }
    void ClickOn(const Vector2& at) {
        panel->Update(at, DT);
        panel->OnMouseDown();
        panel->OnMouseUp();
    }

    std::unique_ptr<MainMenu> panel;
    int plays = 0;
};

} // namespace

TEST_F(MainMenuTest, ButtonsActByTheirPlaceInTheList) {
    Build(7);
    panel->SetEnabled(true);
    struct Case {
        int button;
        MenuId opens; // NONE: no menu; the play action for button 0
    };
    const Case cases[] = {{0, MenuId::NONE},           {1, MenuId::GLOBAL_OPTIONS}, {2, MenuId::NONE},
                          {3, MenuId::CREDITS},        {4, MenuId::PROFILES},       {5, MenuId::EXIT_GAME},
                          {6, MenuId::NONE}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        EXPECT_EQ(panel->Items()[static_cast<std::size_t>(c.button)]->GetId(), c.button);
        ClickOn(At(c.button));
        if (c.opens != MenuId::NONE) EXPECT_EQ(manager->GetOpenIds(), std::vector<MenuId>{c.opens});
        else EXPECT_TRUE(manager->GetOpenIds().empty());
        // The panel is not updated while a menu is open: the clicked button keeps its hover as it was.
        EXPECT_TRUE(panel->Items()[static_cast<std::size_t>(c.button)]->hover);
        EXPECT_EQ(plays, c.button == 0 ? 1 : 0);
        plays = 0;
        Run(0.3f); // a menu ignores Close while it opens
        for (MenuId id : manager->GetOpenIds()) manager->Close(id, 0.0f);
        Run(0.2f);
    }
    EXPECT_EQ(panel->Items().back().get(), panel->GetNameText()) << "the name is the last item";
}

TEST_F(MainMenuTest, EveryButtonThatCompletesAClickActs) {
    Build(6, true);
    panel->SetEnabled(true);
    ClickOn(At(3));
    EXPECT_EQ(manager->GetOpenIds(), (std::vector<MenuId>{MenuId::CREDITS, MenuId::PROFILES}));
}

TEST_F(MainMenuTest, ADisabledPanelOnlyRecordsTheMouse) {
    Build(6);
    ClickOn(At(0));
    EXPECT_EQ(plays, 0);
    EXPECT_FALSE(panel->Items()[0]->pressed);
    EXPECT_EQ(panel->GetMouse(), At(0));
    EXPECT_TRUE(Drawn([&] { panel->Render(); }).empty());
    panel->SetEnabled(true);
    EXPECT_FALSE(Drawn([&] { panel->Render(); }).empty());
}

TEST_F(MainMenuTest, TheFirstTwoButtonsHaveTheirHoverSoundsAndTheNameIsShownAsGiven) {
    Build(3);
    panel->SetEnabled(true);
    const auto sound = [&](int button) {
        return std::make_pair(panel->Items()[static_cast<std::size_t>(button)]->enterSound,
                              panel->Items()[static_cast<std::size_t>(button)]->leaveSound);
    };
    EXPECT_EQ(sound(0), std::make_pair(std::string("doorMOpen.ogg"), std::string("doorMClose.ogg")));
    EXPECT_EQ(sound(1), std::make_pair(std::string("optionsOpen.ogg"), std::string("optionsClose.ogg")));
    EXPECT_EQ(sound(2), std::make_pair(std::string(), std::string()));

    // Entering and leaving button 0 plays each of its sounds once.
    listener.heard.clear();
    for (const Vector2& at : {At(0), At(0), Vector2{500, 500}, Vector2{500, 500}}) panel->Update(at, DT);
    EXPECT_EQ(Sounds(), (std::vector<std::string>{"doorMOpen.ogg", "doorMClose.ogg"}));

    panel->SetPlayerName(L"Hello");
    EXPECT_EQ(panel->GetNameText()->GetText(), L"Hello") << "not looked up as a key";
}

// A button that opened a menu plays its sounds as the pointer really moved while the menu was open: nothing more
// when it is still over the button as the menu closes, the leave sound when it went elsewhere.
TEST_F(MainMenuTest, AfterTheMenuItOpenedClosesAButtonSoundsAsThePointerMoved) {
    Build(3);
    panel->SetEnabled(true);
    panel->SetPlayAction([this] { manager->Open(MenuId::CHANGE_TYPE, 0.2f); });
    const struct {
        int button;
        MenuId opens;
        bool pointerStays;
        std::vector<std::string> sounds; // the panel's, from the press on (the menus' own are not heard here)
    } cases[] = {
        {0, MenuId::CHANGE_TYPE, true, {"ButtonClick.ogg"}},
        {0, MenuId::CHANGE_TYPE, false, {"ButtonClick.ogg", "doorMClose.ogg"}},
        {1, MenuId::GLOBAL_OPTIONS, true, {"ButtonClick.ogg"}},
        {1, MenuId::GLOBAL_OPTIONS, false, {"ButtonClick.ogg", "optionsClose.ogg"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.button << (c.pointerStays ? " stays" : " leaves"));
        panel->Update(Vector2{500, 500}, DT); // from elsewhere onto the button
        panel->Update(At(c.button), DT);
        listener.heard.clear();
        panel->OnMouseDown();
        panel->OnMouseUp();
        ASSERT_EQ(manager->GetOpenIds(), std::vector<MenuId>{c.opens});
        Run(0.3f); // a menu ignores Close while it opens
        manager->Close(c.opens, 0.2f);
        Run(0.3f);
        ASSERT_TRUE(manager->GetOpenIds().empty());
        const Vector2 pointer = c.pointerStays ? At(c.button) : Vector2{500, 500};
        for (int frame = 0; frame < 3; ++frame) panel->Update(pointer, DT);
        EXPECT_EQ(Sounds(), c.sounds);
    }
}

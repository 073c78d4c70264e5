/*
 * Tests the global options dialog and the in-game pause menu against the engine's states. Both
 * menus are installed together at their own ids. GlobalOptions reads the volumes, window mode and
 * cursor state from the engine each time it opens. It writes slider changes back on every update
 * while it is open and not animating. Its check boxes invert the engine's own value. The pause
 * menu continues, opens the options on top of itself, or calls its exit action and closes.
 */
#include "gui/CheckBox.h"
#include "gui/Slider.h"
#include "menu/GlobalOptions.h"
#include "menu/InGameOptions.h"
#include "tests/menu/DialogTestSupport.h"

namespace {

class OptionsTest : public DialogMenuTest {
protected:
    // Widget places relative to the menu position.
    inline static const Vector2 OK_BUTTON{0, 160};
    // Each of these is a widget's centre, as an offset from POSITION.
    inline static const Vector2 FULLSCREEN{-120, -120};
    inline static const Vector2 CURSOR{-120, -60};
    inline static const Vector2 MUSIC{0, 10};
    inline static const Vector2 EFFECT{0, 70};
    inline static const Vector2 SLIDER_SIZE{200, 10};
    inline static const Vector2 CONTINUE{-100, 20};
    inline static const Vector2 OPTIONS{0, 20};
    inline static const Vector2 EXIT{100, 20};

    // The widgets are passed in this order: background, ok button, fullscreen box, cursor box,
    // music slider, effect slider.
    std::unique_ptr<menu::GlobalOptions> MakeGlobal() {
        return std::make_unique<menu::GlobalOptions>(
            Back(), MakeButton(OK_BUTTON), std::make_unique<gui::CheckBox>("normal", "hover", FULLSCREEN),
            std::make_unique<gui::CheckBox>("normal", "hover", CURSOR),
            std::make_unique<gui::Slider>("normal", "knob", MUSIC, SLIDER_SIZE),
            std::make_unique<gui::Slider>("normal", "knob", EFFECT, SLIDER_SIZE), POSITION);
    }
    // The global options at 2 and the pause menu at 7; the other ids stay empty.
    void InstallBoth() {
        // Raw pointers are kept before the unique_ptrs are moved into the manager, so the tests
        // can still reach the menus.
        auto global = MakeGlobal();
        auto pause = std::make_unique<menu::InGameOptions>(Back(), MakeButton(CONTINUE), MakeButton(OPTIONS),
                                                           MakeButton(EXIT), POSITION);
        globalMenu = global.get();
        pauseMenu = pause.get();
        pauseMenu->SetExitAction([this] { ++exits; });
        // Add is called once per index, in index order, so each menu lands at its id's slot and
        // every other slot gets null.
        for (int i = 0; i < MENU_COUNT; ++i) {
            if (i == MenuIndex(MenuId::GLOBAL_OPTIONS)) manager->Add(std::move(global));
            else if (i == MenuIndex(MenuId::IN_GAME_OPTIONS)) manager->Add(std::move(pause));
            else manager->Add(nullptr);
        }
        // InitAll runs only after every slot is filled, which places the widgets and reads the
        // engine states.
        manager->InitAll(Resources(), font.get(), strings.get());
    }
    // Sets the engine states that the options menu reads when it is initialised or opened.
    void SetEngine(int music, int effects, bool windowed, bool hideCursor) {
        engine->System_SetStateInt(HGE_MUSVOLUME, music);
        engine->System_SetStateInt(HGE_FXVOLUME, effects);
        engine->System_SetStateBool(HGE_WINDOWED, windowed);
        engine->System_SetStateBool(HGE_HIDEMOUSE, hideCursor);
    }
    // A checked fullscreen box stands for a non-windowed engine. The cursor box mirrors
    // HGE_HIDEMOUSE directly.
    void ExpectShown(int music, int effects, bool fullscreen, bool cursor) {
        EXPECT_EQ(globalMenu->GetMusicSlider()->GetValue(), music);
        EXPECT_EQ(globalMenu->GetEffectSlider()->GetValue(), effects);
        EXPECT_EQ(globalMenu->GetFullscreenBox()->IsChecked(), fullscreen);
        EXPECT_EQ(globalMenu->GetCursorBox()->IsChecked(), cursor);
    }

    menu::GlobalOptions* globalMenu = nullptr;
    menu::InGameOptions* pauseMenu = nullptr;
    int exits = 0;
};

TEST_F(OptionsTest, GlobalOptionsListsItsWidgetsByIndexAndPlacesThem) {
    InstallBoth();
    ASSERT_EQ(globalMenu->GetId(), MenuId::GLOBAL_OPTIONS);
    ASSERT_EQ(globalMenu->Items().size(), 6u);
    // Item ids equal their places 0 to 5. Place 2 is the fullscreen box and place 5 is the effect
    // slider.
    for (int i = 0; i < 6; ++i) EXPECT_EQ(globalMenu->Items()[i]->GetId(), i);
    EXPECT_EQ(globalMenu->Items()[2].get(), static_cast<gui::IGuiItem*>(globalMenu->GetFullscreenBox()));
    EXPECT_EQ(globalMenu->Items()[5].get(), static_cast<gui::IGuiItem*>(globalMenu->GetEffectSlider()));
    EXPECT_EQ(globalMenu->GetFullscreenBox()->GetPosition(), POSITION + FULLSCREEN);
    const Rect& track = globalMenu->GetMusicSlider()->GetTrack();
    // A slider's position is the centre of its track. For example, x1 is POSITION.x + 0 - 200 / 2.
    EXPECT_FLOAT_EQ(track.x1, POSITION.x + MUSIC.x - SLIDER_SIZE.x / 2);
    EXPECT_FLOAT_EQ(track.y1, POSITION.y + MUSIC.y - SLIDER_SIZE.y / 2);

    ASSERT_EQ(pauseMenu->GetId(), MenuId::IN_GAME_OPTIONS);
    ASSERT_EQ(pauseMenu->Items().size(), 4u);
    // The pause menu's first item has id -1, and its three buttons are numbered 1 to 3.
    EXPECT_EQ(pauseMenu->Items()[0]->GetId(), -1);
    for (int i = 1; i < 4; ++i) EXPECT_EQ(pauseMenu->Items()[i]->GetId(), i);
    EXPECT_EQ(pauseMenu->Items()[3]->GetPosition(), POSITION + EXIT);
}

TEST_F(OptionsTest, OpeningShowsTheEngineStatesEvenAfterTheyChangedElsewhere) {
    SetEngine(37, 80, false, true);
    InstallBoth();
    // windowed false shows as a ticked fullscreen box, and hideCursor true shows as a ticked
    // cursor box.
    ExpectShown(37, 80, true, true);

    OpenFully(MenuId::GLOBAL_OPTIONS);
    // A click ticks the box and flips the engine; then the engine changes behind the menu's back.
    Click(POSITION + CURSOR);
    EXPECT_FALSE(globalMenu->GetCursorBox()->IsChecked());
    // A click on the cursor box clears the box and the engine state in the same step.
    EXPECT_FALSE(engine->System_GetStateBool(HGE_HIDEMOUSE));
    Click(POSITION + OK_BUTTON);
    Run(0.5f);
    ASSERT_FALSE(manager->IsOpen(MenuId::GLOBAL_OPTIONS));

    // The engine changes while the menu is closed. Opening it again has to show these new values,
    // not the ones from the last visit.
    SetEngine(55, 12, true, true);
    manager->Open(MenuId::GLOBAL_OPTIONS, OPEN_SECONDS);
    ExpectShown(55, 12, false, true);
}

TEST_F(OptionsTest, VolumesFollowTheSlidersWithQuietValuesSilenced) {
    InstallBoth();
    OpenFully(MenuId::GLOBAL_OPTIONS);
    const struct {
        int slider;
        int volume;
    } cases[] = {{9, 0}, {10, 10}, {0, 0}, {1, 0}, {57, 57}, {100, 100}};
    for (const auto& c : cases) {
        globalMenu->GetMusicSlider()->SetValue(c.slider);
        // The effect slider gets 100 minus the music value, so both volumes go through the same
        // rule.
        globalMenu->GetEffectSlider()->SetValue(100 - c.slider);
        manager->Update(Vector2{}, STEP);
        EXPECT_EQ(engine->System_GetStateInt(HGE_MUSVOLUME), c.volume) << c.slider;
        EXPECT_EQ(engine->System_GetStateInt(HGE_FXVOLUME), 100 - c.slider < 10 ? 0 : 100 - c.slider) << c.slider;
    }

    // Dragging the music knob changes the volume while it moves.
    const float left = POSITION.x + MUSIC.x - SLIDER_SIZE.x / 2;
    const float y = POSITION.y + MUSIC.y;
    // The first update puts the cursor over the knob at 50 of the track's 200 units, before the
    // press.
    manager->Update(Vector2{left + 50, y}, STEP);
    manager->OnMouseDown();
    manager->Update(Vector2{left + 50, y}, STEP);
    manager->Update(Vector2{left + 150, y}, STEP);
    // Dragging to left + 150 on a 200-wide track gives 150 / 200 of 100, which is 75, and this is
    // written during the drag.
    EXPECT_EQ(engine->System_GetStateInt(HGE_MUSVOLUME), 75);
    manager->OnMouseUp();

    // While the menu closes the volumes stay as they are.
    Click(POSITION + OK_BUTTON);
    // Once the ok click has started the closing animation, slider changes are no longer written to
    // the engine.
    ASSERT_TRUE(globalMenu->IsAnimating());
    globalMenu->GetMusicSlider()->SetValue(40);
    manager->Update(Vector2{}, STEP);
    EXPECT_EQ(engine->System_GetStateInt(HGE_MUSVOLUME), 75);
}

TEST_F(OptionsTest, BoxesFlipTheEngineFromItsOwnState) {
    // The engine starts windowed with the cursor visible, so the fullscreen box starts unticked.
    SetEngine(50, 50, true, false);
    InstallBoth();
    OpenFully(MenuId::GLOBAL_OPTIONS);
    Click(POSITION + FULLSCREEN);
    EXPECT_FALSE(engine->System_GetStateBool(HGE_WINDOWED));
    EXPECT_TRUE(globalMenu->GetFullscreenBox()->IsChecked());
    Click(POSITION + FULLSCREEN);
    // A second click restores the first mode.
    EXPECT_TRUE(engine->System_GetStateBool(HGE_WINDOWED)) << "twice returns to the first mode";
    EXPECT_FALSE(globalMenu->GetFullscreenBox()->IsChecked());

    // The engine is inverted from its own value, not copied from the box.
    engine->System_SetStateBool(HGE_HIDEMOUSE, true);
    // HGE_HIDEMOUSE was changed behind the box, so the box and the engine now disagree.
    EXPECT_FALSE(globalMenu->GetCursorBox()->IsChecked());
    Click(POSITION + CURSOR);
    // The click inverts the engine's true to false, whatever the box showed.
    EXPECT_FALSE(engine->System_GetStateBool(HGE_HIDEMOUSE));
    EXPECT_TRUE(manager->IsOpen(MenuId::GLOBAL_OPTIONS)) << "boxes do not close the menu";
}

TEST_F(OptionsTest, PauseMenuContinuesOpensOptionsOverItOrLeaves) {
    InstallBoth();
    OpenFully(MenuId::IN_GAME_OPTIONS);
    // The options button opens the global options on top, while the pause menu stays open below
    // it.
    Click(POSITION + OPTIONS);
    Run(0.5f);
    EXPECT_TRUE(manager->IsOpen(MenuId::IN_GAME_OPTIONS));
    EXPECT_TRUE(manager->IsOpen(MenuId::GLOBAL_OPTIONS));
    // The last open id is the topmost menu, so it is the one that gets the clicks.
    EXPECT_EQ(manager->GetOpenIds().back(), MenuId::GLOBAL_OPTIONS);
    Click(POSITION + OK_BUTTON);
    Run(0.5f);
    EXPECT_FALSE(manager->IsOpen(MenuId::GLOBAL_OPTIONS));
    EXPECT_TRUE(manager->IsOpen(MenuId::IN_GAME_OPTIONS));

    Click(POSITION + CONTINUE);
    Run(0.5f);
    EXPECT_FALSE(manager->IsOpen(MenuId::IN_GAME_OPTIONS));
    // Continue closes the pause menu without calling the exit action.
    EXPECT_EQ(exits, 0);

    OpenFully(MenuId::IN_GAME_OPTIONS);
    Click(POSITION + EXIT);
    // The exit action runs on the click itself, before the closing animation runs. Afterwards no
    // menu is left open.
    EXPECT_EQ(exits, 1);
    Run(0.5f);
    EXPECT_FALSE(manager->IsOpen(MenuId::IN_GAME_OPTIONS));
    EXPECT_FALSE(manager->IsOpen(MenuId::GLOBAL_OPTIONS));
}

} // namespace

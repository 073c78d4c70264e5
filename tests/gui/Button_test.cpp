/*
 * Tests gui::Button by building buttons against the WidgetTest fixture, stepping them with Update
 * at chosen pointer points and checking the hover flag, the press result, the sounds in
 * listener.heard, the quads drawn by Render and the alpha of each sprite. Hover is worked out in
 * Update, and OnMouseDown and OnMouseUp act on that state, so each test runs an Update before it
 * presses or releases. Fades and blinks are stepped in fixed frames so the alpha can be checked
 * frame by frame. Pictures come either from the fixture's shared resource manager, which keeps
 * them, or from files, which the button owns and frees.
 */
#include "gui/Button.h"

#include "gui/MiniViewButton.h"
#include "media/Sprite.h"
#include "support/TempDir.h"
#include "support/TestFiles.h"
#include "tests/gui/WidgetTestSupport.h"

namespace {

// The default frame step for At. The expected cross-fade alphas below are worked out from it.
constexpr float DT = 0.1f;
const Vector2 CENTRE(100, 50);
// Equal to CENTRE, so this point is always inside the hit rectangle.
const Vector2 INSIDE(100, 50);
// Well clear of the hit rectangle (80, 40) - (120, 60) of a button made by Make.
const Vector2 OUTSIDE(300, 300);
// Each expected sound is a triple of action name, file and 0, compared in order against
// listener.heard.
const HeardAction CLICK{"PlayEffectSound", "ButtonClick.ogg", 0};
const HeardAction ENTER{"PlayEffectSound", "kursorOnMap.ogg", 0};
const HeardAction LEAVE{"PlayEffectSound", "kursorOffMap.ogg", 0};

class ButtonTest : public WidgetTest {
protected:
    // A 40 x 20 button centred on (100, 50): hit rect (80, 40) - (120, 60).
    std::unique_ptr<gui::Button> Make(bool pulsed = false, int mode = gui::Button::MODE_PLAIN, float fade = 0.0f) {
        // Loading through Resources() looks the pictures up by name in the shared manager, so the
        // button does not own them.
        auto button = std::make_unique<gui::Button>("normal", "hover", CENTRE, Vector2(40, 20), pulsed);
        button->SetMode(mode);
        button->SetFadeTime(fade);
        button->Load(Resources(), nullptr, nullptr);
        return button;
    }
    // Passes the pointer by address and advances time by dt. Hover is worked out again on every
    // call.
    static void At(gui::Button& b, const Vector2& p, float dt = DT) { b.Update(&p, dt); }
};

TEST_F(ButtonTest, HitRectangleHoldsItsLeftAndTopEdgesButNotItsRightAndBottom) {
    auto button = Make();
    const struct {
        Vector2 point;
        bool inside;
    } cases[] = {
        {{80, 40}, true},     {{119.9f, 59.9f}, true}, {{120, 50}, false},
        {{100, 60}, false},   {{79.9f, 50}, false},    {{100, 39.9f}, false},
    };
    for (const auto& c : cases) {
        // Moves away first so each case starts from "not hovered" and its result does not depend
        // on the case before.
        At(*button, OUTSIDE);
        At(*button, c.point);
        EXPECT_EQ(button->hover, c.inside) << c.point.x << "," << c.point.y;
    }
    Rect rect;
    button->GetRect(&rect);
    // The rect is filled in, so it is not clean: x1 = 100 - 40/2 = 80 and y2 = 50 + 20/2 = 60.
    EXPECT_FALSE(rect.clean);
    EXPECT_FLOAT_EQ(rect.x1, 80);
    EXPECT_FLOAT_EQ(rect.y2, 60);
}

TEST_F(ButtonTest, PressAndReleaseOverTheButtonClicksOnceWithTheClickSound) {
    auto button = Make();
    At(*button, INSIDE);
    button->OnMouseDown(&INSIDE);
    // The click sound is heard on the press, not on the release.
    EXPECT_EQ(listener.heard, std::vector<HeardAction>{CLICK});
    At(*button, INSIDE);
    EXPECT_TRUE(button->OnMouseUp(&INSIDE));
    // The first release takes the press, so a second release over the button returns false.
    EXPECT_FALSE(button->OnMouseUp(&INSIDE));
}

TEST_F(ButtonTest, APressThatLeavesTheButtonIsLostEvenWhenThePointerComesBack) {
    auto button = Make();
    At(*button, INSIDE);
    button->OnMouseDown(&INSIDE);
    // Leaving the button drops the press, and coming back does not bring it back.
    At(*button, OUTSIDE);
    At(*button, INSIDE);
    EXPECT_FALSE(button->OnMouseUp(&INSIDE));
}

TEST_F(ButtonTest, APressAwayFromTheButtonDoesNothing) {
    auto button = Make();
    At(*button, OUTSIDE);
    button->OnMouseDown(&INSIDE); // the last Update decides, not the point
    At(*button, INSIDE);
    EXPECT_FALSE(button->OnMouseUp(&INSIDE));
    EXPECT_TRUE(listener.heard.empty());
}

TEST_F(ButtonTest, EnterAndLeaveSoundsPlayOnceEachAndOnlyWhenNamed) {
    auto button = Make();
    At(*button, INSIDE);
    At(*button, OUTSIDE);
    // With no enter or leave sound names set, hover changes make no sound.
    EXPECT_TRUE(listener.heard.empty()) << "a button without sound names stays silent";

    button->enterSound = "kursorOnMap.ogg";
    button->leaveSound = "kursorOffMap.ogg";
    At(*button, INSIDE);
    // Repeated updates in the same state make no extra sounds. Only the change in and the change
    // out are heard, which gives exactly ENTER, LEAVE.
    At(*button, INSIDE);
    At(*button, OUTSIDE);
    At(*button, OUTSIDE);
    EXPECT_EQ(listener.heard, (std::vector<HeardAction>{ENTER, LEAVE}));
}

TEST_F(ButtonTest, PlainLookSwapsToTheHoverPictureAndShrinksAPulsedPress) {
    for (const bool pulsed : {false, true}) {
        auto button = Make(pulsed);
        auto quads = Drawn([&] { button->Render(); });
        ASSERT_EQ(quads.size(), 1u);
        EXPECT_EQ(quads[0].quad.tex, button->GetNormalSprite()->GetTexture());

        At(*button, INSIDE);
        quads = Drawn([&] { button->Render(); });
        ASSERT_EQ(quads.size(), 1u);
        EXPECT_EQ(quads[0].quad.tex, button->GetHoverSprite()->GetTexture());
        // The hover picture is drawn at its own width of 44, not at the 40-wide hit size.
        EXPECT_FLOAT_EQ(Width(quads[0].quad), 44);

        button->OnMouseDown(&INSIDE);
        quads = Drawn([&] { button->Render(); });
        ASSERT_EQ(quads.size(), 1u);
        // A pulsed button draws the pressed picture at 0.9 times its width, 44 * 0.9 = 39.6. A
        // plain one stays at 44.
        EXPECT_FLOAT_EQ(Width(quads[0].quad), pulsed ? 44 * 0.9f : 44) << "pulsed " << pulsed;
        // The shrink keeps the picture centred. The midpoint of the two top vertices stays at x =
        // 100.
        EXPECT_FLOAT_EQ((quads[0].quad.v[0].x + quads[0].quad.v[1].x) * 0.5f, CENTRE.x);
    }
}

TEST_F(ButtonTest, HiddenButtonShowsNoHoverLookButStillClicks) {
    auto button = Make();
    // Hide removes only the hover look. The press and the release below still give a click.
    button->Hide();
    At(*button, INSIDE);
    const auto quads = Drawn([&] { button->Render(); });
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_EQ(quads[0].quad.tex, button->GetNormalSprite()->GetTexture());
    button->OnMouseDown(&INSIDE);
    At(*button, INSIDE);
    EXPECT_TRUE(button->OnMouseUp(&INSIDE));
}

TEST_F(ButtonTest, CrossFadeWithoutFadeTimeSwitchesWithinTheUpdateThatSeesThePointer) {
    auto button = Make(false, gui::Button::MODE_CROSS_FADE, 0.0f);
    EXPECT_EQ(Alpha(button->GetHoverSprite()->quad), 0u) << "Load hides the hover picture";
    At(*button, INSIDE);
    EXPECT_EQ(Alpha(button->GetHoverSprite()->quad), 0xFFu);
    // With a fade time of 0, no animation is left running after the switch.
    EXPECT_EQ(button->GetAnimation(), gui::Button::ANIM_NONE);
    At(*button, OUTSIDE);
    EXPECT_EQ(Alpha(button->GetHoverSprite()->quad), 0u);

    // Both pictures are drawn, the hover one over the normal one.
    const auto quads = Drawn([&] { button->Render(); });
    // In cross-fade mode both pictures are always drawn, so there are two quads even with the
    // hover alpha at 0.
    ASSERT_EQ(quads.size(), 2u);
    EXPECT_EQ(quads[1].quad.tex, button->GetHoverSprite()->GetTexture());
}

TEST_F(ButtonTest, CrossFadeRunsOverItsFadeTime) {
    auto button = Make(false, gui::Button::MODE_CROSS_FADE, 1.0f);
    const unsigned expectedIn[] = {0, 25, 51, 76}; // alpha t at elapsed 0, 0.1, 0.2, 0.3
    // With a 1 s fade, the alpha after each frame is 255 times the time elapsed before that frame:
    // 0.1 gives 25.5, 0.2 gives 51 and 0.3 gives 76.5, checked within 1.
    for (unsigned alpha : expectedIn) {
        At(*button, INSIDE);
        EXPECT_NEAR(Alpha(button->GetHoverSprite()->quad), alpha, 1);
    }
    At(*button, OUTSIDE); // starts fading out from full
    EXPECT_EQ(Alpha(button->GetHoverSprite()->quad), 0xFFu);
    // This 2 s step runs past the 1 s fade. After the next frame the hover alpha is 0 and no
    // animation remains.
    At(*button, OUTSIDE, 2.0f);
    At(*button, OUTSIDE);
    EXPECT_EQ(Alpha(button->GetHoverSprite()->quad), 0u);
    EXPECT_EQ(button->GetAnimation(), gui::Button::ANIM_NONE);
}

TEST_F(ButtonTest, AnAppearingButtonCannotBeHoveredOrPressedUntilItHasFadedIn) {
    auto button = Make();
    button->enterSound = "kursorOnMap.ogg";
    button->FadeIn(0.25f);
    EXPECT_EQ(Alpha(button->GetNormalSprite()->quad), 0u);
    // During the 0.25 s fade-in, none of the three frames sets hover or takes a press, and no
    // enter sound plays.
    for (int i = 0; i < 3; ++i) {
        At(*button, INSIDE);
        EXPECT_FALSE(button->hover);
        button->OnMouseDown(&INSIDE);
        EXPECT_FALSE(button->OnMouseUp(&INSIDE));
    }
    EXPECT_TRUE(listener.heard.empty());
    At(*button, INSIDE); // elapsed 0.3 >= 0.25: the fade ends
    EXPECT_EQ(Alpha(button->GetNormalSprite()->quad), 0xFFu);
    // Hover and the enter sound come only on the Update after the fade has ended, so ENTER is
    // heard exactly once.
    At(*button, INSIDE);
    EXPECT_TRUE(button->hover);
    EXPECT_EQ(listener.heard, std::vector<HeardAction>{ENTER});
}

TEST_F(ButtonTest, FadeInOfZeroSecondsIsDoneAtTheFirstUpdate) {
    auto button = Make();
    button->FadeIn(0.0f);
    At(*button, OUTSIDE);
    EXPECT_EQ(Alpha(button->GetNormalSprite()->quad), 0xFFu);
    EXPECT_EQ(button->GetAnimation(), gui::Button::ANIM_NONE);
    // The button stays in MODE_APPEARING after the fade-in has finished.
    EXPECT_EQ(button->GetMode(), gui::Button::MODE_APPEARING);
}

TEST_F(ButtonTest, BlinkFadesInThreeTimes) {
    auto button = Make();
    button->StartBlink(0.6f);
    int restarts = 0;
    unsigned last = Alpha(button->GetNormalSprite()->quad);
    // Counts the frames where the alpha drops, each drop being a restart of the fade-in: two drops
    // mean three fade-ins. The 40-frame cap stops the loop even if the blink never ends.
    for (int i = 0; i < 40 && button->GetAnimation() != gui::Button::ANIM_NONE; ++i) {
        At(*button, OUTSIDE);
        const unsigned alpha = Alpha(button->GetNormalSprite()->quad);
        if (alpha < last) ++restarts;
        last = alpha;
    }
    EXPECT_EQ(restarts, 2);
    EXPECT_EQ(last, 0xFFu);
    EXPECT_EQ(button->GetAnimation(), gui::Button::ANIM_NONE);
}

TEST_F(ButtonTest, MoveSetPositionAndTakePressedKeepTheHitRectangleWithTheButton) {
    auto button = Make();
    const Vector2 delta(10, -5);
    // (100, 50) + (10, -5) = (110, 45). The hit rectangle becomes (90, 35) - (130, 55), so (125,
    // 36) is inside it.
    button->Move(&delta);
    EXPECT_EQ(button->GetPosition(), Vector2(110, 45));
    At(*button, Vector2(125, 36));
    EXPECT_TRUE(button->hover);

    // SetPosition centres the hit rectangle on the new point: 500 ± 20 and 400 ± 10.
    button->SetPosition(Vector2(500, 400));
    Rect rect;
    button->GetRect(&rect);
    EXPECT_FLOAT_EQ(rect.x1, 480);
    EXPECT_FLOAT_EQ(rect.y1, 390);
    EXPECT_FLOAT_EQ(rect.x2, 520);
    EXPECT_FLOAT_EQ(rect.y2, 410);

    At(*button, Vector2(500, 400));
    // A null point still records the press, because the hover from the last Update decides it.
    button->OnMouseDown(nullptr);
    // TakePressed reports the press once and clears it, and it also clears hover.
    EXPECT_TRUE(button->TakePressed());
    EXPECT_FALSE(button->hover);
    EXPECT_FALSE(button->TakePressed());
}

TEST_F(ButtonTest, OwnPicturesAreFreedWithTheButtonAndManagerPicturesAreNot) {
    HTEXTURE ownTexture = 0;
    {
        // With no resource manager, the button loads NORMAL_FILE and HOVER_FILE itself and owns
        // the sprites. The hover picture is 44 wide with its hot spot at 22.
        gui::Button own(NORMAL_FILE, HOVER_FILE, CENTRE, Vector2(40, 20), false);
        own.Load(nullptr, nullptr, nullptr);
        ASSERT_NE(own.GetNormalSprite(), nullptr);
        EXPECT_TRUE(own.ownsSprites);
        EXPECT_FLOAT_EQ(own.GetHoverSprite()->GetWidth(), 44);
        EXPECT_FLOAT_EQ(own.GetHoverSprite()->hotX, 22) << "hot spot at the centre";
        ownTexture = own.GetNormalSprite()->GetTexture();
        EXPECT_EQ(engine->Texture_GetWidth(ownTexture), 40);
    }
    EXPECT_EQ(engine->Texture_GetWidth(ownTexture), 0) << "the texture went with the button";

    Sprite* shared = Resources()->GetSprite("normal");
    {
        auto button = Make();
        EXPECT_FALSE(button->ownsSprites);
        EXPECT_EQ(button->GetNormalSprite(), shared);
    }
    // The shared sprite and its texture outlive a button that only borrowed them.
    EXPECT_EQ(Resources()->GetSprite("normal"), shared);
    EXPECT_EQ(engine->Texture_GetWidth(shared->GetTexture()), 40);
}

TEST_F(ButtonTest, MissingPicturesLeaveNullSpritesThatAreNeverDrawn) {
    // Loading from a file adds ".png" to the name, as the log lines show. An empty hover name
    // leaves the hover sprite null.
    gui::Button fromFiles("gui/fixtures/nothing", "", CENTRE, Vector2(40, 20), true);
    fromFiles.Load(nullptr, nullptr, nullptr);
    EXPECT_EQ(fromFiles.GetNormalSprite(), nullptr);
    EXPECT_EQ(fromFiles.GetHoverSprite(), nullptr);
    EXPECT_TRUE(Logged("Can't find resource: gui/fixtures/nothing.png"));
    EXPECT_EQ(LoggedAfter("Can't find resource: gui/fixtures/nothing.png"),
              "Picture file 'gui/fixtures/nothing.png' does not load");

    gui::Button fromManager("missing", "", CENTRE, Vector2(40, 20), true);
    fromManager.Load(Resources(), nullptr, nullptr);
    EXPECT_TRUE(Logged("Can't find resource: missing"));
    // Buttons with null sprites still take updates and presses, but Render draws nothing.
    for (gui::Button* b : {&fromFiles, &fromManager}) {
        At(*b, INSIDE);
        b->OnMouseDown(&INSIDE);
        EXPECT_TRUE(Drawn([&] { b->Render(); }).empty());
    }
}

// A button picture that is there but refused: the failed load's line, then why, then the button's line, each time.
TEST_F(ButtonTest, ARefusedPictureSaysWhyEachTime) {
    TempDir tmp;
    // The program folder is pointed at a temporary folder that holds a picture the loader refuses.
    tmp.Write("knob.png", HostilePng());
    engine->SetProgramFolder(tmp.Str() + "/");
    for (int request = 1; request <= 2; ++request) {
        SCOPED_TRACE(request);
        // The log is cleared for each request so that the first three lines belong to that request
        // alone.
        engine->ClearLog();
        gui::Button button("knob", "", CENTRE, Vector2(40, 20), true);
        button.Load(nullptr, nullptr, nullptr);
        EXPECT_EQ(button.GetNormalSprite(), nullptr);
        const std::vector<std::string> lines = engine->LogLines();
        ASSERT_GE(lines.size(), 3u);
        EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 3),
                  (std::vector<std::string>{"Can't find resource: knob.png",
                                            std::string("Picture knob.png is refused: ") + HOSTILE_PNG_REASON,
                                            "Picture file 'knob.png' does not load"}));
    }
}

TEST_F(ButtonTest, AButtonWithoutAHoverPictureKeepsItsNormalOneUnderThePointer) {
    // An empty hover name: under the pointer the button keeps drawing its normal picture.
    gui::Button button("normal", "", CENTRE, Vector2(40, 20), false);
    button.Load(Resources(), nullptr, nullptr);
    At(button, INSIDE);
    const auto quads = Drawn([&] { button.Render(); });
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_EQ(quads[0].quad.tex, button.GetNormalSprite()->GetTexture());
}

TEST_F(ButtonTest, MiniViewButtonReportsAPressOnce) {
    gui::MiniViewButton mini(std::make_unique<gui::Button>("normal", "hover", CENTRE, Vector2(40, 20), false));
    mini.Load(Resources(), nullptr, nullptr);
    // Moving the wrapper to (20, 20) puts the wrapped button's hit area there, so the Update and
    // the press at that point land on it.
    mini.SetPosition(Vector2(20, 20));
    mini.Update(Vector2(20, 20), DT);
    mini.OnMouseDown(Vector2(20, 20));
    EXPECT_TRUE(mini.TakePressed());
    EXPECT_FALSE(mini.TakePressed());
    EXPECT_EQ(Drawn([&] { mini.Render(); }).size(), 1u);
}

} // namespace

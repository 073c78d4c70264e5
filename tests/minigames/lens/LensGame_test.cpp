/*
 * Tests the lens mini-game, created through the factory from settings files written into a
 * temporary directory. It covers reading and writing the settings, buttons that slide the frame
 * inside its bounds, the view and rods that follow the frame, solving once the target lies in the
 * view, the sounds and cursors recorded by the listener, drawing, and missing pictures. The
 * fixture puts the lens maker under its kind number before each test and puts the previous maker
 * back afterwards. Settings supplies a full layout that tests override line by line, and Make
 * builds a game from it and hands back the concrete type.
 */
#include "minigames/lens/LensGame.h"

#include "actions/Actions.h"
#include "luaVM/LuaVM.h"
#include "media/Sprite.h"
#include "minigames/MiniGameFactory.h"
#include "platform/particles/ParticleImage.h"
#include "support/ActionRecorder.h"
#include "support/EngineFixture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using minigames::Leanse;
using minigames::LeanseSide;

namespace {

// The kind number the fixture registers the lens maker under; Make checks that every game it
// creates reports this number from GetType.
constexpr int LEANSE_TYPE = 16;

using Heard = HeardAction;

// Expected recorded actions as {action, text, number}. The number is 1 only on the looping move
// sound and 0 on the rest, so each comparison also checks whether the sound loops.
const Heard CLICK{"PlayEffectSound", "MGLense/clickButton.ogg", 0};
const Heard LOOP{"PlayEffectSound", "MGLense/moveLoop.ogg", 1};
const Heard STOP_LOOP{"StopEffectSound", "MGLense/moveLoop.ogg", 0};
const Heard HELD_CURSOR{"SetCursor", "handForItem", 0};
const Heard HAND_CURSOR{"SetCursor", "hand", 0};

// An opaque picture of the given size (the colour does not matter here).
std::string OpaquePng(int width, int height) {
    // Four bytes per pixel, all set to 255, make an opaque RGBA image; 64 x 64 gives 16384 bytes.
    std::vector<unsigned char> rgba(static_cast<std::size_t>(width * height * 4), 255);
    return particles::EncodePng(width, height, rgba.data());
}

// Averages all four corners rather than two, so the centre stays right for quads drawn turned
// round, such as the left rod.
Vector2 Centre(const Quad& q) {
    return {(q.v[0].x + q.v[1].x + q.v[2].x + q.v[3].x) / 4, (q.v[0].y + q.v[1].y + q.v[2].y + q.v[3].y) / 4};
}
// The size of an unrotated quad.
Vector2 Size(const Quad& q) { return {q.v[1].x - q.v[0].x, q.v[3].y - q.v[0].y}; }

// Compares each axis to within a thousandth of a pixel and labels any failure with `what`.
void ExpectNear(const Vector2& actual, const Vector2& expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-3f) << what;
}

// Each test gets a fresh temporary directory holding two opaque pictures and a resource file.
// Button pictures are looked up as the button name plus a 1-based index (btn1 to btn5), so a sixth
// button would need btn6. The top and bottom rollers use roll2, which is 6 x 8, and the side
// rollers use roll1. bigcut is a 40 x 30 cut starting at (16, 32) of the 128 x 128 photo texture.
class LensGameTest : public RecordingEngineTest {
protected:
    void SetUp() override {
        RecordingEngineTest::SetUp();
        // Keeps the maker that was registered before, so TearDown can restore the registry for
        // other tests.
        m_saved = minigames::RegisterMiniGameKind(LEANSE_TYPE, minigames::MakeLensGame);
        const std::string pics = dir.Write("pics.png", OpaquePng(64, 64));
        const std::string photo = dir.Write("photo.png", OpaquePng(128, 128));
        m_resources = dir.Write("lens.res", "Texture pics { filename = \"" + pics +
                                                "\" }\n"
                                                "Texture photo { filename = \"" +
                                                photo +
                                                "\" }\n"
                                                "Sprite btn1 { texture = pics rect = 0, 0, 20, 20 }\n"
                                                "Sprite btn2 { texture = pics rect = 0, 0, 20, 20 }\n"
                                                "Sprite btn3 { texture = pics rect = 0, 0, 20, 20 }\n"
                                                "Sprite btn4 { texture = pics rect = 0, 0, 20, 20 }\n"
                                                "Sprite btn5 { texture = pics rect = 0, 0, 20, 20 }\n"
                                                "Sprite roll1 { texture = pics rect = 0, 0, 8, 6 }\n"
                                                "Sprite roll2 { texture = pics rect = 0, 0, 6, 8 }\n"
                                                "Sprite link { texture = pics rect = 10, 20, 16, 4 }\n"
                                                "Sprite frame { texture = pics rect = 0, 0, 40, 40 }\n"
                                                "Sprite lens { texture = pics rect = 0, 0, 30, 30 }\n"
                                                "Sprite small { texture = pics rect = 0, 0, 64, 32 }\n"
                                                "Sprite big { texture = photo rect = 0, 0, 64, 64 }\n"
                                                "Sprite bigcut { texture = photo rect = 16, 32, 40, 30 }\n");
    }
    // Restores the saved maker before the base class tears the engine down.
    void TearDown() override {
        minigames::RegisterMiniGameKind(LEANSE_TYPE, std::move(m_saved));
        RecordingEngineTest::TearDown();
    }

    // A full layout: the field runs from (300, 250) to (700, 550), so the frame's centre may go from (356, 306)
    // to (644, 494); its view is 50 x 50 around (500, 400) at the start. `extra` lines override keys.
    std::string Settings(const std::string& extra = "") const {
        // Field edges are FotoPos plus or minus half of DeltaFieldLeft and DeltaFieldRight: 500 ±
        // 200 and 400 ± 150. The frame keeps a 56-pixel margin inside them, and the margin drops
        // to 36 when the frame picture is missing. The five buttons slide the frame down, up,
        // right, left and not at all, in that order. Each button is 20 x 20 around its centre.
        return "MiniGameType = 'Leanse'\n"
               "ResourcePath = '" +
               m_resources +
               "'\n"
               "ButtonName = 'btn'\nRollName = 'roll'\nLinkName = 'link'\nFrameName = 'frame'\n"
               "LeanseName = 'lens'\nFotoSmall = 'small'\nFotoBig = 'big'\n"
               "FotoPos = {500, 400}\nFrameSize = {50, 50}\n"
               "DeltaFieldLeft = {400, 300}\nDeltaFieldRight = {400, 300}\nDeltaFrame = {60, 60}\n"
               "CompletePoint = {500, 440}\nSpeed = 60\n"
               "Buttons = { {100, 100}, {100, 150}, {150, 100}, {150, 150}, {200, 200} }\n" +
               extra;
    }
    // Each call overwrites lens.lua, so a test can make several games one after another. Returns
    // null when the factory refuses the text; otherwise release and static_cast hand ownership
    // over as the concrete lens type.
    std::unique_ptr<Leanse> Make(const std::string& text) {
        auto game = minigames::CreateMiniGame(dir.Write("lens.lua", text), nullptr, nullptr, true);
        if (!game) return nullptr;
        EXPECT_EQ(game->GetType(), LEANSE_TYPE);
        return std::unique_ptr<Leanse>(static_cast<Leanse*>(game.release()));
    }
    Vector2 FramePos(Leanse& game) const { return game.GetFrame()->GetPosition(); }

    TempDir dir;
    ActionRecorder listener;
    std::string m_resources;

private:
    // The maker registered under LEANSE_TYPE before SetUp; moved back in TearDown.
    minigames::MiniGameMaker m_saved;
};

// ---------------------------------------------------------------------------------------------------------------
// Settings
// ---------------------------------------------------------------------------------------------------------------

TEST_F(LensGameTest, MissingKeysKeepTheirDefaultsAndTheWriterShowsThem) {
    // 'fast' is not a number and FotoPos 'here' is not a table, so both keep their defaults.
    // FrameSize {3} has only one number, so it stays {0, 0}. With no ResourcePath there is no
    // resource manager, so the frame gets no bounds.
    auto game = Make("MiniGameType = 'Leanse'\nSpeed = 'fast'\nFotoPos = 'here'\nFrameSize = {3}\n");
    ASSERT_NE(game, nullptr);
    EXPECT_FLOAT_EQ(game->GetSpeed(), 15.0f);
    EXPECT_TRUE(game->GetButtons().empty());
    ExpectNear(FramePos(*game), {0, 0}, "frame at the default photo position");
    const auto& b = game->GetFrame()->GetBounds();
    EXPECT_EQ(b.left + b.top + b.right + b.bottom, 0.0f) << "no resource manager: no bounds";
    // The writer's exact text is compared, so any change to spacing or key order makes this fail.
    // Every key is written even when it was missing from the input.
    EXPECT_EQ(game->SaveSettings(), "MiniGameType = 'Leanse'\n\n"
                                    "ResourcePath = ''\n"
                                    "ButtonName = ''\nRollName = ''\nLinkName = ''\nFrameName = ''\n"
                                    "LeanseName = ''\nFotoSmall = ''\nFotoBig = ''\n"
                                    "FotoPos = {0, 0}\nDeltaFieldLeft = {0, 0}\nDeltaFieldRight = {0, 0}\n"
                                    "DeltaFrame = {0, 0}\nCompletePoint = {0, 0}\n"
                                    "Speed = 15\nFrameSize= {0, 0}\nButtons =\n{\n}\n\n");
    // CompletePoint and FotoPos are both (0, 0) here, yet a view of size zero contains no point,
    // so the game stays playing. Compare the 50 x 50 view near the end of the file.
    game->Update(0.1f, {0, 0});
    EXPECT_EQ(game->GetState(), minigames::MINIGAME_PLAYING) << "an empty view covers nothing";
}

TEST_F(LensGameTest, NumericStringsAreNumbersAndBadButtonEntriesCountAsTheOrigin) {
    // The string '30' is read as a number. A button entry that is not a pair of numbers still
    // makes a button, centred at (0, 0). Its direction is still its index, so 'bad' keeps
    // direction 1.
    auto game = Make(Settings("Speed = '30'\nButtons = { {1, 2}, 'bad', {3}, {4, 5} }\n"));
    ASSERT_NE(game, nullptr);
    EXPECT_FLOAT_EQ(game->GetSpeed(), 30.0f);
    const auto& buttons = game->GetButtons();
    ASSERT_EQ(buttons.size(), 4u);
    const Vector2 centres[] = {{1, 2}, {0, 0}, {0, 0}, {4, 5}};
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        ExpectNear(buttons[i]->GetCentre(), centres[i], "button centre");
        EXPECT_EQ(buttons[i]->GetDirection(), static_cast<int>(i));
    }
}

TEST_F(LensGameTest, WrittenSettingsReadBackToTheSameGame) {
    // 12.5 and 510.25 must be written without rounding, and reading the written text back must
    // give the very same text.
    auto game = Make(Settings("Speed = 12.5\nCompletePoint = {510.25, 433}\n"));
    ASSERT_NE(game, nullptr);
    const std::string text = game->SaveSettings();
    EXPECT_EQ(text, "MiniGameType = 'Leanse'\n\n"
                    "ResourcePath = '" +
                        m_resources +
                        "'\n"
                        "ButtonName = 'btn'\nRollName = 'roll'\nLinkName = 'link'\nFrameName = 'frame'\n"
                        "LeanseName = 'lens'\nFotoSmall = 'small'\nFotoBig = 'big'\n"
                        "FotoPos = {500, 400}\nDeltaFieldLeft = {400, 300}\nDeltaFieldRight = {400, 300}\n"
                        "DeltaFrame = {60, 60}\nCompletePoint = {510.25, 433}\n"
                        "Speed = 12.5\nFrameSize= {50, 50}\n"
                        "Buttons =\n{\n\t{100, 100},\n\t{100, 150},\n\t{150, 100},\n"
                        "\t{150, 150},\n\t{200, 200}\n}\n\n");
    auto again = Make(text);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->SaveSettings(), text);
}

TEST_F(LensGameTest, ButtonsMovedInTheEditorAreWrittenAtTheirNewPlace) {
    auto game = Make(Settings());
    ASSERT_NE(game, nullptr);
    // Hovering first marks the button under the cursor, so the press picks it up. The next hover
    // drags it, and the release drops it. The last hover at the origin shows the dropped button no
    // longer follows the cursor.
    game->EditUpdate(0.0f, {100, 100});
    game->EditLButtonDown({100, 100});
    game->EditUpdate(0.0f, {130, 90});
    game->EditLButtonUp({130, 90});
    game->EditUpdate(0.0f, {0, 0}); // dropped: no longer follows
    ExpectNear(game->GetButtons()[0]->GetCentre(), {130, 90}, "moved button");
    // The 20 x 20 hit rect now spans [120, 140) x [80, 100), so (121, 81) hits and the old centre
    // misses.
    const Rect& hit = game->GetButtons()[0]->GetHitRect();
    EXPECT_TRUE(hit.TestPoint({121, 81}));
    EXPECT_FALSE(hit.TestPoint({100, 100}));
    auto again = Make(game->SaveSettings());
    ASSERT_NE(again, nullptr);
    ExpectNear(again->GetButtons()[0]->GetCentre(), {130, 90}, "read back");
    ExpectNear(again->GetButtons()[1]->GetCentre(), {100, 150}, "others stay");
}

// ---------------------------------------------------------------------------------------------------------------
// Play
// ---------------------------------------------------------------------------------------------------------------

TEST_F(LensGameTest, EachButtonSlidesTheFrameItsWayAndTheFifthOnlySounds) {
    // At 60 px/s, a quarter second moves the frame 15 pixels. The fifth button has no direction,
    // but it still plays the same five sounds and cursor changes.
    const struct {
        Vector2 button;
        Vector2 moved;
    } cases[] = {
        {{100, 100}, {0, 15}}, {{100, 150}, {0, -15}}, {{150, 100}, {15, 0}},
        {{150, 150}, {-15, 0}}, {{200, 200}, {0, 0}},
    };
    for (const auto& c : cases) {
        auto game = Make(Settings());
        ASSERT_NE(game, nullptr);
        listener.heard.clear();
        game->OnLButtonDown(c.button);
        game->Update(0.25f, c.button); // 60 px/s for a quarter second
        ExpectNear(FramePos(*game) - Vector2(500, 400), c.moved, "step");
        game->OnLButtonUp(c.button);
        // The recorded order is: a click on press, the looping move sound, the held-item cursor
        // during the update, the loop stopped on release, and a second click.
        EXPECT_EQ(listener.heard, (std::vector<Heard>{CLICK, LOOP, HELD_CURSOR, STOP_LOOP, CLICK}));
    }
}

TEST_F(LensGameTest, WithTheDefaultSpeedAHeldButtonMovesFifteenPixelsASecond) {
    // With Speed unset the default is 15 px/s. One 1/60 s frame gives 0.25 pixels (400.25), and
    // sixty frames give 15 (415).
    auto game = Make(Settings("Speed = nil\n"));
    ASSERT_NE(game, nullptr);
    game->OnLButtonDown({100, 100});
    game->Update(1.0f / 60.0f, {100, 100});
    EXPECT_NEAR(FramePos(*game).y, 400.25f, 1e-4f);
    for (int i = 1; i < 60; ++i) game->Update(1.0f / 60.0f, {100, 100});
    EXPECT_NEAR(FramePos(*game).y, 415.0f, 1e-3f);
    game->OnLButtonUp({100, 100});
    game->Update(1.0f / 60.0f, {100, 100});
    EXPECT_NEAR(FramePos(*game).y, 415.0f, 1e-3f) << "released: the frame stops";
}

TEST_F(LensGameTest, AStepBeyondTheBoundsIsRefusedWhole) {
    // CompletePoint (0, 0) is never inside the view, so the game keeps playing through all the
    // steps. Six steps of 15 from 400 reach 490.
    auto game = Make(Settings("CompletePoint = {0, 0}\n"));
    ASSERT_NE(game, nullptr);
    const auto& b = game->GetFrame()->GetBounds();
    EXPECT_FLOAT_EQ(b.left, 356);
    EXPECT_FLOAT_EQ(b.top, 306);
    EXPECT_FLOAT_EQ(b.right, 644);
    EXPECT_FLOAT_EQ(b.bottom, 494);
    game->OnLButtonDown({100, 100});
    for (int i = 0; i < 6; ++i) game->Update(0.25f, {100, 100});
    EXPECT_FLOAT_EQ(FramePos(*game).y, 490);
    const float viewTy = game->GetFrame()->GetView()->ty;
    const Vector2 end = game->GetFrame()->GetLinks()[3]->GetEnd();
    // The step is checked against the bounds before anything moves. Because 505 lies past 494, the
    // frame, the view's texture offset and the rod ends all stay as they were.
    game->Update(0.25f, {100, 100}); // 505 would be past 494: nothing moves, not even part way
    EXPECT_FLOAT_EQ(FramePos(*game).y, 490);
    EXPECT_FLOAT_EQ(game->GetFrame()->GetView()->ty, viewTy);
    ExpectNear(game->GetFrame()->GetLinks()[3]->GetEnd(), end, "bottom rod");
    game->MoveFrame({0, 4}); // exactly onto the border is allowed
    EXPECT_FLOAT_EQ(FramePos(*game).y, 494);
}

// Only the view offset moves, by 1.53 texture pixels per screen pixel of frame movement; its width
// stays 50.
TEST_F(LensGameTest, TheViewAndTheRodsFollowTheFrame) {
    auto game = Make(Settings());
    ASSERT_NE(game, nullptr);
    const auto* frame = game->GetFrame();
    const Sprite* view = frame->GetView();
    ASSERT_NE(view, nullptr);
    // The middle of the 64 x 64 big photo at the start.
    EXPECT_FLOAT_EQ(view->tx, 7);
    EXPECT_FLOAT_EQ(view->ty, 7);
    EXPECT_FLOAT_EQ(view->width, 50);
    game->MoveFrame({15, -10});
    EXPECT_FLOAT_EQ(view->tx, 7 + 15 * 1.53f);
    EXPECT_FLOAT_EQ(view->ty, 7 - 10 * 1.53f);
    EXPECT_FLOAT_EQ(view->width, 50);
    // After the move the frame centre is (515, 390). Each rod is anchored on its field edge in
    // line with the frame and ends 30 pixels from the frame centre: 485 and 545 across, 360 and
    // 420 down.
    const struct {
        LeanseSide side;
        Vector2 anchor, end;
    } expected[] = {
        {LeanseSide::Left, {300, 390}, {485, 390}},
        {LeanseSide::Top, {515, 250}, {515, 360}},
        {LeanseSide::Right, {700, 390}, {545, 390}},
        {LeanseSide::Bottom, {515, 550}, {515, 420}},
    };
    ASSERT_EQ(frame->GetLinks().size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        const auto& link = *frame->GetLinks()[i];
        EXPECT_EQ(link.GetSide(), expected[i].side);
        ExpectNear(link.GetAnchor(), expected[i].anchor, "anchor");
        ExpectNear(link.GetEnd(), expected[i].end, "end");
    }
}

TEST_F(LensGameTest, TheViewStartsInTheMiddleOfABigPhotoCutFromALargerTexture) {
    // The big photo is the rectangle (16, 32) 40 x 30 of its texture: a 20 x 10 view starts at its middle, not
    // at the middle of the texture's corner.
    auto game = Make(Settings("FotoBig = 'bigcut'\nFrameSize = {20, 10}\n"));
    ASSERT_NE(game, nullptr);
    const Sprite* view = game->GetFrame()->GetView();
    ASSERT_NE(view, nullptr);
    // The offset is the cut's origin plus half the cut minus half the view: x 16 + 20 - 10 = 26, y
    // 32 + 15 - 5 = 42.
    EXPECT_FLOAT_EQ(view->tx, 16 + 20 - 10);
    EXPECT_FLOAT_EQ(view->ty, 32 + 15 - 5);
    EXPECT_FLOAT_EQ(view->width, 20);
    EXPECT_FLOAT_EQ(view->height, 10);
}

// The view is 50 x 50 around (500, 400), so it is half-open. A target on the left or top edge
// counts, while one on the right or bottom edge, or just left of 475, does not.
TEST_F(LensGameTest, TheTargetCountsOnTheLeftAndTopEdgesOnly) {
    // The view covers [475, 525) x [375, 425) at the start.
    const struct {
        const char* point;
        int state;
    } cases[] = {
        {"{475, 400}", minigames::MINIGAME_SOLVED},  {"{500, 375}", minigames::MINIGAME_SOLVED},
        {"{525, 400}", minigames::MINIGAME_PLAYING}, {"{500, 425}", minigames::MINIGAME_PLAYING},
        {"{474.9, 400}", minigames::MINIGAME_PLAYING},
    };
    for (const auto& c : cases) {
        auto game = Make(Settings(std::string("CompletePoint = ") + c.point + "\n"));
        ASSERT_NE(game, nullptr);
        EXPECT_EQ(game->GetState(), minigames::MINIGAME_PLAYING) << "nothing is tested before the first update";
        game->Update(0.0f, {0, 0});
        EXPECT_EQ(game->GetState(), c.state) << c.point;
    }
}

TEST_F(LensGameTest, SolvedOnceTheViewReachesTheTargetAndStaysSolved) {
    // After one quarter second the centre is at 415 and the view covers [390, 440), which leaves
    // out 440. After the second it is at 430 and the view covers [405, 455), which holds the
    // target.
    auto game = Make(Settings()); // target (500, 440): the centre must pass 415
    ASSERT_NE(game, nullptr);
    game->OnLButtonDown({100, 100});
    game->Update(0.25f, {100, 100});
    EXPECT_EQ(game->GetState(), minigames::MINIGAME_PLAYING) << "at 415 the view ends just before the target";
    game->Update(0.25f, {100, 100});
    EXPECT_EQ(game->GetState(), minigames::MINIGAME_SOLVED);
    game->OnLButtonUp({100, 100});
    // The buttons still work, but the game stays solved when the frame leaves the target.
    game->OnLButtonDown({100, 150});
    // Four up-steps of 15 from 430 end at 370, well off the target. The solved state is kept
    // anyway, and Skip keeps it too.
    for (int i = 0; i < 4; ++i) game->Update(0.25f, {100, 150});
    EXPECT_LT(FramePos(*game).y, 400);
    EXPECT_EQ(game->GetState(), minigames::MINIGAME_SOLVED);
    game->Skip();
    EXPECT_EQ(game->GetState(), minigames::MINIGAME_SOLVED);
}

TEST_F(LensGameTest, SlidingOffAHeldButtonEndsThePressAtOnce) {
    // The update whose cursor has left the button still takes its 15-pixel step, then ends the
    // press. That stops the loop without a click.
    auto game = Make(Settings());
    ASSERT_NE(game, nullptr);
    game->OnLButtonDown({100, 100});
    game->Update(0.25f, {300, 300});
    EXPECT_FLOAT_EQ(FramePos(*game).y, 415) << "the frame takes the step of the frame in which the press ended";
    EXPECT_FALSE(game->GetButtons()[0]->IsPressed());
    game->Update(0.25f, {100, 100});
    EXPECT_FLOAT_EQ(FramePos(*game).y, 415) << "coming back does not press again";
    game->OnLButtonUp({100, 100});
    // The held-item cursor still comes after the loop stops. The pointing hand appears when the
    // cursor is back over the button, which can now be pressed again.
    EXPECT_EQ(listener.heard, (std::vector<Heard>{CLICK, LOOP, STOP_LOOP, HELD_CURSOR, HAND_CURSOR}))
        << "no click on release; back over the button the pointing hand shows it can be pressed again";
}

TEST_F(LensGameTest, ThePointingHandShowsOverAButtonThatAPressWouldTake) {
    // Hovering over a button records the hand once. Moving onto empty space records no cursor
    // change at all.
    auto game = Make(Settings("CompletePoint = {0, 0}\n"));
    ASSERT_NE(game, nullptr);
    game->Update(0.0f, {150, 150}); // over the fourth button
    game->Update(0.0f, {300, 300}); // over nothing
    EXPECT_EQ(listener.heard, (std::vector<Heard>{HAND_CURSOR}));
    listener.heard.clear();
    game->OnLButtonDown({100, 100});
    game->Update(0.0f, {100, 100}); // held: the held-item cursor only
    EXPECT_EQ(listener.heard, (std::vector<Heard>{CLICK, LOOP, HELD_CURSOR}));
    game->OnLButtonUp({100, 100});

    // Once solved, presses go to the scene, so the buttons no longer show the hand.
    auto solved = Make(Settings("CompletePoint = {500, 400}\n"));
    ASSERT_NE(solved, nullptr);
    listener.heard.clear();
    solved->Update(0.0f, {150, 150});
    EXPECT_EQ(solved->GetState(), minigames::MINIGAME_SOLVED);
    EXPECT_TRUE(listener.heard.empty());
}

TEST_F(LensGameTest, OnlyTheFirstButtonUnderTheCursorIsPressed) {
    // The two hit rects overlap between x 95 and 110, so a press at 104 falls in both. Only the
    // earlier button in the list is taken.
    auto game = Make(Settings("Buttons = { {100, 100}, {105, 100} }\n"));
    ASSERT_NE(game, nullptr);
    game->OnLButtonDown({104, 100});
    EXPECT_TRUE(game->GetButtons()[0]->IsPressed());
    EXPECT_FALSE(game->GetButtons()[1]->IsPressed());
    game->OnLButtonDown({400, 400}); // over nothing
    // A second press over empty space adds no action, so only the first press's click and loop are
    // recorded.
    EXPECT_EQ(listener.heard, (std::vector<Heard>{CLICK, LOOP}));
    // The hit area's right and bottom edges are outside.
    EXPECT_TRUE(game->GetButtons()[0]->GetHitRect().TestPoint({90, 90}));
    EXPECT_FALSE(game->GetButtons()[0]->GetHitRect().TestPoint({110, 100}));
}

// ---------------------------------------------------------------------------------------------------------------
// Drawing and missing pictures
// ---------------------------------------------------------------------------------------------------------------

TEST_F(LensGameTest, DrawsThePhotoTheRodsTheViewTheLensAndTheFrame) {
    // Drawing order: the small photo at 0.97 scale, then for each side the rod followed by its
    // roller (left, top, right, bottom), then the view, the lens, and the frame on top.
    auto game = Make(Settings());
    ASSERT_NE(game, nullptr);
    const HTEXTURE photo = game->GetFrame()->GetView()->GetTexture();
    engine->ClearDrawn();
    game->Render();
    const auto& quads = engine->Quads();
    ASSERT_EQ(quads.size(), 12u) << "small photo, four rods with rollers, view, lens, frame";
    ExpectNear(Centre(quads[0].quad), {500, 400}, "small photo");
    ExpectNear(Size(quads[0].quad), {64 * 0.97f, 32 * 0.97f}, "small photo scaled");
    // Left rod: from the roller at x 300 to the frame at x 470, drawn half a turn round.
    ExpectNear(Centre(quads[1].quad), {385, 400}, "left rod");
    // Because the rod is drawn half a turn round, its first corner sits at the frame end (500 - 30
    // = 470) and its second at the roller end (300). Size would turn negative here, so corners are
    // checked directly.
    EXPECT_NEAR(quads[1].quad.v[0].x, 470, 1e-3f);
    EXPECT_NEAR(quads[1].quad.v[1].x, 300, 1e-3f);
    ExpectNear(Centre(quads[2].quad), {300, 400}, "left roller");
    EXPECT_GT(quads[2].quad.v[0].tx, quads[2].quad.v[1].tx) << "the left roller is mirrored";
    ExpectNear(Size(quads[4].quad), {6, 8}, "top roller uses the second picture");
    ExpectNear(Centre(quads[4].quad), {500, 250}, "top roller");
    ExpectNear(Centre(quads[8].quad), {500, 550}, "bottom roller");
    EXPECT_GT(quads[8].quad.v[0].ty, quads[8].quad.v[3].ty) << "the bottom roller is mirrored";
    EXPECT_EQ(quads[9].quad.tex, photo);
    ExpectNear(Centre(quads[9].quad), {500, 400}, "view");
    ExpectNear(Size(quads[9].quad), {50, 50}, "view size");
    ExpectNear(Size(quads[10].quad), {30, 30}, "lens");
    ExpectNear(Size(quads[11].quad), {40, 40}, "frame on top");
    EXPECT_FLOAT_EQ(game->GetFrame()->GetLinks()[0]->GetAnchor().x, 300);

    // A held button shows its picture first; rods are drawn again at their picture's own size afterwards.
    game->OnLButtonDown({150, 100});
    engine->ClearDrawn();
    game->Render();
    ASSERT_EQ(engine->Quads().size(), 13u);
    ExpectNear(Centre(engine->Quads()[0].quad), {150, 100}, "pressed button");
    ExpectNear(Centre(engine->Quads()[2].quad), {385, 400}, "left rod drawn the same way again");

    // The editor shows every button and the photo unscaled.
    engine->ClearDrawn();
    // The editor draws all five buttons first, then the same twelve quads, with the small photo at
    // index 5 and unscaled.
    game->EditRender();
    ASSERT_EQ(engine->Quads().size(), 17u);
    ExpectNear(Size(engine->Quads()[5].quad), {64, 32}, "small photo at scale 1");
}

TEST_F(LensGameTest, WithoutResourcesNothingIsDrawnAndNothingMoves) {
    // With no ResourcePath, no picture is found. Buttons get no hit area, the bounds stay (0, 0,
    // 0, 0), and nothing is drawn.
    auto game = Make("MiniGameType = 'Leanse'\nFotoPos = {500, 400}\nFrameSize = {50, 50}\n"
                     "CompletePoint = {500, 400}\nButtons = { {100, 100} }\n");
    ASSERT_NE(game, nullptr);
    game->OnLButtonDown({100, 100});
    EXPECT_FALSE(game->GetButtons()[0]->IsPressed()) << "a button without a picture has no area";
    game->MoveFrame({1, 0});
    ExpectNear(FramePos(*game), {500, 400}, "bounds (0, 0, 0, 0) refuse every step");
    engine->ClearDrawn();
    game->Render();
    game->EditRender();
    EXPECT_TRUE(engine->Quads().empty());
    game->Update(0.1f, {0, 0});
    // The view is 50 x 50 around (500, 400), so the target at its centre solves the game with no
    // input. No sound or cursor action is recorded.
    EXPECT_EQ(game->GetState(), minigames::MINIGAME_SOLVED) << "the target already lies in the starting view";
    EXPECT_TRUE(listener.heard.empty());
}

TEST_F(LensGameTest, MissingPicturesAreLoggedAndLeftOut) {
    engine->ClearLog();
    // Three lookups fail: the frame picture, the rod picture, and the sixth button's btn6.
    auto game = Make(Settings("FrameName = 'noframe'\nLinkName = 'nolink'\n"
                              "Buttons = { {100, 100}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {600, 600} }\n"));
    ASSERT_NE(game, nullptr);
    EXPECT_TRUE(Logged("Can't find resource: noframe"));
    EXPECT_TRUE(Logged("Can't find resource: nolink"));
    EXPECT_TRUE(Logged("Can't find resource: btn6"));
    // Without the frame picture the frame may come closer to the field's edge.
    EXPECT_FLOAT_EQ(game->GetFrame()->GetBounds().left, 336);
    game->OnLButtonDown({600, 600});
    EXPECT_FALSE(game->GetButtons()[5]->IsPressed());
    engine->ClearDrawn();
    game->Render();
    // With no rod and no frame pictures, only the small photo, the four rollers, the view and the
    // lens are drawn, 7 quads in all.
    EXPECT_EQ(engine->Quads().size(), 7u) << "small photo, four rollers, view, lens";
}

} // namespace

/*
 * Exercises the PhotoCreater lens puzzle from start to finish. Each lens button lowers a lens, and
 * a press that follows TrueOrder raises the photo one stage. A wrong press spoils progress until
 * cancel, and the fade after the last right lens solves the game. The fixture puts the PhotoLab
 * maker into the factory registry for each test and restores the earlier maker afterwards, so
 * Build always goes through CreateMiniGame with a script written to a temporary directory. Time
 * advances in DT frames with the cursor at AWAY, and Draw turns the recorded quads back into atlas
 * cell names, centres, alpha and mirroring.
 */
#include "minigames/photolab/PhotoLab.h"

#include "actions/Actions.h"
#include "minigames/MiniGameFactory.h"
#include "minigames/photolab/PhotoLabPieces.h"
#include "support/ActionRecorder.h"
#include "support/EngineFixture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using minigames::PhotoCreaterHolder;

// The settings used by most tests: lenses take two quarter-second frames to come down, a photo stage one frame
// to fade in. Buttons 0..4 lower lenses 1..5, button 5 cancels.
const char* const SETTINGS = R"(
MiniGameType = 'PhotoCreater'
ResourcePath = 'minigames/fixtures/photolab.res'
LeanseDownTime = 0.5
PhotoShowTime = 0.25
LeanseBeginPos = {100, 50}
LeanseEndPos = {100, 200}
DeltaHolder = {0, -20}
PhotoPos = {300, 300}
LeanseName = 'lens'
PhotoName = 'photo'
ButtonName = 'btn'
HolderName = 'holder'
TrueOrder = {3, 1, 5, 2, 4}
Buttons = {{500, 600}, {520, 600}, {540, 600}, {560, 600}, {580, 600}, {620, 600}}
)";

// Every update in these tests lasts this long. With SETTINGS a lens is seen half-way after two
// frames and arrived after the third, and one more frame ends the photo's fade.
constexpr float DT = 0.25f;
// A point on no button, so Frames never sets the hand cursor or hits a button.
const Vector2 AWAY(5, 5);

// Mirrors the Buttons list in SETTINGS. Indices 0..4 step 20 pixels from x 500, so index 3 gives
// {560, 600), and index 5, the cancel button, sits apart at x 620.
Vector2 ButtonPos(int index) { return index == 5 ? Vector2(620, 600) : Vector2(500.0f + 20.0f * index, 600); }

// What one drawn quad shows: the fixture picture named by its atlas cell, its centre, alpha and mirroring.
struct Drawn {
    std::string name;
    Vector2 centre;
    // Top byte of the first vertex's colour: 0 for a picture that has just started to fade in, 255
    // once it is opaque.
    unsigned alpha;
    // True when the first vertex's u is greater than the second's, i.e. the picture is drawn
    // flipped left to right.
    bool mirrored;
};

// Names the atlas cell a quad was cut from, using the layout Draw decodes. Row 0 holds lens
// pictures by column, row 1 photo stages by column, row 2 the holder and row 3 the four button
// pictures; any other cell gives "?".
std::string CellName(int col, int row) {
    if (row == 0) return "lens" + std::to_string(col);
    if (row == 1) return "photo" + std::to_string(col);
    if (row == 2) return "holder";
    static const char* const buttons[] = {"btn", "btnPress", "btnCancel", "btnCancelPress"};
    return row == 3 && col < 4 ? buttons[col] : "?";
}

class PhotoLabTest : public RecordingEngineTest {
protected:
    // Keeps the maker registered before this test, so TearDown can restore it and later suites see
    // the registry unchanged.
    void SetUp() override {
        RecordingEngineTest::SetUp();
        m_saved = minigames::RegisterMiniGameKind(minigames::PhotoCreater::TYPE, minigames::MakePhotoLabGame);
    }
    void TearDown() override {
        minigames::RegisterMiniGameKind(minigames::PhotoCreater::TYPE, std::move(m_saved));
        RecordingEngineTest::TearDown();
    }
    // Writes the text to photo.lua in the temporary directory and builds it through the factory.
    // Returns null when the factory gives no game, and checks the game's type id before the
    // static_cast returns it as a PhotoCreater.
    std::unique_ptr<minigames::PhotoCreater> Build(const std::string& text) {
        auto game = minigames::CreateMiniGame(dir.Write("photo.lua", text), nullptr, nullptr, true);
        if (!game) return nullptr;
        EXPECT_EQ(game->GetType(), 15);
        return std::unique_ptr<minigames::PhotoCreater>(static_cast<minigames::PhotoCreater*>(game.release()));
    }
    // Advances count frames of DT with the cursor at AWAY.
    void Frames(minigames::PhotoCreater& game, int count) {
        for (int i = 0; i < count; ++i) game.Update(DT, AWAY);
    }
    // Presses a button and runs frames until every lens has arrived and the photo has finished its fade.
    void PressAndSettle(minigames::PhotoCreater& game, int button) {
        // A full click, down then up at the same point.
        game.OnLButtonDown(ButtonPos(button));
        game.OnLButtonUp(ButtonPos(button));
        // The cap of ten frames stops a lens that never arrives, or a fade that never ends, from
        // looping forever. The cap is well above what SETTINGS needs for one press.
        for (int i = 0; i < 10 && (Moving(game) || game.GetPhoto().IsFading()); ++i) game.Update(DT, AWAY);
    }
    // True while any of the six holders is still going down. Holder 0 is in the draw order from
    // the start, so it is checked like the others.
    static bool Moving(const minigames::PhotoCreater& game) {
        for (int i = 0; i < 6; ++i)
            if (game.GetHolder(i).GetMotion() == PhotoCreaterHolder::GOING_DOWN) return true;
        return false;
    }
    // Clears what was drawn, renders once (EditRender when edit is set) and decodes each recorded
    // quad. The smallest texture coordinates, scaled by 64 and divided by 8, give the atlas cell:
    // u 0.375 becomes 24, which is column 3. The centre is the mean of the four vertex positions.
    std::vector<Drawn> Draw(minigames::MiniGame& game, bool edit = false) {
        engine->ClearDrawn();
        edit ? game.EditRender() : game.Render();
        std::vector<Drawn> out;
        for (const auto& dq : engine->Quads()) {
            const Quad& q = dq.quad;
            float u = q.v[0].tx, v = q.v[0].ty, cx = 0, cy = 0;
            for (const Vertex& vx : q.v) {
                u = std::fmin(u, vx.tx);
                v = std::fmin(v, vx.ty);
                cx += vx.x / 4;
                cy += vx.y / 4;
            }
            const int col = static_cast<int>(std::lround(u * 64)) / 8, row = static_cast<int>(std::lround(v * 64)) / 8;
            out.push_back({CellName(col, row), {cx, cy}, q.v[0].col >> 24, q.v[0].tx > q.v[1].tx});
        }
        return out;
    }
    static std::vector<std::string> Names(const std::vector<Drawn>& drawn) {
        std::vector<std::string> names;
        for (const Drawn& d : drawn) names.push_back(d.name);
        return names;
    }

    // Holds the settings scripts that Build writes.
    TempDir dir;
    // Records the engine actions the games send, such as sounds and cursor changes, read back
    // through Lines() and heard.
    ActionRecorder listener;
    // The maker registered for PhotoCreater::TYPE before SetUp; TearDown puts it back.
    minigames::MiniGameMaker m_saved;
};

} // namespace

// Four right presses raise the photo from stage 1 to stage 5 one step at a time. The fifth lens
// then takes three frames to arrive, its arrival starts stage 6 fading in, and only the frame
// after that marks the game solved.
TEST_F(PhotoLabTest, RightOrderDevelopsThePhotoAndSolvesAfterTheLastFade) {
    auto game = Build(SETTINGS);
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->GetPhoto().GetStage(), 1);
    const int presses[] = {2, 0, 4, 1}; // lenses 3, 1, 5, 2
    for (int i = 0; i < 4; ++i) {
        PressAndSettle(*game, presses[i]);
        EXPECT_EQ(game->GetPhoto().GetStage(), i + 2);
        EXPECT_EQ(game->GetState(), minigames::MINIGAME_PLAYING);
    }
    // Only the button-down is sent; the lens starts without the matching button-up.
    game->OnLButtonDown(ButtonPos(3)); // lens 4, the last one
    Frames(*game, 2);
    EXPECT_EQ(game->GetHolder(4).GetMotion(), PhotoCreaterHolder::GOING_DOWN);
    EXPECT_EQ(game->GetPhoto().GetStage(), 5);
    Frames(*game, 1); // arrives; the sixth picture starts to fade in
    EXPECT_EQ(game->GetPhoto().GetStage(), 6);
    EXPECT_TRUE(game->GetPhoto().IsFading());
    EXPECT_EQ(game->GetState(), minigames::MINIGAME_PLAYING);
    Frames(*game, 1); // the fade time has run out
    EXPECT_EQ(game->GetState(), minigames::MINIGAME_SOLVED);
    // After the solve, more frames and a cancel press leave the state solved.
    Frames(*game, 5);
    game->OnLButtonDown(ButtonPos(5));
    Frames(*game, 2);
    EXPECT_EQ(game->GetState(), minigames::MINIGAME_SOLVED) << "the solve is for good";
}

TEST_F(PhotoLabTest, AWrongPressSpoilsEveryLaterPressUntilCancel) {
    const struct {
        std::vector<int> presses;
        std::vector<int> stages; // the photo's stage after each press has settled
    } cases[] = {
        {{0, 2, 4}, {1, 1, 1}},          // wrong at once: the photo stays at its first stage
        {{2, 0, 4, 3, 1}, {2, 3, 4, 3, 2}}, // wrong at stage 4: back one stage each press, never below 2
        {{2, 4}, {2, 2}},                // wrong at stage 2 keeps stage 2
        {{2, 0, 4, 3, 5, 2, 0}, {2, 3, 4, 3, 1, 2, 3}}, // cancel makes progress possible again
    };
    // Each case builds a fresh game, so a spoiled run never carries into the next case.
    for (const auto& c : cases) {
        auto game = Build(SETTINGS);
        ASSERT_NE(game, nullptr);
        std::vector<int> stages;
        for (int press : c.presses) {
            PressAndSettle(*game, press);
            stages.push_back(game->GetPhoto().GetStage());
        }
        // PrintToString puts the failing press list into the message.
        EXPECT_EQ(stages, c.stages) << ::testing::PrintToString(c.presses);
        EXPECT_EQ(game->GetState(), minigames::MINIGAME_PLAYING);
    }
}

// Lens 3, sent off by button 2, is still moving after one frame. So the lens press and the cancel
// press that follow are both dropped, and no button shows pressed.
TEST_F(PhotoLabTest, PressesWaitForTheMovingLensAndUsedButtonsStayDown) {
    auto game = Build(SETTINGS);
    ASSERT_NE(game, nullptr);
    game->OnLButtonDown(ButtonPos(2));
    Frames(*game, 1);
    game->OnLButtonDown(ButtonPos(0)); // ignored: lens 3 is still on its way
    game->OnLButtonDown(ButtonPos(5)); // cancel is ignored too
    EXPECT_FALSE(game->GetButtons()[0]->IsPressed());
    EXPECT_FALSE(game->GetButtons()[5]->IsPressed());
    // The draw order lists the holder indices being drawn: the resting holder 0 and the moving
    // holder 3 while it travels, then only holder 3 once it has arrived.
    EXPECT_EQ(game->GetDrawOrder(), (std::vector<int>{0, 3}));
    Frames(*game, 4);
    EXPECT_EQ(game->GetPhoto().GetStage(), 2);
    EXPECT_EQ(game->GetDrawOrder(), (std::vector<int>{3}));

    game->OnLButtonDown(ButtonPos(2)); // used already
    EXPECT_FALSE(Moving(*game));
    game->OnLButtonDown({ButtonPos(0).x + 4, 600}); // the right edge of button 0 is outside it
    EXPECT_FALSE(game->GetButtons()[0]->IsPressed());
    game->OnLButtonDown({ButtonPos(0).x - 4, 596}); // the left and top edges are inside
    EXPECT_TRUE(game->GetButtons()[0]->IsPressed());
    // With button 0 held down, lens 1 comes down as the right second press and takes the photo to
    // stage 3.
    Frames(*game, 4);
    EXPECT_EQ(game->GetPhoto().GetStage(), 3);

    // Cancel releases every button and returns the photo to stage 1 with holder 0 alone in the
    // draw order. Holder 0 stays down, and holders 1..5 go back up to LeanseBeginPos {100, 50}.
    game->OnLButtonDown(ButtonPos(5));
    for (const auto& button : game->GetButtons()) EXPECT_FALSE(button->IsPressed()) << button->GetIndex();
    EXPECT_EQ(game->GetPhoto().GetStage(), 1);
    EXPECT_EQ(game->GetDrawOrder(), (std::vector<int>{0}));
    EXPECT_EQ(game->GetHolder(0).GetMotion(), PhotoCreaterHolder::DOWN);
    for (int i = 1; i < 6; ++i) {
        EXPECT_EQ(game->GetHolder(i).GetMotion(), PhotoCreaterHolder::UP) << i;
        EXPECT_EQ(game->GetHolder(i).GetPosition(), Vector2(100, 50)) << i;
    }
}

// The recorder must end with exactly three entries: the hand cursor from hovering button 1, the
// lens sound from pressing it, and the cancel sound. Leaving the button, clicking empty space and
// hovering the already pressed button add nothing.
TEST_F(PhotoLabTest, SoundsAndCursor) {
    auto game = Build(SETTINGS);
    ASSERT_NE(game, nullptr);
    game->Update(DT, ButtonPos(1));
    game->Update(DT, AWAY);
    game->OnLButtonDown({0, 0}); // nothing there
    game->OnLButtonDown(ButtonPos(1));
    game->Update(DT, ButtonPos(1)); // pressed: no hand any more
    Frames(*game, 4);
    game->OnLButtonDown(ButtonPos(5));
    const std::vector<std::string> expected = {
        "SetCursor:hand:0",
        "PlayEffectSound:MGPhotolab/buttonLense.ogg:0",
        "PlayEffectSound:MGPhotolab/buttonCancel.ogg:0",
    };
    EXPECT_EQ(listener.Lines(), expected);
}

// At rest, Render draws the photo's first stage, then holder 0 with lens 0, then the six buttons,
// in that order.
TEST_F(PhotoLabTest, DrawsPhotoStagesLensesAndButtons) {
    auto game = Build(SETTINGS);
    ASSERT_NE(game, nullptr);
    std::vector<Drawn> start = Draw(*game);
    EXPECT_EQ(Names(start), (std::vector<std::string>{"photo0", "holder", "lens0", "btn", "btn", "btn", "btn",
                                                       "btn", "btnCancel"}));
    ASSERT_EQ(start.size(), 9u);
    EXPECT_EQ(start[0].centre, Vector2(300, 300));
    EXPECT_EQ(start[1].centre, Vector2(100, 180)) << "holder at the lens position plus DeltaHolder";
    EXPECT_EQ(start[2].centre, Vector2(100, 200)) << "lens 0 starts in the working position";
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(start[3 + i].centre, ButtonPos(i)) << i;
        EXPECT_EQ(start[3 + i].mirrored, i == 3 || i == 4) << i;
    }

    game->OnLButtonDown(ButtonPos(2));
    Frames(*game, 2); // half-way down
    std::vector<Drawn> moving = Draw(*game);
    EXPECT_EQ(Names(moving), (std::vector<std::string>{"photo0", "holder", "lens0", "holder", "lens3", "btn", "btn",
                                                        "btnPress", "btn", "btn", "btnCancel"}));
    // Half-way down: y 125 lies midway between LeanseBeginPos y 50 and LeanseEndPos y 200.
    EXPECT_EQ(moving[4].centre, Vector2(100, 125));

    Frames(*game, 1); // arrived; the new picture starts transparent
    std::vector<Drawn> arrived = Draw(*game);
    // Once lens 3 is down, holder 0 and lens 0 are no longer drawn, and photo1 is layered over
    // photo0.
    EXPECT_EQ(Names(arrived), (std::vector<std::string>{"photo0", "photo1", "holder", "lens3", "btn", "btn",
                                                         "btnPress", "btn", "btn", "btnCancel"}));
    EXPECT_EQ(arrived[1].alpha, 0u);
    Frames(*game, 1);
    EXPECT_EQ(Draw(*game)[1].alpha, 255u);

    // EditRender draws holders and lenses first and both photo stages last, the reverse of
    // Render's layering.
    EXPECT_EQ(Names(Draw(*game, true)),
              (std::vector<std::string>{"holder", "lens0", "holder", "lens3", "btn", "btn", "btnPress", "btn", "btn",
                                        "btnCancel", "photo0", "photo1"}));
}

// Appending to SETTINGS works because later assignments in the Lua text replace earlier ones.
// Lenses now arrive after one frame, and a fade lasts four frames of DT.
TEST_F(PhotoLabTest, FadeInTakesPhotoShowTimeEvenWhenTheNextLensArrivesEarly) {
    auto game = Build(std::string(SETTINGS) + "LeanseDownTime = 0\nPhotoShowTime = 1\n");
    ASSERT_NE(game, nullptr);
    game->OnLButtonDown(ButtonPos(2));
    Frames(*game, 2); // arrived, picture 1 at a quarter
    game->OnLButtonDown(ButtonPos(0));
    Frames(*game, 1); // arrived while picture 1 still fades
    std::vector<Drawn> drawn = Draw(*game);
    ASSERT_GE(drawn.size(), 3u);
    EXPECT_EQ(drawn[2].name, "photo2");
    EXPECT_EQ(drawn[1].alpha, 255u) << "the earlier picture is finished, not left half-transparent";
    EXPECT_EQ(drawn[2].alpha, 0u);
    // Three frames after the arrival, only 0.75 s of the one-second fade has passed; the fourth
    // frame ends it.
    Frames(*game, 3); // a whole second of fade from the arrival
    EXPECT_TRUE(game->GetPhoto().IsFading());
    Frames(*game, 1);
    EXPECT_FALSE(game->GetPhoto().IsFading());
}

// Without LeanseDownTime or PhotoShowTime, both are 0. Button 0's lens, the right one under
// TrueOrder {1}, starts down at the press and is down after a single update, and stage 2 appears
// without a fade.
TEST_F(PhotoLabTest, MissingTimesMakeLensesArriveOnTheNextUpdate) {
    auto game = Build("MiniGameType = 'PhotoCreater'\nResourcePath = 'minigames/fixtures/photolab.res'\n"
                      "ButtonName = 'btn'\nTrueOrder = {1}\nButtons = {{10, 10}}\n");
    ASSERT_NE(game, nullptr);
    game->OnLButtonDown({10, 10});
    EXPECT_EQ(game->GetHolder(1).GetMotion(), PhotoCreaterHolder::GOING_DOWN);
    game->Update(DT, AWAY);
    EXPECT_EQ(game->GetHolder(1).GetMotion(), PhotoCreaterHolder::DOWN);
    EXPECT_EQ(game->GetPhoto().GetStage(), 2);
    EXPECT_FALSE(game->GetPhoto().IsFading()) << "the new stage shows at once";
}

// With a TrueOrder of one entry, the second press has nothing to match.
TEST_F(PhotoLabTest, ShortOrderCountsAsWrongAndWithoutResourcesNothingIsDrawn) {
    auto game = Build(std::string(SETTINGS) + "TrueOrder = {3}\n");
    ASSERT_NE(game, nullptr);
    PressAndSettle(*game, 2);
    PressAndSettle(*game, 0); // no entry to compare with: wrong, and stage 2 is the lowest it falls to
    EXPECT_EQ(game->GetPhoto().GetStage(), 2);
    // Clears what the first game recorded, so the later empty check concerns only the game without
    // resources.
    listener.heard.clear();

    // Without ResourcePath the game draws nothing and its buttons have no area to hit, so neither
    // the click nor the hover makes a sound or changes the cursor.
    auto bare = Build("MiniGameType = 'PhotoCreater'\nButtons = {{10, 10}, {30, 10}}\n");
    ASSERT_NE(bare, nullptr);
    bare->OnLButtonDown({10, 10});
    bare->Update(DT, {10, 10});
    EXPECT_TRUE(Draw(*bare).empty());
    EXPECT_FALSE(bare->GetButtons()[0]->IsPressed()) << "a button without a picture has no area";
    EXPECT_TRUE(listener.Lines().empty());
}

// The writer's text differs from SETTINGS in key order and spacing. Reading it back and writing
// again must give the same text.
TEST_F(PhotoLabTest, SettingsWriteBackAndReadBackEqual) {
    auto game = Build(SETTINGS);
    ASSERT_NE(game, nullptr);
    const std::string expected = "MiniGameType = 'PhotoCreater'\n\n"
                                 "ResourcePath = 'minigames/fixtures/photolab.res'\n"
                                 "LeanseDownTime = 0.5\n"
                                 "PhotoShowTime = 0.25\n"
                                 "LeanseBeginPos = {100, 50}\n"
                                 "LeanseEndPos = {100, 200}\n"
                                 "PhotoPos = {300, 300}\n"
                                 "DeltaHolder = {0, -20}\n"
                                 "LeanseName = 'lens'\n"
                                 "PhotoName = 'photo'\n"
                                 "ButtonName = 'btn'\n"
                                 "HolderName = 'holder'\n\n"
                                 "TrueOrder = { 3, 1, 5, 2, 4}\n\n"
                                 "Buttons =\n{\n\t{500, 600},\n\t{520, 600},\n\t{540, 600},\n\t{560, 600},\n"
                                 "\t{580, 600},\n\t{620, 600}\n}\n\n";
    EXPECT_EQ(game->SaveSettings(), expected);
    auto again = Build(expected);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->SaveSettings(), expected);

    // Layout editing moves a button by the cursor's movement, and the writer takes its new centre.
    again->EditUpdate(DT, {520, 600});
    again->EditLButtonDown({520, 600});
    again->EditUpdate(DT, {530, 580});
    again->EditLButtonUp({530, 580});
    again->EditUpdate(DT, {700, 700});
    EXPECT_EQ(again->GetButtons()[1]->GetCentre(), Vector2(530, 580));
    EXPECT_NE(again->SaveSettings().find("\t{530, 580},\n"), std::string::npos);
    again->OnLButtonDown({530, 580});
    EXPECT_TRUE(again->GetButtons()[1]->IsPressed()) << "the hit area moved with the button";
}

// Each mistyped key keeps its default. A number path becomes its text, the string '1.5' is read as
// a number while 'slow' gives 0, and a malformed position gives {0, 0}. List elements of the wrong
// type become 0 or {0, 0} in place rather than being dropped.
TEST_F(PhotoLabTest, MissingOrMistypedKeysKeepTheirDefaults) {
    auto game = Build("MiniGameType = 'PhotoCreater'\nResourcePath = 7\nLeanseDownTime = 'slow'\n"
                      "PhotoShowTime = '1.5'\nLeanseBeginPos = 3\nLeanseEndPos = {1}\nPhotoName = 12\n"
                      "HolderName = {}\nTrueOrder = {2, 'x', 4}\nButtons = {{1, 2}, 5, {3, 4}}\n");
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->SaveSettings(), "MiniGameType = 'PhotoCreater'\n\n"
                                    "ResourcePath = '7'\n"
                                    "LeanseDownTime = 0\n"
                                    "PhotoShowTime = 1.5\n"
                                    "LeanseBeginPos = {0, 0}\n"
                                    "LeanseEndPos = {0, 0}\n"
                                    "PhotoPos = {0, 0}\n"
                                    "DeltaHolder = {0, 0}\n"
                                    "LeanseName = ''\n"
                                    "PhotoName = '12'\n"
                                    "ButtonName = ''\n"
                                    "HolderName = ''\n\n"
                                    "TrueOrder = { 2, 0, 4}\n\n"
                                    "Buttons =\n{\n\t{1, 2},\n\t{0, 0},\n\t{3, 4}\n}\n\n");
    EXPECT_TRUE(Logged("Script '7' not found.")) << "a number path is taken as its text";

    // Seven buttons are listed; only six are kept.
    auto many = Build("MiniGameType = 'PhotoCreater'\nButtons = {{1,1},{2,2},{3,3},{4,4},{5,5},{6,6},{7,7}}\n");
    ASSERT_NE(many, nullptr);
    EXPECT_EQ(many->GetButtons().size(), 6u) << "buttons past the cancel button have nothing to do";
}

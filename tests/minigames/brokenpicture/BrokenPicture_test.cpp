/*
 * Tests for the BrokenPicture mini-game, which cuts a picture sprite into a grid of pieces,
 * shuffles them, and counts as solved once every piece is back on its home. The fixture writes a
 * resource script with a 400 x 300 picture and a tinted 40 x 20 corner sprite. It builds each game
 * from Lua settings text and records the engine actions the game triggers. The tests cover cutting
 * and shuffling, bad settings, selecting and swapping with the timed glide, the solved state,
 * hover and pulse scaling with draw order, the cursor, editor keys with settings round-trip, and
 * creation through the factory.
 */
#include "minigames/brokenpicture/BrokenPicture.h"

#include "luaVM/LuaVM.h"
#include "media/Sprite.h"
#include "minigames/brokenpicture/BrokenPicturePiece.h"
#include "minigames/MiniGameFactory.h"
#include "support/ActionRecorder.h"
#include "support/EngineFixture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using minigames::BrokenPicture;
using minigames::PicturePiece;

namespace {

class BrokenPictureTest : public RecordingEngineTest {
protected:
    void SetUp() override {
        RecordingEngineTest::SetUp();
        // A fixed seed makes the shuffle repeat from run to run, so the tests that rely on at
        // least one piece starting out of place stay stable.
        engine->Random_Seed(1234);
        // The sprite rect is x, y, width, height: the corner is the 40 x 20 area starting at
        // texture pixel (8, 4).
        resPath = dir.Write("box.res", R"(
Texture pic { filename = "media/fixtures/picture.png" }
Sprite picture { texture = pic rect = 0, 0, 400, 300 }
Sprite corner { texture = pic rect = 8, 4, 40, 20 color = 11223344 }
)");
    }
    // Settings text with this test's resource script in "ResourcePath".
    std::string Settings(const std::string& own) const { return "ResourcePath = '" + resPath + "'\n" + own; }
    std::unique_ptr<BrokenPicture> Make(const std::string& text) {
        // The VM exists only inside this call, so each game takes its settings while it is built;
        // a script error fails the test, but a game is still built.
        LuaVM vm(false);
        EXPECT_TRUE(vm.RunString(text, "settings")) << text;
        return std::make_unique<BrokenPicture>(vm, nullptr, nullptr);
    }
    // A game whose shuffle is undone, so that each test starts from the assembled picture.
    std::unique_ptr<BrokenPicture> Assembled(const std::string& own) {
        auto game = Make(Settings(own));
        // Moving each piece onto its own home undoes the seeded shuffle.
        for (const auto& piece : game->GetPieces()) piece->SetPosition(piece->GetHome());
        return game;
    }
    std::vector<std::string> Sounds() const { return listener.Texts("PlayEffectSound"); }
    // Runs updates of `dt` until no piece glides (at most `limit` updates); returns how many ran.
    int Settle(BrokenPicture& game, float dt, int limit = 1000) {
        int n = 0;
        auto moving = [&] {
            return std::any_of(game.GetPieces().begin(), game.GetPieces().end(),
                               [](const auto& p) { return p->GetMode() == PicturePiece::PIECE_MOVING; });
        };
        while (moving() && n < limit) {
            game.Update(dt, {-100, -100});
            ++n;
        }
        return n;
    }

    TempDir dir;
    std::string resPath;
    ActionRecorder listener;
};

} // namespace

TEST_F(BrokenPictureTest, CutsThePictureRowByRowAtDelta) {
    // FieldSize is {rows, columns}, so the 400 x 300 picture gives 3 x 4 pieces of 100 x 100. Each
    // home is Delta plus the cell centre: row 1, column 2 sits at (100 + 250, 50 + 150) = (350,
    // 200).
    auto game = Make(Settings("Delta = {100, 50}\nName = 'picture'\nFieldSize = {3, 4}"));
    const auto& pieces = game->GetPieces();
    ASSERT_EQ(pieces.size(), 12u);
    for (int r = 0; r < 3; ++r) {
        for (int k = 0; k < 4; ++k) {
            const PicturePiece& piece = *pieces[r * 4 + k];
            EXPECT_EQ(piece.GetHome(), Vector2(100 + k * 100 + 50, 50 + r * 100 + 50)) << r << "," << k;
            EXPECT_EQ(piece.GetSize(), Vector2(100, 100));
            const Sprite* sprite = piece.GetSprite();
            ASSERT_NE(sprite, nullptr);
            // tx and ty are the piece's offset in the texture, and the hot spot is its centre.
            EXPECT_FLOAT_EQ(sprite->tx, k * 100.0f);
            EXPECT_FLOAT_EQ(sprite->ty, r * 100.0f);
            EXPECT_FLOAT_EQ(sprite->width, 100.0f);
            EXPECT_FLOAT_EQ(sprite->hotX, 50.0f);
            EXPECT_FLOAT_EQ(sprite->hotY, 50.0f);
        }
    }
    // The shuffle only exchanges places: every home is still taken by exactly one piece, and a piece counts
    // as in place exactly when it sits on its own home.
    std::vector<Vector2> homes, positions;
    for (const auto& p : pieces) {
        homes.push_back(p->GetHome());
        positions.push_back(p->GetPosition());
        EXPECT_EQ(p->IsInPlace(), p->GetPosition() == p->GetHome());
    }
    // Sorting both lists in x-then-y order makes them equal only when the positions are an exact
    // permutation of the homes.
    auto less = [](const Vector2& a, const Vector2& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); };
    std::sort(homes.begin(), homes.end(), less);
    std::sort(positions.begin(), positions.end(), less);
    EXPECT_EQ(homes, positions);
    EXPECT_TRUE(std::any_of(pieces.begin(), pieces.end(), [](const auto& p) { return !p->IsInPlace(); }));
}

TEST_F(BrokenPictureTest, PiecesAreNewSpritesCutFromThePicturesOwnRectangle) {
    // Cutting the 40 x 20 corner 2 x 2 gives 20 x 10 pieces. Piece 3 (row 1, column 1) starts at
    // texture (8 + 20, 4 + 10), and with no Delta its home is its centre (20 + 10, 10 + 5).
    auto game = Assembled("Name = 'corner'\nFieldSize = {2, 2}");
    const auto& pieces = game->GetPieces();
    ASSERT_EQ(pieces.size(), 4u);
    EXPECT_FLOAT_EQ(pieces[3]->GetSprite()->tx, 8 + 20.0f);
    EXPECT_FLOAT_EQ(pieces[3]->GetSprite()->ty, 4 + 10.0f);
    EXPECT_EQ(pieces[3]->GetHome(), Vector2(30, 15));
    // Each piece is a fresh sprite on the picture's texture: plain white, not the picture's tint.
    for (const auto& piece : pieces) {
        EXPECT_EQ(piece->GetSprite()->GetTexture(), pieces[0]->GetSprite()->GetTexture());
        for (int vertex = 0; vertex < 4; ++vertex) EXPECT_EQ(piece->GetSprite()->GetColor(vertex), 0xFFFFFFFFu);
    }
}

TEST_F(BrokenPictureTest, MissingDataGivesNoPiecesAndASolvedPuzzle) {
    // The cases are: no FieldSize, zero rows, negative columns, a non-table FieldSize, an unknown
    // sprite name, and no ResourcePath.
    const struct {
        std::string text;
        const char* log; // expected log line, or null
    } cases[] = {
        {Settings("Name = 'picture'"), nullptr},
        {Settings("Name = 'picture'\nFieldSize = {0, 4}"), nullptr},
        {Settings("Name = 'picture'\nFieldSize = {3, -2}"), nullptr},
        {Settings("Name = 'picture'\nFieldSize = 'big'"), nullptr},
        {Settings("Name = 'nothing'\nFieldSize = {2, 2}"), "Can't find resource: nothing"},
        {"Name = 'picture'\nFieldSize = {2, 2}", nullptr},
    };
    for (const auto& c : cases) {
        engine->ClearLog();
        auto game = Make(c.text);
        EXPECT_TRUE(game->GetPieces().empty()) << c.text;
        EXPECT_EQ(game->GetState(), minigames::MINIGAME_PLAYING) << "solved only by an update: " << c.text;
        game->Update(0.01f, {0, 0});
        EXPECT_EQ(game->GetState(), minigames::MINIGAME_SOLVED) << c.text;
        if (c.log) {
            EXPECT_TRUE(Logged(c.log)) << c.text;
        }
        // Pressing and rendering an empty game must do nothing; the check after the loop shows
        // that no case drew any quad.
        game->OnLButtonDown({0, 0});
        game->Render();
    }
    EXPECT_TRUE(engine->Quads().empty());
}

TEST_F(BrokenPictureTest, AGridFinerThanThePixelsIsCutAsFineAsThePictureAllows) {
    engine->ClearLog();
    // The 1e12 rows appear as 1000000000 in the log and are cut down to the corner's 20 pixel
    // rows, so 20 x 2 gives 40 pieces.
    auto game = Make(Settings("Name = 'corner'\nFieldSize = {1e12, 2}"));
    EXPECT_EQ(game->GetPieces().size(), 40u);
    EXPECT_TRUE(Logged("BrokenPicture: field size 1000000000 x 2 is finer than the picture's pixels, cut 20 x 2"));
}

TEST_F(BrokenPictureTest, SelectDeselectAndSwap) {
    auto game = Assembled("Name = 'picture'\nFieldSize = {3, 4}");
    const auto& p = game->GetPieces();
    // In the assembled grid these are columns 0 and 3 of row 0.
    const Vector2 a = p[0]->GetPosition(), b = p[3]->GetPosition(); // 300 pixels apart

    game->OnLButtonDown({-5, -5}); // on no piece
    EXPECT_TRUE(Sounds().empty());
    game->OnLButtonDown(a);
    EXPECT_EQ(p[0]->GetMode(), PicturePiece::PIECE_SELECTED);
    // This point is still inside piece 0, which spans 100 x 100 around a, so the press counts as a
    // press on the selected piece.
    game->OnLButtonDown(a + Vector2(10, 10));
    EXPECT_EQ(p[0]->GetMode(), PicturePiece::PIECE_IDLE) << "clicking the selected piece lets it go";
    EXPECT_EQ(Sounds(), (std::vector<std::string>{"MGbox/clickIt.ogg", "MGbox/clickIt.ogg"}));

    listener.heard.clear();
    game->OnLButtonDown(a);
    game->OnLButtonDown(b);
    EXPECT_EQ(p[0]->GetMode(), PicturePiece::PIECE_MOVING);
    EXPECT_EQ(p[3]->GetMode(), PicturePiece::PIECE_MOVING);
    game->OnLButtonDown(p[5]->GetPosition());
    EXPECT_EQ(p[5]->GetMode(), PicturePiece::PIECE_IDLE) << "presses during the glide are ignored";
    // Only the presses on a and b played a sound; the press during the glide played none.
    EXPECT_EQ(Sounds().size(), 2u);

    // 300 pixels at 0.0015 s a pixel: 0.45 s. Steps of 0.15 s show the glide at thirds.
    game->Update(0.15f, {-100, -100});
    // The first update leaves the piece at its start. Each later 0.15 s update moves it 100
    // pixels, a third of the way.
    EXPECT_EQ(p[0]->GetPosition(), a);
    game->Update(0.15f, {-100, -100});
    EXPECT_NEAR(p[0]->GetPosition().x, a.x + 100, 1e-3f);
    EXPECT_NEAR(p[3]->GetPosition().x, b.x - 100, 1e-3f);
    game->Update(0.15f, {-100, -100});
    EXPECT_NEAR(p[0]->GetPosition().x, a.x + 200, 1e-3f);
    EXPECT_EQ(game->GetState(), minigames::MINIGAME_SOLVED) << "both pieces still count as in place mid-glide";
    listener.heard.clear();
    // The glide then needs at most two more updates. Each piece plays onPlace as it lands, which
    // gives two sounds.
    const int more = Settle(*game, 0.15f);
    EXPECT_LE(more, 2);
    EXPECT_EQ(p[0]->GetPosition(), b);
    EXPECT_EQ(p[3]->GetPosition(), a);
    EXPECT_FALSE(p[0]->IsInPlace());
    EXPECT_EQ(game->GetState(), minigames::MINIGAME_PLAYING);
    EXPECT_EQ(Sounds(), (std::vector<std::string>{"MGbox/onPlace.ogg", "MGbox/onPlace.ogg"}));
}

TEST_F(BrokenPictureTest, SolvedExactlyWhenEveryPieceIsHomeAgain) {
    // The first update keeps the game playing, because the seeded shuffle leaves some pieces off
    // their homes.
    auto game = Make(Settings("Delta = {10, 20}\nName = 'picture'\nFieldSize = {3, 4}"));
    game->Update(0.01f, {-100, -100});
    ASSERT_EQ(game->GetState(), minigames::MINIGAME_PLAYING);
    const auto& p = game->GetPieces();
    // Put each piece home by swapping it with whatever piece lies on its home, as a player would.
    for (std::size_t i = 0; i < p.size(); ++i) {
        if (p[i]->IsInPlace()) continue;
        ASSERT_EQ(game->GetState(), minigames::MINIGAME_PLAYING);
        game->OnLButtonDown(p[i]->GetPosition());
        // Every home always holds exactly one piece, so this press swaps p[i] with that piece and
        // p[i] ends up home.
        game->OnLButtonDown(p[i]->GetHome());
        Settle(*game, 0.05f);
        EXPECT_TRUE(p[i]->IsInPlace()) << i;
        EXPECT_EQ(p[i]->GetPosition(), p[i]->GetHome()) << "lands exactly";
    }
    EXPECT_EQ(game->GetState(), minigames::MINIGAME_SOLVED);
    // Updates with the cursor over a piece leave a solved game solved.
    for (int i = 0; i < 5; ++i) game->Update(0.05f, p[0]->GetPosition());
    EXPECT_EQ(game->GetState(), minigames::MINIGAME_SOLVED);
}

TEST_F(BrokenPictureTest, HoverAndSelectionScaleAndActivePiecesAreDrawnLast) {
    // One row of two columns gives two 200 x 300 pieces with homes (100, 150) and (300, 150).
    auto game = Assembled("Name = 'picture'\nFieldSize = {1, 2}");
    const auto& p = game->GetPieces();
    game->Update(0.1f, p[0]->GetPosition());
    EXPECT_EQ(p[0]->GetMode(), PicturePiece::PIECE_HOVERED);
    EXPECT_FLOAT_EQ(p[0]->GetScaleX(), 1.05f);
    engine->ClearDrawn();
    game->Render();
    ASSERT_EQ(engine->Quads().size(), 2u);
    // Piece 1 (idle, 200 x 300 centred at (300, 150)) first, then the hovered piece 0 enlarged by 5%.
    EXPECT_FLOAT_EQ(engine->Quads()[0].quad.v[0].x, 200.0f);
    // The hovered piece is scaled by 1.05, so its half width is 105 and its left edge is 100 -
    // 105. Its bottom is 150 + 150 * 1.05 = 307.5.
    EXPECT_NEAR(engine->Quads()[1].quad.v[0].x, 100.0f - 105.0f, 1e-3f);
    EXPECT_NEAR(engine->Quads()[1].quad.v[2].y, 150.0f + 157.5f, 1e-3f);

    game->Update(0.1f, {-100, -100});
    EXPECT_EQ(p[0]->GetMode(), PicturePiece::PIECE_IDLE) << "hover ends when the cursor leaves";
    EXPECT_FLOAT_EQ(p[0]->GetScaleX(), 1.0f);

    // A selected piece pulses from 1.05 over a two-second period.
    game->OnLButtonDown(p[1]->GetPosition());
    // Each 0.5 s update is a quarter of the two-second period. The hover cursor stays on p[0], so
    // the scale of p[1] comes from its selection alone.
    const float expected[] = {1.05f, 1.0f, 0.95f, 1.0f};
    for (float scale : expected) {
        game->Update(0.5f, p[0]->GetPosition());
        EXPECT_NEAR(p[1]->GetScaleX(), scale, 1e-5f);
        EXPECT_NEAR(p[1]->GetScaleY(), scale, 1e-5f);
    }
    engine->ClearDrawn();
    game->Render();
    ASSERT_EQ(engine->Quads().size(), 2u);
    // At the last sample the scale is 1.0, so the left edge of p[1] is exactly 300 - 100.
    EXPECT_FLOAT_EQ(engine->Quads()[1].quad.v[0].x, 300.0f - 100.0f) << "the selected piece on top";
}

TEST_F(BrokenPictureTest, ThePointingHandShowsOverAPieceAPressWouldTake) {
    auto game = Assembled("Name = 'picture'\nFieldSize = {1, 2}");
    const auto& p = game->GetPieces();
    auto handAt = [&](const Vector2& cursor) {
        listener.heard.clear();
        game->Update(0.01f, cursor);
        // One update with the cursor at this point; the hand counts as shown when exactly one
        // SetCursor "hand" action was recorded.
        return listener.Count("SetCursor", "hand") == 1;
    };
    // The assembled picture counts as solved; put one piece out of place so that the game is played.
    p[0]->SetPosition(p[1]->GetHome());
    p[1]->SetPosition(p[0]->GetHome());
    EXPECT_TRUE(handAt(p[0]->GetPosition()));
    EXPECT_FALSE(handAt({-50, -50}));
    game->OnLButtonDown(p[0]->GetPosition());
    // Over the selected piece the hand still shows, because a press there would deselect it.
    EXPECT_TRUE(handAt(p[0]->GetPosition())) << "a press on the selected piece lets it go";
    game->OnLButtonDown(p[1]->GetPosition());
    EXPECT_FALSE(handAt(p[0]->GetPosition())) << "presses are ignored during the glide";
    Settle(*game, 0.1f);
    ASSERT_EQ(game->GetState(), minigames::MINIGAME_SOLVED);
    EXPECT_FALSE(handAt(p[0]->GetPosition())) << "a solved picture takes no presses";
}

TEST_F(BrokenPictureTest, EditorKeysMoveThePictureAndSettingsRoundTrip) {
    auto game = Assembled("Delta = {100, 50}\nName = 'picture'\nFieldSize = {3, 4}");
    // A and D shift Delta x by -1 and +1, and W and S shift y by +1 and -1, so (100, 50) becomes
    // (99, 52). The Q press leaves Delta unchanged.
    for (int key : {'A', 'A', 'D', 'W', 'W', 'W', 'S', 'Q'}) game->EditKeyDown(key);
    EXPECT_EQ(game->GetDelta(), Vector2(99, 52));
    // Homes follow Delta, (99 + 50, 52 + 50), and the pieces move with them, so each stays in
    // place.
    EXPECT_EQ(game->GetPieces()[0]->GetHome(), Vector2(149, 102));
    EXPECT_TRUE(game->GetPieces()[0]->IsInPlace());

    const std::string text = game->SaveSettings();
    EXPECT_EQ(text, "MiniGameType = \"BrokenPicture\"\n\nResourcePath = '" + resPath +
                        "'\n\nName = \"picture\"\n\nDelta = {99, 52}\n\nFieldSize = {3, 4}\n\n");
    EXPECT_EQ(game->GetType(), 13);

    auto again = Make(text);
    // Loading the saved text and saving again gives the same text, so the settings round-trip.
    EXPECT_EQ(again->SaveSettings(), text);
    ASSERT_EQ(again->GetPieces().size(), 12u);
    EXPECT_EQ(again->GetPieces()[11]->GetHome(), game->GetPieces()[11]->GetHome());

    auto fallback = Make("Name = 7");
    // A number given as Name is saved as the string "7", and settings that are absent are saved as
    // empty or zero.
    EXPECT_EQ(fallback->SaveSettings(),
              "MiniGameType = \"BrokenPicture\"\n\nResourcePath = ''\n\nName = \"7\"\n\nDelta = {0, 0}\n\n"
              "FieldSize = {0, 0}\n\n");
}

TEST_F(BrokenPictureTest, BuiltByTheFactoryFromItsSettingsFile) {
    // Registering returns the maker held before for kind 13. It is put back after the factory call
    // so that later tests see the earlier registration.
    minigames::MiniGameMaker saved = minigames::RegisterMiniGameKind(13, minigames::MakeBrokenPicture);
    auto game = minigames::CreateMiniGame(
        dir.Write("broken.lua", "MiniGameType = \"BrokenPicture\"\n" + Settings("Name = 'picture' FieldSize = {2, 2}")),
        nullptr, nullptr, true);
    minigames::RegisterMiniGameKind(13, std::move(saved));
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->GetType(), 13);
    EXPECT_EQ(static_cast<BrokenPicture*>(game.get())->GetPieces().size(), 4u);
    game->Skip();
    // The test expects Skip to leave this game in a state other than skipped.
    EXPECT_NE(game->GetState(), minigames::MINIGAME_SKIPPED);
}

/*
 * Exercises the pair-pictures mini-game through a recording engine. Each test builds a ModePair
 * from a Lua settings chunk and drives it with Update and OnLButtonDown, as its layer would. It
 * then checks card states, the game state, log lines, drawn quads and saved settings. The fixture
 * writes a resource file whose sprites have known sizes (a 64 by 64 back, a 48 by 40 sun) and
 * seeds the random source so dealing repeats. The timing checks rest on a 0.25 s turn and a 0.25 s
 * vanish, with a pair judged on the update after both of its cards face up.
 */
#include "minigames/pairpictures/PairPictures.h"

#include "luaVM/LuaVM.h"
#include "media/Sprite.h"
#include "minigames/MiniGameFactory.h"
#include "minigames/pairpictures/PairPicturesCard.h"
#include "support/ActionRecorder.h"
#include "support/EngineFixture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <numbers>
#include <string>
#include <vector>

using minigames::ModePair;
using minigames::PairCard;

namespace {

// Shared fixture: a recording engine with a seeded random source, plus a temporary resource file
// that every settings chunk can point at.
class PairPicturesTest : public RecordingEngineTest {
protected:
    void SetUp() override {
        RecordingEngineTest::SetUp();
        // A fixed seed makes the dealt order repeat between runs. Tests still find cards through
        // ByPicture rather than by fixed index, except where a single picture fills the grid.
        engine->Random_Seed(99);
        // The rect values read as x, y, width and height: sun's 48 and 40 come back as its sprite
        // width and height in the drawing test, and back's 64 matches the 64-unit grid step.
        resPath = dir.Write("pairs.res", R"(
Texture pic { filename = "media/fixtures/picture.png" }
Sprite back { texture = pic rect = 0, 0, 64, 64 }
Sprite sun { texture = pic rect = 0, 0, 48, 40 }
Sprite moon { texture = pic rect = 16, 0, 48, 32 }
Sprite star { texture = pic rect = 8, 8, 32, 32 }
)");
    }
    // Prepends the resource path so sprite names resolve. The bare case leaves it out, and then no
    // sprite resolves at all.
    std::string Settings(const std::string& own) const { return "ResourcePath = '" + resPath + "'\n" + own; }
    std::unique_ptr<ModePair> Make(const std::string& text) {
        // The VM exists only while the game is constructed. A chunk that fails to run is reported
        // by the expectation, but a game is still built from whatever did run.
        LuaVM vm(false);
        EXPECT_TRUE(vm.RunString(text, "settings")) << text;
        return std::make_unique<ModePair>(vm, nullptr, nullptr);
    }
    // Points at the card, then presses on it, as the layer does (update first, then the press).
    static void Press(ModePair& game, const PairCard& card) {
        // The zero-length update moves the hover onto the card without advancing any turn. It can
        // still judge a pair that is already face up, and several tests rely on that.
        game.Update(0.0f, card.GetPosition());
        game.OnLButtonDown(card.GetPosition());
    }
    // Indexes of the cards showing each picture.
    static std::map<std::string, std::vector<int>> ByPicture(const ModePair& game) {
        // Cards are visited in order, so each name maps to ascending indexes. std::map keeps the
        // names sorted, so begin and rbegin give the alphabetically first and last picture.
        std::map<std::string, std::vector<int>> out;
        for (std::size_t i = 0; i < game.GetCards().size(); ++i)
            out[game.GetCards()[i]->GetPictureName()].push_back(static_cast<int>(i));
        return out;
    }
    static int State(const ModePair& game, int card) { return game.GetCards()[card]->GetState(); }

    TempDir dir;
    std::string resPath;
    // A cursor position off every card, used where an update should advance time without hovering
    // anything.
    const Vector2 away{-500, -500};
};

} // namespace

TEST_F(PairPicturesTest, CardsAreLaidOutRowByRowFromTheAnchor) {
    auto game = Make(Settings("ShirtName = 'back'\nNumberOfLines = 4\nNumberOfColumns = 4\n"
                              "Pictures = {'sun', 'moon', 'star'}"));
    const auto& cards = game->GetCards();
    ASSERT_EQ(cards.size(), 16u);
    // Row j runs left to right in steps of 64, and each later row sits 64 lower in y: card 5 (i =
    // 1, j = 1) is expected at (544, 352).
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(cards[j * 4 + i]->GetPosition(), Vector2(480 + 64 * i, 416 - 64 * j)) << i << "," << j;

    // "NumberOfLines" is the number of cards per row and "NumberOfColumns" the number of rows.
    auto wide = Make(Settings("NumberOfLines = 3.9\nNumberOfColumns = '2'\nPictures = {'sun'}"));
    // 3.9 is cut to 3 cards per row and the string '2' is read as 2 rows, giving 6 cards. The step
    // stays 64, so x runs 544, 608, 672 and the second row drops from y 384 to 320.
    ASSERT_EQ(wide->GetCards().size(), 6u);
    EXPECT_EQ(wide->GetCards()[0]->GetPosition(), Vector2(608 - 64, 288 + 96));
    EXPECT_EQ(wide->GetCards()[2]->GetPosition(), Vector2(608 - 64 + 128, 288 + 96));
    EXPECT_EQ(wide->GetCards()[3]->GetPosition(), Vector2(608 - 64, 288 + 96 - 64));
    // Every dealt card starts face down, before any update has run.
    for (const auto& card : wide->GetCards()) EXPECT_EQ(card->GetState(), PairCard::CARD_FACE_DOWN);
}

TEST_F(PairPicturesTest, PicturesAreDealtInPairsStartingWithTheSecond) {
    // Each case pairs a grid with the number of cards each picture name should get; a name that
    // gets no card is absent from the map.
    const struct {
        const char* own;
        std::map<std::string, int> counts;
    } cases[] = {
        {"NumberOfLines = 3\nNumberOfColumns = 2\nPictures = {'sun', 'moon', 'star'}",
         {{"sun", 2}, {"moon", 2}, {"star", 2}}},
        {"NumberOfLines = 2\nNumberOfColumns = 1\nPictures = {'sun', 'moon', 'star'}", {{"moon", 2}}},
        {"NumberOfLines = 4\nNumberOfColumns = 2\nPictures = {'sun', 'moon'}", {{"sun", 4}, {"moon", 4}}},
        {"NumberOfLines = 2\nNumberOfColumns = 2\nPictures = {'sun'}", {{"sun", 4}}},
    };
    // The cases show the dealing rule. With 2 cards only one pair is dealt, and it takes 'moon',
    // the second name, rather than 'sun'. With 8 cards and two names, each name gets two pairs.
    // One name fills a 2 by 2 grid with four copies.
    for (const auto& c : cases) {
        auto game = Make(Settings(c.own));
        std::map<std::string, int> counts;
        for (const auto& [name, cards] : ByPicture(*game)) counts[name] = static_cast<int>(cards.size());
        EXPECT_EQ(counts, c.counts) << c.own;
        for (const auto& card : game->GetCards()) {
            ASSERT_NE(card->GetPicture(), nullptr);
            // Each dealt picture has its hot spot at its centre, so a card's position is the
            // middle of its picture: sun's 48 by 40 gives a hot spot of (24, 20).
            EXPECT_FLOAT_EQ(card->GetPicture()->hotX, card->GetPicture()->width / 2) << "hot spot at the centre";
            EXPECT_FLOAT_EQ(card->GetPicture()->hotY, card->GetPicture()->height / 2);
        }
    }
}

TEST_F(PairPicturesTest, GridsThatCannotBeDealtAreMended) {
    const struct {
        std::string text;
        std::size_t cards;
        const char* log; // expected log line, or null
    } cases[] = {
        {Settings("NumberOfColumns = 2\nPictures = {'sun'}"), 0, nullptr},
        {Settings("NumberOfLines = 'x'\nNumberOfColumns = 2\nPictures = {'sun'}"), 0, nullptr},
        {Settings("NumberOfLines = -2\nNumberOfColumns = 2\nPictures = {'sun'}"), 0, nullptr},
        {Settings("NumberOfLines = 2\nNumberOfColumns = 2"), 0,
         "PairPictures: no \"Pictures\" to deal; no cards are laid out"},
        {Settings("NumberOfLines = 3\nNumberOfColumns = 3\nPictures = {'sun', 'moon'}"), 8,
         "PairPictures: the grid of 3 x 3 cards is odd; the last card is left out"},
        {Settings("NumberOfLines = 1e10\nNumberOfColumns = 1e10\nPictures = {'sun'}"), 0,
         "PairPictures: a grid of 2147483647 x 2147483647 cards is too large; no cards are laid out"},
    };
    // The first three cases (a missing, non-numeric or negative NumberOfLines) lay out nothing,
    // with no log line checked. The 1e10 case shows a huge count clamped to the largest int before
    // it is rejected as too large. The 3 by 3 case drops one card to keep the count even.
    for (const auto& c : cases) {
        engine->ClearLog();
        auto game = Make(c.text);
        EXPECT_EQ(game->GetCards().size(), c.cards) << c.text;
        if (c.log) {
            EXPECT_TRUE(Logged(c.log)) << c.text;
        }
        // A game with no cards still starts as playing and only becomes solved on its first
        // update, while a game with cards keeps playing.
        EXPECT_EQ(game->GetState(), minigames::MINIGAME_PLAYING);
        game->Update(0.01f, away);
        EXPECT_EQ(game->GetState(), c.cards ? minigames::MINIGAME_PLAYING : minigames::MINIGAME_SOLVED) << c.text;
    }
}

TEST_F(PairPicturesTest, TheBackIsTheNamedSpriteOrAPlainSquareAndNothingWithoutResources) {
    // The named back is the 64 by 64 sprite, so its hot spot lies 32 from its edge and it carries
    // a real texture.
    auto named = Make(Settings("ShirtName = 'back'"));
    ASSERT_NE(named->GetShirt(), nullptr);
    EXPECT_FLOAT_EQ(named->GetShirt()->hotX, 32.0f);
    EXPECT_NE(named->GetShirt()->GetTexture(), 0u);

    // Without a ShirtName the back is a 64-unit square with no texture, centred in the same way as
    // the named one.
    auto plain = Make(Settings(""));
    ASSERT_NE(plain->GetShirt(), nullptr);
    EXPECT_EQ(plain->GetShirt()->GetTexture(), 0u);
    EXPECT_FLOAT_EQ(plain->GetShirt()->width, 64.0f);
    EXPECT_FLOAT_EQ(plain->GetShirt()->hotY, 32.0f);

    engine->ClearLog();
    // A ShirtName that does not resolve leaves no back at all. Render then draws no quad, even
    // though two face-down cards exist.
    auto missing = Make(Settings("ShirtName = 'cloth'\nNumberOfLines = 2\nNumberOfColumns = 1\nPictures = {'sun'}"));
    EXPECT_EQ(missing->GetShirt(), nullptr);
    EXPECT_TRUE(Logged("Can't find resource: cloth"));
    engine->ClearDrawn();
    missing->Render();
    EXPECT_TRUE(engine->Quads().empty()) << "no back to draw";

    // Without ResourcePath nothing resolves, so there is no back and no picture sprite. The cards
    // are still dealt, keep their picture names and draw nothing.
    auto bare = Make("ShirtName = 'back'\nNumberOfLines = 2\nNumberOfColumns = 1\nPictures = {'sun'}");
    EXPECT_EQ(bare->GetShirt(), nullptr);
    ASSERT_EQ(bare->GetCards().size(), 2u);
    EXPECT_EQ(bare->GetCards()[0]->GetPicture(), nullptr);
    EXPECT_EQ(bare->GetCards()[0]->GetPictureName(), "sun");
    bare->Render();
    EXPECT_TRUE(engine->Quads().empty());
}

TEST_F(PairPicturesTest, AMatchingPairVanishesAndTheLastPairSolvesTheGame) {
    auto game = Make(Settings("NumberOfLines = 2\nNumberOfColumns = 2\nPictures = {'sun', 'moon'}"));
    auto pairs = ByPicture(*game);
    ASSERT_EQ(pairs.size(), 2u);
    const auto& cards = game->GetCards();
    const std::vector<int> first = pairs.begin()->second, second = pairs.rbegin()->second;

    // 0.2 s leaves the card turning, and 0.05 s more completes the 0.25 s turn.
    Press(*game, *cards[first[0]]);
    EXPECT_EQ(State(*game, first[0]), PairCard::CARD_TURNING_UP);
    game->Update(0.2f, away);
    EXPECT_EQ(State(*game, first[0]), PairCard::CARD_TURNING_UP);
    game->Update(0.05f, away);
    EXPECT_EQ(State(*game, first[0]), PairCard::CARD_FACE_UP) << "a turn lasts 0.25 s";

    Press(*game, *cards[first[0]]);
    EXPECT_EQ(State(*game, first[0]), PairCard::CARD_FACE_UP) << "a face-up card ignores presses";
    // The second card of the pair faces up after its own 0.25 s. The pair is not judged in that
    // same update but in the next one, which also starts the vanishing.
    Press(*game, *cards[first[1]]);
    game->Update(0.25f, away);
    EXPECT_EQ(State(*game, first[1]), PairCard::CARD_FACE_UP);
    game->Update(0.1f, away);
    EXPECT_EQ(State(*game, first[0]), PairCard::CARD_VANISHING) << "judged on the next update";
    EXPECT_EQ(State(*game, first[1]), PairCard::CARD_VANISHING);
    Press(*game, *cards[first[0]]);
    EXPECT_EQ(State(*game, first[0]), PairCard::CARD_VANISHING);
    // The judging update's 0.1 s already counted toward the vanish, so 0.15 s more completes the
    // 0.25 s and the card is removed.
    game->Update(0.15f, away);
    EXPECT_EQ(State(*game, first[0]), PairCard::CARD_REMOVED);
    Press(*game, *cards[first[0]]);
    EXPECT_EQ(State(*game, first[0]), PairCard::CARD_REMOVED) << "a removed card ignores presses";
    EXPECT_EQ(game->GetHovered(), cards[first[0]].get()) << "removed cards are still hovered";

    Press(*game, *cards[second[0]]);
    Press(*game, *cards[second[1]]);
    // The judging update's 0.2 s counts toward the vanish, so the game is still playing. The 0.05
    // s that completes 0.25 s removes the last pair and solves the game in that same update.
    game->Update(0.25f, away);
    game->Update(0.2f, away); // judged: the last pair starts vanishing
    EXPECT_EQ(game->GetState(), minigames::MINIGAME_PLAYING);
    game->Update(0.05f, away);
    EXPECT_EQ(game->GetState(), minigames::MINIGAME_SOLVED);
    game->Update(0.25f, cards[0]->GetPosition());
    EXPECT_EQ(game->GetState(), minigames::MINIGAME_SOLVED);
    EXPECT_EQ(game->GetHovered(), nullptr) << "a solved game no longer follows the cursor";
}

TEST_F(PairPicturesTest, AWrongPairTurnsBackAndOnlyTwoCardsOpenAtATime) {
    auto game = Make(Settings("NumberOfLines = 3\nNumberOfColumns = 2\nPictures = {'sun', 'moon', 'star'}"));
    auto pairs = ByPicture(*game);
    const auto& cards = game->GetCards();
    const int a = pairs["sun"][0], b = pairs["moon"][0], c = pairs["star"][0];

    // The first two presses start turns. The third is refused because cards still turning up
    // already count as the open pair.
    Press(*game, *cards[a]);
    Press(*game, *cards[b]);
    Press(*game, *cards[c]);
    EXPECT_EQ(State(*game, c), PairCard::CARD_FACE_DOWN) << "two cards are already turning up";
    game->Update(0.25f, away);
    Press(*game, *cards[c]); // this update judges the pair; the press comes after it
    // With WrongPairTime unset, the wrong pair turns back at once. The press on c in that same
    // Press call therefore succeeds.
    EXPECT_EQ(State(*game, a), PairCard::CARD_TURNING_DOWN);
    EXPECT_EQ(State(*game, b), PairCard::CARD_TURNING_DOWN);
    EXPECT_EQ(State(*game, c), PairCard::CARD_TURNING_UP) << "cards turning down do not count";
    // Another 0.25 s ends both moves together: a and b lie face down and c faces up.
    game->Update(0.25f, away);
    EXPECT_EQ(State(*game, a), PairCard::CARD_FACE_DOWN);
    EXPECT_EQ(State(*game, c), PairCard::CARD_FACE_UP);
}

// "WrongPairTime" holds a wrong pair and "RightPairTime" a right pair face up for that long after the later card
// came up; each leaves the other kind of pair alone, and while a pair is held no third card turns up.
TEST_F(PairPicturesTest, APairStaysFaceUpForItsTimeBeforeItIsJudged) {
    struct Case {
        const char* setting;
        bool right;        // the two cards show the same picture
        float held;        // seconds the pair is seen face up before it turns down or vanishes
        const char* log;   // the line a bad value is logged with, or null
    };
    const char* const badWrong =
        "PairPictures: \"WrongPairTime\" must lie between 0 and 10 seconds; wrong pairs turn back at once";
    const char* const badRight =
        "PairPictures: \"RightPairTime\" must lie between 0 and 10 seconds; right pairs vanish at once";
    // Values below 0 or above 10 s are logged and fall back to 0. Each time applies only to its
    // own kind of pair: a WrongPairTime of 2 still leaves a right pair held for 0 s.
    const Case cases[] = {
        {"", false, 0.0f, nullptr},
        {"WrongPairTime = 1", false, 1.0f, nullptr},
        {"WrongPairTime = 0.5", false, 0.5f, nullptr},
        {"WrongPairTime = -1", false, 0.0f, badWrong},
        {"WrongPairTime = 1e9", false, 0.0f, badWrong},
        {"WrongPairTime = 2", true, 0.0f, nullptr},
        {"", true, 0.0f, nullptr},
        {"RightPairTime = 0.8", true, 0.8f, nullptr},
        {"RightPairTime = 1.5", true, 1.5f, nullptr},
        {"RightPairTime = -0.5", true, 0.0f, badRight},
        {"RightPairTime = 11", true, 0.0f, badRight},
        {"RightPairTime = 2", false, 0.0f, nullptr},
        {"WrongPairTime = 1 RightPairTime = 0.5", true, 0.5f, nullptr},
        {"WrongPairTime = 1 RightPairTime = 0.5", false, 1.0f, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.setting) + (c.right ? " (right pair)" : " (wrong pair)"));
        engine->ClearLog();
        auto game = Make(Settings("NumberOfLines = 3\nNumberOfColumns = 2\nPictures = {'sun', 'moon', 'star'}\n" +
                                  std::string(c.setting)));
        if (c.log)
            EXPECT_TRUE(Logged(c.log));
        else
            EXPECT_FALSE(Logged(badWrong) || Logged(badRight));
        auto pairs = ByPicture(*game);
        const auto& cards = game->GetCards();
        // a and b form the pair under test, either both sun cards or a sun and a moon card. c3 is
        // a star card, pressed again and again to show that no third card opens while the pair is
        // held.
        const int a = pairs["sun"][0], b = c.right ? pairs["sun"][1] : pairs["moon"][0], c3 = pairs["star"][0];
        // a turns for 0.1 s before b is pressed. After the 0.25 s update, a has finished turning
        // while b has only just finished, so the held time is measured from b.
        Press(*game, *cards[a]);
        game->Update(0.1f, away);
        Press(*game, *cards[b]); // the later card: the time counts from its turn's end
        game->Update(0.25f, away);
        ASSERT_EQ(State(*game, b), PairCard::CARD_FACE_UP);
        float seen = 0.0f;
        const float step = 0.05f;
        // Each pass first presses c3, whose zero-length update may judge the pair, then advances
        // 0.05 s. With a held time of 0, the first press already judges the pair and seen ends at
        // 0.05. With 1.0 s about 21 steps pass. Hence seen is compared with held plus one step,
        // allowing one and a half steps of float drift; the 5 s cap ends the loop if the pair is
        // never judged.
        while (State(*game, a) == PairCard::CARD_FACE_UP && seen < 5.0f) {
            Press(*game, *cards[c3]);
            if (State(*game, a) == PairCard::CARD_FACE_UP) {
                EXPECT_EQ(State(*game, c3), PairCard::CARD_FACE_DOWN) << "the held pair still counts as open";
                EXPECT_EQ(State(*game, b), PairCard::CARD_FACE_UP);
            }
            game->Update(step, away);
            seen += step;
        }
        const int judged = c.right ? PairCard::CARD_VANISHING : PairCard::CARD_TURNING_DOWN;
        EXPECT_EQ(State(*game, a), judged);
        EXPECT_EQ(State(*game, b), judged);
        EXPECT_NEAR(seen, c.held + step, step * 1.5f);
    }
}

TEST_F(PairPicturesTest, ThePointingHandShowsOverACardAPressWouldTurnUp) {
    auto game = Make(Settings("NumberOfLines = 3\nNumberOfColumns = 2\nPictures = {'sun', 'moon', 'star'}"));
    auto pairs = ByPicture(*game);
    const auto& cards = game->GetCards();
    ActionRecorder listener;
    // Each probe clears what the listener heard, runs a zero-length update at the cursor, and
    // counts exactly one request for the hand cursor.
    auto handAt = [&](const Vector2& cursor) {
        listener.heard.clear();
        game->Update(0.0f, cursor);
        return listener.Count("SetCursor", "hand") == 1;
    };
    const PairCard& a = *cards[pairs["sun"][0]];
    const PairCard& b = *cards[pairs["moon"][0]];
    const PairCard& c = *cards[pairs["star"][0]];
    EXPECT_TRUE(handAt(a.GetPosition()));
    EXPECT_FALSE(handAt(away));
    // Once a is turning up it is no longer pressable, so no hand shows over it, while b still
    // qualifies. After b is pressed too, no closed card qualifies.
    Press(*game, a);
    EXPECT_FALSE(handAt(a.GetPosition())) << "a card turning up takes no press";
    EXPECT_TRUE(handAt(b.GetPosition()));
    Press(*game, b);
    EXPECT_FALSE(handAt(c.GetPosition())) << "two cards are already open";
}

TEST_F(PairPicturesTest, AnUnknownPictureLeavesItsCardsInvisibleButInPlay) {
    // Two cards take one pair, dealt from the second name, so both cards show 'comet', which the
    // resources lack. They have no sprite but still count as alive, so the game cannot solve yet.
    auto game = Make(Settings("NumberOfLines = 2\nNumberOfColumns = 1\nPictures = {'sun', 'comet'}"));
    const auto& cards = game->GetCards();
    ASSERT_EQ(cards.size(), 2u);
    EXPECT_EQ(cards[0]->GetPictureName(), "comet");
    EXPECT_EQ(cards[0]->GetPicture(), nullptr);
    game->Update(1.0f, away);
    EXPECT_EQ(game->GetState(), minigames::MINIGAME_PLAYING) << "invisible cards are still alive";
    // Matching goes by picture name, so the two invisible comet cards still pair up. Ten 0.25 s
    // updates are more than the turn, the judgement and the vanish need.
    Press(*game, *cards[0]);
    Press(*game, *cards[1]);
    for (int i = 0; i < 10; ++i) game->Update(0.25f, away);
    EXPECT_FALSE(cards[0]->IsAlive()) << "turned blindly, a pair of the same unknown name still matches";
    EXPECT_EQ(game->GetState(), minigames::MINIGAME_SOLVED);

    auto stuck = Make(Settings("NumberOfLines = 1\nNumberOfColumns = 1\nPictures = {'sun'}"));
    EXPECT_TRUE(stuck->GetCards().empty()) << "the lone card of an odd grid is left out";
}

TEST_F(PairPicturesTest, CardsDrawTheBackThePictureAndTheTurnFromTheLeftEdge) {
    auto game = Make(Settings("ShirtName = 'back'\nNumberOfLines = 2\nNumberOfColumns = 1\nPictures = {'sun'}"));
    const auto& cards = game->GetCards();
    const PairCard& card = *cards[0];
    const Vector2 pos = card.GetPosition();
    const Sprite* sun = card.GetPicture();
    ASSERT_NE(sun, nullptr);

    engine->ClearDrawn();
    game->Render();
    // Face down, each card draws only its back, giving two quads. The first back's left edge sits
    // 32 left of the card position, half of the 64-unit back.
    ASSERT_EQ(engine->Quads().size(), 2u);
    EXPECT_EQ(engine->Quads()[0].quad.tex, game->GetShirt()->GetTexture());
    EXPECT_FLOAT_EQ(engine->Quads()[0].quad.v[0].x, pos.x - 32);

    // Turning up, half-way: sin(pi / 4) of the width, uncovered from the left edge; the shared sprite keeps
    // its full rectangle afterwards.
    Press(*game, card);
    // 0.125 s is half of the 0.25 s turn. With sun's width of 48, the visible span is about 33.94,
    // starting at pos.x - 24, while the bottom edge stays at pos.y + 20.
    game->Update(0.125f, away);
    engine->ClearDrawn();
    game->Render();
    const Quad& turning = engine->Quads()[0].quad;
    const float k = std::sin(std::numbers::pi_v<float> / 4);
    EXPECT_FLOAT_EQ(turning.v[0].x, pos.x - 24);
    EXPECT_NEAR(turning.v[1].x, pos.x - 24 + k * 48, 1e-3f);
    EXPECT_FLOAT_EQ(turning.v[2].y, pos.y + 20);
    EXPECT_FLOAT_EQ(sun->width, 48.0f);
    EXPECT_FLOAT_EQ(sun->height, 40.0f);

    // Face up: the whole picture; vanishing: cut towards the top-left corner.
    game->Update(0.125f, away);
    engine->ClearDrawn();
    game->Render();
    EXPECT_FLOAT_EQ(engine->Quads()[0].quad.v[1].x, pos.x + 24);
    // Pressing the second sun card completes the pair, so the first card can be seen vanishing.
    Press(*game, *cards[1]);
    game->Update(0.25f, away);
    game->Update(0.0625f, away); // judged, then a quarter of the vanishing
    engine->ClearDrawn();
    game->Render();
    ASSERT_EQ(engine->Quads().size(), 2u);
    const Quad& vanishing = engine->Quads()[0].quad;
    // A quarter into the 0.25 s vanish, 0.75 of the picture remains, anchored at the top-left
    // corner (pos.x - 24, pos.y - 20): 36 of 48 across and 30 of 40 down.
    EXPECT_FLOAT_EQ(vanishing.v[0].x, pos.x - 24);
    EXPECT_NEAR(vanishing.v[2].x, pos.x - 24 + 0.75f * 48, 1e-3f);
    EXPECT_NEAR(vanishing.v[2].y, pos.y - 20 + 0.75f * 40, 1e-3f);
    game->Update(0.25f, away);
    engine->ClearDrawn();
    game->Render();
    EXPECT_TRUE(engine->Quads().empty()) << "removed cards draw nothing";
}

TEST_F(PairPicturesTest, AFreshlyPressedCardIsDrawnUncoveredNotWithAStaleTurn) {
    auto game = Make(Settings("NumberOfLines = 2\nNumberOfColumns = 1\nPictures = {'sun'}"));
    const PairCard& card = *game->GetCards()[0];
    // Seven updates of 0.33 s pass 2.31 s while the card lies face down. The press must start its
    // turn from zero, so the span drawn right after the press is empty.
    for (int i = 0; i < 7; ++i) game->Update(0.33f, away); // face-down cards keep counting time
    Press(*game, card);
    engine->ClearDrawn();
    game->Render();
    const Quad& q = engine->Quads()[0].quad;
    EXPECT_NEAR(q.v[1].x - q.v[0].x, 0.0f, 1e-4f) << "a turn that has not started shows nothing of the picture";
}

TEST_F(PairPicturesTest, SkipStopsTheCardsAndEditUpdateKeepsThemGoing) {
    auto game = Make(Settings("NumberOfLines = 2\nNumberOfColumns = 1\nPictures = {'sun'}"));
    const auto& cards = game->GetCards();
    Press(*game, *cards[0]);
    // Skip switches the state at once, and from then on Update no longer moves the cards.
    game->Skip();
    EXPECT_EQ(game->GetState(), minigames::MINIGAME_SKIPPED);
    game->Update(1.0f, away);
    EXPECT_EQ(State(*game, 0), PairCard::CARD_TURNING_UP) << "a skipped game stops its cards";
    // EditUpdate still advances cards and hover in a skipped game: 0.25 s finishes card 0's turn,
    // and the cursor now hovers card 1.
    game->EditUpdate(0.25f, cards[1]->GetPosition());
    EXPECT_EQ(State(*game, 0), PairCard::CARD_FACE_UP);
    EXPECT_EQ(game->GetHovered(), cards[1].get());
    // The press lands on card 1 because EditUpdate already set the hover. Four 0.25 s EditUpdates
    // are enough to turn it up, judge the pair and vanish both cards.
    game->OnLButtonDown(cards[1]->GetPosition());
    for (int i = 0; i < 4; ++i) game->EditUpdate(0.25f, away);
    EXPECT_FALSE(cards[0]->IsAlive());
    EXPECT_EQ(game->GetState(), minigames::MINIGAME_SKIPPED) << "the editor never counts a solve";
}

TEST_F(PairPicturesTest, SettingsAreWrittenInTheirFormAndReadBack) {
    auto game = Make(Settings("ShirtName = 'back'\nNumberOfLines = 4\nNumberOfColumns = 2\n"
                              "Pictures = {'sun', 'moon', 'star'}"));
    // The saved text follows a fixed layout: the type, the path, NumberOfLines, NumberOfColumns
    // written as 'NumberOfColumns=' with no space, the back name, then the pictures one per
    // tab-indented line. The type number is 8.
    const std::string text = game->SaveSettings();
    EXPECT_EQ(text, "MiniGameType = 'PairPictures'\n\nResourcePath = '" + resPath +
                        "'\n\nNumberOfLines = 4\n\nNumberOfColumns= 2\n\nShirtName = 'back'\n\n"
                        "Pictures = \n{\n\t'sun',\n\t'moon',\n\t'star'\n}\n");
    EXPECT_EQ(game->GetType(), 8);
    // Loading the text again gives the same text and the 8 cards of the 4 by 2 grid, so the format
    // reads back.
    auto again = Make(text);
    EXPECT_EQ(again->SaveSettings(), text);
    EXPECT_EQ(again->GetCards().size(), 8u);

    // With nothing set, numbers save as 0 and names as empty strings, and that text also survives
    // a round trip.
    auto empty = Make("");
    EXPECT_EQ(empty->SaveSettings(), "MiniGameType = 'PairPictures'\n\nResourcePath = ''\n\nNumberOfLines = 0\n\n"
                                     "NumberOfColumns= 0\n\nShirtName = ''\n\nPictures = \n{\n}\n");
    EXPECT_EQ(Make(empty->SaveSettings())->SaveSettings(), empty->SaveSettings());

    // The held times of a wrong and a right pair are written after the pictures when they are set, and read back.
    auto held = Make(Settings("NumberOfLines = 2\nNumberOfColumns = 1\nPictures = {'sun'}\nWrongPairTime = 1.5\n"
                              "RightPairTime = 0.75"));
    const std::string heldText = held->SaveSettings();
    EXPECT_NE(heldText.find("}\n\nWrongPairTime = 1.5\n\nRightPairTime = 0.75\n"), std::string::npos) << heldText;
    EXPECT_EQ(Make(heldText)->SaveSettings(), heldText);
    // Only the times that were set are written: a RightPairTime on its own appears right after the
    // pictures, with no WrongPairTime line.
    auto rightOnly = Make(Settings("NumberOfLines = 2\nNumberOfColumns = 1\nPictures = {'sun'}\nRightPairTime = 1"));
    const std::string rightText = rightOnly->SaveSettings();
    EXPECT_NE(rightText.find("}\n\nRightPairTime = 1\n"), std::string::npos) << rightText;
    EXPECT_EQ(rightText.find("WrongPairTime"), std::string::npos) << rightText;
    EXPECT_EQ(Make(rightText)->SaveSettings(), rightText);
}

TEST_F(PairPicturesTest, BuiltByTheFactoryFromItsSettingsFile) {
    // RegisterMiniGameKind returns the maker it replaces. Putting that maker back afterwards
    // leaves kind 8 as the other tests found it.
    minigames::MiniGameMaker saved = minigames::RegisterMiniGameKind(8, minigames::MakePairPictures);
    // The factory reads the settings file from disk. The game it builds reports type 8 and lays
    // out the 2 by 2 grid.
    auto game = minigames::CreateMiniGame(
        dir.Write("pairs.lua", "MiniGameType = 'PairPictures'\n" +
                                   Settings("NumberOfLines = 2 NumberOfColumns = 2 Pictures = {'sun', 'moon'}")),
        nullptr, nullptr, true);
    minigames::RegisterMiniGameKind(8, std::move(saved));
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->GetType(), 8);
    EXPECT_EQ(static_cast<ModePair*>(game.get())->GetCards().size(), 4u);
}

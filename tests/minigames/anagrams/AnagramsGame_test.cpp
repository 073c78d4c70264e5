/*
 * Covers the Anagrams mini-game. A phrase from a string table is cut into words of letters and
 * laid out in centred rows inside a field. Letters are scrambled within their words, and word
 * order can be scrambled too; the player repairs the phrase by clicking pairs of letters or pairs
 * of words. The test class writes a UTF-16 string table, loads a prebuilt font and seeds the
 * engine's random generator with 77, so scrambles repeat. Make configures a game through setters,
 * FromFile builds one through the factory from a settings script, and Settle and Click drive
 * updates and input.
 */
#include "minigames/anagrams/AnagramsGame.h"

#include "luaVM/LuaVM.h"
#include "media/Font.h"
#include "media/Sprite.h"
#include "media/StringTable.h"
#include "minigames/MiniGameFactory.h"
#include "support/EngineFixture.h"
#include "support/StringTableFile.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

using minigames::AnagramLetter;
using minigames::AnagramWord;
using minigames::ModeAnagrams;

namespace {

// Made by the font maker at build time.
constexpr const char* FONT = TOOLS_BINARY_DIR "/fontmaker/test/DejaVuSans20.font";

// These are the three colours passed to SetColors and compared against letters: resting, under the
// cursor or selected, and a word that reads right but stands in the wrong place.
const ColorRGB REST(1, 1, 1, 1);
const ColorRGB HIGHLIGHTED(1, 0, 0, 1);
const ColorRGB EXCHANGEABLE(0, 1, 0, 1);

class AnagramsGameTest : public RecordingEngineTest {
protected:
    void SetUp() override {
        RecordingEngineTest::SetUp();
        engine->Random_Seed(77);
        // In Phrase, a bar marks the next letter as fixed, the escaped line feed ends a row, and
        // runs of spaces separate words. Fixed marks every letter of PLANET, and Short has only
        // two letters, so its only other order is BA.
        strings = std::make_unique<StringTable>(
            dir.Write("strings.txt", Utf16File(L"[HGESTRINGTABLE]\r\n"
                                               L"Phrase=\"CAT |DOG\\nBIRD  FI|SH|\"\r\n"
                                               L"Pair=\"ONE TWO\"\r\n"
                                               L"Word=\"PLANET\"\r\n"
                                               L"Fixed=\"|P|L|A|N|E|T\"\r\n"
                                               L"Short=\"AB\"\r\n"))
                .c_str());
        font = std::make_unique<Font>(FONT);
    }
    // A game set up with a 400 x 200 field at (100, 100) and letters of 20 pixels.
    std::unique_ptr<ModeAnagrams> Make(const wchar_t* key, bool shuffleLetters, bool shuffleWords,
                                       bool tilt = false) {
        LuaVM vm(false);
        auto game = std::make_unique<ModeAnagrams>(vm, font.get(), strings.get());
        game->SetField(Rect(500, 300, 100, 100));
        game->SetLetterSize(20);
        game->SetColors(REST, HIGHLIGHTED, EXCHANGEABLE);
        game->SetOptions(shuffleLetters, shuffleWords, tilt);
        // The scramble checks read the words right after Make, so SetPhrase is called after the
        // options it uses.
        game->SetPhrase(key);
        return game;
    }
    static std::wstring Order(const ModeAnagrams& game) {
        // Appends each word's correct text and a space in current word order. For an unscrambled
        // order this equals GetExpectedText, which also ends in a space.
        std::wstring order;
        for (const auto& word : game.GetWords()) order += word->GetText() + L' ';
        return order;
    }
    // Updates until no letter moves (at most 60 s of game time); false when they never settle.
    static bool Settle(ModeAnagrams& game, const Vector2& cursor = {}) {
        // 600 updates of 0.1 s bound the wait at 60 s of game time. The cursor is held still, so
        // hovering does not change while letters settle.
        for (int i = 0; i < 600; ++i) {
            game.Update(0.1f, cursor);
            bool moving = false;
            for (const auto& word : game.GetWords()) moving = moving || word->HasMovingLetter();
            if (!moving) return true;
        }
        return false;
    }
    // A game built by the factory from a settings file written into the test's folder.
    std::unique_ptr<minigames::MiniGame> FromFile(const std::string& name, const std::string& text) {
        // The real Anagrams maker is registered for type 0 only for this one call, and the
        // previous maker is then put back.
        minigames::MiniGameMaker saved = minigames::RegisterMiniGameKind(0, minigames::MakeAnagramsGame);
        auto game = minigames::CreateMiniGame(dir.Write(name, text), strings.get(), font.get(), true);
        minigames::RegisterMiniGameKind(0, std::move(saved));
        return game;
    }
    static void Click(ModeAnagrams& game, const AnagramLetter& letter) {
        // Clicking at the target hits a moving letter where it will rest. The short Update moves
        // the cursor there before the button-up that selects.
        const Vector2 at = letter.GetTarget();
        game.Update(0.01f, at);
        game.OnLButtonUp(at);
    }

    TempDir dir;
    std::unique_ptr<StringTable> strings;
    std::unique_ptr<Font> font;
};

} // namespace

TEST_F(AnagramsGameTest, FromASettingsFileWithoutAPhraseItHasNoWordsAndIsSolvedAtTheFirstUpdate) {
    auto game = FromFile("anagrams.lua", "MiniGameType = 'Anagrams'\nResourcePath = 'minigames/fixtures/flowers.res'\n"
                                         "LetterSize = 30 Field = {1, 2, 3, 4} Flowers = {{1, 2}}\n");
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->GetType(), 0);
    // A game with no phrase writes nothing back, not even its header.
    EXPECT_EQ(game->SaveSettings(), "");
    EXPECT_TRUE(static_cast<ModeAnagrams*>(game.get())->GetWords().empty());
    EXPECT_EQ(game->GetState(), minigames::MINIGAME_PLAYING);

    // Clicks with no letters change nothing. The first Update finds nothing left to repair and
    // reports solved, and later updates keep it solved.
    game->OnLButtonDown({100, 100});
    game->OnLButtonUp({100, 100});
    game->Update(0.016f, {100, 100});
    EXPECT_EQ(game->GetState(), minigames::MINIGAME_SOLVED);
    for (int i = 0; i < 5; ++i) game->Update(0.016f, {});
    EXPECT_EQ(game->GetState(), minigames::MINIGAME_SOLVED);
    engine->ClearDrawn();
    game->Render();
    game->EditRender();
    // With no words, Render and EditRender draw no quads, and nothing is logged about the empty
    // phrase.
    EXPECT_TRUE(engine->Quads().empty());
    EXPECT_TRUE(engine->LogLines().empty());

    game->Skip();
    EXPECT_EQ(game->GetState(), minigames::MINIGAME_SKIPPED);
    // The update's solved test runs in every state, so a skipped empty puzzle reads as solved again and the
    // scene still hears of its end.
    game->Update(0.016f, {});
    EXPECT_EQ(game->GetState(), minigames::MINIGAME_SOLVED);
}

TEST_F(AnagramsGameTest, ASettingsFileGivesThePhraseItsFieldLookAndOptionsAndTheWriterWritesThemBack) {
    const std::string text = "MiniGameType = 'Anagrams'\n\nResourcePath = 'minigames/fixtures/flowers.res'\n\n"
                             "Phrase = 'Phrase'\nField = {100, 100, 500, 300}\nLetterSize = 20\n"
                             "RestColor = {1, 1, 1, 1}\nHighlightColor = {1, 0, 0, 1}\n"
                             "ExchangeColor = {0, 1, 0, 1}\nTile = 'RedRoseMouse'\nShuffleLetters = true\n"
                             "ShuffleWords = false\nTiltLetters = false\n";
    auto built = FromFile("phrase.lua", text);
    ASSERT_NE(built, nullptr);
    auto& game = static_cast<ModeAnagrams&>(*built);
    // The bars and the extra space are gone from the expected text, and each word ends with one
    // space.
    EXPECT_EQ(game.GetExpectedText(), L"CAT DOG BIRD FISH ");
    ASSERT_EQ(game.GetWords().size(), 4u);
    // Laid out as the same phrase set up by hand: the rows and places depend only on the field and letter size.
    auto byHand = Make(L"Phrase", false, false);
    // The factory-built game's places must match the unscrambled hand-made one slot for slot, so
    // scrambling exchanges letters between fixed places.
    for (std::size_t w = 0; w < 4; ++w) {
        for (std::size_t l = 0; l < game.GetWords()[w]->GetLetters().size(); ++l)
            EXPECT_EQ(game.GetWords()[w]->GetLetters()[l]->GetPosition(),
                      byHand->GetWords()[w]->GetLetters()[l]->GetPosition());
    }
    std::wstring shown, right;
    for (const auto& word : game.GetWords()) {
        shown += word->GetShown();
        right += word->GetText();
    }
    EXPECT_NE(shown, right) << "the letters start scrambled";
    // D in DOG follows a bar, so it is fixed and stays first.
    EXPECT_TRUE(game.GetWords()[1]->GetLetters()[0]->IsFixed());

    // The tile of the resource script is drawn under every letter, the letters in the hovered colour.
    game.Update(0.016f, game.GetWords()[0]->GetLetters()[0]->GetPosition());
    EXPECT_EQ(game.GetWords()[0]->GetLetters()[0]->GetColor(), HIGHLIGHTED);
    EXPECT_EQ(game.GetWords()[0]->GetLetters()[1]->GetColor(), REST);
    engine->ClearDrawn();
    game.Render();
    // CAT, DOG, BIRD and FISH hold 3 + 3 + 4 + 4 = 14 letters. Each is drawn as the Tile sprite
    // from the resource script plus one glyph.
    EXPECT_EQ(engine->Quads().size(), 2u * 14u) << "a tile and a character for each of the 14 letters";
    EXPECT_EQ(game.GetState(), minigames::MINIGAME_PLAYING);

    // The writer gives back the very file.
    EXPECT_EQ(game.SaveSettings(), text);
    EXPECT_TRUE(engine->LogLines().empty()) << engine->LogLines().front();
}

TEST_F(AnagramsGameTest, OutlandishSettingsKeepTheirDefaults) {
    // A field with a number that is no number, a letter size below zero and options of the wrong type.
    auto built = FromFile("odd.lua", "MiniGameType = 'Anagrams'\nPhrase = 'Pair'\nField = {0/0, 1, 1/0, 3}\n"
                                     "LetterSize = -5\nShuffleLetters = 1\nTile = 'Tile'\n");
    ASSERT_NE(built, nullptr);
    auto& game = static_cast<ModeAnagrams&>(*built);
    // The Field with NaN and infinity, the negative LetterSize and ShuffleLetters given as a
    // number are each set aside, and the phrase still loads.
    ASSERT_EQ(game.GetWords().size(), 2u) << "the phrase still gives its words";
    EXPECT_EQ(game.GetWords()[0]->GetShown(), L"ONE") << "letters stay in order without the option";
    game.Update(0.016f, {});
    // The default letter size gives a scale of 0 after the first update.
    EXPECT_EQ(game.GetWords()[0]->GetLetters()[0]->GetScale(), 0.0f) << "the size stays at its default";
    for (const auto& word : game.GetWords())
        for (const auto& letter : word->GetLetters()) {
            EXPECT_TRUE(std::isfinite(letter->GetPosition().x));
            EXPECT_TRUE(std::isfinite(letter->GetPosition().y));
        }
    // The rejected NaN must not reach the written settings.
    EXPECT_EQ(game.SaveSettings().find("nan"), std::string::npos);
}

TEST_F(AnagramsGameTest, PhraseIsCutIntoWordsWithFixedLettersAndRowBreaks) {
    auto game = Make(L"Phrase", false, false);
    // The line feed after DOG, word 1, is the only row break, recorded as {1}.
    EXPECT_EQ(game->GetExpectedText(), L"CAT DOG BIRD FISH ");
    EXPECT_EQ(game->GetLineBreaks(), std::vector<int>{1});
    ASSERT_EQ(game->GetWords().size(), 4u);
    EXPECT_EQ(Order(*game), game->GetExpectedText());
    const auto& dog = game->GetWords()[1]->GetLetters();
    const auto& fish = game->GetWords()[3]->GetLetters();
    EXPECT_TRUE(dog[0]->IsFixed());
    EXPECT_FALSE(dog[1]->IsFixed());
    EXPECT_EQ(fish[2]->GetCharacter(), L'S');
    EXPECT_TRUE(fish[2]->IsFixed());
    EXPECT_FALSE(fish[3]->IsFixed()) << "a mark at the end of a word marks nothing";

    // A missing key loads no words; a word longer than 128 letters is a word like any other.
    EXPECT_TRUE(Make(L"Absent", true, true)->GetWords().empty());
    // A word of 300 A's then a B checks that word length has no fixed limit. The test class's
    // strings pointer is replaced, so Make reads the new table.
    auto table = std::make_unique<StringTable>(dir.Write(
        "long.txt", Utf16File(L"[HGESTRINGTABLE]\r\nLong=\"" + std::wstring(300, L'A') + L"B\"\r\n")).c_str());
    strings = std::move(table);
    auto longWord = Make(L"Long", true, false);
    ASSERT_EQ(longWord->GetWords().size(), 1u);
    EXPECT_EQ(longWord->GetWords()[0]->GetLetters().size(), 301u);
}

TEST_F(AnagramsGameTest, WordsAreLaidOutInCentredRowsInsideTheField) {
    auto game = Make(L"Phrase", false, false);
    // Row 0 "CAT DOG" (ended by the line feed) is 140 wide, row 1 "BIRD FISH" 180; the 200-pixel field less two
    // 20-pixel margins gives each row 80 pixels.
    const struct {
        std::size_t word, letter;
        Vector2 place;
    } cases[] = {
        {0, 0, {240, 160}}, {0, 2, {280, 160}}, {1, 0, {320, 160}},
        {2, 0, {220, 240}}, {3, 0, {320, 240}}, {3, 3, {380, 240}},
    };
    // Row 0 is centred in the 400-pixel width: its left edge is 100 + (400 - 140) / 2 = 230, its
    // first centre 240, and D in DOG sits at 230 + 4 × 20 + 10 = 320. Row 1 starts at 100 + (400 -
    // 180) / 2 = 210, so B is at 220 and H in FISH at 210 + 8 × 20 + 10 = 380. The row centres are
    // 100 + 20 + 40 = 160 and 240.
    for (const auto& c : cases) {
        const AnagramLetter& letter = *game->GetWords()[c.word]->GetLetters()[c.letter];
        EXPECT_EQ(letter.GetPosition(), c.place) << c.word << "/" << c.letter;
        EXPECT_FALSE(letter.IsMoving());
    }

    // A word that would not fit in the field's width starts a new row.
    LuaVM vm(false);
    ModeAnagrams narrow(vm, font.get(), strings.get());
    narrow.SetField(Rect(0, 0, 100, 320));
    narrow.SetLetterSize(20);
    narrow.SetPhrase(L"Pair");
    ASSERT_EQ(narrow.GetWords().size(), 2u);
    EXPECT_EQ(narrow.GetWords()[0]->GetLetters()[0]->GetPosition(), Vector2(30, 90));
    EXPECT_EQ(narrow.GetWords()[1]->GetLetters()[0]->GetPosition(), Vector2(30, 230));
}

TEST_F(AnagramsGameTest, ScramblingLeavesFixedLettersInPlace) {
    // Twenty seeds give twenty scrambles. Each fixed letter must keep its character in place, and
    // the rest must be a reordering of the word.
    for (int seed = 1; seed <= 20; ++seed) {
        engine->Random_Seed(seed);
        auto game = Make(L"Phrase", true, false);
        for (const auto& word : game->GetWords()) {
            std::wstring shown = word->GetShown(), text = word->GetText();
            for (std::size_t i = 0; i < text.size(); ++i)
                if (word->GetLetters()[i]->IsFixed()) {
                    EXPECT_EQ(shown[i], text[i]) << seed;
                }
            std::sort(shown.begin(), shown.end());
            std::sort(text.begin(), text.end());
            EXPECT_EQ(shown, text) << "the same letters, reordered";
        }
        // With every letter fixed, scrambling has nothing to move.
        EXPECT_EQ(Make(L"Fixed", true, false)->GetWords()[0]->GetShown(), L"PLANET") << "every letter fixed";
    }
}

// A scramble that leaves the whole phrase reading right would open the lock solved: it is drawn again. (Two
// letters stay in order after their two random exchanges half the time.) A phrase nothing can scramble stays.
TEST_F(AnagramsGameTest, ThePhraseNeverStartsReadingRight) {
    for (int seed = 1; seed <= 40; ++seed) {
        engine->Random_Seed(seed);
        // Short and Pair each have only one wrong order, so every one of the 40 seeds must land on
        // it.
        EXPECT_EQ(Make(L"Short", true, false)->GetWords()[0]->GetShown(), L"BA") << seed;
        auto words = Make(L"Pair", false, true);
        EXPECT_EQ(Order(*words), L"TWO ONE ") << seed;
    }
    EXPECT_EQ(Make(L"Fixed", true, true)->GetWords()[0]->GetShown(), L"PLANET") << "every letter fixed";
}

TEST_F(AnagramsGameTest, SelectingALetterHighlightsAndPulsesIt) {
    auto game = Make(L"Word", true, false);
    AnagramWord& word = *game->GetWords()[0];
    const std::wstring scrambled = word.GetShown();
    // Seed 77 from SetUp scrambles PLANET. The selection checks need that, since a solved game
    // ignores clicks.
    ASSERT_NE(scrambled, L"PLANET");
    const AnagramLetter& p = *word.GetLetters()[0];
    const AnagramLetter& l = *word.GetLetters()[1];

    // The cursor over a letter highlights that letter only.
    game->Update(0.01f, p.GetPosition() + Vector2(9, -9));
    EXPECT_EQ(p.GetColor(), HIGHLIGHTED);
    EXPECT_EQ(l.GetColor(), REST);
    // A letter that is not selected has a scale equal to the letter size, 20.
    EXPECT_FLOAT_EQ(p.GetScale(), 20);
    game->Update(0.01f, p.GetPosition() + Vector2(10, 0));
    EXPECT_EQ(p.GetColor(), REST) << "the square's right edge is outside";

    // A long update comes first, so the check below shows that selecting resets the elapsed time
    // to 0.
    game->Update(5.0f, {});
    game->OnLButtonUp(p.GetPosition());
    EXPECT_TRUE(word.IsLetterSelected());
    EXPECT_FLOAT_EQ(game->GetElapsed(), 0.0f);
    game->Update(0.01f, {});
    EXPECT_EQ(p.GetColor(), HIGHLIGHTED);
    // Just after selection the pulse factor is sin(-1.57) · 0.15 + 1.15 ≈ 1.0, so the scale starts
    // near 20.
    EXPECT_FLOAT_EQ(p.GetScale(), 20.0f * (std::sin(-1.57f) * 0.15f + 1.15f));
    for (int i = 0; i < 10; ++i) game->Update(30.0f, {});
    EXPECT_GT(p.GetScale(), 21.0f) << "the selected letter swells with the time since it was selected";

    game->OnLButtonUp(p.GetPosition());
    EXPECT_FALSE(word.IsLetterSelected()) << "a second click on it ends the selection";
    // After deselecting, a click on the letter selects it again, and a click at (0, 0), outside
    // every letter, clears it. No exchange happens, so the word reads as before.
    game->OnLButtonUp(p.GetPosition());
    game->OnLButtonUp({0, 0});
    EXPECT_FALSE(word.IsLetterSelected()) << "a click beside the letters ends it too";
    EXPECT_EQ(word.GetShown(), scrambled);
}

TEST_F(AnagramsGameTest, ExchangedLettersSwingToTheirPlacesAndTheRepairedWordSolves) {
    auto game = Make(L"Word", true, false);
    AnagramWord& word = *game->GetWords()[0];
    ASSERT_NE(word.GetShown(), L"PLANET") << "seed 77 scrambles the word";
    game->Update(0.01f, {});
    EXPECT_EQ(game->GetState(), minigames::MINIGAME_PLAYING);

    // The row's y is recorded to detect the swing, since letters leave the row while they turn
    // about their midpoint.
    const float row = word.GetLetters()[0]->GetPosition().y;
    bool swung = false;
    // Repair the word letter by letter: select the wrong one, then the letter that belongs there.
    for (std::size_t i = 0; i < word.GetText().size(); ++i) {
        if (word.GetShown()[i] == word.GetText()[i]) continue;
        // The search for the right letter starts at i + 1, because slots before i are already
        // repaired and slot i holds a wrong letter.
        const std::size_t j = word.GetShown().find(word.GetText()[i], i + 1);
        ASSERT_NE(j, std::wstring::npos);
        const AnagramLetter* first = word.GetLetters()[i].get();
        const AnagramLetter* second = word.GetLetters()[j].get();
        const Vector2 firstPlace = first->GetPosition(), secondPlace = second->GetPosition();
        Click(*game, *first);
        Click(*game, *second);
        // Letter objects change slots at once; their positions then follow the exchanged targets
        // over time.
        EXPECT_EQ(word.GetLetters()[i].get(), second);
        EXPECT_TRUE(first->IsMoving());
        EXPECT_EQ(first->GetTarget(), secondPlace);
        EXPECT_EQ(second->GetTarget(), firstPlace);
        game->Update(1.0f, {});
        swung = swung || std::fabs(first->GetPosition().y - row) > 1.0f;
        if (word.GetShown() == word.GetText()) {
            EXPECT_EQ(game->GetState(), minigames::MINIGAME_PLAYING) << "letters still moving";
        }
        // Settle must end with each letter exactly on the other's former place, not merely near
        // it.
        ASSERT_TRUE(Settle(*game));
        EXPECT_EQ(first->GetPosition(), secondPlace);
        EXPECT_EQ(second->GetPosition(), firstPlace);
    }
    EXPECT_TRUE(swung) << "exchanged letters turn about their midpoint";
    EXPECT_EQ(word.GetShown(), L"PLANET");
    // Solved shows only after an Update with the letters at rest.
    game->Update(0.01f, {});
    EXPECT_EQ(game->GetState(), minigames::MINIGAME_SOLVED);

    // Once solved, clicks change nothing.
    Click(*game, *word.GetLetters()[0]);
    Click(*game, *word.GetLetters()[1]);
    EXPECT_EQ(word.GetShown(), L"PLANET");
    EXPECT_EQ(game->GetState(), minigames::MINIGAME_SOLVED);
}

// Two exchanged letters swing half a turn about their midpoint at the game's turn speed and end exactly on each
// other's places, however long a frame is: a swing never carries a letter past its place and round again.
TEST_F(AnagramsGameTest, AnExchangeSwingsAtItsTurnSpeedAndEndsOnItsPlaces) {
    struct Case {
        float speed;      // radians per second
        float dt;         // seconds per update
        float atMost;     // seconds until both letters rest
    };
    // Half a turn is π radians: at 0.4 rad/s that takes π / 0.4 ≈ 7.85 s, and at 12 rad/s π / 12 ≈
    // 0.26 s. A single 10 s frame at the default speed must still end on the places.
    const Case cases[] = {
        {0.4f, 1.0f / 60.0f, 10.0f}, // the slow default: close to eight seconds
        {12.0f, 1.0f / 60.0f, 0.3f}, // half a turn in about a quarter of a second
        {12.0f, 0.25f, 0.5f},        // long frames end the swing on its place
        {0.4f, 10.0f, 10.0f},        // a very long frame at the default speed, too
        {12.0f, 0.05f, 0.3f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "speed " << c.speed << ", dt " << c.dt);
        auto game = Make(L"Word", true, false); // scrambled, so that the game takes clicks
        game->SetTurnSpeed(c.speed);
        AnagramWord& word = *game->GetWords()[0];
        std::wstring swapped = word.GetShown();
        // The expected word is the scrambled one with slots 0 and 5 exchanged, whatever letters
        // they hold.
        std::swap(swapped[0], swapped[5]);
        const AnagramLetter* first = word.GetLetters()[0].get();
        const AnagramLetter* last = word.GetLetters()[5].get();
        const Vector2 firstPlace = first->GetPosition(), lastPlace = last->GetPosition();
        const Vector2 middle = (firstPlace + lastPlace) * 0.5f;
        const float radius = (lastPlace - firstPlace).Length() * 0.5f;
        Click(*game, *first);
        Click(*game, *last);
        ASSERT_TRUE(first->IsMoving());
        float seconds = 0.0f;
        while ((first->IsMoving() || last->IsMoving()) && seconds < 60.0f) {
            game->Update(c.dt, {});
            seconds += c.dt;
            // The 0.5-pixel margin allows for float error; a letter may not leave the circle
            // through its two places.
            EXPECT_LE((first->GetPosition() - middle).Length(), radius + 0.5f) << "the letter keeps to its circle";
        }
        EXPECT_LE(seconds, c.atMost + 0.001f);
        EXPECT_EQ(first->GetPosition(), lastPlace);
        EXPECT_EQ(last->GetPosition(), firstPlace);
        // The shown text changes by exactly the one exchange.
        EXPECT_EQ(word.GetShown(), swapped);
    }
}

TEST_F(AnagramsGameTest, TheTurnSpeedIsReadFromItsSettingsFileAndWrittenBack) {
    const std::string head = "MiniGameType = 'Anagrams'\n\nResourcePath = ''\n\nPhrase = 'Word'\n";
    auto quick = FromFile("quick.lua", head + "TurnSpeed = 12\n");
    ASSERT_NE(quick, nullptr);
    // A valid TurnSpeed that differs from the default is written back, and nothing is logged.
    EXPECT_NE(quick->SaveSettings().find("\nTurnSpeed = 12\n"), std::string::npos);
    EXPECT_TRUE(engine->LogLines().empty());
    for (const char* bad : {"TurnSpeed = -1\n", "TurnSpeed = 0\n", "TurnSpeed = 0/0\n"}) {
        SCOPED_TRACE(bad);
        engine->ClearLog();
        auto game = FromFile("bad.lua", head + bad);
        ASSERT_NE(game, nullptr);
        // Negative, zero and NaN speeds are each rejected with a log line naming the default 0.4.
        EXPECT_EQ(game->SaveSettings().find("TurnSpeed"), std::string::npos) << "the default is not written";
        EXPECT_TRUE(Logged("Anagrams: \"TurnSpeed\" must be a number of radians per second above 0; it stays 0.4"));
    }
}

TEST_F(AnagramsGameTest, RepairedWordsChangePlacesUntilThePhraseReadsInOrder) {
    std::unique_ptr<ModeAnagrams> game;
    // Seeds are tried until Pair starts as TWO ONE. ThePhraseNeverStartsReadingRight shows every
    // seed does, so the loop ends after its first pass.
    for (int seed = 1; seed < 50 && (!game || Order(*game) != L"TWO ONE "); ++seed) {
        engine->Random_Seed(seed);
        game = Make(L"Pair", false, true);
    }
    ASSERT_EQ(Order(*game), L"TWO ONE ");
    Settle(*game);
    // Both words are spelled right but out of order, so the game keeps playing and marks them in
    // the exchange colour.
    EXPECT_EQ(game->GetState(), minigames::MINIGAME_PLAYING) << "spelled right, but out of order";
    const AnagramWord& two = *game->GetWords()[0];
    const AnagramWord& one = *game->GetWords()[1];
    EXPECT_EQ(two.GetLetters()[0]->GetColor(), EXCHANGEABLE);
    // Hovering any letter of an exchangeable word highlights all of its letters; here the cursor
    // on letter 2 lights letter 0.
    game->Update(0.01f, two.GetLetters()[2]->GetPosition());
    EXPECT_EQ(two.GetLetters()[0]->GetColor(), HIGHLIGHTED) << "the whole word lights up under the cursor";

    const Vector2 twoPlace = two.GetLetters()[0]->GetPosition(), onePlace = one.GetLetters()[0]->GetPosition();
    // Clicking any letter of an exchangeable word picks the whole word, here index 0.
    Click(*game, *two.GetLetters()[1]);
    EXPECT_TRUE(game->IsWordPicked());
    EXPECT_EQ(game->GetPickedWord(), 0u);
    game->Update(0.01f, {});
    EXPECT_TRUE(two.IsPicked());
    EXPECT_EQ(two.GetLetters()[2]->GetColor(), HIGHLIGHTED);

    Click(*game, *one.GetLetters()[0]);
    EXPECT_FALSE(game->IsWordPicked());
    // Clicking the other word exchanges the two in the word list and sends each word's letters
    // toward the other's places.
    EXPECT_EQ(Order(*game), L"ONE TWO ");
    EXPECT_TRUE(one.GetLetters()[0]->IsMoving()) << "letters travel to the new layout";
    EXPECT_EQ(one.GetLetters()[0]->GetTarget(), twoPlace);
    EXPECT_EQ(two.GetLetters()[0]->GetTarget(), onePlace);
    game->Update(0.01f, {});
    EXPECT_EQ(game->GetState(), minigames::MINIGAME_PLAYING);
    ASSERT_TRUE(Settle(*game));
    game->Update(0.01f, {});
    // After settling, the next Update sees the phrase in order with its letters at rest and
    // reports solved.
    EXPECT_EQ(game->GetState(), minigames::MINIGAME_SOLVED);
}

TEST_F(AnagramsGameTest, LettersDrawTheirTileAndCharacterAndLeaveTheFontAsFound) {
    ASSERT_TRUE(font->IsLoaded());
    Sprite tile(0, 0, 0, 24, 24);
    tile.SetHotSpot(12, 12);
    // The last argument turns tilting on, so each letter gets a tilt, which is checked below to
    // lie within ±20.
    auto game = Make(L"Word", false, false, true);
    game->SetTileSprite(&tile);
    game->Update(0.01f, {});
    // The font's scale and colour are set to unusual values so that the check after Render shows
    // it put them back.
    font->SetScale(0.5f);
    font->SetColor(0xFF123456);
    engine->ClearDrawn();
    game->Render();
    EXPECT_FLOAT_EQ(font->GetScale(), 0.5f);
    EXPECT_EQ(font->GetColor(), 0xFF123456u);
    // The first seven transform values must be 0 after rendering, so a tilted letter's transform
    // does not carry into later drawing.
    for (int i = 0; i < 7; ++i) EXPECT_EQ(engine->Transform()[i], 0.0f) << "the tilt transform is reset";

    // Every letter: the tile centred on it, then its glyph, as tall as the letter size and centred on it.
    const auto& quads = engine->Quads();
    // Six letters give twelve quads: for each letter in order, a tile quad then a glyph quad.
    ASSERT_EQ(quads.size(), 12u);
    for (std::size_t i = 0; i < 6; ++i) {
        const AnagramLetter& letter = *game->GetWords()[0]->GetLetters()[i];
        EXPECT_GE(letter.GetTilt(), -20.0f);
        EXPECT_LE(letter.GetTilt(), 20.0f);
        const Quad& t = quads[2 * i].quad;
        // The 24-pixel tile with hot spot (12, 12) puts its first corner 12 pixels left of and 12
        // above the letter's centre.
        EXPECT_FLOAT_EQ(t.v[0].x, letter.GetPosition().x - 12);
        EXPECT_FLOAT_EQ(t.v[0].y, letter.GetPosition().y - 12);
        const Quad& g = quads[2 * i + 1].quad;
        // The glyph's horizontal centre lies within 3 pixels of the letter, and its top and bottom
        // stay within 10 pixels of the centre, half the letter size of 20. It is drawn in the rest
        // colour because nothing is hovered.
        EXPECT_NEAR((g.v[0].x + g.v[1].x) * 0.5f, letter.GetPosition().x, 3.0f);
        EXPECT_GE(g.v[0].y, letter.GetPosition().y - 10.01f);
        EXPECT_LE(g.v[2].y, letter.GetPosition().y + 10.01f);
        EXPECT_EQ(g.v[0].col, REST.GetHWColor());
    }
}
